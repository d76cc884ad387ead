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
// The window's own area on the screen as the X server has it now, managed or not; false for any
// other window.
bool X11_Client_Place(SDL_Window* window, SDL_Rect* place);
// Asks for a new size of a window of fixed size, as SDL does (its size hints first), and waits at
// most `timeout_ms` for the window to change, but leaves SDL to learn the size the window gets from
// the server: SDL_SetWindowSize keeps the size it asked for when a window manager holds the window
// at another (a maximised one), and the picture is then drawn for a size the window does not have.
// False for any other window.
bool X11_Request_Size(SDL_Window* window, int width, int height, uint32_t timeout_ms);
// Where a window manager answers such a request, asks it for the frame it will put around a window
// not yet shown and waits at most `timeout_ms` for the answer, which SDL then reads with its next
// events (SDL_GetWindowBordersSize). False where none answered: the frame comes after the window
// is shown, if at all.
bool X11_Ask_Frame(SDL_Window* window, uint32_t timeout_ms);
