#pragma once
// Stand-ins for the two desktop calls of the entry point, so that core/ needs no SDL header, and the
// rule that keeps a window on the desktop.

// The desktop's size in pixels; false when there is no display.
bool Platform_GetDesktopSize(int* width, int* height);
// An error box with the given caption and text; stderr when there is no display.
void Platform_ShowErrorBox(const char* caption, const char* text);

struct Window_Size {
    int width = 0, height = 0;
    bool operator==(const Window_Size&) const = default;
};
// The size of a window that shows a picture of `wanted` in an area of `room` (the desktop's usable
// area less the window's frame): `wanted` itself where it fits, else the largest size of its shape
// that does. An empty room says nothing of the desktop: `wanted` stays.
Window_Size Fit_Window_Size(Window_Size wanted, Window_Size room);
