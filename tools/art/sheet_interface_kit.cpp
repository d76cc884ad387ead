/*
 * Lays out named pictures on one shared texture, hands the result to an art book, and draws the
 * panels, plates and rules such pictures use. Pictures collect in a Picture_Sheet through Add or
 * Add_At; Publish then fixes their places and registers one drawing of the whole texture, plus a
 * sprite line for each script that declares a picture. Redrawing level sprites takes another path:
 * the first lookup builds a private book of the level's sheets, and lookups read from it the
 * sprite's rectangle and the drawing of the texture that holds it.
 */
#include "tools/art/sheet_interface_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "tools/art/sheets.h"

namespace {

// The path is the folder followed by the bare file name; World_Book cuts the same prefix off again
// to match a line to its job.
Script_Line Texture_Line(const std::string& script, const std::string& texture, const std::string& file) {
    Script_Line line;
    line.kind = Script_Line::Kind::Texture;
    line.script = script;
    line.name = texture;
    line.texture = std::string(Art_Book::k_Texture_Folder) + file;
    return line;
}

// The level's sheets, built once more on a book of their own, so that any picture can redraw a
// sprite as vectors at its own size. Only the sprites of the level's script are kept; the interface
// sheets are left out (they are what asks).
class World_Book {
public:
    World_Book() {
        for (const Sheet& sheet : All_Sheets()) {
            // rfind from position 0 tests only the start of the name, so this is a prefix check.
            if (std::string(sheet.name).rfind("interface", 0) == 0) continue;
            sheet.build(book_);
        }
        // If the book cannot be finished, sprites_ stays empty and each later lookup simply
        // misses.
        if (!book_.Finish()) return;
        // Textures are gathered in a pass of their own, so a sprite line may come before its
        // texture line.
        std::map<std::string, std::string> files;  // texture entry -> file
        for (const Script_Line& line : book_.Lines()) {
            if (line.script == k_Sprites_Script && line.kind == Script_Line::Kind::Texture) {
                files[line.name] = line.texture.substr(std::string(Art_Book::k_Texture_Folder).size());
            }
        }
        for (const Script_Line& line : book_.Lines()) {
            if (line.script != k_Sprites_Script || line.kind == Script_Line::Kind::Texture) continue;
            const auto file = files.find(line.texture);
            if (file == files.end()) continue;
            for (const Texture_Job& job : book_.Jobs()) {
                // emplace keeps the first entry when a name turns up twice. The entry points into
                // book_, so the book must not change or move once this map is filled.
                if (job.file == file->second) sprites_.emplace(line.name, Entry{&line, &job});
            }
        }
    }

    struct Entry {
        const Script_Line* line = nullptr;
        const Texture_Job* job = nullptr;
    };

    const Entry* Find(const std::string& name) const {
        const auto it = sprites_.find(name);
        return it == sprites_.end() ? nullptr : &it->second;
    }

private:
    Art_Book book_;
    std::map<std::string, Entry> sprites_;
};

const World_Book& World() {
    // C++ runs the initialiser of a local static once, and other threads that arrive meanwhile
    // wait for it; afterwards the object is const and only read.
    static const World_Book world;  // built by the first picture that asks, on whichever thread
    return world;
}

}  // namespace

Picture& Picture_Sheet::Add(const std::vector<std::string>& scripts, const std::string& name, int w, int h,
                            Blend blend, Draw_Function draw) {
    Picture picture;
    picture.scripts = scripts;
    picture.name = name;
    picture.w = w;
    picture.h = h;
    // Dividing by 2.0 keeps the half pixel: a width of 15 gives a hotspot at 7.5.
    picture.hotspot_x = w / 2.0;
    picture.hotspot_y = h / 2.0;
    picture.blend = blend;
    picture.draw = std::move(draw);
    pictures_.push_back(std::move(picture));
    return pictures_.back();
}

Picture& Picture_Sheet::Add_At(const std::vector<std::string>& scripts, const std::string& name, int x, int y,
                               int w, int h, Blend blend, Draw_Function draw) {
    Picture& picture = Add(scripts, name, w, h, blend, std::move(draw));
    picture.x = x;
    picture.y = y;
    // Publish leaves a pinned picture where it is and starts the packing below the lowest pinned
    // edge.
    picture.pinned = true;
    return picture;
}

bool Picture_Sheet::Publish(Art_Book& book) {
    // Shelf packing, tallest first, in a fixed order, under the pictures placed by hand.
    int top = 0;
    bool loose = false;
    for (const Picture& picture : pictures_) {
        if (picture.pinned) top = std::max(top, picture.y + picture.h);
        loose = loose || !picture.pinned;
    }
    if (loose && top > 0) top += k_Shelf_Padding;
    // Maps a box back to its picture: with pictures pinned, loose, loose this holds {1, 2}, so box
    // 0 is picture 1.
    std::vector<size_t> loose_pictures;
    std::vector<Shelf_Box> boxes;
    for (size_t i = 0; i < pictures_.size(); ++i) {
        if (!pictures_[i].pinned) {
            loose_pictures.push_back(i);
            boxes.push_back({pictures_[i].w, pictures_[i].h});
        }
    }
    size_t too_wide = 0;
    // A negative result means a box is wider than the texture, and too_wide is then an index into
    // boxes, not into pictures_. Otherwise the boxes come back with their x and y filled in.
    const int bottom = Shelf_Pack(boxes, width_, std::max(top, k_Shelf_Padding), &too_wide);
    if (bottom < 0) {
        std::fprintf(stderr, "make_art: %s is wider than its %d px texture %s\n",
                     pictures_[loose_pictures[too_wide]].name.c_str(), width_, file_.c_str());
        return false;
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        pictures_[loose_pictures[i]].x = boxes[i].x;
        pictures_[loose_pictures[i]].y = boxes[i].y;
    }
    // With pinned pictures alone the texture ends at their lowest edge: one at y 10 with height 50
    // gives 60.
    height_ = loose ? std::max(top, bottom) : top;

    // The scripts in order of first appearance, without repeats; a linear search is enough for so
    // few, and the order keeps the output stable.
    std::vector<std::string> scripts;
    for (const Picture& picture : pictures_) {
        for (const std::string& script : picture.scripts) {
            if (std::find(scripts.begin(), scripts.end(), script) == scripts.end()) scripts.push_back(script);
        }
    }
    if (scripts.empty()) return true;
    // The book renders later, perhaps after this sheet is gone: the drawing keeps its own copy.
    const auto pictures = std::make_shared<const std::deque<Picture>>(pictures_);
    // The image is registered once, under the first script. The other scripts get a texture line
    // on the same file further down, so the picture is not rendered again for them.
    book.Add_Image(scripts.front(), texture_, file_, width_, height_, 0, 0, [pictures](cairo_t* cr) {
        for (const Picture& picture : *pictures) {
            cairo_save(cr);
            // Each drawing sees its own top left as (0, 0), and the clip keeps its glow from
            // spilling onto a neighbour.
            cairo_translate(cr, picture.x, picture.y);
            cairo_rectangle(cr, 0, 0, picture.w, picture.h);
            cairo_clip(cr);
            picture.draw(cr, picture.w, picture.h);
            cairo_restore(cr);
        }
    });
    for (size_t i = 1; i < scripts.size(); ++i) book.Add_Line(Texture_Line(scripts[i], texture_, file_));
    for (const Picture& picture : pictures_) {
        for (const std::string& script : picture.scripts) {
            Script_Line line;
            line.kind = Script_Line::Kind::Sprite;
            line.script = script;
            line.name = picture.name;
            line.texture = texture_;
            line.x = picture.x;
            line.y = picture.y;
            line.w = picture.w;
            line.h = picture.h;
            line.hotspot_x = picture.hotspot_x;
            line.hotspot_y = picture.hotspot_y;
            line.blend = picture.blend;
            line.comment = picture.comment;
            book.Add_Line(line);
        }
    }
    return true;
}

bool Find_World_Sprite(const std::string& name, World_Sprite* out) {
    const World_Book::Entry* entry = World().Find(name);
    // On a miss *out is left as the caller had it.
    if (entry == nullptr) return false;
    out->w = entry->line->w;
    out->h = entry->line->h;
    out->hotspot_x = entry->line->hotspot_x;
    out->hotspot_y = entry->line->hotspot_y;
    return true;
}

void Draw_World_Sprite(cairo_t* cr, const std::string& name, Point at, double scale, double angle) {
    const World_Book::Entry* entry = World().Find(name);
    if (entry == nullptr) return;
    const Script_Line& line = *entry->line;
    cairo_save(cr);
    // Cairo applies the last transform first: a point is moved by minus the hotspot, scaled,
    // turned, then moved to at. With hotspot (40, 40), scale 0.5 and angle 0, the sprite's point
    // (60, 40) lands 10 to the right of at.
    cairo_translate(cr, at.x, at.y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -line.hotspot_x, -line.hotspot_y);
    cairo_rectangle(cr, 0, 0, line.w, line.h);
    cairo_clip(cr);
    // The sheet draws onto a clear surface of its own; a group gives it one.
    cairo_push_group(cr);
    // The job draws the whole texture, so it is shifted until this sprite's rectangle sits at the
    // origin; the clip above hides the rest.
    cairo_translate(cr, -line.x, -line.y);
    entry->job->draw(cr);
    cairo_pop_group_to_source(cr);
    // Set only after the group is closed, so that it governs how the finished sprite meets the
    // picture and not how the sprite is drawn.
    if (line.blend == Blend::Additive) cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    cairo_paint(cr);
    cairo_restore(cr);
}

double Fit_Scale(const World_Sprite& sprite, double fit) {
    // An 80 by 40 sprite in a box of 60 gets 0.75. The 1.0 keeps an empty size from dividing by
    // zero.
    return fit / std::max({sprite.w, sprite.h, 1.0});
}

bool Draw_World_Stack(cairo_t* cr, const std::vector<std::string>& names, Point at, double fit,
                      double angle) {
    World_Sprite first;
    if (names.empty() || !Find_World_Sprite(names.front(), &first)) return false;
    const double scale = Fit_Scale(first, fit);
    // Only the first name is checked; an unknown one further on is skipped and the result is still
    // true.
    for (const std::string& name : names) Draw_World_Sprite(cr, name, at, scale, angle);
    return true;
}

void Path_Chamfer_Rect(cairo_t* cr, double x, double y, double w, double h, double chamfer) {
    // The cut is held to half the shorter side so the corners cannot cross: 22 on a 30 by 20
    // rectangle becomes 10.
    const double c = std::min({chamfer, w / 2, h / 2});
    Path_Polygon(cr, {{x + c, y},
                      {x + w - c, y},
                      {x + w, y + c},
                      {x + w, y + h - c},
                      {x + w - c, y + h},
                      {x + c, y + h},
                      {x, y + h - c},
                      {x, y + c}});
}

Neon_Style Fine_Line() {
    Neon_Style style;
    style.core_width = 1.0;
    style.glow_width = 4.0;
    style.layers = 3;
    style.glow_alpha = 0.22;
    return style;
}

Neon_Style Plain_Line() {
    Neon_Style style;
    style.core_width = 1.4;
    style.glow_width = 7.0;
    style.layers = 4;
    style.glow_alpha = 0.18;
    return style;
}

Neon_Style Bold_Line() {
    Neon_Style style;
    style.core_width = 2.0;
    style.glow_width = 11.0;
    style.layers = 6;
    style.glow_alpha = 0.15;
    return style;
}

// Two layers: a 5 px band at full alpha between 20% and 80% of its length, then a whiter 1.2 px
// core that peaks in the middle. The core is 2.2 times as strong, capped at 1: alpha 0.35 gives
// 0.77.
void Draw_Rule(cairo_t* cr, double x1, double x2, double y, Colour colour, double alpha) {
    cairo_save(cr);
    cairo_pattern_t* fade = cairo_pattern_create_linear(x1, 0, x2, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, colour.r, colour.g, colour.b, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.2, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(fade, 0.8, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(fade, 1, colour.r, colour.g, colour.b, 0);
    cairo_set_source(cr, fade);
    cairo_rectangle(cr, x1, y - 2.5, x2 - x1, 5);
    cairo_fill(cr);
    // The context holds its own reference to the pattern until the source is replaced, so ours can
    // be dropped here.
    cairo_pattern_destroy(fade);
    const Colour core = Whiten(colour, 0.5);
    fade = cairo_pattern_create_linear(x1, 0, x2, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0, core.r, core.g, core.b, 0);
    cairo_pattern_add_color_stop_rgba(fade, 0.5, core.r, core.g, core.b, std::min(1.0, alpha * 2.2));
    cairo_pattern_add_color_stop_rgba(fade, 1, core.r, core.g, core.b, 0);
    cairo_set_source(cr, fade);
    cairo_rectangle(cr, x1, y - 0.6, x2 - x1, 1.2);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
    cairo_restore(cr);
}

void Draw_Glass_Panel(cairo_t* cr, double x, double y, double w, double h, const Panel_Style& style) {
    const Colour accent = style.accent;
    const Colour deep = Hex_Colour(0x050A14);
    const Colour navy = Mix(Hex_Colour(0x0C1A2C), accent, 0.06);
    cairo_save(cr);
    // The body: deep glass, a little lighter at the top where the light catches it.
    Path_Chamfer_Rect(cr, x, y, w, h, style.chamfer);
    Linear_Fill(cr, {0, y}, {0, y + h}, navy, style.fill_alpha, deep, style.fill_alpha);
    // Clips to the outline that the fill left in place; the texture, glows and header rule below
    // stay inside the cut corners until the restore.
    cairo_clip(cr);
    Hex_Panel(cr, {x, y}, 16, w, h, accent, 0.8, style.grid_alpha);
    Oval_Glow(cr, {x + w / 2, y}, w * 0.55, h * 0.35, accent, 0.10);
    Oval_Glow(cr, {x + w / 2, y + h}, w * 0.45, h * 0.12, accent, 0.05);
    // Faint scan lines give the glass some body.
    for (double sy = y + 3; sy < y + h; sy += 4) {
        cairo_rectangle(cr, x, sy, w, 1);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.012);
    cairo_fill(cr);
    if (style.header > 0) Draw_Rule(cr, x + 30, x + w - 30, y + style.header, accent, 0.35);
    cairo_restore(cr);

    // Inner hairline, then the glowing rim.
    Path_Chamfer_Rect(cr, x + 6, y + 6, w - 12, h - 12, std::max(0.0, style.chamfer - 3));
    Line_Stroke(cr, accent, 1.0, 0.22);
    cairo_new_path(cr);
    // The outline is built again because cairo_clip consumed the first one. The rim is stroked
    // after the restore, so its glow can reach outside the panel.
    Path_Chamfer_Rect(cr, x, y, w, h, style.chamfer);
    Neon_Style rim = Plain_Line();
    rim.alpha = 0.8;
    Neon_Stroke(cr, accent, rim);
    cairo_new_path(cr);

    // Bright brackets over the cut corners.
    const double c = std::min({style.chamfer, w / 2, h / 2});
    // Grows with the shorter side but never drops below 10 for a positive size: a 400 by 300 panel
    // gets arms of 46.
    const double arm = std::min(w, h) * 0.12 + 10;
    const Neon_Style bright = Bold_Line();
    const std::vector<std::vector<Point>> brackets = {
        {{x, y + c + arm}, {x, y + c}, {x + c, y}, {x + c + arm, y}},
        {{x + w - c - arm, y}, {x + w - c, y}, {x + w, y + c}, {x + w, y + c + arm}},
        {{x + w, y + h - c - arm}, {x + w, y + h - c}, {x + w - c, y + h}, {x + w - c - arm, y + h}},
        {{x + c + arm, y + h}, {x + c, y + h}, {x, y + h - c}, {x, y + h - c - arm}},
    };
    for (const std::vector<Point>& bracket : brackets) {
        Path_Polygon(cr, bracket, false);
        Neon_Stroke(cr, Whiten(accent, 0.15), bright);
        cairo_new_path(cr);
    }
    // Small ticks in the middle of the long edges.
    for (const double side : {y, y + h}) {
        Path_Polygon(cr, {{x + w / 2 - 26, side}, {x + w / 2 + 26, side}}, false);
        Neon_Stroke(cr, Whiten(accent, 0.4), Plain_Line());
        cairo_new_path(cr);
    }
}

void Draw_Plate(cairo_t* cr, double x, double y, double w, double h, Colour accent, double strength) {
    // Half the height as radius turns the short ends into semicircles. strength multiplies the
    // alpha of each layer, so the plate fades as a whole.
    const double r = h / 2;
    cairo_save(cr);
    Path_Rounded_Rect(cr, x, y, w, h, r);
    Linear_Fill(cr, {0, y}, {0, y + h}, Mix(Hex_Colour(0x12304A), accent, 0.35), 0.55 * strength,
                Hex_Colour(0x061424), 0.65 * strength);
    cairo_clip(cr);
    Oval_Glow(cr, {x + w / 2, y + h}, w * 0.5, h * 0.7, accent, 0.35 * strength);
    Oval_Glow(cr, {x + w / 2, y}, w * 0.4, h * 0.3, Hex_Colour(0xFFFFFF), 0.08 * strength);
    cairo_restore(cr);
    Path_Rounded_Rect(cr, x, y, w, h, r);
    Neon_Style rim = Plain_Line();
    rim.alpha = strength;
    Neon_Stroke(cr, accent, rim);
    cairo_new_path(cr);
}
