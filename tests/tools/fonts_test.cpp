// The fonts: the description list, and the built font files read back through the game's font reader.

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine_toolkit/bitmap_font.h"
#include "tests/support/fake_engine.h"
#include "tools/fonts/font_list.h"
#include "tools/fonts/glyph_sheet.h"

namespace {

// Checks the font description list, then the font files made from it. The list reader is tried on
// good and bad texts. Each font of the real list is then loaded from the run folder by Bitmap_Font
// on top of a Fake_Engine, which records the quads drawn; Rect_Of turns their texture coordinates
// back into pixel cells, and those cells are examined in the sheet that Load_Sheet read. The last
// tests call Build_Font directly and work in the temporary folder.
const std::string k_Font_List = std::string(STARVAULT_SOURCE_DIR) + "/data/fonts/fonts.txt";
// The fonts of the list must already have been built into this folder, as the read-back test only
// reads them.
const std::string k_Run_Dir = STARVAULT_RUN_DIR;
// Where the font entries of the resource scripts find the files, from the run folder.
const std::string k_Font_Folder = "TResources/Fonts/";

// Binary mode keeps the bytes as they are on disk, which the comparison of two builds needs. A
// file that cannot be opened gives an empty string, so callers check for that.
std::string Read_File(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A glyph sheet as 8-bit coverage: alpha, and the premultiplied white of the glyph itself.
struct Sheet {
    int width = 0;
    int height = 0;
    // Both lists are packed row by row, width * height entries each, with pixel x, y at y * width
    // + x.
    std::vector<uint8_t> alpha;
    // Differs from alpha where a pixel is dark: an opaque black one has full alpha but a white of
    // 0.
    std::vector<uint8_t> white;

    // The caller must keep x and y inside the sheet.
    uint8_t Alpha(int x, int y) const { return alpha[static_cast<size_t>(y * width + x)]; }
    uint8_t White(int x, int y) const { return white[static_cast<size_t>(y * width + x)]; }
};

// Appends to the two lists of the sheet, so it must be given an empty one. False means cairo could
// not read the file.
bool Load_Sheet(const std::string& path, Sheet* sheet) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo hands back a surface object even on failure, and it has to be released as well.
        cairo_surface_destroy(surface);
        return false;
    }
    sheet->width = cairo_image_surface_get_width(surface);
    sheet->height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < sheet->height; ++y) {
        // The stride is in bytes and may be more than four times the width, so each row is found
        // from it and not by counting pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < sheet->width; ++x) {
            sheet->alpha.push_back(static_cast<uint8_t>(row[x] >> 24));
            sheet->white.push_back(static_cast<uint8_t>(row[x] & 0xFF));
        }
    }
    // The pixel data belongs to the surface, so it can go only after everything has been copied.
    cairo_surface_destroy(surface);
    return true;
}

// The sheet rectangle a drawn glyph was cut from.
struct Cell_Rect {
    int x, y, w, h;
    // Compares all four numbers, which is how the test finds a character that shares the cell of
    // '?'.
    bool operator==(const Cell_Rect&) const = default;
};

// Corner 0 is the top left of the quad and corner 2 the bottom right. Their u and v are fractions
// of the sheet, so pixel 37 of 256 arrives as about 0.1445; rounding brings back 37 even if the
// product falls just short of it.
Cell_Rect Rect_Of(const Quad& quad, const Sheet& sheet) {
    const auto at = [](float f, int size) {
        return static_cast<int>(std::lround(f * static_cast<float>(size)));
    };
    const int x = at(quad.v[0].u, sheet.width);
    const int y = at(quad.v[0].v, sheet.height);
    return {x, y, at(quad.v[2].u, sheet.width) - x, at(quad.v[2].v, sheet.height) - y};
}

// Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value. On failure
// the test is marked failed and still gets whatever list there is.
std::vector<Font_Description> Font_List() {
    std::vector<Font_Description> fonts;
    std::string error;
    EXPECT_TRUE(Load_Font_List(k_Font_List, &fonts, &error)) << error;
    return fonts;
}

}  // namespace

TEST(Font_List_Test, ReadsEveryFieldOfALine) {
    std::vector<Font_Description> fonts;
    std::string error;
    ASSERT_TRUE(
        Read_Font_List("# heading\n\n  font_a  DejaVuSans-Bold.ttf 20 glow 3 0.5 shadow 2 0.75 # note\r\n"
                       "font_b DejaVuSansMono.ttf 13\n",
                       "fonts.txt", &fonts, &error))
        << error;
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[0].name, "font_a");
    EXPECT_EQ(fonts[0].face, "DejaVuSans-Bold.ttf");
    EXPECT_EQ(fonts[0].pixels, 20);
    EXPECT_EQ(fonts[0].glow_radius, 3);
    EXPECT_FLOAT_EQ(fonts[0].glow_strength, 0.5f);
    EXPECT_EQ(fonts[0].shadow_offset, 2);
    EXPECT_FLOAT_EQ(fonts[0].shadow_strength, 0.75f);
    EXPECT_EQ(fonts[0].line, 3);
    EXPECT_EQ(fonts[1].name, "font_b");
    EXPECT_EQ(fonts[1].glow_radius, 0);
    EXPECT_EQ(fonts[1].shadow_offset, 0);
}

TEST(Font_List_Test, RefusesABadLineNamingIt) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"font_a DejaVuSans.ttf\n", 1},
        {"# c\nFont_A DejaVuSans.ttf 20\n", 2},
        {"font_a ../DejaVuSans.ttf 20\n", 1},
        {"font_a DejaVuSans.pfb 20\n", 1},
        {"font_a DejaVuSans.ttf 5\n", 1},
        {"font_a DejaVuSans.ttf 129\n", 1},
        {"font_a DejaVuSans.ttf 20px\n", 1},
        {"font_a DejaVuSans.ttf 20 glow 0 0.5\n", 1},
        {"font_a DejaVuSans.ttf 20 glow 3 1.5\n", 1},
        {"font_a DejaVuSans.ttf 20 glow 3 nan\n", 1},
        {"font_a DejaVuSans.ttf 20 glow 3\n", 1},
        {"font_a DejaVuSans.ttf 20 shadow 9 0.5\n", 1},
        {"font_a DejaVuSans.ttf 20 blur 3 0.5\n", 1},
        {"font_a DejaVuSans.ttf 20 glow 3 0.5 glow 2 0.5\n", 1},
        {"font_a DejaVuSans.ttf 20\nfont_b DejaVuSans.ttf 20\nfont_a DejaVuSans.ttf 22\n", 3},
        {"# nothing but a comment\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Font_Description> fonts;
        std::string error;
        EXPECT_FALSE(Read_Font_List(c.text, "fonts.txt", &fonts, &error));
        EXPECT_EQ(error.rfind("fonts.txt:" + std::to_string(c.line) + ": ", 0), 0u) << error;
    }
}

TEST(Font_List_Test, DescribesEveryFontTheScriptsDeclare) {
    const std::vector<Font_Description> fonts = Font_List();
    // These names are written out here, not read from the scripts, so a font newly declared there
    // has to be added by hand.
    for (const char* name : {"font_big", "font_normal", "font_small", "font_small2", "font_score_big",
                             "font_score_normal", "font_normal_sh"}) {
        bool found = false;
        for (const Font_Description& font : fonts) {
            found = found || font.name == name;
        }
        EXPECT_TRUE(found) << name;
    }
}

TEST(Built_Font_Test, ReadsBackWithEveryGlyphOnOneBaseline) {
    for (const Font_Description& description : Font_List()) {
        SCOPED_TRACE(description.name);
        const std::string font_file = k_Font_Folder + description.name + ".fnt";
        const std::string sheet_file = k_Font_Folder + description.name + ".png";
        Sheet sheet;
        ASSERT_TRUE(Load_Sheet(k_Run_Dir + "/" + sheet_file, &sheet));
        const std::string text = Read_File(k_Run_Dir + "/" + font_file);
        ASSERT_FALSE(text.empty());

        Fake_Engine engine;
        // Registered without the run folder in front, because the font asks for its files by this
        // shorter path.
        engine.Add_File(font_file, text);
        // The fake gets only the size of the sheet; the pixels are examined in the copy loaded
        // above.
        engine.Add_Texture(sheet_file, sheet.width, sheet.height);
        Bitmap_Font font(font_file.c_str());
        EXPECT_TRUE(engine.log_lines.empty());
        EXPECT_GE(font.GetHeight(), static_cast<float>(description.pixels));
        EXPECT_LE(font.GetHeight(), 2.0f * static_cast<float>(description.pixels));

        // Each character on its own: one quad from its own cell of the sheet.
        std::vector<Cell_Rect> cells(k_Last_Glyph + 1);
        for (int code = k_First_Glyph; code <= k_Last_Glyph; ++code) {
            SCOPED_TRACE(code);
            // Quads pile up from one Render to the next, so without this the count and quads[0]
            // would not belong to this character.
            engine.quads.clear();
            const std::string one(1, static_cast<char>(code));
            font.Render(0.0f, 0.0f, k_Text_Left, one);
            ASSERT_EQ(engine.quads.size(), 1u);
            const Cell_Rect cell = Rect_Of(engine.quads[0], sheet);
            EXPECT_GT(cell.w, 0);
            EXPECT_EQ(static_cast<float>(cell.h), font.GetHeight()) << "every cell is one line high";
            EXPECT_GE(cell.x, 1);
            EXPECT_GE(cell.y, 1);
            // Leaves room for the clear ring: on a sheet 256 wide the cell ends at 255 at most, so
            // the ring column x + w is still a valid index.
            EXPECT_LE(cell.x + cell.w + 1, sheet.width);
            EXPECT_LE(cell.y + cell.h + 1, sheet.height);
            const float advance = font.MeasureWidth(one, false);
            EXPECT_GT(advance, 0.0f);
            EXPECT_LT(advance, 1.5f * static_cast<float>(description.pixels));
            cells[static_cast<size_t>(code)] = cell;
        }

        // A second loop, because the cell of '?' must be known before characters with lower codes
        // can be compared with it.
        for (int code = k_First_Glyph; code <= k_Last_Glyph; ++code) {
            SCOPED_TRACE(code);
            const Cell_Rect& cell = cells[static_cast<size_t>(code)];
            if (code != '?') {
                EXPECT_FALSE(cell == cells['?']) << "drawn with the fallback glyph";
            }
            int ink = 0;
            for (int y = cell.y; y < cell.y + cell.h; ++y) {
                for (int x = cell.x; x < cell.x + cell.w; ++x) {
                    ink = std::max(ink, static_cast<int>(sheet.White(x, y)));
                }
            }
            if (code == ' ') {
                EXPECT_EQ(ink, 0);
            } else {
                EXPECT_GE(ink, 128);
            }
            // The ring of pixels around a cell is clear, so scaled text never picks up a neighbour.
            for (int x = cell.x - 1; x <= cell.x + cell.w; ++x) {
                // Alpha is used here and not white, so a dark pixel spilling out of the cell
                // counts as well.
                EXPECT_EQ(sheet.Alpha(x, cell.y - 1), 0);
                EXPECT_EQ(sheet.Alpha(x, cell.y + cell.h), 0);
            }
            // The corners were covered by the rows above and below, so only the two sides are
            // left.
            for (int y = cell.y; y < cell.y + cell.h; ++y) {
                EXPECT_EQ(sheet.Alpha(cell.x - 1, y), 0);
                EXPECT_EQ(sheet.Alpha(cell.x + cell.w, y), 0);
            }
        }

        // Glyphs are drawn from the top of the line, so flat-bottomed ones must end on the same row.
        const auto lowest_ink_row = [&](char c) {
            // A negative char would turn into a huge index without the cast.
            const Cell_Rect& cell = cells[static_cast<unsigned char>(c)];
            for (int y = cell.h - 1; y >= 0; --y) {
                for (int x = cell.x; x < cell.x + cell.w; ++x) {
                    // Faint, smoothed edge pixels stay under 200 and do not move the row. The row
                    // counts from the top of the cell, so cells from different places on the sheet
                    // can be compared.
                    if (sheet.White(x, cell.y + y) >= 200) {
                        return y;
                    }
                }
            }
            // No row matches this, so a glyph without strong ink fails the checks below.
            return -1;
        };
        const int baseline = lowest_ink_row('H');
        EXPECT_GT(baseline, 0);
        // Round letters such as o are left out, as they usually dip a little below the baseline.
        for (char c : {'E', 'L', 'x', 'z', '1', '_'}) {
            if (c == '_') {
                EXPECT_GT(lowest_ink_row(c), baseline) << "the underscore hangs below the baseline";
            } else {
                EXPECT_EQ(lowest_ink_row(c), baseline) << c;
            }
        }
    }
}

TEST(Built_Font_Test, BuildingTwiceGivesTheSameFiles) {
    Font_Description font;
    font.name = "twice";
    font.face = "DejaVuSans-Bold.ttf";
    font.pixels = 14;
    font.glow_radius = 2;
    font.glow_strength = 0.5f;
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "starvault_fonts_twice";
    // Clears what an interrupted earlier run may have left behind.
    std::filesystem::remove_all(base);
    std::string contents[2][2];
    for (int run = 0; run < 2; ++run) {
        const std::filesystem::path folder = base / std::to_string(run);
        std::filesystem::create_directories(folder);
        std::string error;
        ASSERT_TRUE(
            Build_Font(font, std::string(STARVAULT_FACES_DIR) + "/" + font.face, folder.string(), &error))
            << error;
        contents[run][0] = Read_File((folder / "twice.fnt").string());
        contents[run][1] = Read_File((folder / "twice.png").string());
    }
    std::filesystem::remove_all(base);
    // Read_File gives an empty string for a missing file, so two builds that wrote nothing would
    // otherwise pass as equal.
    EXPECT_FALSE(contents[0][0].empty());
    EXPECT_FALSE(contents[0][1].empty());
    EXPECT_EQ(contents[0][0], contents[1][0]);
    EXPECT_EQ(contents[0][1], contents[1][1]);
}

TEST(Built_Font_Test, AMissingFaceIsAnError) {
    Font_Description font;
    font.name = "missing";
    font.face = "NoSuchFace.ttf";
    font.pixels = 14;
    std::string error;
    EXPECT_FALSE(Build_Font(font, "/nonexistent/NoSuchFace.ttf",
                            std::filesystem::temp_directory_path().string(), &error));
    // The message has to name the face file, so that the reader of a failed build knows which one
    // to look for.
    EXPECT_NE(error.find("NoSuchFace.ttf"), std::string::npos) << error;
}
