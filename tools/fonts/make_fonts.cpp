// make_fonts: builds every font of the list into the given folder as name.fnt and its glyph sheet name.png.
//
//   make_fonts <font list> <faces folder> <output folder>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/fonts/font_list.h"
#include "tools/fonts/glyph_sheet.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_fonts <font list> <faces folder> <output folder>\n");
        return 2;
    }
    std::vector<Font_Description> fonts;
    std::string error;
    if (!Load_Font_List(argv[1], &fonts, &error)) {
        std::fprintf(stderr, "make_fonts: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path faces(argv[2]);
    const std::filesystem::path folder(argv[3]);
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        std::fprintf(stderr, "make_fonts: %s: can't make the folder: %s\n", folder.c_str(),
                     code.message().c_str());
        return 1;
    }
    for (const Font_Description& font : fonts) {
        if (!Build_Font(font, (faces / font.face).string(), folder.string(), &error)) {
            std::fprintf(stderr, "make_fonts: %s:%d: font %s: %s\n", argv[1], font.line, font.name.c_str(),
                         error.c_str());
            return 1;
        }
    }
    return 0;
}
