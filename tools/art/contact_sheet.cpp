/*
 * Loads the sprites, animations and textures that an Art_Book lists, lays them out as labelled
 * cells in a ten-column grid and writes the result as one PNG. A first loop turns script lines
 * into Tile records, the sheet is sized from their number, and a second loop renders them through
 * the engine onto the sheet's cairo context. An entry that fails to load is reported on stderr and
 * left off; the sheet is still written, but the function returns false. The managers must live
 * until drawing ends, because tiles point at sprites they hold.
 */
#include "tools/art/contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine_toolkit/animation.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "tools/art/contact_engine.h"

namespace {

constexpr int k_Columns = 10;
constexpr double k_Cell = 180;  // picture area, square
constexpr double k_Label = 34;  // two lines of text under it
constexpr double k_Gap = 8;
constexpr double k_Title = 56;

// Drawing goes through sprite alone, whichever side owns the object. Moving a Tile into the vector
// keeps sprite valid even when it points at own, since moving a unique_ptr does not move the
// object it holds.
struct Tile {
    std::string name;
    std::string info;
    Sprite* sprite = nullptr;  // the manager's, or the own one below
    std::unique_ptr<Sprite> own;
};

// Centres text on the baseline y within width. Text that is too wide gets a smaller font in
// proportion: 360 units of advance at size 11.5 in a 180 cell become size 5.75. The extents are
// measured again afterwards, as centring needs the shrunken advance.
void Draw_Label(cairo_t* cr, const std::string& text, double x, double y, double width, double size,
                double grey) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    if (extents.x_advance > width) {
        cairo_set_font_size(cr, size * width / extents.x_advance);
        cairo_text_extents(cr, text.c_str(), &extents);
    }
    cairo_move_to(cr, x + (width - extents.x_advance) / 2, y);
    cairo_set_source_rgb(cr, grey, grey, grey * 1.05);
    cairo_show_text(cr, text.c_str());
}

std::string Size_Text(const Sprite& sprite) {
    char text[96];
    std::snprintf(text, sizeof text, "%g x %g  hot %g,%g  %s", sprite.GetWidth(), sprite.GetHeight(),
                  sprite.GetHotSpotX(), sprite.GetHotSpotY(),
                  (sprite.GetBlendMode() & BLEND_ALPHABLEND) ? "alpha" : "add");
    return text;
}

}  // namespace

bool Draw_Contact_Sheet(const Art_Book& book, const std::string& run_folder, const std::string& out_png) {
    Contact_Engine engine(run_folder);
    // One manager per script, kept until the sheet is drawn, because the tiles of earlier scripts
    // still use their sprites and textures while later scripts load.
    std::vector<std::unique_ptr<Resource_Manager>> managers;
    std::vector<Tile> tiles;
    bool ok = true;
    for (const std::string& script : book.Scripts()) {
        const std::string path = "TResources/Resource_Scripts/" + script;
        managers.push_back(std::make_unique<Resource_Manager>(path.c_str()));
        Resource_Manager& manager = *managers.back();
        for (const Script_Line& line : book.Lines()) {
            if (line.script != script) continue;
            Tile tile;
            tile.name = line.name;
            if (line.kind == Script_Line::Kind::Texture) {
                if (line.frame_w <= 0) continue;  // an atlas: its sprites show instead
                const HTEXTURE texture = manager.GetTexture(line.name.c_str());
                if (texture == 0) {
                    std::fprintf(stderr, "make_art: %s: texture \"%s\" does not load\n", path.c_str(),
                                 line.name.c_str());
                    ok = false;
                    continue;
                }
                // A bare texture has no sprite to show, so the tile makes its own one, cut from
                // the top left frame and with a centred hotspot. Blend mode 0 has the
                // BLEND_ALPHABLEND bit clear, which Size_Text would print as "add".
                tile.own = std::make_unique<Sprite>(Sprite_Texture::Picture(texture), 0, 0, line.frame_w,
                                                    line.frame_h);
                tile.own->SetHotSpot(line.frame_w / 2, line.frame_h / 2);
                tile.own->SetBlendMode(0);
                tile.sprite = tile.own.get();
                char info[96];
                std::snprintf(info, sizeof info, "texture %d x %d, frame 0", engine.Texture_GetWidth(texture),
                              engine.Texture_GetHeight(texture));
                tile.info = info;
            } else {
                tile.sprite = line.kind == Script_Line::Kind::Sprite
                                  ? manager.GetSprite(line.name.c_str())
                                  : manager.GetAnimation(line.name.c_str());
                // A sprite can exist without its texture, so both are tested; either failure marks
                // the run as failed but lets the remaining lines be checked too.
                if (tile.sprite == nullptr || tile.sprite->GetTexture() == 0) {
                    std::fprintf(stderr, "make_art: %s: \"%s\" is missing or has no texture\n", path.c_str(),
                                 line.name.c_str());
                    ok = false;
                    continue;
                }
                tile.info =
                    (line.kind == Script_Line::Kind::Animation ? "anim " : "") + Size_Text(*tile.sprite);
            }
            tiles.push_back(std::move(tile));
        }
    }

    // Rounds up to whole rows: 21 tiles give (21 + 9) / 10 = 3 rows and a sheet of 1888 by 730
    // pixels. With no tiles there are 0 rows and only the title band remains.
    const int rows = (static_cast<int>(tiles.size()) + k_Columns - 1) / k_Columns;
    const int width = static_cast<int>(k_Gap + k_Columns * (k_Cell + k_Gap));
    const int height = static_cast<int>(k_Title + rows * (k_Cell + k_Label + k_Gap) + k_Gap);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.02, 0.025, 0.045);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    std::string title;
    for (const std::string& script : book.Scripts()) title += (title.empty() ? "" : ", ") + script;
    title += ": " + std::to_string(tiles.size()) + " pictures";
    Draw_Label(cr, title, 0, 36, width, 22, 0.85);

    engine.Set_Canvas(cr);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& tile = tiles[i];
        const double x = k_Gap + static_cast<double>(i % k_Columns) * (k_Cell + k_Gap);
        const double y = k_Title + static_cast<double>(i / k_Columns) * (k_Cell + k_Label + k_Gap);
        cairo_rectangle(cr, x, y, k_Cell, k_Cell);
        cairo_set_source_rgb(cr, 0.035, 0.045, 0.08);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.1, 0.12, 0.18);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        Sprite& sprite = *tile.sprite;
        const double w = sprite.GetWidth();
        const double h = sprite.GetHeight();
        // Large pictures shrink to leave 6 pixels free on either side, and small ones are never
        // enlarged. A 336 wide sprite gets 168 / 336 = 0.5. The 1.0 in the maximum prevents a
        // division by zero for an empty sprite.
        const double scale = std::min(1.0, (k_Cell - 12) / std::max({w, h, 1.0}));
        // Centre the picture's box; the hotspot lands where the game would put the object.
        const double hx = x + k_Cell / 2 + (sprite.GetHotSpotX() - w / 2) * scale;
        const double hy = y + k_Cell / 2 + (sprite.GetHotSpotY() - h / 2) * scale;
        cairo_save(cr);
        // The clip keeps a picture from spilling into neighbouring cells. It is lifted before the
        // cross is drawn, so a hotspot outside the cell still shows.
        cairo_rectangle(cr, x, y, k_Cell, k_Cell);
        cairo_clip(cr);
        sprite.RenderTransformed(static_cast<float>(hx), static_cast<float>(hy), 0,
                                 static_cast<float>(scale));
        cairo_restore(cr);
        cairo_set_source_rgba(cr, 1, 0.3, 0.8, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, hx - 4, hy);
        cairo_line_to(cr, hx + 4, hy);
        cairo_move_to(cr, hx, hy - 4);
        cairo_line_to(cr, hx, hy + 4);
        cairo_stroke(cr);
        std::string name = tile.name;
        if (scale < 1.0) {
            char shrunk[32];
            std::snprintf(shrunk, sizeof shrunk, "  (x%.2f)", scale);
            name += shrunk;
        }
        Draw_Label(cr, name, x, y + k_Cell + 14, k_Cell, 11.5, 0.9);
        Draw_Label(cr, tile.info, x, y + k_Cell + 28, k_Cell, 9.5, 0.55);
    }
    // The engine must let go of the context before it is destroyed. The surface lives on, because
    // the PNG is written from it below.
    engine.Set_Canvas(nullptr);
    cairo_destroy(cr);

    for (const std::string& line : engine.Log_Lines()) {
        std::fprintf(stderr, "make_art: resource manager: %s\n", line.c_str());
        ok = false;
    }
    // Tiles go first: their own sprites use textures obtained from the managers.
    tiles.clear();
    managers.clear();
    const cairo_status_t written = cairo_surface_write_to_png(surface, out_png.c_str());
    cairo_surface_destroy(surface);
    if (written != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "make_art: %s: %s\n", out_png.c_str(), cairo_status_to_string(written));
        return false;
    }
    return ok;
}
