#include "platform/x11_place.h"

#include <SDL2/SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xatom.h>
#include <X11/Xutil.h>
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
        intern_atom = reinterpret_cast<decltype(intern_atom)>(dlsym(library_, "XInternAtom"));
        get_property = reinterpret_cast<decltype(get_property)>(dlsym(library_, "XGetWindowProperty"));
        free_data = reinterpret_cast<decltype(free_data)>(dlsym(library_, "XFree"));
        send_event = reinterpret_cast<decltype(send_event)>(dlsym(library_, "XSendEvent"));
        translate = reinterpret_cast<decltype(translate)>(dlsym(library_, "XTranslateCoordinates"));
        get_hints = reinterpret_cast<decltype(get_hints)>(dlsym(library_, "XGetWMNormalHints"));
        set_hints = reinterpret_cast<decltype(set_hints)>(dlsym(library_, "XSetWMNormalHints"));
        resize = reinterpret_cast<decltype(resize)>(dlsym(library_, "XResizeWindow"));
    }
    ~X_Calls() {
        if (library_) dlclose(library_);
    }
    X_Calls(const X_Calls&) = delete;
    X_Calls& operator=(const X_Calls&) = delete;

    bool Loaded() const {
        return get_attributes && move_resize && sync && intern_atom && get_property && free_data &&
               send_event && translate && get_hints && set_hints && resize;
    }

    decltype(&XGetWindowAttributes) get_attributes = nullptr;
    decltype(&XMoveResizeWindow) move_resize = nullptr;
    decltype(&XSync) sync = nullptr;
    decltype(&XInternAtom) intern_atom = nullptr;
    decltype(&XGetWindowProperty) get_property = nullptr;
    decltype(&XFree) free_data = nullptr;
    decltype(&XSendEvent) send_event = nullptr;
    decltype(&XTranslateCoordinates) translate = nullptr;
    decltype(&XGetWMNormalHints) get_hints = nullptr;
    decltype(&XSetWMNormalHints) set_hints = nullptr;
    decltype(&XResizeWindow) resize = nullptr;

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

// The X window behind an SDL window and its attributes; false for any other window.
struct X_Window_Look {
    Display* display = nullptr;
    Window window = 0;
    XWindowAttributes attributes{};
};

bool Look_At(SDL_Window* window, const X_Calls& x, X_Window_Look* look) {
    return x.Loaded() && Find_X_Window(window, &look->display, &look->window) &&
           x.get_attributes(look->display, look->window, &look->attributes);
}

bool Window_Manager_Runs(const X_Calls& x, Display* display, Window root) {
    // A window manager is the one client that redirects the root's children.
    XWindowAttributes attributes{};
    return x.get_attributes(display, root, &attributes) &&
           (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

// The number of items of a window's property of that type, at most `most` of them read; 0 where
// it has none.
unsigned long Property_Items(const X_Calls& x, Display* display, Window window, Atom property, Atom type,
                             long most, unsigned char** items) {
    Atom actual_type = 0;
    int actual_format = 0;
    unsigned long count = 0, left = 0;
    *items = nullptr;
    if (x.get_property(display, window, property, 0, most, False, type, &actual_type, &actual_format, &count,
                       &left, items) != Success ||
        actual_type != type || actual_format != 32) {
        if (*items) x.free_data(*items);
        *items = nullptr;
        return 0;
    }
    return count;
}

bool Offers(const X_Calls& x, Display* display, Window root, Atom wanted) {
    // A bounded read: a window manager lists some hundred of the protocol's atoms.
    constexpr long k_Most_Atoms = 1024;
    unsigned char* items = nullptr;
    const unsigned long count = Property_Items(
        x, display, root, x.intern_atom(display, "_NET_SUPPORTED", False), XA_ATOM, k_Most_Atoms, &items);
    bool found = false;
    // Xlib hands 32-bit items back as longs.
    for (unsigned long i = 0; i < count && !found; ++i) found = reinterpret_cast<Atom*>(items)[i] == wanted;
    if (items) x.free_data(items);
    return found;
}

}  // namespace

bool X11_Unmanaged_Place(SDL_Window* window, SDL_Rect* place) {
    const X_Calls x;
    X_Window_Look look;
    if (!Look_At(window, x, &look)) return false;
    const XWindowAttributes& attributes = look.attributes;
    // Without a window manager the window's parent is the root, so its place is a place on the screen.
    if (Window_Manager_Runs(x, look.display, attributes.root)) return false;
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

bool X11_Client_Place(SDL_Window* window, SDL_Rect* place) {
    const X_Calls x;
    X_Window_Look look;
    if (!Look_At(window, x, &look)) return false;
    // Under a window manager the window's parent is its frame: its place is read on the root.
    int screen_x = 0, screen_y = 0;
    Window child = 0;
    if (!x.translate(look.display, look.window, look.attributes.root, 0, 0, &screen_x, &screen_y, &child))
        return false;
    *place = {screen_x, screen_y, look.attributes.width, look.attributes.height};
    return true;
}

bool X11_Request_Size(SDL_Window* window, int width, int height, uint32_t timeout_ms) {
    const X_Calls x;
    X_Window_Look look;
    if (width <= 0 || height <= 0 || !Look_At(window, x, &look)) return false;
    Display* display = look.display;
    const Window x_window = look.window;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE) == 0) {
        // A window manager holds a window of fixed size to its hints: they go first.
        XSizeHints hints{};
        long supplied = 0;
        x.get_hints(display, x_window, &hints, &supplied);
        hints.min_width = hints.max_width = width;
        hints.min_height = hints.max_height = height;
        hints.flags |= PMinSize | PMaxSize;
        x.set_hints(display, x_window, &hints);
    }
    x.resize(display, x_window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // The server does it at once; a window manager in its own time, or never. What the window gets
    // reaches SDL as the server's own notice of it, with the next events.
    const int old_width = look.attributes.width, old_height = look.attributes.height;
    const uint64_t give_up = SDL_GetTicks64() + timeout_ms;
    for (;;) {
        x.sync(display, False);
        XWindowAttributes now{};
        if (!x.get_attributes(display, x_window, &now) || now.width != old_width ||
            now.height != old_height || (now.width == width && now.height == height) ||
            SDL_GetTicks64() >= give_up)
            return true;
        SDL_Delay(2);
    }
}

bool X11_Ask_Frame(SDL_Window* window, uint32_t timeout_ms) {
    const X_Calls x;
    X_Window_Look look;
    if (!Look_At(window, x, &look) || !Window_Manager_Runs(x, look.display, look.attributes.root))
        return false;
    Display* display = look.display;
    const Window x_window = look.window;
    const XWindowAttributes& attributes = look.attributes;
    const Atom request = x.intern_atom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    const Atom extents = x.intern_atom(display, "_NET_FRAME_EXTENTS", False);
    if (!Offers(x, display, attributes.root, request)) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = x_window;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    x.send_event(display, attributes.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // The answer is a property on the window; waiting for it by polling leaves SDL's events in the
    // queue for SDL.
    const uint64_t give_up = SDL_GetTicks64() + timeout_ms;
    for (;;) {
        unsigned char* items = nullptr;
        const unsigned long count = Property_Items(x, display, x_window, extents, XA_CARDINAL, 4, &items);
        if (items) x.free_data(items);
        if (count == 4) return true;
        if (SDL_GetTicks64() >= give_up) return false;
        SDL_Delay(2);
    }
}

#else

bool X11_Client_Place(SDL_Window*, SDL_Rect*) {
    return false;
}

bool X11_Request_Size(SDL_Window*, int, int, uint32_t) {
    return false;
}

bool X11_Ask_Frame(SDL_Window*, uint32_t) {
    return false;
}

bool X11_Unmanaged_Place(SDL_Window*, SDL_Rect*) {
    return false;
}

void X11_Set_Place(SDL_Window*, const SDL_Rect&) {}

#endif
