// The icons of the upgrade items: neon symbols on a 64 px grid, read at a glance on an item box.
// Turret weapons share one platform and differ by their barrels and what leaves them.

#include <cmath>
#include <functional>
#include <map>

#include "tools/art/sheet_interface_kit.h"

namespace {

Colour Laser_Green() {
    return Hex_Colour(0x5CFF8A);
}
Colour Violet() {
    return Hex_Colour(0xB46CFF);
}
Colour Body() {
    return Hex_Colour(k_Interface_Body);
}

// Ends a shape: strokes the current path and then clears it, so that the next shape does not take
// up its points. Anything that fills the path must come before this.
void Stroke_Path(cairo_t* cr, Colour colour, const Neon_Style& style) {
    Neon_Stroke(cr, colour, style);
    cairo_new_path(cr);
}

void Line(cairo_t* cr, const std::vector<Point>& points, Colour colour, const Neon_Style& style,
          bool closed = false) {
    // Open unless asked otherwise, whereas Shape leaves the flag out to get a closed polygon.
    Path_Polygon(cr, points, closed);
    Stroke_Path(cr, colour, style);
}

// A closed shape: dark body under a neon outline.
void Shape(cairo_t* cr, const std::vector<Point>& points, Colour colour, const Neon_Style& style,
           double fill = 0.9) {
    Path_Polygon(cr, points);
    // The fill goes first so that the outline lies on top of it. It takes 18% of the outline's
    // colour, and at the default 0.9 a little of the item box shows through.
    Solid_Fill(cr, Mix(Body(), colour, 0.18), fill);
    Stroke_Path(cr, colour, style);
}

void Disc(cairo_t* cr, Point c, double r, Colour colour, const Neon_Style& style, double fill = 0.9) {
    Path_Circle(cr, c, r);
    Solid_Fill(cr, Mix(Body(), colour, 0.18), fill);
    Stroke_Path(cr, colour, style);
}

void Rect_Shape(cairo_t* cr, double x, double y, double w, double h, Colour colour, const Neon_Style& style) {
    Shape(cr, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, colour, style);
}

// The turret platform every weapon icon stands on.
void Platform(cairo_t* cr) {
    // Centred low, at (32, 44), to leave the upper part of the grid for barrels and shots. In most
    // weapon icons it is drawn first, so the barrels stand on it.
    Shape(cr, Regular_Polygon({32, 44}, 15, 6, k_Pi / 6), Cyan(), Plain_Line());
    Ring(cr, {32, 44}, 6.5, White(), Fine_Line());
}

void Barrel(cairo_t* cr, double x, double top, double width) {
    // x is the middle of the barrel and its foot is fixed at y 40, inside the platform, so top
    // must be less than 40. Barrel(cr, 27, 15, 5) covers 24.5 to 29.5 across and 15 to 40 down.
    Rect_Shape(cr, x - width / 2, top, width, 40 - top, White(), Fine_Line());
}

void Laser_Icon(cairo_t* cr) {
    Platform(cr);
    Barrel(cr, 27, 15, 5);
    Barrel(cr, 37, 15, 5);
    for (const double x : {27.0, 37.0}) {
        // The shot starts 3 px above the muzzle at y 15, and the glow at y 13 bridges the gap.
        Beam(cr, {x, 12}, {x, 2}, 5, Laser_Green(), 1.0, 2, 2);
        Radial_Glow(cr, {x, 13}, 5, Laser_Green(), 0.8);
    }
}

void Beam_Icon(cairo_t* cr) {
    // Drawn before the platform and the barrel so that they cover its root. It ends at y -2, above
    // the grid, so the beam seems to leave the icon instead of stopping in it.
    Beam(cr, {32, 16}, {32, -2}, 9, Cyan(), 1.0, 1, 4);
    Platform(cr);
    Shape(cr, {{28, 38}, {28, 20}, {30, 16}, {34, 16}, {36, 20}, {36, 38}}, White(), Fine_Line());
    Radial_Glow(cr, {32, 16}, 9, Whiten(Cyan(), 0.5), 0.9, 0.2);
}

void Gauss_Icon(cairo_t* cr) {
    Platform(cr);
    Barrel(cr, 28.5, 8, 3);
    Barrel(cr, 35.5, 8, 3);
    // Three coils from x 24 to 40 span both rails, which lie at 27 to 30 and 34 to 37. They have
    // no fill, so the rails stay visible through them.
    for (const double y : {14.0, 21.0, 28.0}) {
        Path_Rounded_Rect(cr, 24, y, 16, 3.5, 1.5);
        Stroke_Path(cr, Cyan(), Fine_Line());
    }
    Radial_Glow(cr, {32, 6}, 7, Hex_Colour(0xBFF4FF), 1.0, 0.25);
}

void Missile_Icon(cairo_t* cr) {
    Platform(cr);
    // The launcher comes before the missiles: their tails end at y 24, below its top edge at 22,
    // so they appear to sit in it.
    Rect_Shape(cr, 21, 22, 22, 18, White(), Fine_Line());
    for (const double x : {27.0, 37.0}) {
        Shape(cr, {{x - 3, 24}, {x - 3, 12}, {x, 6}, {x + 3, 12}, {x + 3, 24}}, Cyan(), Fine_Line());
        Radial_Glow(cr, {x, 8}, 3, Hex_Colour(k_Hot_Yellow), 0.6);
    }
}

void Plasma_Icon(cairo_t* cr) {
    Platform(cr);
    Shape(cr, {{26, 38}, {26, 22}, {28, 18}, {36, 18}, {38, 22}, {38, 38}}, White(), Fine_Line());
    // A wide violet glow with a small pale one on top makes a ball with a hot core. Its lower part
    // reaches y 23 and so overlaps the muzzle at y 18.
    Radial_Glow(cr, {32, 10}, 13, Violet(), 0.85);
    Radial_Glow(cr, {32, 10}, 6, Hex_Colour(0xEBD2FF), 1.0, 0.3);
}

void Jammer_Icon(cairo_t* cr) {
    Platform(cr);
    cairo_new_path(cr);
    // With y growing downwards this is the upper arc, a dome with its top at y 22. The path is
    // cleared first because cairo_arc would otherwise draw a line from the last point.
    cairo_arc(cr, 32, 34, 12, k_Pi * 1.1, k_Pi * 1.9);
    Stroke_Path(cr, White(), Plain_Line());
    Line(cr, {{32, 34}, {32, 24}}, White(), Fine_Line());
    for (int i = 0; i < 3; ++i) {
        const double y = 18 - i * 6;
        // Each wave is higher, wider and fainter than the one before: half widths 6, 11 and 16 at
        // y 18, 12 and 6, with alpha 1, 0.78 and 0.56.
        const double half = 6 + i * 5;
        std::vector<Point> wave;
        for (int k = 0; k <= 8; ++k) {
            // Nine points alternate 2 px below and above the wave's height. Since k = 0 and k = 8
            // are both even, the zigzag begins and ends low.
            wave.push_back({32 - half + 2 * half * k / 8.0, y + ((k % 2) ? -2.0 : 2.0)});
        }
        Neon_Style style = Fine_Line();
        style.alpha = 1.0 - i * 0.22;
        Line(cr, wave, Cyan(), style);
    }
}

void Drone(cairo_t* cr, Point c, double angle) {
    // A dart with its nose 6 px out along angle, two wing tips 2.4 radians to either side and a
    // notch 2 px behind the middle. The engine glow sits behind that notch.
    std::vector<Point> points = {Polar(c, 6, angle), Polar(c, 5, angle + 2.4), Polar(c, 2, angle + k_Pi),
                                 Polar(c, 5, angle - 2.4)};
    Shape(cr, points, White(), Fine_Line());
    Radial_Glow(cr, Polar(c, 3, angle + k_Pi), 3, Cyan(), 0.8);
}

void Drones_Icon(cairo_t* cr) {
    const Point c{32, 32};
    cairo_save(cr);
    const double dash[] = {3, 3};
    // The dash pattern stays in the context until it is changed, so it is set within a save and
    // restore; otherwise the outlines that follow would be dashed too.
    cairo_set_dash(cr, dash, 2, 0);
    Path_Circle(cr, c, 19);
    Line_Stroke(cr, Cyan(), 1.0, 0.45);
    cairo_new_path(cr);
    cairo_restore(cr);
    Shape(cr, Regular_Polygon(c, 9, 6, k_Pi / 6), Cyan(), Plain_Line());
    Radial_Glow(cr, c, 5, White(), 0.7);
    for (int i = 0; i < 3; ++i) {
        // The drones stand 120 degrees apart on the dashed circle of radius 19. Adding a quarter
        // turn to the angle points each one along the circle, so they seem to fly round it.
        const double a = k_Pi + i * 2 * k_Pi / 3;
        Drone(cr, Polar(c, 19, a), a + k_Pi / 2);
    }
}

void Mine(cairo_t* cr, Point c, double r, Colour colour) {
    std::vector<Point> star;
    // Sixteen points alternate between r and 0.68 r, which gives eight spikes. For r = 9 the dents
    // lie at 6.12.
    for (int i = 0; i < 16; ++i) star.push_back(Polar(c, (i % 2) ? r * 0.68 : r, i * k_Pi / 8));
    Shape(cr, star, colour, Fine_Line());
    Radial_Glow(cr, c, r * 0.45, Whiten(colour, 0.5), 0.9);
}

void Magnet_Mines_Icon(cairo_t* cr) {
    // A horseshoe magnet pulling a mine in.
    cairo_new_path(cr);
    // One closed outline: the outer bend runs from the left to the right by way of the bottom,
    // then up and over the right pole, back along the inner bend the other way, and over the left
    // pole. Both poles end at y 12.
    cairo_arc_negative(cr, 32, 22, 13, k_Pi, 0);
    cairo_line_to(cr, 45, 12);
    cairo_line_to(cr, 39, 12);
    cairo_line_to(cr, 39, 22);
    cairo_arc(cr, 32, 22, 7, 0, k_Pi);
    cairo_line_to(cr, 25, 12);
    cairo_line_to(cr, 19, 12);
    cairo_close_path(cr);
    Solid_Fill(cr, Mix(Body(), Cyan(), 0.2), 0.9);
    Stroke_Path(cr, Cyan(), Plain_Line());
    Line(cr, {{19, 15}, {25, 15}}, White(), Fine_Line());
    Line(cr, {{39, 15}, {45, 15}}, White(), Fine_Line());
    for (const double r : {20.0, 26.0}) {
        cairo_new_path(cr);
        // The field lines leave a gap around straight down (0.38 pi to 0.62 pi). Full arcs of
        // radius 20 and 26 would pass through y 42 and 48 and cross the mine, which spans 41 to
        // 59.
        cairo_arc(cr, 32, 22, r, k_Pi * 0.62, k_Pi * 0.9);
        Neon_Style style = Fine_Line();
        style.alpha = 0.55;
        Stroke_Path(cr, Cyan(), style);
        cairo_new_path(cr);
        cairo_arc(cr, 32, 22, r, k_Pi * 0.1, k_Pi * 0.38);
        Stroke_Path(cr, Cyan(), style);
    }
    Mine(cr, {32, 50}, 9, Cyan());
}

// Friendly ship silhouettes facing up, from slim to heavy.
std::vector<Point> Ship_Outline(int size) {
    // Each outline mirrors itself about x = 32 and they grow from 20 to 32 to 44 px in width. Any
    // size other than 0 or 1 gets the heaviest one.
    switch (size) {
        case 0:
            return {{32, 8},  {37, 22}, {38, 40}, {42, 48}, {36, 46},
                    {32, 50}, {28, 46}, {22, 48}, {26, 40}, {27, 22}};
        case 1:
            return {{32, 6},  {38, 18}, {40, 28}, {48, 34}, {48, 44}, {40, 42}, {36, 52},
                    {28, 52}, {24, 42}, {16, 44}, {16, 34}, {24, 28}, {26, 18}};
        default:
            return {{32, 4},  {40, 12}, {42, 22}, {52, 28}, {54, 42}, {46, 46}, {42, 56},
                    {22, 56}, {18, 46}, {10, 42}, {12, 28}, {22, 22}, {24, 12}};
    }
}

void Shipyard_Icon(cairo_t* cr, int size, const char* ship_sprite) {
    // The dock: brackets either side, gantry lines across.
    const Neon_Style dock = Fine_Line();
    Line(cr, {{12, 10}, {6, 10}, {6, 54}, {12, 54}}, White(), dock);
    Line(cr, {{52, 10}, {58, 10}, {58, 54}, {52, 54}}, White(), dock);
    for (const double y : {20.0, 32.0, 44.0}) {
        Neon_Style faint = Fine_Line();
        faint.alpha = 0.35;
        Line(cr, {{6, y}, {10, y}}, Cyan(), faint);
        Line(cr, {{54, y}, {58, y}}, Cyan(), faint);
    }
    World_Sprite ship;
    // Uses the ship's real picture if there is one by that name, and otherwise the plain outline,
    // so the dock is never empty. Sprites face down, hence the half turn.
    if (Find_World_Sprite(ship_sprite, &ship)) {
        // The space allowed grows with the class: 44, 47 and 50 px for sizes 0, 1 and 2.
        Draw_World_Sprite(cr, ship_sprite, {32, 32}, Fit_Scale(ship, 44 + size * 3), k_Pi);
    } else {
        Shape(cr, Ship_Outline(size), Cyan(), Plain_Line());
        Radial_Glow(cr, {32, 24}, 3 + size, White(), 0.8);
    }
    // Comes last, so it lies over the ship as well as the dock.
    Radial_Glow(cr, {32, 58}, 8, Cyan(), 0.5);
}

void Stasis_Beams_Icon(cairo_t* cr) {
    const Point node{32, 36};
    // A fan of three beams 45 degrees apart, each starting 28 px out and ending at the middle of
    // the node. The hexagon is drawn afterwards and covers their inner ends.
    for (const double a : {k_Pi * 0.75, k_Pi, k_Pi * 1.25}) {
        Beam(cr, Polar(node, 28, a), node, 5, Violet(), 0.9, 2, 1);
    }
    Shape(cr, Regular_Polygon(node, 10, 6, 0), Violet(), Plain_Line());
    // Circuit traces inside: the beams take the target over.
    Line(cr, {{28, 36}, {32, 32}, {36, 36}, {32, 40}}, White(), Fine_Line(), true);
    Line(cr, {{32, 46}, {32, 56}, {24, 56}}, Cyan(), Fine_Line());
    Line(cr, {{32, 56}, {40, 56}, {40, 60}}, Cyan(), Fine_Line());
    Radial_Glow(cr, node, 4, White(), 0.9);
}

void Agility_Icon(cairo_t* cr) {
    Platform(cr);
    Barrel(cr, 32, 20, 6);
    // Two arrows chasing each other round the turret.
    for (const double start : {k_Pi * 0.15, k_Pi * 1.15}) {
        cairo_new_path(cr);
        // Each arc covers 0.6 pi (108 degrees) and the second starts half a turn after the first,
        // so a gap of 72 degrees is left for each arrowhead.
        cairo_arc(cr, 32, 38, 24, start, start + k_Pi * 0.6);
        Stroke_Path(cr, Cyan(), Plain_Line());
        const double end = start + k_Pi * 0.6;
        // Worked out with plain cosine and sine so that it uses the same angles as cairo_arc and
        // lands exactly on the end of the arc.
        const Point tip{32 + 24 * std::cos(end), 38 + 24 * std::sin(end)};
        // The direction in which the arc is travelling at its end; out points away from the
        // centre. The arrowhead reaches 6 px ahead and 5 px to either side of the line.
        const Point along{-std::sin(end), std::cos(end)};
        const Point out{std::cos(end), std::sin(end)};
        Shape(cr,
              {{tip.x + along.x * 6, tip.y + along.y * 6},
               {tip.x + out.x * 5, tip.y + out.y * 5},
               {tip.x - out.x * 5, tip.y - out.y * 5}},
              White(), Fine_Line());
    }
}

void Hp_Icon(cairo_t* cr) {
    Shape(cr, Regular_Polygon({32, 32}, 24, 6, k_Pi / 6), Cyan(), Plain_Line());
    Line(cr, Regular_Polygon({32, 32}, 18, 6, k_Pi / 6), Cyan(), Fine_Line(), true);
    const Colour green = Hex_Colour(k_Bonus_Green);
    // A plus sign in one outline of twelve points, so no inner lines show where the bars cross.
    // The bars are 8 px thick and run from 20 to 44.
    Shape(cr,
          {{28, 20},
           {36, 20},
           {36, 28},
           {44, 28},
           {44, 36},
           {36, 36},
           {36, 44},
           {28, 44},
           {28, 36},
           {20, 36},
           {20, 28},
           {28, 28}},
          green, Plain_Line());
    Radial_Glow(cr, {32, 32}, 9, Whiten(green, 0.5), 0.45);
}

void Generator_Power_Icon(cairo_t* cr) {
    Disc(cr, {32, 32}, 20, Cyan(), Plain_Line());
    Ring(cr, {32, 32}, 14, Cyan(), Fine_Line());
    // The bolt runs from y 12 to 52, the full height of the disc behind it, and is drawn last so
    // it lies over the ring.
    Shape(cr, {{35, 12}, {24, 34}, {31, 34}, {28, 52}, {41, 28}, {34, 28}, {38, 12}}, Gold(), Plain_Line(),
          0.95);
    Radial_Glow(cr, {32, 32}, 8, Hex_Colour(k_Hot_Yellow), 0.5);
}

void Repair_Icon(cairo_t* cr) {
    cairo_save(cr);
    // The wrench is drawn upright about the origin and then leaned 45 degrees to the right, with
    // its jaw towards the top right of the icon.
    cairo_translate(cr, 30, 30);
    cairo_rotate(cr, k_Pi / 4);
    // A wrench: an open jaw on a handle.
    cairo_new_path(cr);
    // The arc goes round by way of the bottom and leaves the top open, so the jaw faces away from
    // the handle. Its lowest point is y -5, just inside the handle's start at -6.
    cairo_arc(cr, 0, -14, 9, -k_Pi * 0.22, k_Pi * 1.22);
    Stroke_Path(cr, White(), Bold_Line());
    Path_Rounded_Rect(cr, -3.5, -6, 7, 30, 3.5);
    Solid_Fill(cr, Mix(Body(), White(), 0.2), 0.9);
    Stroke_Path(cr, White(), Plain_Line());
    // The plus sign below is given in plain grid coordinates, so the move and the turn must be
    // undone first.
    cairo_restore(cr);
    const Colour green = Hex_Colour(k_Bonus_Green);
    Line(cr, {{47, 38}, {47, 56}}, green, Plain_Line());
    Line(cr, {{38, 47}, {56, 47}}, green, Plain_Line());
}

// draw takes no size: each symbol uses fixed coordinates on the 64 px grid, and Draw_Upgrade_Icon
// does the scaling.
struct Icon {
    const char* name;
    std::function<void(cairo_t*)> draw;
};

const std::vector<Icon>& Icons() {
    // Built on the first call and kept from then on. The sheet and the lookup both read this
    // table, so a new icon needs only an entry here, and its order is the order in which the sheet
    // receives the icons.
    static const std::vector<Icon> icons = {
        {"base_beam_turret_upgrade_sprite", Beam_Icon},
        {"base_drones_upgrade_sprite", Drones_Icon},
        {"base_gauss_turret_upgrade_sprite", Gauss_Icon},
        {"base_jammer_beam_upgrade_sprite", Jammer_Icon},
        {"base_laser_turret_upgrade_sprite", Laser_Icon},
        {"base_magnet_mines_module_upgrade_sprite", Magnet_Mines_Icon},
        {"base_missile_turret_upgrade_sprite", Missile_Icon},
        {"base_plasma_gun_turret_upgrade_sprite", Plasma_Icon},
        {"destroyer_shipyard_upgrade_sprite",
         [](cairo_t* cr) { Shipyard_Icon(cr, 0, "friendly_destroyer_sprite"); }},
        {"cruiser_shipyard_upgrade_sprite",
         [](cairo_t* cr) { Shipyard_Icon(cr, 1, "friendly_cruiser_sprite"); }},
        {"battleship_shipyard_upgrade_sprite",
         [](cairo_t* cr) { Shipyard_Icon(cr, 2, "friendly_battleship_sprite"); }},
        {"base_stasis_beams_upgrade_sprite", Stasis_Beams_Icon},
        {"turret_agility_upgrade_sprite", Agility_Icon},
        {"hp_upgrade_sprite", Hp_Icon},
        {"generator_power_upgrade_sprite", Generator_Power_Icon},
        {"full_unit_repair_upgrade_sprite", Repair_Icon},
    };
    return icons;
}

}  // namespace

// Returns false and draws nothing if no icon has this name.
bool Draw_Upgrade_Icon(cairo_t* cr, const std::string& name, double w, double h) {
    for (const Icon& icon : Icons()) {
        if (name != icon.name) continue;
        cairo_save(cr);
        // Fits the 64 unit grid to the size asked for: at 128 x 128 everything doubles, line
        // widths included. If w and h differ, the symbol is stretched.
        cairo_scale(cr, w / 64.0, h / 64.0);
        // A faint halo behind every symbol, laid down first so that the symbol stays clear on top.
        Radial_Glow(cr, {32, 32}, 30, Cyan(), 0.12);
        icon.draw(cr);
        cairo_restore(cr);
        return true;
    }
    return false;
}

const std::vector<std::string>& Upgrade_Icon_Names() {
    // Filled once from Icons(), so each name listed here can be drawn by Draw_Upgrade_Icon. The
    // list is static, which keeps the returned reference valid after the call.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Icon& icon : Icons()) list.push_back(icon.name);
        return list;
    }();
    return names;
}
