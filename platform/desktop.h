#pragma once
// Stand-ins for the three desktop calls of the entry point (the desktop's size, the error box and
// whether it can show), so that app/ needs no SDL header, the rule that keeps a window on the
// desktop, and whether there is a display to show anything on.

#include <string>

// The desktop's size in pixels; false when there is no display.
bool Platform_GetDesktopSize(int* width, int* height);
// An error box with the given caption and text where there is a display to show it on; the text
// goes to stderr as well, always.
void Platform_ShowErrorBox(const char* caption, const char* text);
// Whether Platform_ShowErrorBox has a display to show its box on: one is named, and SDL's video
// (started just to look, where it is not) opens it rather than falling back to a headless driver.
bool Platform_CanShowErrorBox();

// Where no display could be opened SDL falls back to its offscreen or dummy video driver, and a
// game would run unseen. With video started: the line that says which display is missing where
// SDL took such a driver that SDL_VIDEODRIVER does not name (tests and benchmarks name it);
// empty otherwise.
std::string Missing_Display_Error();
// The environment names a display to open: DISPLAY or WAYLAND_DISPLAY.
bool Display_Named();
// With video started: false under SDL's offscreen and dummy drivers (named or fallen back to),
// whose display is made up, with no desktop to fit a window in or show a box on.
bool Has_Desktop();

struct Window_Size {
    int width = 0, height = 0;
    bool operator==(const Window_Size&) const = default;
};
// The size of a window that shows a picture of `wanted` in an area of `room` (the desktop's usable
// area less the window's frame): `wanted` itself where it fits, else the largest size of its shape
// that does. An empty room says nothing of the desktop: `wanted` stays.
Window_Size Fit_Window_Size(Window_Size wanted, Window_Size room);
