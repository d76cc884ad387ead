#pragma once
// Rasterises one described font with FreeType into a glyph sheet (name.png, white glyphs on transparent)
// and the font file (name.fnt) that points at it. Every glyph cell is one line high with the glyph
// standing on a common baseline, because the font reader draws each glyph from the top of the line.

#include <string>

#include "tools/fonts/font_list.h"

// Padding around every cell of the sheet, so scaled-down text never samples a neighbour.
constexpr int k_Sheet_Padding = 2;

// face_path: the font file; folder: where name.fnt and name.png go.
bool Build_Font(const Font_Description& font, const std::string& face_path, const std::string& folder,
                std::string* error);
