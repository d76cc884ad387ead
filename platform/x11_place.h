#pragma once
// The X server's side of the window's place, for what SDL alone cannot learn or do there; the calls
// come from the X library SDL has loaded, and each answers false for a window not on X. Four jobs:
// - Full screen without a window manager (a kiosk, a bare X login, Xvfb): nobody carries out SDL's
//   request, and the window keeps its windowed place while SDL draws and maps the pointer as if it
//   covered the display. X11_Unmanaged_Place and X11_Set_Place let Window_Fit put it there.
// - The window's own area as the server has it now (X11_Client_Place), where SDL's lags behind.
// - A size request that leaves SDL to learn the size the window really gets (X11_Request_Size).
// - The frame a window manager will give a window, asked before the window shows (X11_Ask_Frame).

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
