#include "platform/x11_place.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <dlfcn.h>

namespace {

// The X calls come from the library SDL already has loaded for the window, so the game needs no
// X library of its own, and none is loaded where SDL runs without X.
class X_Calls {
public:
    X_Calls() : library_(dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
        if (!library_) return;
        get_attributes = reinterpret_cast<decltype(get_attributes)>(dlsym(library_, "XGetWindowAttributes"));
        move_resize = reinterpret_cast<decltype(move_resize)>(dlsym(library_, "XMoveResizeWindow"));
        sync = reinterpret_cast<decltype(sync)>(dlsym(library_, "XSync"));
    }
    ~X_Calls() {
        if (library_) dlclose(library_);
    }
    X_Calls(const X_Calls&) = delete;
    X_Calls& operator=(const X_Calls&) = delete;

    bool Loaded() const { return get_attributes && move_resize && sync; }

    decltype(&XGetWindowAttributes) get_attributes = nullptr;
    decltype(&XMoveResizeWindow) move_resize = nullptr;
    decltype(&XSync) sync = nullptr;

private:
    void* library_;
};

bool Find_X_Window(SDL_Window* window, Display** display, Window* x_window) {
    if (!window) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    *display = info.info.x11.display;
    *x_window = info.info.x11.window;
    return *display != nullptr && *x_window != 0;
}

}  // namespace

bool X11_Unmanaged_Place(SDL_Window* window, SDL_Rect* place) {
    Display* display = nullptr;
    Window x_window = 0;
    if (!Find_X_Window(window, &display, &x_window)) return false;
    const X_Calls x;
    if (!x.Loaded()) return false;
    XWindowAttributes attributes{};
    if (!x.get_attributes(display, x_window, &attributes)) return false;
    // A window manager is the one client that redirects the root's children; without one the
    // window's parent is the root, so its place is a place on the screen.
    XWindowAttributes root{};
    if (!x.get_attributes(display, attributes.root, &root) ||
        (root.all_event_masks & SubstructureRedirectMask) != 0)
        return false;
    *place = {attributes.x, attributes.y, attributes.width, attributes.height};
    return true;
}

void X11_Set_Place(SDL_Window* window, const SDL_Rect& place) {
    Display* display = nullptr;
    Window x_window = 0;
    if (place.w <= 0 || place.h <= 0 || !Find_X_Window(window, &display, &x_window)) return;
    const X_Calls x;
    if (!x.Loaded()) return;
    x.move_resize(display, x_window, place.x, place.y, static_cast<unsigned>(place.w),
                  static_cast<unsigned>(place.h));
    x.sync(display, False);
}

#else

bool X11_Unmanaged_Place(SDL_Window*, SDL_Rect*) {
    return false;
}

void X11_Set_Place(SDL_Window*, const SDL_Rect&) {}

#endif
