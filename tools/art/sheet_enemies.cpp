// The enemy ships, drones, turrets and mines. Variant 1 of each ship class is red, variant 2 orange
// with its own silhouette; the damaged looks burn where the code sets off the stage explosions.

#include <cmath>
#include <string>
#include <vector>

#include "tools/art/draw.h"
#include "tools/art/sheets.h"
#include "tools/art/ship_art.h"

namespace {

// One ship class as data for Add_Class: two silhouettes, which share one canvas size and one list
// of damage stages. Since the stages are shared, a mark has to land on the hull of both variants.
// The class builders fill the struct by position, so a new or moved field means changing each of
// their return lines.
struct Ship_Class {
    std::string name;  // "fighter"; variant 2 adds "2"
    // Side of the square sprite in px. The hull is drawn around the middle, so its outline has to
    // stay within half of this with some room for the glow: the carrier reaches 86 of 96, the
    // fighter 28 of 32.
    int canvas;
    // Variant 1 at index 0, variant 2 at index 1, already passed through Mirrored_Hull.
    Hull hulls[2];
    // The marks each damage stage adds, first stage first; the stages keep the earlier marks.
    std::vector<std::vector<Damage_Mark>> stages;
};

// Marks are written in mount coordinates (a, b), the ones the sprite comments list, and go through
// Hull_Point. Outline, engine and socket points are entered directly as hull x and y, so numbers
// cannot be copied from one to the other.
Damage_Mark Mark(double a, double b, double size) {
    return {Hull_Point(a, b), size};
}

// Starts a hull from one side of its outline. Each list here begins and ends on the centre line, x
// = 0, and keeps x at zero or above, so that Mirrored_Hull can close the shape; the engines lie
// towards negative y. The remaining fields keep Hull's own starting values until the caller sets
// them.
Hull Half(std::vector<Point> outline) {
    Hull hull;
    hull.outline = std::move(outline);
    return hull;
}

// The smallest class, with a single damage stage: each variant gets a whole sprite and an "_ld_"
// one. Variant 2 sets no lights, so that field stays as Hull starts it.
Ship_Class Fighter() {
    Hull one = Half({{0, 27}, {5, 14}, {9, 6}, {24, -8}, {25, -17}, {17, -14}, {8, -19}, {5, -24}, {0, -18}});
    one.details = {{{6, 4}, {19, -10}}, {{0, 20}, {0, 8}}};
    one.cores = {{0, 12}};
    one.core_radius = 2.8;
    one.engines = {{4, -19}};
    one.engine_radius = 2.2;
    one.lights = {{22, -12}};
    one.panel_cell = 4;
    Hull two = Half(
        {{0, 22}, {4, 20}, {8, 28}, {13, 26}, {12, 12}, {24, -2}, {23, -14}, {12, -12}, {7, -22}, {0, -17}});
    two.details = {{{9, 24}, {10, 10}}, {{12, 10}, {20, -6}}};
    two.cores = {{0, 8}};
    two.core_radius = 2.8;
    two.engines = {{4, -17}};
    two.engine_radius = 2.2;
    two.panel_cell = 4;
    return {"fighter", 64, {Mirrored_Hull(one), Mirrored_Hull(two)}, {{Mark(0, 0, 9)}}};
}

Ship_Class Bomber() {
    Hull one = Half({{0, 40},
                     {8, 34},
                     {12, 18},
                     {34, 0},
                     {40, -10},
                     {36, -18},
                     {20, -16},
                     {14, -30},
                     {8, -36},
                     {0, -32}});
    // The plate begins and ends on x = 0 like the outline, so it lies against the centre line; the
    // plate of variant 2 stands clear of it, from x = 10 to 14.
    one.plates = {{{0, 10}, {6, 8}, {6, -12}, {0, -14}}};
    one.details = {{{12, 14}, {30, -4}}, {{20, -16}, {14, -8}}};
    one.engines = {{0, -31}, {9, -33}};
    one.engine_radius = 3;
    one.cores = {{0, 26}};
    one.core_radius = 3.5;
    one.lights = {{38, -12}};
    one.panel_cell = 5;
    Hull two = Half({{0, 34},
                     {10, 40},
                     {16, 30},
                     {18, 10},
                     {38, -4},
                     {38, -16},
                     {18, -14},
                     {16, -34},
                     {8, -38},
                     {0, -30}});
    two.plates = {{{10, 30}, {14, 26}, {14, -26}, {10, -30}}};
    two.details = {{{18, 6}, {34, -8}}, {{0, 24}, {0, -20}}};
    two.engines = {{0, -29}, {12, -35}};
    two.engine_radius = 3;
    two.cores = {{0, 20}};
    two.core_radius = 3.5;
    two.panel_cell = 5;
    return {"bomber", 96, {Mirrored_Hull(one), Mirrored_Hull(two)}, {{Mark(18, 0, 12)}}};
}

// Built like the other classes, but with an eye on the centre line in place of cores. There are no
// sockets either, so its sprite comments list engines only.
Ship_Class Absorber() {
    Hull one =
        Half({{0, 14}, {8, 22}, {15, 34}, {22, 28}, {30, 10}, {30, -8}, {22, -24}, {10, -32}, {0, -30}});
    one.details = {{{15, 30}, {18, 14}}, {{28, -4}, {16, -16}}};
    one.engines = {{6, -29}, {15, -25}};
    one.engine_radius = 2.5;
    one.eyes = {{0, 0}};
    one.eye_radius = 7;
    one.panel_cell = 5;
    Hull two =
        Half({{0, 20}, {10, 26}, {20, 32}, {30, 20}, {34, 2}, {30, -16}, {18, -28}, {8, -32}, {0, -26}});
    two.details = {{{20, 28}, {24, 12}}, {{30, -10}, {18, -20}}};
    two.engines = {{6, -29}, {17, -26}};
    two.engine_radius = 2.5;
    two.eyes = {{0, 4}};
    two.eye_radius = 8;
    two.panel_cell = 5;
    return {"absorber", 80, {Mirrored_Hull(one), Mirrored_Hull(two)}, {{Mark(0, 0, 11)}}};
}

// Neither variant sets panel_cell, so both keep the value Hull starts with, unlike the other
// classes.
Ship_Class Cruiser() {
    Hull one = Half({{0, 66},
                     {8, 56},
                     {12, 36},
                     {20, 20},
                     {22, -10},
                     {34, -28},
                     {36, -44},
                     {24, -46},
                     {18, -58},
                     {8, -64},
                     {0, -60}});
    one.plates = {{{0, 44}, {6, 36}, {6, -30}, {0, -34}}};
    one.details = {{{20, 16}, {20, -12}}, {{22, -10}, {32, -32}}};
    // Sockets are printed in the comment of the undamaged sprite as turret mounts. Moving one here
    // therefore changes the published mounts as well as the drawing.
    one.sockets = {{0, 28}, {0, -22}};
    one.socket_radius = 8;
    one.engines = {{8, -61}, {26, -45}};
    one.engine_radius = 3.5;
    one.cores = {{0, 52}};
    one.core_radius = 3;
    one.lights = {{34, -36}};
    Hull two = Half({{0, 60},
                     {12, 62},
                     {16, 48},
                     {16, 26},
                     {30, 10},
                     {30, -16},
                     {20, -30},
                     {22, -52},
                     {12, -62},
                     {0, -56}});
    two.plates = {{{0, 40}, {8, 34}, {8, -28}, {0, -32}}};
    two.details = {{{16, 26}, {16, -20}}, {{30, -2}, {22, -10}}, {{12, 58}, {12, 48}}};
    two.sockets = {{0, 30}, {0, -20}};
    two.socket_radius = 8;
    two.engines = {{6, -58}, {18, -54}};
    two.engine_radius = 3.5;
    two.cores = {{0, 50}};
    two.core_radius = 3;
    // Two stages: the first adds two marks and the second one more, so the "_md_" look burns in
    // three places.
    return {"cruiser",
            144,
            {Mirrored_Hull(one), Mirrored_Hull(two)},
            {{Mark(37, -8, 12), Mark(57, -10, 8)}, {Mark(20, 0, 13)}}};
}

// The largest canvas, with three damage stages. Both variants have plates that stand off the
// centre line, and neither has sockets.
Ship_Class Carrier() {
    Hull one = Half({{0, 86},
                     {10, 80},
                     {18, 50},
                     {30, 30},
                     {34, 0},
                     {58, -20},
                     {64, -52},
                     {60, -80},
                     {40, -86},
                     {26, -70},
                     {14, -80},
                     {0, -76}});
    one.plates = {{{8, 20}, {22, 20}, {22, -40}, {8, -40}}, {{40, -24}, {56, -32}, {56, -70}, {42, -72}}};
    one.details = {{{18, 50}, {18, 26}}, {{0, 70}, {0, 40}}, {{8, 0}, {22, 0}}, {{8, -20}, {22, -20}}};
    one.engines = {{8, -77}, {32, -76}, {50, -82}};
    one.engine_radius = 4;
    one.cores = {{0, 62}};
    one.core_radius = 4;
    one.lights = {{62, -62}, {15, 10}, {15, -30}};
    one.panel_cell = 8;
    Hull two = Half({{0, 70},
                     {8, 86},
                     {20, 84},
                     {28, 52},
                     {40, 30},
                     {42, -4},
                     {64, -30},
                     {62, -76},
                     {44, -86},
                     {20, -72},
                     {0, -80}});
    two.plates = {{{10, 40}, {26, 36}, {28, -40}, {10, -50}}, {{44, -30}, {56, -38}, {56, -72}, {44, -76}}};
    two.details = {{{14, 80}, {22, 54}}, {{10, 10}, {27, 8}}, {{10, -16}, {28, -14}}};
    two.engines = {{10, -77}, {30, -76}, {52, -82}};
    two.engine_radius = 4;
    two.cores = {{0, 46}};
    two.core_radius = 4;
    two.lights = {{62, -50}};
    two.panel_cell = 8;
    // Three stages of one, one and two marks: the "_cd_" look carries all four.
    return {"carrier",
            192,
            {Mirrored_Hull(one), Mirrored_Hull(two)},
            {{Mark(29, 0, 15)}, {Mark(-72, 0, 13)}, {Mark(59, 32, 12), Mark(75, -56, 11)}}};
}

Ship_Class Mine_Carrier() {
    Hull one =
        Half({{0, 56}, {14, 48}, {26, 30}, {34, 8}, {40, -14}, {36, -34}, {22, -48}, {10, -54}, {0, -50}});
    one.details = {{{0, 44}, {0, 20}}, {{26, 26}, {34, -4}}};
    one.sockets = {{22, -6}, {20, -28}};  // mine racks
    one.socket_radius = 6;
    one.engines = {{6, -51}, {18, -46}};
    one.engine_radius = 3;
    one.cores = {{0, 30}};
    one.core_radius = 4;
    one.lights = {{38, -20}};
    one.panel_cell = 6;
    Hull two = Half({{0, 50}, {20, 50}, {38, 18}, {40, -20}, {26, -46}, {12, -52}, {0, -54}});
    two.details = {{{20, 46}, {30, 24}}, {{0, 40}, {0, 16}}};
    // Variant 2 has a third rack on the centre line, so the two variants publish different mount
    // lists.
    two.sockets = {{24, 0}, {22, -24}, {0, -30}};
    two.socket_radius = 6;
    two.engines = {{8, -51}, {20, -44}};
    two.engine_radius = 3;
    two.cores = {{0, 26}};
    two.core_radius = 4;
    two.panel_cell = 6;
    return {"mine_carrier",
            128,
            {Mirrored_Hull(one), Mirrored_Hull(two)},
            {{Mark(-12, -7, 12)}, {Mark(40, 5, 12)}}};
}

// The tightest fit of the large classes: variant 1 reaches y = 76 on a canvas with a half size of
// 80, which leaves 4 px for the glow at the nose.
Ship_Class Battleship() {
    Hull one = Half({{0, 76},
                     {10, 66},
                     {16, 46},
                     {30, 30},
                     {36, 6},
                     {50, -14},
                     {52, -34},
                     {40, -40},
                     {32, -58},
                     {18, -70},
                     {0, -66}});
    one.plates = {{{0, 60}, {8, 52}, {8, 20}, {0, 14}}, {{36, -8}, {46, -18}, {46, -30}, {36, -30}}};
    one.details = {{{16, 42}, {16, -50}}, {{30, 30}, {30, 4}}, {{32, -58}, {16, -56}}};
    one.sockets = {{0, 36}, {24, -12}};
    one.socket_radius = 9;
    one.engines = {{8, -67}, {22, -64}};
    one.engine_radius = 4;
    one.cores = {{0, 64}};
    one.core_radius = 3.5;
    one.lights = {{50, -24}};
    one.panel_cell = 7;
    Hull two = Half({{0, 70},
                     {14, 74},
                     {22, 58},
                     {26, 34},
                     {44, 18},
                     {50, -8},
                     {44, -30},
                     {30, -38},
                     {28, -62},
                     {12, -72},
                     {0, -64}});
    two.plates = {{{0, 56}, {10, 50}, {10, 12}, {0, 8}}, {{30, 14}, {42, 4}, {42, -22}, {32, -26}}};
    two.details = {{{26, 34}, {26, -30}}, {{14, 70}, {20, 58}}, {{28, -62}, {14, -60}}};
    two.sockets = {{0, 40}, {26, -10}};
    two.socket_radius = 9;
    two.engines = {{8, -66}, {24, -60}};
    two.engine_radius = 4;
    two.cores = {{0, 60}};
    two.core_radius = 3.5;
    two.lights = {{48, -14}};
    two.panel_cell = 7;
    // The last stage adds two marks to the two before it. With three stages this class, like the
    // carrier, uses the suffixes up to the last one.
    return {"battleship",
            160,
            {Mirrored_Hull(one), Mirrored_Hull(two)},
            {{Mark(37, 0, 15)}, {Mark(-51, -9, 13)}, {Mark(17, 0, 12), Mark(-17, 0, 9)}}};
}

// Stage 0 is the undamaged ship. The index is not checked and must lie in 0 .. 3, so a class can
// have at most three damage stages unless a suffix is added here.
const char* Stage_Suffix(int stage) {
    static const char* suffixes[4] = {"_sprite", "_ld_sprite", "_md_sprite", "_cd_sprite"};
    return suffixes[stage];
}

// Adds both variants of a class to the atlas, each with its undamaged sprite and one sprite per
// damage stage. A class with n stages gives 2 * (n + 1) sprites: four for the fighter, eight for
// the carrier.
void Add_Class(Atlas& atlas, const Ship_Class& ship) {
    const int stages = static_cast<int>(ship.stages.size());
    for (int variant = 1; variant <= 2; ++variant) {
        const Hull& hull = ship.hulls[variant - 1];
        // The upper bound is included because stage 0 comes on top of the damage stages. Variant 2
        // of the cruiser at stage 2 becomes "cruiser2_md_sprite".
        for (int stage = 0; stage <= stages; ++stage) {
            const std::string name = ship.name + (variant == 2 ? "2" : "") + Stage_Suffix(stage);
            std::vector<Damage_Mark> marks;
            // Gathers the marks of stages 1 to this one, so damage adds up. Stage 0 skips the loop
            // and has none.
            for (int s = 0; s < stage; ++s)
                marks.insert(marks.end(), ship.stages[s].begin(), ship.stages[s].end());
            // The drawing function captures everything by value, the hull included although it is
            // a reference here. It therefore depends neither on the loop variables nor on the
            // ship, which is a temporary of the caller.
            Atlas::Cell& cell =
                atlas.Add(name, ship.canvas, ship.canvas, Blend::Alpha,
                          [hull, marks, stage, variant, name](cairo_t* cr, double w, double h) {
                              Draw_Hull(cr, {w / 2, h / 2}, hull, Enemy_Style(variant), stage, marks, name);
                          });
            // The damaged sprites use the same hull, so the mounts are written once, at the
            // undamaged one.
            if (stage == 0) {
                std::string comment = "Engines at mounts (a, b): " + Mount_List(hull.engines);
                // Turret rings go on a line before the engines; a hull without sockets gets the
                // engine line alone.
                if (!hull.sockets.empty())
                    comment = "Turret rings at mounts (a, b): " + Mount_List(hull.sockets) + "\n" + comment;
                cell.comment = comment;
            }
        }
    }
}

// Line style for the small parts: a 1.2 px core with a glow of the given width. The second
// argument dims the whole line.
Neon_Style Thin(double glow = 5, double alpha = 1.0) {
    Neon_Style style;
    style.core_width = 1.2;
    style.glow_width = glow;
    style.layers = 4;
    style.glow_alpha = 0.2;
    style.alpha = alpha;
    return style;
}

// Fills a polygon and strokes its edge from the same path, so the fill has to leave the path in
// place. The path is cleared at the end, or the next shape would be joined to this one. Later
// shapes cover earlier ones almost completely at 0.92 opacity, which the callers use to hide where
// parts meet.
void Body_Shape(cairo_t* cr, const std::vector<Point>& points, Colour fill, Colour edge,
                const Neon_Style& style) {
    Path_Polygon(cr, points);
    Solid_Fill(cr, fill, 0.92);
    Neon_Stroke(cr, edge, style);
    cairo_new_path(cr);
}

// Drones are drawn as small undamaged hulls, at stage 0 with no marks. They are not a Ship_Class
// because they have no damaged looks.
void Draw_Drone(cairo_t* cr, double w, double h, int variant) {
    const Point c{w / 2, h / 2};
    Hull hull = variant == 1 ? Half({{0, 18}, {8, 4}, {11, -6}, {5, -14}, {0, -10}})
                             : Half({{0, 20}, {6, 8}, {17, -4}, {15, -10}, {5, -6}, {0, -14}});
    hull.engines = {{variant == 1 ? 4.0 : 5.0, -10}};
    hull.engine_radius = 2;
    hull.eyes = {{0, 2}};
    hull.eye_radius = 3.5;
    hull.panel_cell = 4;
    Side_Style style = Enemy_Style(variant);
    // Changes this local copy of the style only: the larger ships keep their own outline width.
    style.outline.core_width = 1.3;
    style.outline.glow_width = 6;
    Draw_Hull(cr, c, Mirrored_Hull(hull), style, 0, {}, variant == 1 ? "drone_sprite" : "drone2_sprite");
}

// A small turret whose barrels point down the image, towards +y: one barrel on a hexagon, or two
// on an octagon.
void Draw_Ship_Turret(cairo_t* cr, double w, double h, int variant) {
    const Point c{w / 2, h / 2};
    const Side_Style style = Enemy_Style(variant);
    // Each barrel is 3.6 px wide, so at 2.6 px either side of the middle the pair leaves a gap of
    // 1.6 px.
    const double xs[2] = {-2.6, 2.6};
    const int barrels = variant == 1 ? 1 : 2;
    for (int i = 0; i < barrels; ++i) {
        const double x = barrels == 1 ? 0 : xs[i];
        Body_Shape(cr,
                   {{c.x + x - 1.8, c.y + 2},
                    {c.x + x + 1.8, c.y + 2},
                    {c.x + x + 1.8, c.y + 15},
                    {c.x + x - 1.8, c.y + 15}},
                   style.fill, style.detail, Thin(3));
    }
    // Drawn after the barrels to cover their inner ends, which start 2 px below the centre, well
    // inside the 8.5 px body.
    const std::vector<Point> body =
        variant == 1 ? Regular_Polygon(c, 8.5, 6) : Regular_Polygon(c, 8.5, 8, k_Pi / 8);
    Body_Shape(cr, body, style.fill, style.line, Thin(4));
    Radial_Glow(cr, c, 3, style.core, 1.0);
}

// The gun of the standing turret, pointing down the image. The barrel and the side fins come
// first, so that the hexagon drawn after them hides their roots.
void Draw_Turret_Gun(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    const Side_Style style = Enemy_Style(1);
    Body_Shape(cr, {{c.x - 3.5, c.y + 8}, {c.x + 3.5, c.y + 8}, {c.x + 3, c.y + 36}, {c.x - 3, c.y + 36}},
               style.fill, style.detail, Thin(4));
    // The muzzle glow reaches 36 + 4 = 40 px below the centre, exactly the edge of the 80 px
    // sprite; a longer barrel or a wider glow would be cut off.
    Radial_Glow(cr, {c.x, c.y + 36}, 4, style.core, 0.9);
    // The sign mirrors one fin to both sides of the barrel.
    for (const double side : {-1.0, 1.0}) {
        Body_Shape(cr,
                   {{c.x + side * 12, c.y + 6},
                    {c.x + side * 21, c.y + 20},
                    {c.x + side * 19, c.y - 4},
                    {c.x + side * 13, c.y - 10}},
                   style.fill, style.line, Thin(4));
    }
    Body_Shape(cr, Regular_Polygon(c, 17, 6), style.fill, style.line, Thin(6));
    Ring(cr, c, 8, style.detail, Thin(3));
    Radial_Glow(cr, c, 5, style.hot, 1.0, 0.3);
}

// The base under a turret: an octagon with a hexagon pattern, a ring and eight lamps; variant 2
// adds spikes.
void Draw_Turret_Platform(cairo_t* cr, double w, double h, int variant) {
    const Point c{w / 2, h / 2};
    const Side_Style style = Enemy_Style(variant);
    const std::vector<Point> shape = Regular_Polygon(c, 36, 8, k_Pi / 8);
    Path_Polygon(cr, shape);
    Solid_Fill(cr, style.fill, 0.92);
    // The pattern fills a square of 76 px, wider than the octagon, so it is clipped to the shape.
    // The restore lifts the clip before the outline is drawn, or the outer half of its glow would
    // be lost.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    Hex_Panel(cr, {c.x - 38, c.y - 38}, 6, 76, 76, style.line, 0.5, 0.16);
    cairo_restore(cr);
    Neon_Stroke(cr, style.line, Thin(7));
    cairo_new_path(cr);
    if (variant == 2) {
        // The boss-dropped kind carries spikes at its corners.
        for (const Point p : Regular_Polygon(c, 36, 8, k_Pi / 8)) {
            // Turns the corner back into an angle counted from +y: a corner straight below the
            // centre gives 0, one straight to the right gives -pi / 2. Polar then places the tip
            // at 43 px, in line with the corner, and the base at 33 px, just inside the edge.
            const double a = std::atan2(-(p.x - c.x), p.y - c.y);
            Body_Shape(cr, {Polar(c, 33, a - 0.12), Polar(c, 43, a), Polar(c, 33, a + 0.12)}, style.fill,
                       style.line, Thin(3));
        }
    }
    Ring(cr, c, 22, style.detail, Thin(4, 0.7));
    // Without the pi / 8 turn of the octagon the lamps face the middles of its sides, not its
    // corners. The sides lie about 33 px out, and a lamp reaches 29 + 3 = 32.
    for (const Point p : Regular_Polygon(c, 29, 8)) Radial_Glow(cr, p, 3, style.hot, 0.9);
}

// Layers from back to front: halo, spikes, round body, two arcs and the bright core.
void Draw_Enemy_Magnet_Mine(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    const Side_Style style = Enemy_Style(1);
    Radial_Glow(cr, c, 22, style.line, 0.3);
    // Six spikes, 60 degrees apart. Their bases lie at 10 px, so the 11 px body drawn next covers
    // them.
    for (int i = 0; i < 6; ++i) {
        const double a = i * k_Pi / 3 + k_Pi / 6;
        Body_Shape(cr, {Polar(c, 10, a - 0.3), Polar(c, 19, a), Polar(c, 10, a + 0.3)}, style.fill,
                   style.line, Thin(3));
    }
    Path_Circle(cr, c, 11);
    Solid_Fill(cr, style.fill, 0.95);
    Neon_Stroke(cr, style.line, Thin(5));
    cairo_new_path(cr);
    // One arc at the bottom and one at the top, since cairo counts angles from +x towards +y. Each
    // spans 1.8 radians, about 103 degrees. The path is cleared before each arc because cairo_arc
    // would otherwise draw a line to it from the current point.
    for (const double a : {k_Pi * 0.5, k_Pi * 1.5}) {
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, 7, a - 0.9, a + 0.9);
        Neon_Stroke(cr, style.detail, Thin(3));
        cairo_new_path(cr);
    }
    Radial_Glow(cr, c, 5, style.core, 1.0, 0.3);
}

}  // namespace

// Puts all enemy sprites into one atlas: the seven ship classes through Add_Class, then the single
// sprites, which have no damage stages.
void Build_Enemies_Sheet(Art_Book& book) {
    Atlas& atlas = book.New_Atlas(k_Sprites_Script, "enemies_texture", "enemies.png", 2048);
    for (const Ship_Class& ship :
         {Absorber(), Bomber(), Battleship(), Fighter(), Carrier(), Mine_Carrier(), Cruiser()}) {
        Add_Class(atlas, ship);
    }
    // The atlas calls a drawing function with the context and the size only, so the variant is
    // fixed in a small lambda. Functions without a variant, such as Draw_Turret_Gun, are passed as
    // they are.
    atlas.Add("drone_sprite", 48, 48, Blend::Alpha,
              [](cairo_t* cr, double w, double h) { Draw_Drone(cr, w, h, 1); });
    atlas.Add("drone2_sprite", 48, 48, Blend::Alpha,
              [](cairo_t* cr, double w, double h) { Draw_Drone(cr, w, h, 2); });
    atlas.Add("enemy_ship_turret_sprite", 36, 36, Blend::Alpha,
              [](cairo_t* cr, double w, double h) { Draw_Ship_Turret(cr, w, h, 1); });
    atlas.Add("enemy_ship_turret2_sprite", 36, 36, Blend::Alpha,
              [](cairo_t* cr, double w, double h) { Draw_Ship_Turret(cr, w, h, 2); });
    atlas.Add("enemy_turret_sprite", 80, 80, Blend::Alpha, Draw_Turret_Gun);
    atlas.Add("enemy_turret_platform_sprite", 96, 96, Blend::Alpha,
              [](cairo_t* cr, double w, double h) { Draw_Turret_Platform(cr, w, h, 1); });
    atlas.Add("enemy_turret_platform2_sprite", 96, 96, Blend::Alpha,
              [](cairo_t* cr, double w, double h) { Draw_Turret_Platform(cr, w, h, 2); });
    atlas.Add("enemy_magnet_mine_sprite", 48, 48, Blend::Alpha, Draw_Enemy_Magnet_Mine);
}
