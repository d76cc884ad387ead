#pragma once
// On an X server with no window manager (a kiosk, a bare X login, Xvfb) nobody carries out SDL's
// request for full screen: the window keeps its windowed place while SDL draws and maps the pointer
// as if it covered the display. These let the engine put the window where SDL believes it is.

#include <SDL2/SDL.h>

// The window's place on the screen, when it is an X window that no window manager places; false
// for any other window (another video driver, or a window manager at work).
bool X11_Unmanaged_Place(SDL_Window* window, SDL_Rect* place);
// Moves and sizes such a window, and returns once the X server has done it.
void X11_Set_Place(SDL_Window* window, const SDL_Rect& place);
