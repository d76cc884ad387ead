#include "platform/x11_connection.h"

#include <SDL2/SDL.h>

#if defined(SDL_VIDEO_DRIVER_X11)

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Xlib keeps one handler for the whole process; a plain function has to reach what it tells.
// Trivially destructible, so no order of the statics at exit matters here.
struct Display_Watch {
    void* library = nullptr;  // held open while the handler is in it
    decltype(&XSetIOErrorHandler) set_handler = nullptr;
    XIOErrorHandler previous = nullptr;
    void (*last_words)(const char* line) = nullptr;
    struct sigaction pipe_before {};
};
Display_Watch g_watch;

[[noreturn]] int On_Lost_Display(Display*) {
    // Neither Xlib nor SDL's video may be called from here: both would write to the dead
    // connection and come straight back.
    const char* display = std::getenv("DISPLAY");
    const bool named = display != nullptr && *display != '\0';
    char line[256];
    std::snprintf(line, sizeof line,
                  "The display went away (the connection to the X server%s%s broke): the game ends",
                  named ? " at " : "", named ? display : "");
    if (g_watch.last_words != nullptr) g_watch.last_words(line);
    _exit(1);
}

}  // namespace

bool X11_End_Run_On_Lost_Display(void (*last_words)(const char* line)) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0 || g_watch.library != nullptr) return false;
    // From the X library SDL has loaded, so the game needs none of its own and starts where there
    // is no X at all.
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return false;
    auto set_handler = reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(library, "XSetIOErrorHandler"));
    if (set_handler == nullptr) {
        dlclose(library);
        return false;
    }
    g_watch.library = library;
    g_watch.set_handler = set_handler;
    g_watch.last_words = last_words;
    g_watch.previous = set_handler(On_Lost_Display);
    // A request written to a server that has gone raises SIGPIPE, which would end the game before
    // Xlib learns the connection is broken. Ignored, the write fails, and Xlib calls the handler.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &g_watch.pipe_before);
    return true;
}

void X11_Stop_Watching_Display() {
    if (g_watch.library == nullptr) return;
    g_watch.set_handler(g_watch.previous);
    sigaction(SIGPIPE, &g_watch.pipe_before, nullptr);
    dlclose(g_watch.library);
    g_watch = Display_Watch{};
}

#else

bool X11_End_Run_On_Lost_Display(void (*)(const char*)) {
    return false;
}

void X11_Stop_Watching_Display() {}

#endif
