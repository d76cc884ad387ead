/*
 * Queues sprites, whole images and script entries in the order they are added, then turns them
 * into render jobs and resource-script text. Finish packs each atlas, and only then are cell
 * positions and the texture height known, so the atlas's lines and job are made there. Scripts and
 * Script_Text read finished lines alone, so they come after Finish. Drawing functions are stored
 * here and run later by whoever renders the jobs; an atlas's job points into an Atlas the book
 * owns, so the book must outlive it.
 */
#include "tools/art/art_book.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

// Doubling from 1: 34 gives 64, 64 stays 64, and zero or less gives 1. The value must not exceed 1
// << 30, the largest power of two an int holds.
int Next_Power_Of_Two(int value) {
    int p = 1;
    while (p < value) p *= 2;
    return p;
}

// %.6g drops trailing zeros, so 16.0 is written as 16 and 7.5 as 7.5. Whole numbers stay exact up
// to six digits; larger ones are rounded and may turn into exponent form.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A comment of several lines gets the mark on each of them, so no part of it stands in the script
// as an entry.
void Write_Comment(std::ostringstream& out, const std::string& comment) {
    if (comment.empty()) return;
    std::istringstream lines(comment);
    std::string line;
    while (std::getline(lines, line)) out << "; " << line << "\n";
}

const char* Blend_Flags(Blend blend) {
    // Alpha: the default mode 2; additive: mode 0 (multiplied colour, light added to the screen).
    return blend == Blend::Additive ? "COLORMUL, ALPHAADD, NOZWRITE" : "COLORMUL, ALPHABLEND, NOZWRITE";
}

}  // namespace

// The reference points into cells_, which may move when it grows, so adjust the cell before adding
// the next one. The hotspot is halved as a double: a width of 15 gives 7.5.
Atlas::Cell& Atlas::Add(const std::string& name, int w, int h, Blend blend, Draw_Function draw) {
    Cell cell;
    cell.name = name;
    cell.w = w;
    cell.h = h;
    cell.hotspot_x = w / 2.0;
    cell.hotspot_y = h / 2.0;
    cell.blend = blend;
    cell.draw = std::move(draw);
    cells_.push_back(std::move(cell));
    return cells_.back();
}

// Width 64, top 2, boxes 30x10, 20x20 and 30x8: the 20x20 goes first at 2,2 and the 30x10 beside
// it at 24,2. The 30x8 would need 56 + 30 + 2 = 88, so it starts a row at y = 2 + 20 + 2 = 24, and
// the result is 24 + 8 + 2 = 34.
int Shelf_Pack(std::vector<Shelf_Box>& boxes, int width, int top, size_t* too_wide) {
    // Indices are sorted instead of the boxes, because callers match boxes to their own items by
    // position.
    std::vector<size_t> order(boxes.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].h > boxes[b].h; });
    int x = k_Shelf_Padding, y = top, shelf = 0;
    for (const size_t i : order) {
        Shelf_Box& box = boxes[i];
        // Tested before the wrap below, since a new row would not help such a box: it would run
        // past the right edge. At width 64 the widest box that fits is 60.
        if (box.w + 2 * k_Shelf_Padding > width) {
            *too_wide = i;
            return -1;
        }
        if (x + box.w + k_Shelf_Padding > width) {
            x = k_Shelf_Padding;
            y += shelf + k_Shelf_Padding;
            shelf = 0;
        }
        box.x = x;
        box.y = y;
        x += box.w + k_Shelf_Padding;
        shelf = std::max(shelf, box.h);
    }
    // With no boxes this is top plus the padding, which is still positive and so never mistaken
    // for the failure value.
    return y + shelf + k_Shelf_Padding;
}

// Boxes are built in cell order, so index i means the same sprite in both lists. Places are copied
// back only after the whole packing succeeds; on failure the cells and the height keep what they
// had.
bool Atlas::Pack() {
    std::vector<Shelf_Box> boxes;
    for (const Cell& cell : cells_) boxes.push_back({cell.w, cell.h});
    size_t too_wide = 0;
    const int bottom = Shelf_Pack(boxes, width_, k_Shelf_Padding, &too_wide);
    if (bottom < 0) return false;
    for (size_t i = 0; i < cells_.size(); ++i) {
        cells_[i].x = boxes[i].x;
        cells_[i].y = boxes[i].y;
    }
    height_ = Next_Power_Of_Two(bottom);
    return true;
}

// Each Atlas has its own allocation, so the returned reference and the pointer kept in pending_
// stay good while atlases_ grows.
Atlas& Art_Book::New_Atlas(const std::string& script, const std::string& texture, const std::string& file,
                           int width) {
    atlases_.push_back(std::make_unique<Atlas>(script, texture, file, width));
    Pending pending;
    pending.atlas = atlases_.back().get();
    pending_.push_back(pending);
    return *atlases_.back();
}

// The job is ready at once because its size is given, but the line waits in pending_ to keep its
// place among the atlases. Jobs therefore run in another order than lines: images first, atlases
// as Finish reaches them. Density goes to the job alone; the script line keeps the drawn size.
void Art_Book::Add_Image(const std::string& script, const std::string& texture, const std::string& file,
                         int width, int height, double frame_w, double frame_h,
                         std::function<void(cairo_t* cr)> draw, const std::string& comment, double density) {
    Texture_Job job;
    job.file = file;
    job.width = width;
    job.height = height;
    job.density = density;
    job.draw = std::move(draw);
    jobs_.push_back(std::move(job));
    Pending pending;
    pending.line.kind = Script_Line::Kind::Texture;
    pending.line.script = script;
    pending.line.name = texture;
    pending.line.texture = std::string(k_Texture_Folder) + file;
    pending.line.w = width;
    pending.line.h = height;
    pending.line.frame_w = frame_w;
    pending.line.frame_h = frame_h;
    pending.line.comment = comment;
    pending_.push_back(pending);
}

// The reference holds only until the next addition of any kind, which may move pending_. Finish
// copies the line, so changes must be made before it.
Script_Line& Art_Book::Add_Line(const Script_Line& line) {
    Pending pending;
    pending.line = line;
    pending_.push_back(pending);
    return pending_.back().line;
}

// Stops at the first atlas that does not fit. Lines and jobs of the entries before it have been
// added by then and pending_ is kept, so after false the book is incomplete and must not be used
// or finished again.
bool Art_Book::Finish() {
    for (const Pending& pending : pending_) {
        if (pending.atlas == nullptr) {
            lines_.push_back(pending.line);
            continue;
        }
        Atlas& atlas = *pending.atlas;
        if (!atlas.Pack()) {
            std::fprintf(stderr, "make_art: a sprite of %s is wider than its %d px texture\n",
                         atlas.File().c_str(), atlas.Width());
            return false;
        }
        // Made after Pack, because the height is 0 until then.
        Script_Line texture;
        texture.kind = Script_Line::Kind::Texture;
        texture.script = atlas.Script();
        texture.name = atlas.Texture();
        texture.texture = std::string(k_Texture_Folder) + atlas.File();
        texture.w = atlas.Width();
        texture.h = atlas.Height();
        lines_.push_back(texture);
        for (const Atlas::Cell& cell : atlas.Cells()) {
            Script_Line line;
            line.kind = Script_Line::Kind::Sprite;
            line.script = atlas.Script();
            line.name = cell.name;
            line.texture = atlas.Texture();
            line.x = cell.x;
            line.y = cell.y;
            line.w = cell.w;
            line.h = cell.h;
            line.hotspot_x = cell.hotspot_x;
            line.hotspot_y = cell.hotspot_y;
            line.blend = cell.blend;
            line.comment = cell.comment;
            lines_.push_back(line);
        }
        Texture_Job job;
        job.file = atlas.File();
        job.width = atlas.Width();
        job.height = atlas.Height();
        // The job runs after this loop has ended, so it holds a pointer to the Atlas itself, and
        // it reads the cells only when it draws.
        const Atlas* source = &atlas;
        job.draw = [source](cairo_t* cr) {
            for (const Atlas::Cell& cell : source->Cells()) {
                // Each function draws from its own 0,0: for a cell at 24,2 that is texture pixel
                // 24,2. The restore drops the shift and the clip, which would otherwise add up
                // from cell to cell.
                cairo_save(cr);
                cairo_translate(cr, cell.x, cell.y);
                cairo_rectangle(cr, 0, 0, cell.w, cell.h);
                cairo_clip(cr);
                cell.draw(cr, cell.w, cell.h);
                cairo_restore(cr);
            }
        };
        jobs_.push_back(std::move(job));
    }
    pending_.clear();
    return true;
}

// A search of the list keeps the order of first naming, which a sorted set would lose.
std::vector<std::string> Art_Book::Scripts() const {
    std::vector<std::string> scripts;
    for (const Script_Line& line : lines_) {
        if (std::find(scripts.begin(), scripts.end(), line.script) == scripts.end())
            scripts.push_back(line.script);
    }
    return scripts;
}

// Lines of all scripts share one list, so this filters it and keeps their order. A name that no
// line carries gives just the two heading lines.
std::string Art_Book::Script_Text(const std::string& script) const {
    std::ostringstream out;
    out << "; " << script << ": written by make_art from its sheet tables; edits are overwritten.\n"
        << "; Every name is quoted: the tokenizer reads keywords as prefixes.\n";
    for (const Script_Line& line : lines_) {
        if (line.script != script) continue;
        out << "\n";
        Write_Comment(out, line.comment);
        switch (line.kind) {
            case Script_Line::Kind::Texture:
                out << "Texture \"" << line.name << "\" { filename = \"" << line.texture << "\" }\n";
                break;
            case Script_Line::Kind::Sprite:
            case Script_Line::Kind::Animation:
                out << (line.kind == Script_Line::Kind::Sprite ? "Sprite" : "Animation") << " \"" << line.name
                    << "\" {\n    texture = \"" << line.texture << "\"\n    rect = " << Number(line.x) << ", "
                    << Number(line.y) << ", " << Number(line.w) << ", " << Number(line.h)
                    << "\n    hotspot = " << Number(line.hotspot_x) << ", " << Number(line.hotspot_y)
                    << "\n    blendmode = " << Blend_Flags(line.blend) << "\n";
                if (line.kind == Script_Line::Kind::Animation) {
                    out << "    frames = " << line.frames << "\n    fps = " << Number(line.fps)
                        << "\n    mode = FORWARD, NOPINGPONG, " << (line.loop ? "LOOP" : "NOLOOP") << "\n";
                }
                out << "}\n";
                break;
        }
    }
    return out.str();
}
