#pragma once
// The list of fonts to build, one line each:
//
//   font_normal   DejaVuSans.ttf   22              plain white glyphs
//   font_big      DejaVuSans-Bold.ttf 36 glow 4 0.5   a soft halo around each glyph
//   font_score    DejaVuSans-Bold.ttf 20 shadow 2 0.8 a dark copy below and to the right
//
// "#" starts a comment that runs to the end of the line. Errors read "file:line: message".

#include <string>
#include <string_view>
#include <vector>

constexpr size_t k_Max_Font_List_Size = 64u << 10;
constexpr int k_Min_Font_Pixels = 6;
constexpr int k_Max_Font_Pixels = 128;
constexpr int k_Max_Glow_Radius = 16;
constexpr int k_Max_Shadow_Offset = 8;
// The characters every font holds: printable ASCII, "?" among them as the fallback glyph.
constexpr int k_First_Glyph = 32;
constexpr int k_Last_Glyph = 126;

struct Font_Description {
    std::string name;  // file names: name.fnt and name.png
    std::string face;  // a font file in the faces folder
    int pixels = 0;    // pixel size of the em
    int glow_radius = 0;
    float glow_strength = 0;
    int shadow_offset = 0;
    float shadow_strength = 0;
    int line = 0;
};

// Parses a whole list; names must be distinct.
bool Read_Font_List(std::string_view text, const std::string& file_name, std::vector<Font_Description>* out,
                    std::string* error);

// Reads a file of at most k_Max_Font_List_Size bytes and parses it.
bool Load_Font_List(const std::string& path, std::vector<Font_Description>* out, std::string* error);
