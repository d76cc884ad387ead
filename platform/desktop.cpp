#include "platform/desktop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// SDL matches driver names in any case.
bool Same_Driver(std::string_view a, std::string_view b) {
    return a.size() == b.size() && SDL_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// SDL's video drivers that show nothing, their display made up: the one rule, for the desktop's
// size, the window's fit and the error box alike.
bool Headless_Driver(std::string_view driver) {
    return Same_Driver(driver, "offscreen") || Same_Driver(driver, "dummy");
}

// Calls `take` with every name in SDL_VIDEODRIVER, a comma-separated list, until it returns false.
template <typename Take>
void For_Each_Named_Driver(Take take) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view names = hint ? hint : "";
    while (!names.empty()) {
        const size_t comma = names.find(',');
        if (!take(names.substr(0, comma)) || comma == std::string_view::npos) return;
        names.remove_prefix(comma + 1);
    }
}

bool Driver_Named(std::string_view driver) {
    bool named = false;
    For_Each_Named_Driver([&](std::string_view name) {
        named = Same_Driver(name, driver);
        return !named;
    });
    return named;
}

const char* Set_Variable(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// `look`'s answer with SDL's video started: started here just for it, and stopped again, where it
// was not. False where video does not start.
template <typename Look>
bool With_Video(Look look) {
    const bool started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (started_here && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const bool answer = look();
    if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return answer;
}

}  // namespace

bool Display_Named() {
    return Set_Variable("DISPLAY") || Set_Variable("WAYLAND_DISPLAY");
}

bool Has_Desktop() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && !Headless_Driver(driver);
}

std::string Missing_Display_Error() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !Headless_Driver(driver) || Driver_Named(driver)) return "";
    std::string why;
    if (!Display_Named()) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            if (const char* value = Set_Variable(variable))
                why += (why.empty() ? "" : " or ") + std::string(variable) + "=" + value;
        }
        why = "could not open " + why;
    }
    return "No display to show the game on: " + why + " (SDL fell back to its " + driver + " video driver)";
}

bool Platform_GetDesktopSize(int* width, int* height) {
    // The entry point asks before the engine starts. A headless driver SDL fell back to has a
    // made-up desktop; one a test names stands for a real one.
    SDL_DisplayMode mode;
    const bool found = With_Video([&] {
        return Missing_Display_Error().empty() && SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 &&
               mode.h > 0;
    });
    if (!found) return false;
    if (width) *width = mode.w;
    if (height) *height = mode.h;
    return true;
}

bool Platform_CanShowErrorBox() {
    // Without a display named, SDL would only fall back to a headless driver: no need to start it.
    return Display_Named() && With_Video(Has_Desktop);
}

void Platform_ShowErrorBox(const char* caption, const char* text) {
    caption = caption ? caption : "";
    text = text ? text : "";
    // Always on stderr too: SDL reports success for a box its helper program (zenity) failed to
    // show, so where the box went is never sure.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    if (Platform_CanShowErrorBox()) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr);
}

Window_Size Fit_Window_Size(Window_Size wanted, Window_Size room) {
    if (wanted.width <= 0 || wanted.height <= 0 || room.width <= 0 || room.height <= 0) return wanted;
    if (wanted.width <= room.width && wanted.height <= room.height) return wanted;
    // The side that runs out of room first is filled; the other is the nearest whole pixel of the
    // picture's shape, so the letterbox is at most a pixel.
    const long long w = wanted.width, h = wanted.height;
    if (w * room.height >= h * room.width) {
        const long long height = (2LL * room.width * h + w) / (2 * w);
        return {room.width, static_cast<int>(std::clamp<long long>(height, 1, room.height))};
    }
    const long long width = (2LL * room.height * w + h) / (2 * h);
    return {static_cast<int>(std::clamp<long long>(width, 1, room.width)), room.height};
}
