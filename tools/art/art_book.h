#pragma once
// What the art tool makes: textures and the resource-script entries that cut sprites and animations
// out of them. Both come from the same tables, so names, regions and hotspots never drift apart.
//
// A sheet function (see sheets.h) adds to the book:
//   - an Atlas: sprites of their own sizes, packed into one texture, each drawn by a function;
//   - an Image: a texture of a fixed layout drawn whole (animation strips), with the sprites and
//     animations declared on it by hand.
// Every texture also becomes a "Texture" entry of its script, so the scripts name no file directly.
// Entries keep the order in which they were added; scripts are written one file each.

#include <cairo.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class Blend {
    Alpha,     // alpha blending: hulls, anything with a dark body
    Additive,  // light only: glows, shots, flashes
};

// Draws one picture into (0, 0, w, h) of the context; outside is clipped.
using Draw_Function = std::function<void(cairo_t* cr, double w, double h)>;

struct Script_Line {
    enum class Kind { Texture, Sprite, Animation };
    Kind kind = Kind::Sprite;
    std::string script;  // file name in Resource_Scripts/
    std::string name;
    std::string texture;  // Sprite, Animation: the texture entry; Texture: the file name
    double x = 0, y = 0, w = 0, h = 0;
    double hotspot_x = 0, hotspot_y = 0;
    Blend blend = Blend::Alpha;
    int frames = 1;
    double fps = 12;
    bool loop = true;
    std::string comment;  // written above the entry
    // Texture only: the frame size the code cuts from it, for the contact sheet (0: an atlas).
    double frame_w = 0, frame_h = 0;
};

// Room between packed sprites, so filtering never reaches a neighbour.
constexpr int k_Shelf_Padding = 2;

// One box for Shelf_Pack: its size in, its place out.
struct Shelf_Box {
    int w = 0, h = 0;
    int x = 0, y = 0;
};

// Shelf packing: tallest first (ties keep their order), in rows from the left of a texture `width`
// wide, the first row at `top`, k_Shelf_Padding around every box. Returns the bottom of the last row
// plus the padding, or -1 with *too_wide set to the first box (in packing order) wider than a row.
int Shelf_Pack(std::vector<Shelf_Box>& boxes, int width, int top, size_t* too_wide);

class Atlas {
public:
    struct Cell {
        std::string name;
        int w = 0, h = 0;
        double hotspot_x = 0, hotspot_y = 0;
        Blend blend = Blend::Alpha;
        Draw_Function draw;
        std::string comment;
        int x = 0, y = 0;  // set by Pack
    };

    Atlas(std::string script, std::string texture, std::string file, int width)
        : script_(std::move(script)), texture_(std::move(texture)), file_(std::move(file)), width_(width) {}

    // A sprite of w by h pixels with its hotspot in the middle; the returned cell may be adjusted.
    Cell& Add(const std::string& name, int w, int h, Blend blend, Draw_Function draw);

    // Shelf packing, tallest first, in a fixed order; the height is rounded up to a power of two.
    // False when a cell is wider than the texture.
    bool Pack();

    const std::string& Script() const { return script_; }
    const std::string& Texture() const { return texture_; }
    const std::string& File() const { return file_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::vector<Cell>& Cells() const { return cells_; }

private:
    std::string script_, texture_, file_;
    int width_ = 0, height_ = 0;
    std::vector<Cell> cells_;
};

// A texture to render: its size, the file it goes to and how to draw it.
struct Texture_Job {
    std::string file;           // relative to the Textures folder
    int width = 0, height = 0;  // the size the scripts cut regions in
    // Stored pixels per drawn pixel: below 1 for sheets the game only shows at that size or
    // blurred; the file then carries its drawn size, which the engine reports.
    double density = 1;
    std::function<void(cairo_t* cr)> draw;
};

class Art_Book {
public:
    // The folder of the texture files inside the game's resource tree, as the scripts name it.
    static constexpr const char* k_Texture_Folder = "TResources/Textures/";

    Atlas& New_Atlas(const std::string& script, const std::string& texture, const std::string& file,
                     int width);
    // A texture drawn whole; frame_w and frame_h tell the contact sheet which frame to show.
    void Add_Image(const std::string& script, const std::string& texture, const std::string& file, int width,
                   int height, double frame_w, double frame_h, std::function<void(cairo_t* cr)> draw,
                   const std::string& comment = "", double density = 1);
    // A sprite or animation on a texture added with Add_Image.
    Script_Line& Add_Line(const Script_Line& line);

    // Packs the atlases and turns them into texture jobs and script lines. False (after an error line)
    // when an atlas cannot be packed.
    bool Finish();

    const std::vector<Texture_Job>& Jobs() const { return jobs_; }
    const std::vector<Script_Line>& Lines() const { return lines_; }
    // The scripts in the order they were first named.
    std::vector<std::string> Scripts() const;
    // The text of one script.
    std::string Script_Text(const std::string& script) const;

private:
    // What the sheets added, in order: an atlas (packed by Finish) or a finished line.
    struct Pending {
        Atlas* atlas = nullptr;
        Script_Line line;
    };

    std::vector<std::unique_ptr<Atlas>> atlases_;
    std::vector<Pending> pending_;
    std::vector<Script_Line> lines_;
    std::vector<Texture_Job> jobs_;
};
