#pragma once
// On an X server with no window manager (a kiosk, a bare X login, Xvfb) nobody carries out SDL's
// request for full screen: the window keeps its windowed place while SDL draws and maps the pointer
// as if it covered the display. These let the engine put the window where SDL believes it is, and
// learn the frame a window manager will give a window before it shows.

#include <SDL2/SDL.h>

// The window's place on the screen, when it is an X window that no window manager places; false
// for any other window (another video driver, or a window manager at work).
bool X11_Unmanaged_Place(SDL_Window* window, SDL_Rect* place);
// Moves and sizes such a window, and returns once the X server has done it.
void X11_Set_Place(SDL_Window* window, const SDL_Rect& place);
// Where a window manager answers such a request, asks it for the frame it will put around a window
// not yet shown and waits at most `timeout_ms` for the answer, which SDL then reads with its next
// events (SDL_GetWindowBordersSize). False where none answered: the frame comes after the window
// is shown, if at all.
bool X11_Ask_Frame(SDL_Window* window, uint32_t timeout_ms);
