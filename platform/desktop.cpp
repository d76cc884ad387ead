#include "platform/desktop.h"

#include <SDL2/SDL.h>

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
