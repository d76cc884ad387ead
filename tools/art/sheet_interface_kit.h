#pragma once
// Shared pieces of the interface sheets: pictures laid out on textures of their own, which several
// scripts may cut (every button and panel owner builds its own manager over one script), the glass
// panels and plates of the screens, and the level's own sprites redrawn at any size as pictures.

#include <deque>
#include <string>
#include <vector>

#include "tools/art/art_book.h"
#include "tools/art/draw.h"

// The interface's scripts.
constexpr const char* k_Interface_Script = "interface_art.txt";  // included by "interface.txt"
constexpr const char* k_Static_Bg_Script = "static_bg.txt";
constexpr const char* k_Briefing_Pics_Script = "briefing_pics.txt";
constexpr const char* k_New_Item_Pics_Script = "new_item_pics.txt";

// One sprite of a Picture_Sheet.
struct Picture {
    std::vector<std::string> scripts;  // the scripts that declare it
    std::string name;
    int w = 0, h = 0;
    double hotspot_x = 0, hotspot_y = 0;
    Blend blend = Blend::Alpha;
    Draw_Function draw;
    std::string comment;
    int x = 0, y = 0;
    bool pinned = false;  // placed by hand, not packed
};

// A texture of pictures. Unlike an Atlas it may serve several scripts (each gets its own Texture
// entry on the same file) and may hold pictures at fixed places.
class Picture_Sheet {
public:
    Picture_Sheet(std::string texture, std::string file, int width)
        : texture_(std::move(texture)), file_(std::move(file)), width_(width) {}

    // A picture with its hotspot in the middle; the returned one may be adjusted.
    Picture& Add(const std::vector<std::string>& scripts, const std::string& name, int w, int h, Blend blend,
                 Draw_Function draw);
    // A picture at (x, y): for regions the code sets itself from the texture's top left.
    Picture& Add_At(const std::vector<std::string>& scripts, const std::string& name, int x, int y, int w,
                    int h, Blend blend, Draw_Function draw);

    // Packs the loose pictures below the pinned ones and adds the texture and the sprites to the book.
    // False (after an error line) when a picture does not fit the width.
    bool Publish(Art_Book& book);

    int Height() const { return height_; }

private:
    std::string texture_, file_;
    int width_ = 0, height_ = 0;
    std::deque<Picture> pictures_;  // references handed out stay valid
};

// ---- the level's sprites as pictures ----
// A sprite of the level's own sheets: its size and hotspot, false when no sheet draws that name.
struct World_Sprite {
    double w = 0, h = 0, hotspot_x = 0, hotspot_y = 0;
};
bool Find_World_Sprite(const std::string& name, World_Sprite* out);
// Draws the sprite with its hotspot at `at`, scaled and turned (0: facing +y, as in the level).
// Nothing is drawn for an unknown name. Safe to call from several render threads.
void Draw_World_Sprite(cairo_t* cr, const std::string& name, Point at, double scale, double angle = 0);
// The scale that fits a sprite of that size into a square box of side fit.
double Fit_Scale(const World_Sprite& sprite, double fit);
// Sprites drawn over each other at one point (a platform, then its gun), all at the scale that fits
// the first into the box; false when the first is unknown (nothing drawn).
bool Draw_World_Stack(cairo_t* cr, const std::vector<std::string>& names, Point at, double fit,
                      double angle = 0);

// ---- panels and plates ----
struct Panel_Style {
    Colour accent;
    double chamfer = 22;  // corners cut at 45 degrees
    double fill_alpha = 0.86;
    double header = 0;  // y of a header rule from the top, 0 for none
    double grid_alpha = 0.05;
};

// A panel of dark glass filling (x, y, w, h): hexagon texture, a neon rim, bright corner brackets.
// Its glow reaches about 12 px outside the rectangle: leave that margin in the picture.
void Draw_Glass_Panel(cairo_t* cr, double x, double y, double w, double h, const Panel_Style& style);
// A rounded, softly lit plate behind a caption (button highlights).
void Draw_Plate(cairo_t* cr, double x, double y, double w, double h, Colour accent, double strength);
// A horizontal rule that fades out at both ends.
void Draw_Rule(cairo_t* cr, double x1, double x2, double y, Colour colour, double alpha);
// The outline of a rectangle with corners cut at 45 degrees.
void Path_Chamfer_Rect(cairo_t* cr, double x, double y, double w, double h, double chamfer);

// Neon styles in three weights: fine detail, ordinary lines, bold outlines.
Neon_Style Fine_Line();
Neon_Style Plain_Line();
Neon_Style Bold_Line();

// ---- upgrade icons ----
// The icon of an upgrade item (its sprite name, as the item boxes fetch it) drawn into a w by h box;
// false for a name that is not an upgrade icon.
bool Draw_Upgrade_Icon(cairo_t* cr, const std::string& name, double w, double h);
// Every upgrade icon name, in the order they are declared.
const std::vector<std::string>& Upgrade_Icon_Names();
