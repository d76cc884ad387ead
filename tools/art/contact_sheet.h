#pragma once
// The contact sheet: every sprite, every animation's first frame and the first frame of every
// animation texture, with its name, on one PNG for review. The scripts and textures are read back
// from the run folder through the game's own Resource_Manager, so the sheet shows what the game
// gets; any line the manager logs, or a name it cannot give, fails the run.

#include <string>

#include "tools/art/art_book.h"

bool Draw_Contact_Sheet(const Art_Book& book, const std::string& run_folder, const std::string& out_png);
