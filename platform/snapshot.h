#pragma once
// Snapshots: what the renderer shows, saved as a PNG file. The whole output is read back, brought to
// the game's pixels where the window is scaled, encoded to PNG in memory and only then saved through
// Write_File_Atomically, so a full disk, a kill or a power cut leaves the old file or none, never
// half a picture. A shot that fails says why and leaves nothing behind; one killed mid-save leaves
// "<name>.tmp", which the start's repair clears with the other temporaries. Without a name the shot
// takes the first free numbered one (Snapshot_Name).

#include <SDL2/SDL.h>

#include <string>

// Saves the renderer's picture, `width` by `height` game pixels, as `file`, or as the first free
// numbered name when `file` is empty. False, with the reason in `error`, when nothing was saved.
bool Save_Snapshot(SDL_Renderer* renderer, int width, int height, const std::string& file,
                   std::string* error);
