// The bonus icons: a gold frame that tells the family (a timer ring for timed boosts, a hexagon for
// units, a double ring for immediate effects, a diamond for unlocks) around a green symbol.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/art/draw.h"
#include "tools/art/sheets.h"

namespace {

// Side of the square cell, which leaves 36 px from the centre to the edge. The frame has to stay
// within that: the diamond's corners reach 33, and the glow behind the frame has a radius of
// exactly 36.
constexpr int k_Icon = 72;
constexpr double k_Frame = 28;  // frame radius

Colour Dark() {
    return Hex_Colour(0x061A0E);
}

// The family picks the frame and has no effect on the symbol. A value added here without a case in
// Draw_Frame would get the plain round outline, with neither ticks nor an inner ring.
enum class Family { Timed, Unit, Immediate, Unlock };

Neon_Style Frame_Style() {
    Neon_Style style;
    style.core_width = 1.8;
    style.glow_width = 9;
    style.layers = 5;
    style.glow_alpha = 0.2;
    return style;
}

Neon_Style Symbol_Style() {
    Neon_Style style;
    style.core_width = 1.6;
    style.glow_width = 6;
    style.layers = 4;
    style.glow_alpha = 0.22;
    style.whiten = 0.45;
    return style;
}

// Draws from back to front: glow, dark plate, gold outline, then the family's inner marks. It has
// to run before the symbol, because the dark fill would cover what is already in the middle.
void Draw_Frame(cairo_t* cr, Point c, Family family) {
    Radial_Glow(cr, c, k_Frame + 8, Gold(), 0.18);
    std::vector<Point> outline;
    switch (family) {
        // A polygon's sides run closer to the centre than its corners, so the radius differs by
        // shape: the hexagon's sides lie about 26 px out (30 times 0.866) and the diamond's about
        // 23 (33 times 0.707), next to the circle's 28.
        case Family::Unit:
            outline = Regular_Polygon(c, k_Frame + 2, 6, k_Pi / 6);
            break;
        case Family::Unlock:
            outline = Regular_Polygon(c, k_Frame + 5, 4);
            break;
        // Timed and Immediate both land here. With 48 sides the polygon strays from a true circle
        // by about 0.06 px, so it reads as round.
        default:
            outline = Regular_Polygon(c, k_Frame, 48);
            break;
    }
    Path_Polygon(cr, outline);
    Solid_Fill(cr, Dark(), 0.88);
    Neon_Stroke(cr, Gold(), Frame_Style());
    cairo_new_path(cr);
    Neon_Style fine = Symbol_Style();
    fine.core_width = 1.0;
    fine.glow_width = 3;
    fine.alpha = 0.7;
    if (family == Family::Timed) {
        for (int i = 0; i < 12; ++i) {
            const double a = i * k_Pi / 6;
            Path_Polygon(cr, {Polar(c, k_Frame - 6, a), Polar(c, k_Frame - 3, a)}, false);
            Line_Stroke(cr, Gold(), 1.2, 0.8);
            cairo_new_path(cr);
        }
    } else if (family == Family::Immediate) {
        Ring(cr, c, k_Frame - 5, Gold(), fine);
    }
}

// Symbol helpers, in pixels about the icon's centre.
void Stroke_Lines(cairo_t* cr, Point c, const std::vector<std::vector<Point>>& lines, bool closed = false) {
    // The lines of one call share a single path and are stroked together, so the glow does not
    // build up where they cross. Lines drawn by separate calls lay their glow over each other.
    cairo_new_path(cr);
    for (const std::vector<Point>& line : lines) {
        for (size_t i = 0; i < line.size(); ++i) {
            if (i == 0) {
                cairo_move_to(cr, c.x + line[i].x, c.y + line[i].y);
            } else {
                cairo_line_to(cr, c.x + line[i].x, c.y + line[i].y);
            }
        }
        if (closed) cairo_close_path(cr);
    }
    Neon_Stroke(cr, Green(), Symbol_Style());
    cairo_new_path(cr);
}

void Filled(cairo_t* cr, Point c, const std::vector<Point>& shape) {
    Path_Polygon(cr, Offset_Points(shape, c));
    Solid_Fill(cr, Mix(Dark(), Green(), 0.25), 0.9);
    Neon_Stroke(cr, Green(), Symbol_Style());
    cairo_new_path(cr);
}

void Circle(cairo_t* cr, Point c, Point at, double r, bool fill = false) {
    Path_Circle(cr, Add(c, at), r);
    if (fill) Solid_Fill(cr, Mix(Dark(), Green(), 0.25), 0.9);
    Neon_Stroke(cr, Green(), Symbol_Style());
    cairo_new_path(cr);
}

void Spot(cairo_t* cr, Point c, Point at, double r) {
    Radial_Glow(cr, Add(c, at), r, Whiten(Green(), 0.5), 1.0, 0.3);
}

void Ship(cairo_t* cr, Point c, double scale) {
    // Half of the ship is listed, from one end of the axis to the other; both ends have x = 0, so
    // the mirrored half joins without a gap. Scaling comes before Filled adds c, so the ship grows
    // about its own centre and does not drift.
    Filled(cr, c,
           Scale_Points(
               Mirror_Outline({{0, 14}, {3, 8}, {4, 0}, {10, -6}, {10, -10}, {4, -9}, {3, -13}, {0, -12}}),
               scale, scale));
}

void Ticks(cairo_t* cr, Point c, int count) {
    for (int i = 0; i < count; ++i) {
        // Centres the row on x = 0 at 6 px spacing: two ticks stand at -3 and 3, three at -6, 0
        // and 6. The divisor must stay 2.0, since whole-number division would put two ticks at 0
        // and 6.
        const double x = (i - (count - 1) / 2.0) * 6;
        Stroke_Lines(cr, c, {{{x, 15}, {x, 19}}});
    }
}

void Mine(cairo_t* cr, Point c, Point at, double r) {
    // The spikes start at the body's edge and reach 1.6 times its radius, so r = 8 needs 12.8 px
    // of room around the mine's centre.
    for (int i = 0; i < 8; ++i) {
        const double a = i * k_Pi / 4;
        Stroke_Lines(cr, c, {{Add(at, Polar({0, 0}, r, a)), Add(at, Polar({0, 0}, r * 1.6, a))}});
    }
    Circle(cr, c, at, r, true);
    Spot(cr, c, at, r * 0.6);
}

using Symbol = std::function<void(cairo_t*, Point)>;

struct Bonus_Icon {
    const char* name;
    Family family;
    Symbol symbol;
};

// The caller picks the height to suit the text: 18 for two digits, 14 for three, 22 for the lone
// question mark.
void Text_Symbol(cairo_t* cr, Point c, const std::string& text, double height) {
    Neon_Text(cr, text, c, height, Green(), Symbol_Style());
}

// The entries go into the atlas in this order. Inside a symbol, later steps paint over earlier
// ones, so their order is part of the picture.
std::vector<Bonus_Icon> Icons() {
    return {
        {"bonus_rof_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             for (const double y : {-9.0, -1.0, 7.0}) Stroke_Lines(cr, c, {{{-9, y}, {0, y + 6}, {9, y}}});
         }},
        {"bonus_df_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             for (const double x : {-5.0, 5.0}) {
                 Stroke_Lines(cr, c, {{{x, -13}, {x, 11}}, {{x - 3.5, 6}, {x, 12}, {x + 3.5, 6}}});
             }
         }},
        {"bonus_shield_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             Filled(cr, c, {{0, -15}, {12, -9}, {12, 3}, {0, 15}, {-12, 3}, {-12, -9}});
             Stroke_Lines(cr, c, {Regular_Polygon({0, -1}, 5.5, 6, k_Pi / 6)}, true);
         }},
        {"bonus_reflect_shield_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             Filled(cr, c, {{0, -15}, {12, -9}, {12, 3}, {0, 15}, {-12, 3}, {-12, -9}});
             Stroke_Lines(cr, c, {{{-7, -9}, {0, 2}, {7, -9}}, {{3, -9}, {7, -9}, {7, -5}}});
         }},
        {"bonus_plasma_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             Radial_Glow(cr, c, 15, Green(), 0.5);
             Circle(cr, c, {0, 0}, 7);
             for (int arm = 0; arm < 3; ++arm) {
                 // An arm winds outward from radius 9 to 14.6 while it turns 1.28 radians, about
                 // 73 degrees. It starts 2 px clear of the circle of radius 7, and the arms sit a
                 // third of a turn apart (2.094 radians).
                 std::vector<Point> swirl;
                 for (int i = 0; i <= 8; ++i)
                     swirl.push_back(Polar({0, 0}, 9 + i * 0.7, arm * 2.094 + i * 0.16));
                 Stroke_Lines(cr, c, {swirl});
             }
             Spot(cr, c, {0, 0}, 4);
         }},
        {"bonus_missile_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             Filled(cr, c,
                    Mirror_Outline({{0, 16}, {3.5, 10}, {3.5, -6}, {8, -12}, {8, -15}, {3, -12}, {0, -12}}));
             Spot(cr, c, {0, -14}, 3);
         }},
        {"bonus_beam_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             Beam(cr, {c.x, c.y - 6}, {c.x, c.y + 17}, 10, Green(), 1.0, 2, 6);
             Filled(cr, c, {{-7, -15}, {7, -15}, {5, -7}, {-5, -7}});
             Spot(cr, c, {0, -6}, 4);
         }},
        {"bonus_superweapon_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             std::vector<Point> star;
             for (int i = 0; i < 16; ++i) star.push_back(Polar({0, 0}, i % 2 == 0 ? 16 : 6.5, i * k_Pi / 8));
             Filled(cr, c, star);
             Spot(cr, c, {0, 0}, 5);
         }},
        {"bonus_gauss_gun_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             Stroke_Lines(cr, c, {{{-4, -15}, {-4, 15}}, {{4, -15}, {4, 15}}});
             for (const double y : {-8.0, 0.0, 8.0}) Stroke_Lines(cr, c, {{{-8, y}, {8, y}}});
             Spot(cr, c, {0, 15}, 3.5);
         }},
        {"bonus_hacking_device_sprite", Family::Timed,
         [](cairo_t* cr, Point c) {
             Filled(cr, c, {{-9, -9}, {9, -9}, {9, 9}, {-9, 9}});
             for (const double k : {-5.0, 0.0, 5.0}) {
                 Stroke_Lines(
                     cr, c, {{{k, -9}, {k, -14}}, {{k, 9}, {k, 14}}, {{-9, k}, {-14, k}}, {{9, k}, {14, k}}});
             }
             Stroke_Lines(cr, c, {{{-4, 4}, {0, -3}, {4, 4}}});
         }},
        {"bonus_asteroid_sprite", Family::Unit,
         [](cairo_t* cr, Point c) {
             Filled(cr, c, {{-4, -14}, {8, -12}, {14, -3}, {12, 9}, {2, 14}, {-10, 11}, {-14, 0}, {-12, -9}});
             Circle(cr, c, {-3, -2}, 3.5);
             Circle(cr, c, {5, 5}, 2.5);
         }},
        {"bonus_mine_sprite", Family::Unit,
         [](cairo_t* cr, Point c) {
             Mine(cr, c, {0, 0}, 8);
         }},
        {"bonus_extra_turret_sprite", Family::Unit,
         [](cairo_t* cr, Point c) {
             // The barrel comes first: it begins at y = 0, and the dome drawn over it reaches y =
             // 7, so 10 px of the barrel show.
             Filled(cr, c, {{-2.5, 0}, {2.5, 0}, {2.5, 17}, {-2.5, 17}});
             Circle(cr, c, {0, -2}, 9, true);
             Spot(cr, c, {0, -2}, 3.5);
         }},
        {"bonus_wall_sprite", Family::Unit,
         [](cairo_t* cr, Point c) {
             Filled(cr, c, {{-14, -11}, {14, -11}, {14, 11}, {-14, 11}});
             // The two long lines cut the wall into courses 7, 8 and 7 px high. Joints at 0 in the
             // outer courses and at -7 and 7 in the middle one shift the 14 px bricks by half
             // their length.
             Stroke_Lines(cr, c,
                          {{{-14, -4}, {14, -4}},
                           {{-14, 4}, {14, 4}},
                           {{0, -11}, {0, -4}},
                           {{-7, -4}, {-7, 4}},
                           {{7, -4}, {7, 4}},
                           {{0, 4}, {0, 11}}});
         }},
        {"bonus_destroyer_sprite", Family::Unit,
         [](cairo_t* cr, Point c) {
             Ship(cr, {c.x, c.y - 2}, 0.85);
             Ticks(cr, c, 1);
         }},
        {"bonus_cruiser_sprite", Family::Unit,
         [](cairo_t* cr, Point c) {
             Ship(cr, {c.x, c.y - 2}, 1.0);
             Ticks(cr, c, 2);
         }},
        {"bonus_battleship_sprite", Family::Unit,
         [](cairo_t* cr, Point c) {
             // The larger scale needs a shift of 3 instead of 2: the tip then lies at 14 * 1.15 -
             // 3 = 13.1, about 2 px short of the ticks, which begin at 15.
             Ship(cr, {c.x, c.y - 3}, 1.15);
             Ticks(cr, c, 3);
         }},
        {"bonus_repair_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) {
             Filled(cr, c,
                    {{-4, -14},
                     {4, -14},
                     {4, -4},
                     {14, -4},
                     {14, 4},
                     {4, 4},
                     {4, 14},
                     {-4, 14},
                     {-4, 4},
                     {-14, 4},
                     {-14, -4},
                     {-4, -4}});
         }},
        {"bonus_unit_repair_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) {
             Filled(cr, c,
                    {{-2.5, -8},
                     {2.5, -8},
                     {2.5, -2.5},
                     {8, -2.5},
                     {8, 2.5},
                     {2.5, 2.5},
                     {2.5, 8},
                     {-2.5, 8},
                     {-2.5, 2.5},
                     {-8, 2.5},
                     {-8, -2.5},
                     {-2.5, -2.5}});
             // Two arcs half a turn apart, each 2 radians long (8 steps of 0.25), with gaps of
             // about 1.14 radians between them. Their radius of 15 clears the cross, whose arms
             // end at 8.
             for (const double a : {0.3, 0.3 + k_Pi}) {
                 std::vector<Point> arc;
                 for (int i = 0; i <= 8; ++i) arc.push_back(Polar({0, 0}, 15, a + i * 0.25));
                 Stroke_Lines(cr, c, {arc});
             }
         }},
        {"bonus_battery_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) {
             Filled(cr, c, {{-8, -12}, {8, -12}, {8, 15}, {-8, 15}});
             Filled(cr, c, {{-3.5, -16}, {3.5, -16}, {3.5, -12}, {-3.5, -12}});
             for (const double y : {-7.0, 1.0, 9.0}) {
                 // This helper gets absolute coordinates, so c is added by hand, unlike with
                 // Filled. y is the middle of a bar 5 px high; at 8 px spacing, 3 px stay free
                 // between bars.
                 Path_Rounded_Rect(cr, c.x - 5, c.y + y - 2.5, 10, 5, 1.5);
                 Solid_Fill(cr, Whiten(Green(), 0.3), 0.95);
                 cairo_new_path(cr);
             }
         }},
        {"bonus_emp_strike_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) {
             Filled(cr, c, {{3, -16}, {-8, 2}, {-1, 2}, {-4, 16}, {8, -3}, {1, -3}});
         }},
        {"bonus_superbomb_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) {
             Circle(cr, c, {-1, 3}, 10, true);
             // The fuse starts exactly on the bomb's edge: (5, -5) is 6 px and 8 px away from the
             // centre (-1, 3), a distance of 10, which is the radius.
             Stroke_Lines(cr, c, {{{5, -5}, {9, -11}, {12, -12}}});
             Spot(cr, c, {12, -12}, 4);
             Spot(cr, c, {-4, 0}, 3);
         }},
        {"bonus_magnet_mine_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) {
             cairo_new_path(cr);
             cairo_arc_negative(cr, c.x, c.y - 1, 10, k_Pi, 0);
             cairo_line_to(cr, c.x + 10, c.y + 12);
             cairo_move_to(cr, c.x - 10, c.y - 1);
             cairo_line_to(cr, c.x - 10, c.y + 12);
             Neon_Stroke(cr, Green(), Symbol_Style());
             cairo_new_path(cr);
             Stroke_Lines(cr, c, {{{-13, 12}, {-7, 12}}, {{7, 12}, {13, 12}}});
         }},
        {"bonus_mine_field_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) {
             // The centres are 14 px apart and the spikes reach 3.6 * 1.6 = 5.76 px, so about 2.5
             // px stay free between neighbours.
             for (const Point p : {Point{-7, -7}, Point{7, -7}, Point{-7, 7}, Point{7, 7}})
                 Mine(cr, c, p, 3.6);
         }},
        {"bonus_10_upgrade_points_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) { Text_Symbol(cr, c, "10", 18); }},
        {"bonus_50_upgrade_points_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) { Text_Symbol(cr, c, "50", 18); }},
        {"bonus_100_upgrade_points_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) { Text_Symbol(cr, c, "100", 14); }},
        {"bonus_unknown_sprite", Family::Immediate,
         [](cairo_t* cr, Point c) { Text_Symbol(cr, c, "?", 22); }},
        {"bonus_upgrade_item_unlock_sprite", Family::Unlock,
         [](cairo_t* cr, Point c) {
             Filled(cr, c, {{-10, -2}, {10, -2}, {10, 14}, {-10, 14}});
             // cairo_arc first draws a line from the current point, if there is one, to the arc's
             // start, so the path has to be empty here. The arc ends at y = -8, 6 px away from the
             // body's edge at y = -2.
             cairo_new_path(cr);
             cairo_arc(cr, c.x - 6, c.y - 8, 6.5, k_Pi, 2 * k_Pi);  // the shackle stands open
             Neon_Stroke(cr, Green(), Symbol_Style());
             cairo_new_path(cr);
             Spot(cr, c, {0, 6}, 3);
         }},
    };
}

}  // namespace

void Build_Bonuses_Sheet(Art_Book& book) {
    Atlas& atlas = book.New_Atlas(k_Sprites_Script, "bonuses_texture", "bonuses.png", 1024);
    for (const Bonus_Icon& icon : Icons()) {
        // Copies for the callback to capture by value. icon refers into the temporary list from
        // Icons, which is destroyed when the loop ends, so a callback that held the reference
        // could not be used after that.
        const Family family = icon.family;
        const Symbol symbol = icon.symbol;
        atlas.Add(icon.name, k_Icon, k_Icon, Blend::Alpha, [family, symbol](cairo_t* cr, double w, double h) {
            const Point c{w / 2, h / 2};
            Draw_Frame(cr, c, family);
            symbol(cr, c);
        });
    }
}
