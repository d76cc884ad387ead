/*
 * Draws the glyphs of one font with FreeType, lays them out on a single sheet through cairo and
 * writes the text file that locates them. Build_Font drives the steps: Render_Glyphs gives
 * coverage bitmaps and the font's ascent and descent, Make_Cell puts each bitmap on the shared
 * baseline and adds a glow or shadow, and Place_Cells assigns positions. Write_Sheet and Font_File
 * then read the same cells, so both outputs agree on positions. Glyphs must all be rendered before
 * the first cell is made, since a tall glyph can raise the line height of every cell.
 */
#include "tools/fonts/glyph_sheet.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine_toolkit/file_io.h"

namespace {

struct Glyph_Image {
    int code = 0;
    int width = 0;  // ink bitmap
    int rows = 0;
    int left = 0;  // from the pen to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top row
    int advance = 0;
    std::vector<float> ink;  // coverage 0..1, rows x width
};

// One cell of the sheet: straight alpha of the white glyph and of the effect below it.
struct Cell {
    int code = 0;
    int width = 0;
    // pre and post are the pen moves before and after the cell. pre + width + post equals the
    // glyph's advance, so the margins of an effect don't change the text spacing; both can be
    // negative.
    int pre = 0;
    int post = 0;
    // Top left corner on the sheet, set by Place_Cells.
    int x = 0;
    int y = 0;
    std::vector<float> glyph;   // width x line height
    std::vector<float> effect;  // same size; empty for plain fonts
    bool white_effect = false;  // a glow is white like the glyph, a shadow black
};

struct Library_Closer {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct Face_Closer {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct Surface_Closer {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};

// FreeType gives these sizes in 1/64 pixel. Adding 63 before the shift rounds up: 64 gives 1 and
// 65 gives 2.
int Ceil_Pixels(FT_Pos value) {
    return static_cast<int>((value + 63) >> 6);
}

// Ascent and descent start from the face's own metrics and then grow to hold any glyph that
// reaches further, so no ink falls outside the line.
bool Render_Glyphs(const Font_Description& font, const std::string& face_path,
                   std::vector<Glyph_Image>* glyphs, int* ascent, int* descent, std::string* error) {
    FT_Library raw_library = nullptr;
    if (FT_Init_FreeType(&raw_library) != 0) {
        *error = "can't start FreeType";
        return false;
    }
    // Declared before the face so that it is destroyed after it; FreeType needs the library alive
    // while a face is closed.
    std::unique_ptr<FT_LibraryRec_, Library_Closer> library(raw_library);
    FT_Face raw_face = nullptr;
    if (FT_New_Face(library.get(), face_path.c_str(), 0, &raw_face) != 0) {
        *error = face_path + ": can't open the face";
        return false;
    }
    std::unique_ptr<FT_FaceRec_, Face_Closer> face(raw_face);
    if (FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(font.pixels)) != 0) {
        *error = face_path + ": can't set the pixel size " + std::to_string(font.pixels);
        return false;
    }
    *ascent = Ceil_Pixels(face->size->metrics.ascender);
    *descent = Ceil_Pixels(-face->size->metrics.descender);

    for (int code = k_First_Glyph; code <= k_Last_Glyph; ++code) {
        // A character the face lacks has index 0. FT_Load_Char alone would load the face's
        // substitute glyph for it and report success, so the index is tested first.
        if (FT_Get_Char_Index(face.get(), static_cast<FT_ULong>(code)) == 0 ||
            FT_Load_Char(face.get(), static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
            *error = face_path + ": no glyph for character " + std::to_string(code);
            return false;
        }
        // The face has one slot, which the next FT_Load_Char overwrites. The ink is therefore
        // copied into the Glyph_Image within this pass of the loop.
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            *error = face_path + ": character " + std::to_string(code) + " is not a grey bitmap";
            return false;
        }
        Glyph_Image glyph;
        glyph.code = code;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // Rounds 1/64 pixels to the nearest whole pixel: 605 is 9.45 pixels and gives 9.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.ink.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows));
        const float grey_top = bitmap.num_grays > 1 ? static_cast<float>(bitmap.num_grays - 1) : 255.0f;
        for (int row = 0; row < glyph.rows; ++row) {
            // pitch is the step between rows in bytes and can differ from the width because of
            // padding.
            const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (int column = 0; column < glyph.width; ++column) {
                glyph.ink[static_cast<size_t>(row * glyph.width + column)] =
                    static_cast<float>(source[column]) / grey_top;
            }
        }
        // top counts up from the baseline, so rows - top is the depth below it: 13 rows with top
        // 10 reach 3 pixels down.
        if (glyph.rows > 0) {
            *ascent = std::max(*ascent, glyph.top);
            *descent = std::max(*descent, glyph.rows - glyph.top);
        }
        glyphs->push_back(std::move(glyph));
    }
    return true;
}

// Separable Gaussian blur with sigma = radius / 2, zero outside the image.
std::vector<float> Blur(const std::vector<float>& image, int width, int height, int radius) {
    const float sigma = static_cast<float>(radius) / 2.0f;
    std::vector<float> kernel(static_cast<size_t>(2 * radius + 1));
    float sum = 0.0f;
    for (int i = -radius; i <= radius; ++i) {
        const float weight = std::exp(-static_cast<float>(i * i) / (2.0f * sigma * sigma));
        kernel[static_cast<size_t>(i + radius)] = weight;
        sum += weight;
    }
    // Weights that sum to 1 keep the level of an evenly filled area. Near the border the missing
    // samples count as zero, so values fade there.
    for (float& weight : kernel) {
        weight /= sum;
    }
    std::vector<float> across(image.size(), 0.0f);
    std::vector<float> result(image.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float total = 0.0f;
            for (int i = -radius; i <= radius; ++i) {
                const int sx = x + i;
                if (sx >= 0 && sx < width) {
                    total +=
                        kernel[static_cast<size_t>(i + radius)] * image[static_cast<size_t>(y * width + sx)];
                }
            }
            across[static_cast<size_t>(y * width + x)] = total;
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float total = 0.0f;
            for (int i = -radius; i <= radius; ++i) {
                const int sy = y + i;
                if (sy >= 0 && sy < height) {
                    total +=
                        kernel[static_cast<size_t>(i + radius)] * across[static_cast<size_t>(sy * width + x)];
                }
            }
            result[static_cast<size_t>(y * width + x)] = total;
        }
    }
    return result;
}

// Room on each side of the ink for its effect. A glow spreads by its radius, with one pixel to
// spare; a shadow moves by its offset and then blurs by one. Glow 4 gives 5 and shadow 2 gives 3.
// The order of the tests must match the one in Make_Cell, or the margin would belong to the other
// effect.
int Effect_Margin(const Font_Description& font) {
    if (font.glow_radius > 0) {
        return font.glow_radius + 1;
    }
    if (font.shadow_offset > 0) {
        return font.shadow_offset + 1;
    }
    return 0;
}

// Expects the ascent and line height that Build_Font derived from all glyphs. With smaller ones
// the ink copy below would write outside the cell.
Cell Make_Cell(const Font_Description& font, const Glyph_Image& glyph, int ascent, int line_height) {
    const int margin = Effect_Margin(font);
    Cell cell;
    cell.code = glyph.code;
    if (glyph.width == 0 || glyph.rows == 0) {
        // A blank cell as wide as the advance, so blank characters still take room.
        cell.width = std::max(glyph.advance, 1);
        // Zero unless the advance is below 1: an advance of 0 makes a cell 1 wide and post -1,
        // which takes the pen back.
        cell.post = glyph.advance - cell.width;
        cell.glyph.assign(static_cast<size_t>(cell.width * line_height), 0.0f);
        return cell;
    }
    cell.width = glyph.width + 2 * margin;
    // With margin 5, ink width 10, left 1 and advance 12, the cell is 20 wide, pre is -4 and post
    // is 12 + 4 - 20 = -4. The three add up to the advance of 12 again.
    cell.pre = glyph.left - margin;
    cell.post = glyph.advance - cell.pre - cell.width;
    cell.glyph.assign(static_cast<size_t>(cell.width * line_height), 0.0f);
    // The baseline lies margin + ascent rows below the cell's top in every cell. With margin 5,
    // ascent 20 and a glyph top of 15, the ink starts at row 10.
    const int top = margin + ascent - glyph.top;
    for (int row = 0; row < glyph.rows; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            cell.glyph[static_cast<size_t>((top + row) * cell.width + margin + column)] =
                glyph.ink[static_cast<size_t>(row * glyph.width + column)];
        }
    }
    if (font.glow_radius > 0) {
        cell.effect = Blur(cell.glyph, cell.width, line_height, font.glow_radius);
        cell.white_effect = true;
        // The clamp comes before the strength, so the strength is the most the halo can reach. At
        // strength 0.5, a blurred 0.3 becomes 0.3 and a blurred 0.7 becomes 0.5.
        for (float& value : cell.effect) {
            // A blurred stroke is faint; lift it so the halo reads at small sizes too.
            value = std::min(1.0f, 2.0f * value) * font.glow_strength;
        }
    } else if (font.shadow_offset > 0) {
        std::vector<float> moved(cell.glyph.size(), 0.0f);
        const int offset = font.shadow_offset;
        // Pixels moved past the right or bottom edge are dropped. The margin keeps the ink clear
        // of that: with offset 2 it is 3, so the moved ink ends one pixel before the edge, which
        // leaves room for the blur of 1.
        for (int y = 0; y + offset < line_height; ++y) {
            for (int x = 0; x + offset < cell.width; ++x) {
                moved[static_cast<size_t>((y + offset) * cell.width + x + offset)] =
                    cell.glyph[static_cast<size_t>(y * cell.width + x)];
            }
        }
        cell.effect = Blur(moved, cell.width, line_height, 1);
        for (float& value : cell.effect) {
            value = std::min(1.0f, value * font.shadow_strength);
        }
    }
    return cell;
}

// Shelf packing in code order; returns the sheet size.
void Place_Cells(std::vector<Cell>* cells, int line_height, int* sheet_width, int* sheet_height) {
    long long area = 0;
    int widest = 0;
    for (const Cell& cell : *cells) {
        area += static_cast<long long>(cell.width + k_Sheet_Padding) * (line_height + k_Sheet_Padding);
        widest = std::max(widest, cell.width);
    }
    int width = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area)) * 1.1));
    width = (width + 31) / 32 * 32;
    // Makes sure the widest cell fits in a row of its own; the result need not be a multiple of
    // 32.
    width = std::max(width, widest + 2 * k_Sheet_Padding);
    int x = k_Sheet_Padding;
    int y = k_Sheet_Padding;
    for (Cell& cell : *cells) {
        // The right-hand padding is counted too, so a cell can't touch the sheet's edge.
        if (x + cell.width + k_Sheet_Padding > width) {
            x = k_Sheet_Padding;
            y += line_height + k_Sheet_Padding;
        }
        cell.x = x;
        cell.y = y;
        x += cell.width + k_Sheet_Padding;
    }
    *sheet_width = width;
    *sheet_height = y + line_height + k_Sheet_Padding;
}

// Clamps before scaling, so a sum slightly above 1 can't spill into the neighbouring colour
// channel when the bytes are packed.
uint32_t To_Byte(float value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

bool Write_Sheet(const std::vector<Cell>& cells, int line_height, int width, int height,
                 const std::filesystem::path& path, std::string* error) {
    std::unique_ptr<cairo_surface_t, Surface_Closer> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        *error = path.string() + ": can't make a " + std::to_string(width) + " x " + std::to_string(height) +
                 " sheet";
        return false;
    }
    // cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    // In bytes, and possibly more than 4 x width, so rows are found on the byte pointer before the
    // cast to pixels.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        std::fill_n(reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride), width, 0u);
    }
    for (const Cell& cell : cells) {
        for (int y = 0; y < line_height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(cell.y + y) * stride);
            for (int x = 0; x < cell.width; ++x) {
                const size_t i = static_cast<size_t>(y * cell.width + x);
                const float glyph = cell.glyph[i];
                // The effect shows through only where the glyph doesn't cover it. Glyph 0.6 over
                // effect 0.5 gives 0.2 below and alpha 0.8; the grey is then 0.8 for a glow but
                // 0.6 for a shadow, whose black adds no light.
                const float under = cell.effect.empty() ? 0.0f : cell.effect[i] * (1.0f - glyph);
                // The glyph over its effect, in cairo's premultiplied colour.
                const uint32_t alpha = To_Byte(glyph + under);
                // Premultiplied colour may not exceed alpha, which the min guarantees.
                const uint32_t grey = std::min(alpha, To_Byte(cell.white_effect ? glyph + under : glyph));
                row[cell.x + x] = alpha << 24 | grey << 16 | grey << 8 | grey;
            }
        }
    }
    cairo_surface_mark_dirty(surface.get());
    // The encoder writes the temporary itself; the commit makes it the sheet.
    const std::string temporary = Temporary_Path(path.string());
    if (cairo_surface_write_to_png(surface.get(), temporary.c_str()) != CAIRO_STATUS_SUCCESS) {
        *error = temporary + ": can't write the PNG";
        // A failed write can leave part of a file behind.
        std::remove(temporary.c_str());
        return false;
    }
    return Commit_Temporary_File(temporary, path.string(), error);
}

// Each line holds the character code in hex, the cell's x, y, width and height, then pre and post.
// 'A' is written as 41.
std::string Font_File(const std::string& bitmap, const std::vector<Cell>& cells, int line_height) {
    std::string text = "[BITMAPFONT]\nBitmap = " + bitmap + "\n";
    // Enough for the longest values: seven numbers at full int width with their separators stay
    // below 100 characters.
    char line[128];
    for (const Cell& cell : cells) {
        std::snprintf(line, sizeof line, "Char = %02X, %d, %d, %d, %d, %d, %d\n",
                      static_cast<unsigned>(cell.code), cell.x, cell.y, cell.width, line_height, cell.pre,
                      cell.post);
        text += line;
    }
    return text;
}

}  // namespace

bool Build_Font(const Font_Description& font, const std::string& face_path, const std::string& folder,
                std::string* error) {
    std::vector<Glyph_Image> glyphs;
    int ascent = 0;
    int descent = 0;
    if (!Render_Glyphs(font, face_path, &glyphs, &ascent, &descent, error)) {
        return false;
    }
    const int line_height = ascent + descent + 2 * Effect_Margin(font);
    std::vector<Cell> cells;
    for (const Glyph_Image& glyph : glyphs) {
        cells.push_back(Make_Cell(font, glyph, ascent, line_height));
    }
    int width = 0;
    int height = 0;
    Place_Cells(&cells, line_height, &width, &height);

    const std::filesystem::path out(folder);
    const std::string bitmap = font.name + ".png";
    // The font file is written only once the sheet is in place, so a failed sheet doesn't leave a
    // new name.fnt pointing at it. The bitmap is named without its folder there.
    return Write_Sheet(cells, line_height, width, height, out / bitmap, error) &&
           Write_File_Atomically((out / (font.name + ".fnt")).string(), Font_File(bitmap, cells, line_height),
                                 error);
}
