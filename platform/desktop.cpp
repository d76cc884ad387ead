#include "platform/desktop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

bool Platform_GetDesktopSize(int* width, int* height) {
    // The entry point asks before the engine starts, so video may need starting just for this.
    const bool started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0;
    if (started_here && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_DisplayMode mode;
    const bool found = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
    if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!found) return false;
    if (width) *width = mode.w;
    if (height) *height = mode.h;
    return true;
}

void Platform_ShowErrorBox(const char* caption, const char* text) {
    caption = caption ? caption : "";
    text = text ? text : "";
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", caption, text);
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
