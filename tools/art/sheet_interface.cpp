// The game's shared interface art ("interface.txt" includes it beside its fonts): rings and arrows of
// the click effects, the placement grid cell, energy cells, upgrade icons and item boxes, the hack
// and charge bars, and the animated glow behind popup messages.

#include <cmath>

#include "tools/art/sheet_interface_kit.h"
#include "tools/art/sheets.h"

namespace {

// The item box; the charge bar of a marker (69 x 60) must fit inside it.
constexpr int k_Box = 84;
// The icons are laid out on a 64 unit grid and scaled by w / 64 when drawn, so at this size one
// grid unit is one pixel.
constexpr int k_Icon = 64;
// The hack bar: the code cuts (0, 0, w, 9) from its fill texture, w up to 117.
constexpr int k_Hack_Length = 117;
constexpr int k_Hack_Height = 9;
// The marker's charge bar: the code cuts (0, 60, 69, -60 f) from its texture.
constexpr int k_Charge_Width = 69;
constexpr int k_Charge_Height = 60;
// The popup backdrop: 64 frames of 512 x 128, four to a row.
constexpr int k_Backdrop_Frames = 64;
// Four columns of 512 make 2048 across and 64 / 4 = 16 rows of 128 make 2048 down, so the backdrop
// is square.
constexpr int k_Backdrop_W = 512;
constexpr int k_Backdrop_H = 128;
// Must divide k_Backdrop_Frames evenly: the row count comes from an integer division, and a
// remainder would lose the last, partly filled row.
constexpr int k_Backdrop_Columns = 4;
// A soft glow and sparks: at three eighths of its drawn size it looks the same (2.25 MB).
constexpr double k_Backdrop_Density = 0.375;

Colour Body() {
    return Hex_Colour(k_Interface_Body);
}

const std::vector<std::string> k_Interface = {k_Interface_Script};

// Rings the code tints: drawn near white so the creator's colour shows true.
void Draw_Pulse_Ring(cairo_t* cr, double w, double h) {
    // At 64 px the ring's radius is 64 * 0.36 = 23.04, which leaves about 9 px on each side for
    // the glow to fade out before the edge of the picture.
    const Point c{w / 2, h / 2};
    Neon_Style ring;
    ring.core_width = 2.2;
    ring.glow_width = 12;
    ring.layers = 6;
    ring.glow_alpha = 0.2;
    ring.whiten = 0.8;
    Ring(cr, c, w * 0.36, Pale(), ring);
    Radial_Glow(cr, c, w * 0.3, Pale(), 0.08);
}

void Draw_Place_Ring(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Ring(cr, c, w * 0.3, Pale(), Plain_Line());
    // Eight ticks at 45 degree steps stand clear of the ring: at 64 px the ring lies at radius
    // 19.2 and the ticks run from 23.04 to 28.8.
    for (int i = 0; i < 8; ++i) {
        const double a = i * k_Pi / 4;
        Path_Polygon(cr, {Polar(c, w * 0.36, a), Polar(c, w * 0.45, a)}, false);
        Neon_Stroke(cr, Pale(), Fine_Line());
        cairo_new_path(cr);
    }
}

// A double chevron pointing along angle (0: down, as everything faces).
void Draw_Chevrons(cairo_t* cr, double w, double h, double angle) {
    // The chevrons are laid out about the origin pointing down and then turned as a whole. The
    // save and restore keep the move and the turn from reaching later drawing.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, angle);
    Radial_Glow(cr, {0, 2}, w * 0.42, Cyan(), 0.25);
    Neon_Style bold = Bold_Line();
    bold.whiten = 0.75;
    for (int i = 0; i < 2; ++i) {
        // The chevrons sit at y -7 and 4, with their tips at -1 and 10. The second one leads, so
        // it gets full alpha and the one behind it 0.6, which gives the pair a direction.
        const double y = -7 + i * 11;
        Path_Polygon(cr, {{-13, y - 6}, {0, y + 6}, {13, y - 6}}, false);
        bold.alpha = i == 0 ? 0.6 : 1.0;
        Neon_Stroke(cr, Pale(), bold);
        cairo_new_path(cr);
    }
    cairo_restore(cr);
}

void Draw_Place_Point(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Path_Polygon(cr, Regular_Polygon(c, w * 0.32, 4, 0));
    // The fill leaves the path in place, so the outline that follows traces the same shape. The
    // path is cleared after that, before the next shape begins.
    Solid_Fill(cr, Mix(Body(), Cyan(), 0.25), 0.5);
    Neon_Stroke(cr, Cyan(), Fine_Line());
    cairo_new_path(cr);
    Radial_Glow(cr, c, 3.5, Pale(), 1.0, 0.3);
}

void Draw_Place_Point_Glow(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    // There is no dark body here, unlike in Draw_Place_Point: this picture is blended additively,
    // where a dark fill could not darken anything behind it.
    Radial_Glow(cr, c, w * 0.48, Cyan(), 0.55);
    Path_Polygon(cr, Regular_Polygon(c, w * 0.3, 4, 0));
    Neon_Stroke(cr, Pale(), Plain_Line());
    cairo_new_path(cr);
}

// Energy cells: white glass the code tints from white towards red.
void Draw_Cell(cairo_t* cr, double w, double h) {
    // For a 16 x 24 cell this gives a 10 x 20 block from (3, 2) to (13, 22). The margin leaves
    // room for the soft edge stroke.
    const double x = 3, y = 2, cw = w - 6, ch = h - 4;
    Path_Rounded_Rect(cr, x, y, cw, ch, 3);
    Linear_Fill(cr, {0, y}, {0, y + ch}, Hex_Colour(0xFFFFFF), 0.98, Hex_Colour(0xBFEFFF), 0.92);
    Line_Stroke(cr, Hex_Colour(0xFFFFFF), 1.6, 0.55);
    cairo_new_path(cr);
    // The highlight is set 2.5 px in from the glass and covers about its top third: 20 * 0.32 =
    // 6.4 px of a 24 px cell.
    Path_Rounded_Rect(cr, x + 2.5, y + 2.5, cw - 5, ch * 0.32, 1.5);
    Solid_Fill(cr, Hex_Colour(0xFFFFFF), 0.6);
    cairo_new_path(cr);
}

void Draw_Empty_Cell(cairo_t* cr, double w, double h) {
    // Half a pixel inside the block of Draw_Cell on each side (3.5 to 12.5 across), so a full cell
    // drawn at the same place covers it. Edges on half pixels also keep a thin line sharp.
    Path_Rounded_Rect(cr, 3.5, 2.5, w - 7, h - 5, 3);
    Solid_Fill(cr, Body(), 0.5);
    Neon_Stroke(cr, Hex_Colour(0xCFEFFF), Fine_Line());
    cairo_new_path(cr);
}

void Draw_Locked_Cell(cairo_t* cr, double w, double h) {
    Path_Rounded_Rect(cr, 4, 3, w - 8, h - 6, 2.5);
    Solid_Fill(cr, Body(), 0.6);
    // A plain stroke without glow, in a dull grey, sets this cell apart from the merely empty one,
    // which has a neon outline.
    Line_Stroke(cr, Hex_Colour(0x8FA8C0), 1.0, 0.8);
    cairo_new_path(cr);
    Path_Circle(cr, {w / 2, h / 2}, 1.5);
    Solid_Fill(cr, Hex_Colour(0x8FA8C0), 0.9);
    cairo_new_path(cr);
}

// ---- item boxes ----
void Box_Body(cairo_t* cr, double w, double h, Colour rim, double rim_alpha, double fill) {
    // The 5 px margin is for the glow of the rim. In an 84 px box it leaves 74 px inside, enough
    // for the 69 px wide charge bar. Draw_Item_Box_Glow repeats this rectangle and radius, so
    // change them together.
    Path_Rounded_Rect(cr, 5, 5, w - 10, h - 10, 9);
    Linear_Fill(cr, {0, 5}, {0, h - 5}, Mix(Hex_Colour(0x10243A), rim, 0.12), fill, Hex_Colour(0x060C18),
                fill);
    Neon_Style style = Plain_Line();
    style.alpha = rim_alpha;
    Neon_Stroke(cr, rim, style);
    cairo_new_path(cr);
    // Corner ticks, so the box reads as a socket.
    Neon_Style tick = Fine_Line();
    tick.alpha = rim_alpha;
    for (const Point corner : {Point{10, 10}, Point{w - 10, 10}, Point{w - 10, h - 10}, Point{10, h - 10}}) {
        // The signs turn both arms of a tick inwards. For the top right corner of an 84 px box,
        // (74, 10), sx is -1 and sy is 1, so the arms end at (74, 18) and (66, 10).
        const double sx = corner.x < w / 2 ? 1 : -1;
        const double sy = corner.y < h / 2 ? 1 : -1;
        Path_Polygon(cr, {{corner.x, corner.y + sy * 8}, corner, {corner.x + sx * 8, corner.y}}, false);
        Neon_Stroke(cr, Whiten(rim, 0.4), tick);
        cairo_new_path(cr);
    }
}

void Draw_Item_Box(cairo_t* cr, double w, double h) {
    Box_Body(cr, w, h, Cyan(), 0.85, 0.88);
}

void Draw_Item_Box_Glow(cairo_t* cr, double w, double h) {
    // The inner glow is clipped to the box. The clip has to be undone before the rim is stroked,
    // or the outer half of the rim's glow would be cut off.
    cairo_save(cr);
    Path_Rounded_Rect(cr, 5, 5, w - 10, h - 10, 9);
    cairo_clip(cr);
    Oval_Glow(cr, {w / 2, h / 2}, w * 0.5, h * 0.5, Cyan(), 0.35);
    cairo_restore(cr);
    // cairo_clip consumed the path, so the same rectangle is built again for the rim.
    Path_Rounded_Rect(cr, 5, 5, w - 10, h - 10, 9);
    Neon_Stroke(cr, Pale(), Bold_Line());
    cairo_new_path(cr);
}

void Draw_Item_Box_Installed(cairo_t* cr, double w, double h) {
    const Colour green = Hex_Colour(k_Bonus_Green);
    // No body is drawn, only a rim 3 px further in than that of Box_Body and a badge, so both
    // remain visible when laid over an item box.
    Path_Rounded_Rect(cr, 8, 8, w - 16, h - 16, 7);
    Neon_Stroke(cr, green, Fine_Line());
    cairo_new_path(cr);
    // A check badge in the top right corner.
    const Point c{w - 17, 17};
    // In an 84 px box the badge is centred on (67, 17) and spans 58 to 76 across and 8 to 26 down,
    // so it stays within the box's rim.
    Path_Circle(cr, c, 9);
    Solid_Fill(cr, Mix(Body(), green, 0.35), 0.95);
    Neon_Stroke(cr, green, Fine_Line());
    cairo_new_path(cr);
    Path_Polygon(cr, {{c.x - 4.5, c.y}, {c.x - 1, c.y + 3.5}, {c.x + 4.5, c.y - 3.5}}, false);
    Neon_Stroke(cr, Hex_Colour(0xEFFFF2), Plain_Line());
    cairo_new_path(cr);
}

void Draw_Item_Box_Locked(cairo_t* cr, double w, double h) {
    const Colour grey = Hex_Colour(0x6F8398);
    Box_Body(cr, w, h, grey, 0.6, 0.8);
    const Point c{w / 2, h / 2 + 4};
    // cairo_arc joins itself with a line to a current point if there is one, so the path must be
    // empty before the shackle starts.
    cairo_new_path(cr);
    // With y growing downwards, the angles from pi to 2 pi give the upper half circle. The right
    // leg continues from the end of the arc; the left one needs its own move.
    cairo_arc(cr, c.x, c.y - 8, 7, k_Pi, 2 * k_Pi);
    cairo_line_to(cr, c.x + 7, c.y - 2);
    cairo_move_to(cr, c.x - 7, c.y - 2);
    cairo_line_to(cr, c.x - 7, c.y - 8);
    Neon_Stroke(cr, grey, Plain_Line());
    cairo_new_path(cr);
    // The lock's body comes after the shackle and starts 1 px above the ends of its legs (c.y - 3
    // against c.y - 2), so it covers them.
    Path_Rounded_Rect(cr, c.x - 11, c.y - 3, 22, 17, 3);
    Solid_Fill(cr, Mix(Body(), grey, 0.3), 0.95);
    Neon_Stroke(cr, Whiten(grey, 0.2), Plain_Line());
    cairo_new_path(cr);
    Path_Circle(cr, {c.x, c.y + 4}, 2.2);
    Solid_Fill(cr, Whiten(grey, 0.5), 1.0);
    cairo_new_path(cr);
}

void Draw_Slot_Box(cairo_t* cr, double w, double h, bool lit) {
    const Point c{w / 2, h / 2};
    // The lit form is additive and gets a glow in place of the dark fill. Both forms share one
    // hexagon, so the mouseover falls exactly on the box beneath.
    if (lit) Radial_Glow(cr, c, w * 0.48, Cyan(), 0.45);
    Path_Polygon(cr, Regular_Polygon(c, w * 0.44, 6, k_Pi / 6));
    if (!lit) Solid_Fill(cr, Body(), 0.8);
    Neon_Stroke(cr, lit ? Pale() : Cyan(), lit ? Bold_Line() : Plain_Line());
    cairo_new_path(cr);
}

// ---- bars ----
void Draw_Hack_Frame(cairo_t* cr, double w, double h) {
    // The picture is 123 x 15, the bar plus 3 px on each side. This outline runs from (1.5, 2.5)
    // to (121.5, 12.5) and so encloses the fill, which lies at 3 to 120 across and 3 to 12 down.
    Path_Rounded_Rect(cr, 1.5, 2.5, w - 3, h - 5, 3);
    Solid_Fill(cr, Hex_Colour(0x100808), 0.7);
    Neon_Stroke(cr, Hex_Colour(0xFFF0F0), Fine_Line());
    cairo_new_path(cr);
}

void Draw_Hack_Fill(cairo_t* cr) {
    // The whole texture is the bar; the code shows its left part.
    const double w = 128;
    const double h = k_Hack_Height;
    // The gradient runs from top to bottom, not along the bar: bright in the middle and dimmer at
    // both edges. Every column looks the same, so the bar can be cut at any width.
    cairo_pattern_t* across = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(across, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(across, 0.35, 1, 1, 1, 1.0);
    cairo_pattern_add_color_stop_rgba(across, 0.65, 1, 1, 1, 1.0);
    cairo_pattern_add_color_stop_rgba(across, 1, 1, 1, 1, 0.55);
    cairo_set_source(cr, across);
    // The top and bottom rows of the 9 px cut are left clear.
    cairo_rectangle(cr, 0, 1, w, h - 2);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source; this releases the
    // one made above.
    cairo_pattern_destroy(across);
    // Segments every 9 px.
    for (double x = 8; x < w; x += 9) cairo_rectangle(cr, x, 1, 1, h - 2);
    // The dividers fall at x 8, 17, 26 and so on, and a single fill paints them together. A full
    // bar of 117 px is 13 whole segments, with the last divider at 116.
    cairo_set_source_rgba(cr, 0.3, 0.05, 0.05, 0.5);
    cairo_fill(cr);
}

void Draw_Charge_Column(cairo_t* cr) {
    const double w = k_Charge_Width;
    const double h = k_Charge_Height;
    // The column reaches the top and bottom edges without a border or rounding, because the cut
    // may end at any height.
    cairo_rectangle(cr, 6, 0, w - 12, h);
    // Both ends of the gradient are equal, so this is an even tint.
    Linear_Fill(cr, {6, 0}, {w - 6, 0}, Cyan(), 0.45, Cyan(), 0.45);
    cairo_new_path(cr);
    // The oval is 36 px high from its centre, more than half of the 60 px column, so the light
    // does not die out completely at the top and bottom.
    Oval_Glow(cr, {w / 2, h / 2}, w * 0.3, h * 0.6, Pale(), 0.25);
    for (double y = 3; y < h; y += 6) cairo_rectangle(cr, 6, y, w - 12, 1);
    // The picture is blended additively, so these dark lines do not darken the screen: they take
    // light out of the column and show as gaps. They lie at y 3, 9 and so on to 57.
    cairo_set_source_rgba(cr, 0.02, 0.06, 0.1, 0.55);
    cairo_fill(cr);
    for (const double x : {6.0, w - 7.0}) cairo_rectangle(cr, x, 0, 1, h);
    cairo_set_source_rgba(cr, 0.85, 1, 1, 0.9);
    cairo_fill(cr);
}

// ---- the popup backdrop ----
// A loop of 64 frames: every motion below is periodic in the frame number.
void Draw_Backdrop_Frame(cairo_t* cr, int frame) {
    // Runs from 0 to 63 / 64 and never reaches 1, which would equal frame 0. The loop therefore
    // has no doubled frame where it starts again.
    const double p = static_cast<double>(frame) / k_Backdrop_Frames;
    const double two_pi = 2 * k_Pi;
    const Point c{k_Backdrop_W / 2.0, k_Backdrop_H / 2.0};
    // Swings between 0.7 and 1.0: brightest at frame 16, dimmest at frame 48.
    const double breathe = 0.85 + 0.15 * std::sin(two_pi * p);
    Oval_Glow(cr, c, 235, 30, Cyan(), 0.16 * breathe);
    Oval_Glow(cr, c, 150, 12, Pale(), 0.22 * breathe);
    Beam(cr, {16, c.y}, {k_Backdrop_W - 16.0, c.y}, 5, Pale(), 0.55 * breathe, 150, 150);
    // Two sparks run out from the middle along the line, twice per loop.
    for (int side = -1; side <= 1; side += 2) {
        for (int k = 0; k < 2; ++k) {
            // The second spark is half a run behind the first. At frame 16, p is 0.25, so the
            // first is halfway out (t 0.5) while the second is just starting (t 0).
            const double t = std::fmod(p * 2 + k * 0.5, 1.0);
            const double x = c.x + side * 230 * t;
            // Zero at both ends of the run, which hides the jump from 230 px out back to the
            // middle.
            const double fade = std::sin(k_Pi * t);
            Oval_Glow(cr, {x, c.y}, 26, 5, Pale(), 0.5 * fade);
            Radial_Glow(cr, {x, c.y}, 5, Hex_Colour(0xFFFFFF), 0.8 * fade);
        }
    }
    // Motes drifting about the line, each on its own whole-loop cycle.
    Random_Stream random("text_ani_texture");
    // The stream starts again from the same name in each frame, so a mote keeps its place and
    // phase from frame to frame. Each pass draws six numbers, the last one for the radius;
    // skipping or adding a draw changes all the motes after it.
    for (int i = 0; i < 28; ++i) {
        const double x0 = random.Uniform(40, k_Backdrop_W - 40);
        const double y0 = c.y + random.Uniform(-22, 22);
        const double phase = random.Uniform(0, 1);
        // Must be a whole number: the angle then advances by full turns over the 64 frames and the
        // last frame leads back into the first.
        const int cycles = random.Int(1, 3);
        const double drift = random.Uniform(8, 26);
        const double a = two_pi * (p * cycles + phase);
        const double x = x0 + drift * std::sin(a);
        const double y = y0 + 4 * std::cos(a);
        // Fades motes towards the ends of the line. The clamp is needed: a mote from x0 40 with a
        // drift of 26 gets to x 14, 242 px from the middle, where the value would be negative.
        const double edge = std::max(0.0, 1.0 - std::abs(x - c.x) / 240);
        // Two peaks per cycle, from 0 to 1. Squaring shortens the bright moments: the midpoint of
        // 0.5 becomes 0.25.
        const double twinkle = std::pow(0.5 + 0.5 * std::sin(a * 2), 2.0);
        Radial_Glow(cr, {x, y}, random.Uniform(3, 6), Pale(), 0.7 * twinkle * edge);
    }
}

void Draw_Backdrop(cairo_t* cr) {
    for (int f = 0; f < k_Backdrop_Frames; ++f) {
        cairo_save(cr);
        // Frames fill the rows from left to right: frame 5 goes to column 1, row 1, at (512, 128).
        cairo_translate(cr, (f % k_Backdrop_Columns) * k_Backdrop_W, (f / k_Backdrop_Columns) * k_Backdrop_H);
        cairo_rectangle(cr, 0, 0, k_Backdrop_W, k_Backdrop_H);
        // Keeps light out of the neighbouring frames; a spark at the end of its run reaches the
        // very edge (256 + 230 + 26 = 512). Clips only ever shrink, so without the restore the
        // next frame would have nothing left to draw in.
        cairo_clip(cr);
        Draw_Backdrop_Frame(cr, f);
        cairo_restore(cr);
    }
}

Script_Line Sprite_Line(const std::string& name, const std::string& texture, double x, double y, double w,
                        double h, double hotspot_x, double hotspot_y, Blend blend,
                        const std::string& comment) {
    // Describes a sprite whose texture goes into the book by Add_Image. The pictures of the shared
    // sheet do not need this; they are described through the sheet itself.
    Script_Line line;
    line.kind = Script_Line::Kind::Sprite;
    line.script = k_Interface_Script;
    line.name = name;
    line.texture = texture;
    line.x = x;
    line.y = y;
    line.w = w;
    line.h = h;
    line.hotspot_x = hotspot_x;
    line.hotspot_y = hotspot_y;
    line.blend = blend;
    line.comment = comment;
    return line;
}

}  // namespace

// Small pictures share one sheet. The two bars and the backdrop get textures of their own, since
// the game cuts them by fixed coordinates counted from the texture's corner.
void Build_Interface_Sheet(Art_Book& book) {
    // Additive is for pictures made of light alone. Those with a dark body need Blend::Alpha, or
    // the body would vanish.
    const Blend add = Blend::Additive;
    Picture_Sheet sheet("interface_texture", "interface.png", 1024);
    sheet.Add(k_Interface, "pulse_effect_sprite", 64, 64, add, Draw_Pulse_Ring).comment =
        "Rings and arrows are near white: their creators tint them.";
    // Turning by -pi / 2 takes the downward chevrons to the right; the pi of the next sprite takes
    // them up.
    sheet.Add(k_Interface, "arrow_sprite", 48, 48, add,
              [](cairo_t* cr, double w, double h) { Draw_Chevrons(cr, w, h, -k_Pi / 2); });
    sheet.Add(k_Interface, "u_arrow_sprite", 48, 48, add,
              [](cairo_t* cr, double w, double h) { Draw_Chevrons(cr, w, h, k_Pi); });
    sheet.Add(k_Interface, "place_point_sprite", 30, 30, Blend::Alpha, Draw_Place_Point).comment =
        "The cell's mouse area is its bounds at scale 2.2.";
    // The mouse area of a cell is 30 * 2.2 = 66 px wide, so at its own size of 72 px this glow
    // reaches just beyond it.
    sheet.Add(k_Interface, "place_point_mouseover_sprite", 72, 72, add, Draw_Place_Point_Glow);
    sheet.Add(k_Interface, "unit_place_effect_sprite", 64, 64, add, Draw_Place_Ring);
    sheet.Add(k_Interface, "energy_cell_sprite", 16, 24, Blend::Alpha, Draw_Cell).comment =
        "White glass: the code tints a cell towards red as it drains. 18 px apart on the panel.";
    sheet.Add(k_Interface, "energy_cell_empty_sprite", 16, 24, Blend::Alpha, Draw_Empty_Cell);
    sheet.Add(k_Interface, "energy_cell_template_sprite", 16, 24, Blend::Alpha, Draw_Locked_Cell);
    for (const std::string& name : Upgrade_Icon_Names()) {
        // The lambda keeps its own copy of the name. The result of Draw_Upgrade_Icon can be
        // ignored, as the names come from the same table it searches.
        sheet.Add(k_Interface, name, k_Icon, k_Icon, Blend::Alpha,
                  [name](cairo_t* cr, double w, double h) { Draw_Upgrade_Icon(cr, name, w, h); });
    }
    sheet.Add(k_Interface, "upgrade_item_box_locked_sprite", k_Box, k_Box, Blend::Alpha,
              Draw_Item_Box_Locked);
    sheet.Add(k_Interface, "upgrade_item_box_sprite", k_Box, k_Box, Blend::Alpha, Draw_Item_Box).comment =
        "Its bounds are the mouse area of item boxes and markers.";
    sheet.Add(k_Interface, "upgrade_item_box_mouseover_sprite", k_Box, k_Box, add, Draw_Item_Box_Glow);
    sheet.Add(k_Interface, "upgrade_item_box_installed_sprite", k_Box, k_Box, Blend::Alpha,
              Draw_Item_Box_Installed);
    sheet.Add(k_Interface, "upgrade_slot_box_sprite", k_Box, k_Box, Blend::Alpha,
              [](cairo_t* cr, double w, double h) { Draw_Slot_Box(cr, w, h, false); });
    sheet.Add(k_Interface, "upgrade_slot_box_mouseover_sprite", k_Box, k_Box, add,
              [](cairo_t* cr, double w, double h) { Draw_Slot_Box(cr, w, h, true); });
    Picture& frame = sheet.Add(k_Interface, "small_progress_bar_sprite", k_Hack_Length + 6, k_Hack_Height + 6,
                               Blend::Alpha, Draw_Hack_Frame);
    frame.hotspot_x = 3;  // drawn at the bar's left end, where the fill starts
    // The middle of 15 px is 7.5, and the fill's hotspot is at 4.5 of its 9 px. Drawn at the same
    // point, the fill therefore starts 3 px below the top of the frame.
    frame.hotspot_y = frame.h / 2.0;
    frame.comment = "Hack bar frame, drawn at the left end of the bar.";
    // The pictures and the changes to their hotspots and comments must be complete before the
    // sheet goes to the book.
    sheet.Publish(book);

    book.Add_Image(k_Interface_Script, "small_progress_line_texture", "hack_bar.png", 128, 12, 0, 0,
                   Draw_Hack_Fill);
    book.Add_Line(Sprite_Line("small_progress_line_sprite", "small_progress_line_texture", 0, 0,
                              k_Hack_Length, k_Hack_Height, 0, k_Hack_Height / 2.0, Blend::Alpha,
                              "The code cuts (0, 0, w, 9) from the top left, w up to 117."));
    // 72 x 64 holds the 69 x 60 column with 3 columns and 4 rows to spare; the sprite's rectangle
    // leaves these out.
    book.Add_Image(k_Interface_Script, "slot_progress_bar_texture", "charge_bar.png", 72, 64, 0, 0,
                   Draw_Charge_Column);
    // The hotspot is centred across (34.5) and at 0 down. At f = 0.5 the cut is (0, 60, 69, -30),
    // the lower half of the column.
    book.Add_Line(
        Sprite_Line("slot_progress_bar_sprite", "slot_progress_bar_texture", 0, 0, k_Charge_Width,
                    k_Charge_Height, k_Charge_Width / 2.0, 0, add,
                    "The code cuts (0, 60, 69, -60 f): the bar grows upwards from where it is drawn."));
    // Laid out as 2048 x 2048; the density of 0.375 brings that to 768 x 768 pixels, or 192 x 48
    // for a frame.
    book.Add_Image(k_Interface_Script, "text_ani_texture", "text_backdrop.png",
                   k_Backdrop_Columns * k_Backdrop_W, k_Backdrop_Frames / k_Backdrop_Columns * k_Backdrop_H,
                   k_Backdrop_W, k_Backdrop_H, Draw_Backdrop,
                   "The popup backdrop: the code cuts 64 looping frames of 512 x 128 from it, additive.",
                   k_Backdrop_Density);
}
