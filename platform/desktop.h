#pragma once
// Stand-ins for the two desktop calls of the entry point, so that core/ needs no SDL header.

// The desktop's size in pixels; false when there is no display.
bool Platform_GetDesktopSize(int* width, int* height);
// An error box with the given caption and text; stderr when there is no display.
void Platform_ShowErrorBox(const char* caption, const char* text);
