// The player's side: base, generator, turrets and their guns, drones, mines, friendly ships, walls and
// asteroids. Cyan outlines with white details over dark teal bodies; everything faces +y.

#include <cmath>
#include <string>
#include <vector>

#include "tools/art/draw.h"
#include "tools/art/sheets.h"
#include "tools/art/ship_art.h"

namespace {

// The dark fill shared by the player's units; the edge colours are chosen by the callers.
Colour Body() {
    return Hex_Colour(0x06202C);
}

// The common edge of this sheet. Callers vary only the reach of the glow and the overall alpha, so
// line weight stays the same from unit to unit.
Neon_Style Thin(double glow = 5, double alpha = 1.0) {
    Neon_Style style;
    style.core_width = 1.2;
    style.glow_width = glow;
    style.layers = 4;
    style.glow_alpha = 0.2;
    style.alpha = alpha;
    return style;
}

// A closed shape: dark body, then a neon edge.
void Body_Shape(cairo_t* cr, const std::vector<Point>& points, Colour edge, const Neon_Style& style,
                double body_alpha = 0.92) {
    // One path serves both the fill and the stroke, in that order, so the edge lies over the body;
    // it is cleared at the end so the next shape does not inherit it.
    Path_Polygon(cr, points);
    Solid_Fill(cr, Body(), body_alpha);
    Neon_Stroke(cr, edge, style);
    cairo_new_path(cr);
}

// The round counterpart of Body_Shape, with the same fill alpha as that function's default.
void Body_Circle(cairo_t* cr, Point c, double r, Colour edge, const Neon_Style& style) {
    Path_Circle(cr, c, r);
    Solid_Fill(cr, Body(), 0.92);
    Neon_Stroke(cr, edge, style);
    cairo_new_path(cr);
}

// ---- base and generator ----

Hull Base_Hull() {
    // Built around (0, 0); Draw_Hull moves it to the middle of the canvas. The outline is complete
    // as given, unlike the ships' half hulls, so it does not go through Mirrored_Hull.
    Hull hull;
    hull.outline = Regular_Polygon({0, 0}, 96, 6);
    hull.plates = {Regular_Polygon({0, 0}, 64, 6)};
    for (int i = 0; i < 6; ++i) {
        const double a = i * k_Pi / 3;
        // Six spokes, 60 degrees apart, bridging the gap between the inner plate at 64 and the
        // outline at 96.
        hull.details.push_back({Polar({0, 0}, 66, a), Polar({0, 0}, 88, a)});
    }
    hull.sockets = {{0, 0}};
    hull.socket_radius = 30;
    hull.lights = Regular_Polygon({0, 0}, 86, 6, k_Pi / 6);
    hull.panel_cell = 9;
    return hull;
}

void Draw_Base(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Draw_Hull(cr, c, Base_Hull(), Player_Style(), 0, {}, "player_base_sprite");
    // The inner armour ring, broken into six segments so the slow turn shows.
    Neon_Style ring = Thin(5, 0.9);
    for (int i = 0; i < 6; ++i) {
        // A sixth of a turn is about 1.05 radians; the arc takes 0.7 of it and starts at 0.18,
        // which leaves a gap of about 0.35 between segments.
        const double start = i * k_Pi / 3 + 0.18;
        // cairo_arc draws a line from the current point to its start if there is one, so the path
        // must be empty first.
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, 48, start, start + 0.7);
        Neon_Stroke(cr, White(), ring);
        cairo_new_path(cr);
    }
    Neon_Style outer = Thin(6, 0.8);
    Path_Polygon(cr, Regular_Polygon(c, 104, 6));
    // Cairo copies the dash lengths, so the temporary vector only has to live through this call:
    // 14 px drawn, 10 px skipped.
    cairo_set_dash(cr, std::vector<double>{14, 10}.data(), 2, 0);
    Neon_Stroke(cr, Cyan(), outer);
    // Dashing stays set on the context until changed; without this reset whatever is stroked next
    // would be broken too.
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_new_path(cr);
}

// Painted from the outside in: glow, body, vanes, ticks, then the hub, whose glows cover the inner
// ends of the vanes.
void Draw_Generator(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Radial_Glow(cr, c, 46, Cyan(), 0.35);
    Body_Circle(cr, c, 34, Cyan(), Thin(7));
    // Three curved vanes: they show the spin.
    for (int i = 0; i < 3; ++i) {
        std::vector<Point> vane;
        for (int k = 0; k <= 8; ++k) {
            // Nine points run from radius 12 to 31 while turning 1.1 radians, which bends the
            // vane: halfway, at k 4, the point is at radius 21.5 and 0.55 radians on.
            const double t = k / 8.0;
            vane.push_back(Polar(c, 12 + 19 * t, i * 2 * k_Pi / 3 + t * 1.1));
        }
        Path_Polygon(cr, vane, false);
        Neon_Stroke(cr, White(), Thin(4, 0.9));
        cairo_new_path(cr);
    }
    for (int i = 0; i < 12; ++i) {
        const double a = i * k_Pi / 6;
        // Short marks from 28 to 31, just inside the body's edge at 34.
        Path_Polygon(cr, {Polar(c, 28, a), Polar(c, 31, a)}, false);
        Line_Stroke(cr, Cyan(), 1.4, 0.8);
        cairo_new_path(cr);
    }
    Radial_Glow(cr, c, 20, Whiten(Cyan(), 0.3), 0.9);
    Ring(cr, c, 10, White(), Thin(4));
    Radial_Glow(cr, c, 7, Hex_Colour(0xFFFFFF), 1.0, 0.4);
}

// ---- turret platforms and guns ----

void Draw_Platform(cairo_t* cr, double w, double h, bool powered) {
    // Both platform sprites come from here, so the pad has the same shape and size in either
    // state; powered changes only the colours, the glow and the extra ring.
    const Point c{w / 2, h / 2};
    const Colour edge = powered ? Whiten(Cyan(), 0.6) : Cyan();
    if (powered) Radial_Glow(cr, c, 36, Cyan(), 0.5);
    const std::vector<Point> hex = Regular_Polygon(c, 30, 6, k_Pi / 6);
    Path_Polygon(cr, hex);
    Solid_Fill(cr, Body(), 0.92);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    Hex_Panel(cr, {c.x - 32, c.y - 32}, 6, 64, 64, Cyan(), 0.5, 0.14);
    cairo_restore(cr);
    Neon_Style style = Thin(powered ? 10 : 6);
    style.glow_alpha = powered ? 0.3 : 0.2;
    Neon_Stroke(cr, edge, style);
    cairo_new_path(cr);
    for (const Point p : Regular_Polygon(c, 24, 6, k_Pi / 6)) {
        Radial_Glow(cr, p, 3, powered ? Hex_Colour(0xFFFFFF) : White(), 0.9);
    }
    Ring(cr, c, 17, powered ? Hex_Colour(0xFFFFFF) : White(), Thin(4, 0.8));
    if (powered) {
        // The superweapon's charge: a bright ring of segments round the pad.
        Neon_Style charge = Thin(6);
        charge.whiten = 0.8;
        for (int i = 0; i < 6; ++i) {
            // The same broken ring as on the base, with arcs of 0.75 out of about 1.05 radians.
            // Its radius of 32 puts it just outside the pad's corners at 30.
            const double start = i * k_Pi / 3 + 0.15;
            cairo_new_path(cr);
            cairo_arc(cr, c.x, c.y, 32, start, start + 0.75);
            Neon_Stroke(cr, Whiten(Cyan(), 0.4), charge);
            cairo_new_path(cr);
        }
        Radial_Glow(cr, c, 14, Whiten(Cyan(), 0.6), 0.8);
    }
}

// The round head every gun turns on; the barrels go forward (+y) from the pivot at c.
void Draw_Housing(cairo_t* cr, Point c, double radius) {
    // Callers draw this after their barrels, so that it covers where they start. Sizes follow
    // radius, except for the fixed centre light and the glow's margin of 8.
    Radial_Glow(cr, c, radius + 8, Cyan(), 0.25);
    Body_Circle(cr, c, radius, Cyan(), Thin(7));
    Path_Polygon(cr, Regular_Polygon(c, radius * 0.55, 6));
    Solid_Fill(cr, Mix(Body(), Cyan(), 0.25), 0.9);
    Line_Stroke(cr, White(), 1.0, 0.75);
    cairo_new_path(cr);
    // A small light behind the pivot, on the side away from the barrels, which helps to show where
    // the gun points.
    Radial_Glow(cr, {c.x, c.y - radius * 0.62}, 3.5, Whiten(Cyan(), 0.5), 0.9);
    Radial_Glow(cr, c, 3, Hex_Colour(0xFFFFFF), 0.9);
}

void Draw_Barrel(cairo_t* cr, Point c, double x, double width, double from, double to, Colour edge) {
    // x shifts the barrel sideways from the pivot, while from and to are distances forward. For
    // Draw_Gun (0, 6, 10, 38) on an 80 px canvas, the barrel covers x 37 to 43 and y 50 to 78.
    const std::vector<Point> barrel{{c.x + x - width / 2, c.y + from},
                                    {c.x + x + width / 2, c.y + from},
                                    {c.x + x + width / 2, c.y + to},
                                    {c.x + x - width / 2, c.y + to}};
    Body_Shape(cr, barrel, edge, Thin(4));
    // The muzzle glow, scaled with the width so that a thin barrel gets a small one.
    Radial_Glow(cr, {c.x + x, c.y + to}, width * 0.9, Whiten(Cyan(), 0.6), 0.8);
}

void Draw_Gun(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    // The barrel starts at 10 but the head has radius 15, so its first 5 px vanish under the
    // housing. The order matters: drawn the other way round, the barrel would lie across the head.
    Draw_Barrel(cr, c, 0, 6, 10, 38, White());
    Draw_Housing(cr, c, 15);
}

void Draw_Double_Gun(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    // Centres at -5 and 5 with a width of 4.5 leave 5.5 px between the barrels.
    Draw_Barrel(cr, c, -5, 4.5, 10, 38, White());
    Draw_Barrel(cr, c, 5, 4.5, 10, 38, White());
    Draw_Housing(cr, c, 15);
}

void Draw_Gauss_Gun(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    // Two thin rails with their inner edges 3 px from the middle, which leaves a channel for the
    // beam.
    for (const double x : {-4.5, 4.5}) Draw_Barrel(cr, c, x, 3, 6, 39, White());
    Beam(cr, {c.x, c.y + 8}, {c.x, c.y + 38}, 5, Cyan(), 0.9, 3, 3);
    for (int i = 0; i < 3; ++i) {
        // Three coils at 16, 24 and 32 ahead of the pivot. They are 16 wide, so they reach past
        // both rails, and being drawn later they lie over the beam.
        const double y = c.y + 16 + i * 8;
        Path_Rounded_Rect(cr, c.x - 8, y - 1.8, 16, 3.6, 1.8);
        Solid_Fill(cr, Body(), 0.95);
        Neon_Stroke(cr, Cyan(), Thin(3));
        cairo_new_path(cr);
    }
    Draw_Housing(cr, c, 14);
}

void Draw_Missile_Launcher(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    for (const double side : {-1.0, 1.0}) {
        // Each tube is 12 wide around 13, so its inner edge is 7 from the pivot, and the housing
        // of radius 11, drawn last, overlaps both and ties them together.
        const double x = side * 13;
        Path_Rounded_Rect(cr, c.x + x - 6, c.y - 8, 12, 34, 3);
        Solid_Fill(cr, Body(), 0.95);
        Neon_Stroke(cr, Cyan(), Thin(5));
        cairo_new_path(cr);
        // Two missile openings, one behind the other, in the front part of each tube.
        for (const double dy : {14.0, 21.0}) {
            Ring(cr, {c.x + x, c.y + dy}, 2.6, White(), Thin(3, 0.9));
        }
    }
    Draw_Housing(cr, c, 11);
}

// Drawn over the plain gun: a focusing crystal on the barrel.
void Draw_Beam_Emitter(cairo_t* cr, double w, double h) {
    // There is no housing or barrel here. The crystal spans 18 to 36 ahead of the pivot, within
    // the plain gun's barrel of 10 to 38, so a change to Draw_Gun has to be matched here.
    const Point c{w / 2, h / 2};
    Radial_Glow(cr, {c.x, c.y + 27}, 12, Cyan(), 0.6);
    const std::vector<Point> crystal{
        {c.x, c.y + 18}, {c.x + 5, c.y + 27}, {c.x, c.y + 36}, {c.x - 5, c.y + 27}};
    Path_Polygon(cr, crystal);
    Solid_Fill(cr, Whiten(Cyan(), 0.4), 0.8);
    Neon_Stroke(cr, White(), Thin(5));
    cairo_new_path(cr);
    // Collars behind the crystal and across its front part, both wider than the 6 px barrel.
    for (const double y : {14.0, 31.0}) {
        Path_Rounded_Rect(cr, c.x - 7, c.y + y - 1.5, 14, 3, 1.5);
        Neon_Stroke(cr, Cyan(), Thin(3));
        cairo_new_path(cr);
    }
}

void Draw_Plasma_Barrel(cairo_t* cr, Point c, double x, double width) {
    const Colour lilac = Hex_Colour(0xD6B8FF);
    Draw_Barrel(cr, c, x, width, 8, 34, White());
    // The charge is two ovals at the same point, a wide violet one and a narrow lilac one over it,
    // so it looks hottest in the middle.
    Oval_Glow(cr, {c.x + x, c.y + 20}, width * 0.55, 8, Hex_Colour(0xB46CFF), 0.9);
    Oval_Glow(cr, {c.x + x, c.y + 20}, width * 0.25, 4, lilac, 1.0);
    // Lies over the bluish muzzle glow that Draw_Barrel has just put at the same spot, at 34, and
    // tints it.
    Radial_Glow(cr, {c.x + x, c.y + 34}, width * 0.9, lilac, 0.8);
}

void Draw_Plasma_Gun(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Draw_Plasma_Barrel(cr, c, 0, 11);
    Draw_Housing(cr, c, 16);
}

void Draw_Double_Plasma_Gun(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    // Each barrel is narrower than the single gun's 11, so that the pair fits: centres at 7 and a
    // width of 8 leave 6 px between them.
    Draw_Plasma_Barrel(cr, c, -7, 8);
    Draw_Plasma_Barrel(cr, c, 7, 8);
    Draw_Housing(cr, c, 17);
}

void Draw_Jammer(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Draw_Barrel(cr, c, 0, 3.5, 8, 33, White());
    // A dish open to the front, and the waves it sends.
    cairo_new_path(cr);
    // Y grows downwards on the canvas and angles grow from +x towards +y, so an arc between 0 and
    // pi lies on the forward side. The 0.35 trims both ends.
    cairo_arc(cr, c.x, c.y + 4, 18, 0.35, k_Pi - 0.35);
    Neon_Stroke(cr, Cyan(), Thin(6));
    cairo_new_path(cr);
    for (int i = 0; i < 2; ++i) {
        cairo_new_path(cr);
        // Quarter-turn arcs ahead of the dish: radius 5 at alpha 0.8, then radius 10 at 0.55, so
        // the wave fades as it spreads.
        cairo_arc(cr, c.x, c.y + 28, 5 + i * 5, k_Pi * 0.25, k_Pi * 0.75);
        Neon_Stroke(cr, Whiten(Cyan(), 0.4), Thin(3, 0.8 - i * 0.25));
        cairo_new_path(cr);
    }
    Draw_Housing(cr, c, 13);
    Radial_Glow(cr, {c.x, c.y + 33}, 5, Hex_Colour(0xFFFFFF), 0.9);
}

void Draw_Extra_Gun(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Draw_Barrel(cr, c, -3.5, 3.5, 8, 35, Cyan());
    Draw_Barrel(cr, c, 3.5, 3.5, 8, 35, Cyan());
    // Has a head of its own in place of Draw_Housing, with the colours swapped: white body and
    // cyan barrels, which sets the extra turret apart from the normal ones.
    Body_Circle(cr, c, 13, White(), Thin(6));
    Ring(cr, c, 7, Cyan(), Thin(3));
    Radial_Glow(cr, c, 4, Hex_Colour(0xFFFFFF), 0.9);
}

void Draw_Extra_Platform(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Body_Circle(cr, c, 27, White(), Thin(6));
    for (int i = 0; i < 8; ++i) {
        // The added eighth of pi turns the marks by half a step, so none points straight ahead.
        const double a = i * k_Pi / 4 + k_Pi / 8;
        Path_Polygon(cr, {Polar(c, 20, a), Polar(c, 25, a)}, false);
        Line_Stroke(cr, Cyan(), 2.0, 0.9);
        cairo_new_path(cr);
    }
    Ring(cr, c, 16, Cyan(), Thin(4, 0.8));
}

// ---- small units ----

void Draw_Drone(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Hull hull;
    // Only the half with x at or above 0 is listed, from nose to tail; Mirrored_Hull completes it.
    // The first and last points lie on the axis, so that the halves meet.
    hull.outline = {{0, 15}, {5, 3}, {13, -8}, {5, -6}, {0, -11}};
    hull.engines = {{3.5, -7}};
    hull.engine_radius = 1.8;
    hull.cores = {{0, 3}};
    hull.core_radius = 2.5;
    hull.panel_cell = 4;
    Side_Style style = Player_Style();
    // A thinner outline with less glow than the style's own, because the whole drone fits in 40
    // px.
    style.outline.core_width = 1.2;
    style.outline.glow_width = 5;
    Draw_Hull(cr, c, Mirrored_Hull(hull), style, 0, {}, "base_drone_sprite");
}

void Draw_Mine(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Radial_Glow(cr, c, 19, Cyan(), 0.3);
    for (int i = 0; i < 8; ++i) {
        const double a = i * k_Pi / 4;
        // A spike with its tip at 16 and its base at 9. The body of radius 9.5, drawn afterwards,
        // hides the base so the spikes seem to grow out of it.
        Path_Polygon(cr, {Polar(c, 9, a - 0.25), Polar(c, 16, a), Polar(c, 9, a + 0.25)});
        Solid_Fill(cr, Body(), 0.9);
        Neon_Stroke(cr, Cyan(), Thin(3));
        cairo_new_path(cr);
    }
    Body_Circle(cr, c, 9.5, Cyan(), Thin(5));
    Radial_Glow(cr, c, 6, Whiten(Cyan(), 0.5), 1.0, 0.3);
}

void Draw_Magnet_Mine(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Radial_Glow(cr, c, 19, Cyan(), 0.3);
    Body_Circle(cr, c, 12, White(), Thin(5));
    // Two horseshoe poles.
    for (const double a : {0.0, k_Pi}) {
        cairo_new_path(cr);
        // The arcs run from 0.5 to pi - 0.5 and the same again half a turn on, leaving a gap of
        // one radian on the left and on the right. At radius 16 they stand clear of the body at
        // 12.
        cairo_arc(cr, c.x, c.y, 16, a + 0.5, a + k_Pi - 0.5);
        Neon_Stroke(cr, Cyan(), Thin(5));
        cairo_new_path(cr);
    }
    Ring(cr, c, 6, Cyan(), Thin(3));
    Radial_Glow(cr, c, 4, Hex_Colour(0xFFFFFF), 1.0, 0.3);
}

void Draw_Ship_Turret(cairo_t* cr, double w, double h, Colour edge, Colour detail, double barrel) {
    // The head follows the canvas width (about 7.3 on 28 px), but barrel is in pixels from the
    // centre: 13 there ends at y 27, one short of the canvas edge.
    const Point c{w / 2, h / 2};
    const std::vector<Point> gun{
        {c.x - 1.6, c.y + 2}, {c.x + 1.6, c.y + 2}, {c.x + 1.6, c.y + barrel}, {c.x - 1.6, c.y + barrel}};
    Body_Shape(cr, gun, detail, Thin(3));
    Body_Circle(cr, c, w * 0.26, edge, Thin(4));
    Radial_Glow(cr, c, 2.5, Whiten(edge, 0.6), 1.0);
}

// ---- friendly ships ----

struct Ship_Kind {
    // The start of the sprite names; Add_Ship appends a suffix for each damage stage.
    const char* name;
    int canvas;
    Hull hull;
    // Needs at least two entries, because Add_Ship copies the first one for stage 1 and the first
    // two for stage 2 without checking the size.
    std::vector<Damage_Mark> marks;  // one per damage stage, in order
};

Hull Destroyer_Hull() {
    Hull hull;
    // The right half, nose first, with +y forward. It runs from 42 down to -36, which leaves room
    // for the glow on the 96 px canvas. The sockets and engines below are also written out as
    // mount positions by Add_Ship, so moving one changes that note too.
    hull.outline = {{0, 42},   {4, 36},   {6, 20},   {10, 10}, {22, -2},
                    {24, -10}, {16, -14}, {12, -30}, {6, -36}, {0, -34}};
    hull.plates = {{{0, 24}, {4, 14}, {4, -2}, {0, -6}}};
    hull.details = {{{10, 8}, {18, -6}}, {{0, 34}, {0, 30}}};
    hull.sockets = {{0, 8}};
    hull.socket_radius = 6;
    hull.engines = {{6, -33}};
    hull.engine_radius = 3;
    hull.cores = {{0, 28}};
    hull.core_radius = 2.5;
    hull.lights = {{21, -7}};
    hull.panel_cell = 5;
    return Mirrored_Hull(hull);
}

Hull Friendly_Cruiser_Hull() {
    Hull hull;
    // Same rules as for the destroyer: half an outline that starts and ends on the axis. It spans
    // 58 to -56 on a 128 px canvas.
    hull.outline = {{0, 58},  {5, 52},   {8, 36},   {12, 24},  {16, 22},  {18, 8},
                    {30, -6}, {32, -22}, {22, -28}, {18, -44}, {10, -56}, {0, -52}};
    hull.plates = {{{0, 40}, {5, 32}, {5, 20}, {0, 16}}, {{18, 2}, {26, -6}, {26, -18}, {18, -16}}};
    hull.details = {{{0, 48}, {0, 44}}, {{12, 20}, {12, -38}}, {{22, -28}, {12, -38}}};
    hull.sockets = {{0, 2}, {0, -30}};
    hull.socket_radius = 7;
    hull.engines = {{8, -55}, {17, -49}};
    hull.engine_radius = 3;
    hull.cores = {{0, 48}};
    hull.core_radius = 3;
    hull.lights = {{31, -14}};
    hull.panel_cell = 6;
    return Mirrored_Hull(hull);
}

Hull Friendly_Battleship_Hull() {
    Hull hull;
    // Spans 66 to -64 on a 144 px canvas and 44 to either side. The second socket lies off the
    // axis, so it belongs to the mirrored half as well.
    hull.outline = {{0, 66},   {6, 60},   {10, 44},  {14, 40},  {16, 26},  {32, 14}, {42, -8},
                    {44, -28}, {34, -34}, {26, -48}, {24, -60}, {12, -64}, {0, -60}};
    hull.plates = {{{0, 52}, {6, 44}, {6, 40}, {0, 38}}, {{22, 10}, {34, -2}, {36, -24}, {24, -20}}};
    hull.details = {{{16, 22}, {16, -44}}, {{34, -34}, {16, -44}}, {{0, 60}, {0, 56}}};
    hull.sockets = {{0, 30}, {22, -10}};
    hull.socket_radius = 8;
    hull.engines = {{8, -62}, {20, -56}};
    hull.engine_radius = 3.5;
    hull.cores = {{0, 8}};
    hull.core_radius = 4;
    hull.lights = {{43, -22}};
    hull.panel_cell = 7;
    return Mirrored_Hull(hull);
}

// ---- walls ----

void Draw_Wall(cairo_t* cr, double w, double h, bool kind_b, int stage) {
    // Both kinds list their full outline, so neither goes through Mirrored_Hull. Kind and stage
    // choose the shape, the marks and the seed.
    const Point c{w / 2, h / 2};
    Hull hull;
    if (!kind_b) {
        // An armour block with bevelled corners.
        hull.outline = {{-22, -30}, {22, -30}, {30, -22}, {30, 22},
                        {22, 30},   {-22, 30}, {-30, 22}, {-30, -22}};
        hull.plates = {{{-16, -16}, {16, -16}, {16, 16}, {-16, 16}}};
        hull.details = {{{-30, 0}, {-16, 0}}, {{16, 0}, {30, 0}}, {{0, -30}, {0, -16}}, {{0, 16}, {0, 30}}};
        hull.cores = {{0, 0}};
        hull.core_radius = 4;
    } else {
        // A barrier of two pylons and energy bars between them.
        hull.outline = {{-30, -30}, {-14, -30}, {-14, -20}, {14, -20}, {14, -30}, {30, -30},
                        {30, 30},   {14, 30},   {14, 20},   {-14, 20}, {-14, 30}, {-30, 30}};
        hull.plates = {{{-26, -26}, {-18, -26}, {-18, 26}, {-26, 26}},
                       {{18, -26}, {26, -26}, {26, 26}, {18, 26}}};
        hull.lights = {{-22, -18}, {-22, 0}, {-22, 18}, {22, -18}, {22, 0}, {22, 18}};
    }
    hull.panel_cell = 6;
    std::vector<Damage_Mark> marks;
    // The stage explosions of the wall: A at (+29, +29) then (-29, -29), B mirrored.
    const double sx = kind_b ? -1 : 1;
    // Marks add up: stage 2 keeps the mark of stage 1 and gets a second one opposite. For kind B
    // they sit at (-20, 20) and (20, -20).
    if (stage >= 1) marks.push_back({{sx * 20, 20}, 13});
    if (stage >= 2) marks.push_back({{-sx * 20, -20}, 13});
    const std::string seed = kind_b ? "wall_b_sprite" : "wall_a_sprite";
    // The stage number is part of the seed, so the stages do not share one.
    Draw_Hull(cr, c, hull, Player_Style(), stage, marks, seed + std::to_string(stage));
    if (kind_b) {
        // Drawn after the hull, at heights -10, 0 and 10. The ends at 18 reach 4 px into the
        // pylons, whose inner edges are at 14, so no gap shows. Any damage dims them from 0.9 to
        // 0.6.
        for (int i = -1; i <= 1; ++i) {
            Beam(cr, {c.x - 18, c.y + i * 10.0}, {c.x + 18, c.y + i * 10.0}, 6, Cyan(),
                 stage == 0 ? 0.9 : 0.6, 2, 2);
        }
    }
}

// ---- asteroids ----

void Draw_Asteroid(cairo_t* cr, double w, double h, const std::string& name) {
    const Point c{w / 2, h / 2};
    // The rock's shape and markings come from this one stream, seeded with the sprite name. Values
    // are taken in sequence, so adding, removing or moving a draw changes what comes after it, for
    // all the asteroids.
    Random_Stream random(name);
    const int corners = random.Int(8, 14);
    const double radius = random.Uniform(30, 41);
    // Some rocks are long, some lumpy; each one its own.
    const double stretch = random.Uniform(0.72, 1.0);
    const double tilt = random.Uniform(0, k_Pi);
    const double lumps = random.Uniform(0.1, 0.3);
    std::vector<Point> rock;
    for (int i = 0; i < corners; ++i) {
        // Corners are evenly spaced and then nudged. Even with 14 of them the step is about 0.45
        // radians, and two neighbours can close in by at most 0.36, so they cannot swap places and
        // fold the outline.
        const double a = 2 * k_Pi * i / corners + random.Uniform(-0.18, 0.18);
        // Lumps only cut inwards, so no corner lies further out than radius. That is at most 41,
        // which leaves 7 px for the glow on a 96 px canvas.
        const double r = radius * (1.0 - lumps * random.Uniform(0, 1));
        const Point p = Polar({0, 0}, r, a);
        // Stretched along the tilt.
        const double along = p.x * std::cos(tilt) + p.y * std::sin(tilt);
        const double across = -p.x * std::sin(tilt) + p.y * std::cos(tilt);
        const double ax = along, ay = across * stretch;
        rock.push_back({c.x + ax * std::cos(tilt) - ay * std::sin(tilt),
                        c.y + ax * std::sin(tilt) + ay * std::cos(tilt)});
    }
    const Colour stone = Hex_Colour(0xC8D6E2);
    Path_Polygon(cr, rock);
    // Runs from a lighter top left to a darker bottom right, which gives the rock its light side.
    Linear_Fill(cr, {c.x - radius, c.y - radius}, {c.x + radius, c.y + radius}, Hex_Colour(0x243240), 0.95,
                Hex_Colour(0x0A1016), 0.95);
    Neon_Style edge;
    edge.core_width = 1.4;
    edge.glow_width = 7;
    edge.layers = 4;
    edge.glow_alpha = 0.16;
    edge.whiten = 0.4;
    Neon_Stroke(cr, Mix(stone, Cyan(), 0.25), edge);
    cairo_save(cr);
    // Uses the rock outline that the fill and the stroke left in place. Craters and ridges may run
    // past the edge, and this cuts them off until the restore.
    cairo_clip(cr);
    // Craters: a dark bowl with a lit rim on the side away from the light.
    const int craters = random.Int(3, 6);
    for (int i = 0; i < craters; ++i) {
        // Centres stay within 0.6 of the radius, so most of a crater shows; the bowls are from 3.5
        // to 9 px in radius.
        const Point p = Polar(c, random.Uniform(0, radius * 0.6), random.Uniform(0, 2 * k_Pi));
        const double r = random.Uniform(3.5, 9);
        Path_Circle(cr, p, r);
        Solid_Fill(cr, Hex_Colour(0x05080C), 0.6);
        cairo_new_path(cr);
        // Covers the lower half of the bowl, trimmed by 0.2 at both ends.
        cairo_arc(cr, p.x, p.y, r, 0.2, k_Pi - 0.2);
        Line_Stroke(cr, stone, 1.0, 0.5);
        cairo_new_path(cr);
    }
    // A few ridges.
    for (int i = 0; i < 3; ++i) {
        const Point a = Polar(c, random.Uniform(radius * 0.2, radius * 0.8), random.Uniform(0, 2 * k_Pi));
        // The second end is 8 to 18 px from the first in a random direction, so it can fall
        // outside the rock; the clip takes care of that.
        const Point b = Polar(a, random.Uniform(8, 18), random.Uniform(0, 2 * k_Pi));
        Path_Polygon(cr, {a, b}, false);
        Line_Stroke(cr, stone, 0.8, 0.35);
        cairo_new_path(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
}

std::string Asteroid_Name(int i) {
    // The first rock carries no number: 1 gives asteroid_sprite, 2 gives asteroid_sprite2.
    return i == 1 ? "asteroid_sprite" : "asteroid_sprite" + std::to_string(i);
}

void Add_Ship(Atlas& atlas, const Ship_Kind& kind) {
    const std::string base = kind.name;
    // The index is the damage stage: intact, then the two damaged ones. The wall names in
    // Build_Player_Units_Sheet use the same three.
    const char* suffixes[3] = {"_sprite", "_ld_sprite", "_md_sprite"};
    for (int stage = 0; stage < 3; ++stage) {
        const std::string name = base + suffixes[stage];
        // Takes the first stage marks: none, one, then two, so earlier damage stays visible on the
        // later sprite.
        std::vector<Damage_Mark> marks(kind.marks.begin(), kind.marks.begin() + stage);
        // A local copy for the lambda to capture. The drawing runs later, when kind, a temporary
        // in the caller, is gone.
        const Hull hull = kind.hull;
        Atlas::Cell& cell =
            atlas.Add(name, kind.canvas, kind.canvas, Blend::Alpha,
                      [hull, marks, stage, name](cairo_t* cr, double w, double h) {
                          Draw_Hull(cr, {w / 2, h / 2}, hull, Player_Style(), stage, marks, name);
                      });
        // The mounts are the same at each stage, so they are noted once, on the intact sprite.
        if (stage == 0) {
            cell.comment = "Turret rings at mounts (a, b): " + Mount_List(hull.sockets) +
                           "\nEngines at mounts (a, b): " + Mount_List(hull.engines);
        }
    }
}

}  // namespace

// Registers each sprite with its canvas size, blend and drawing; the pixels are made later, when
// the book renders. Drawings must therefore capture what they need by value. The names are what
// World_Book and the scripts look sprites up by, so a rename has to be carried through to their
// users.
void Build_Player_Units_Sheet(Art_Book& book) {
    Atlas& atlas = book.New_Atlas(k_Sprites_Script, "player_units_texture", "player_units.png", 1024);
    const Blend alpha = Blend::Alpha;
    const Blend add = Blend::Additive;

    atlas.Add("player_base_sprite", 224, 224, alpha, Draw_Base);
    // Highlights are additive, so they brighten what lies beneath, and have a larger canvas than
    // their sprite (256 against 224 here) to give the glow room.
    atlas.Add("player_base_mouseover_sprite", 256, 256, add, [](cairo_t* cr, double w, double h) {
        Draw_Halo(cr, {w / 2, h / 2}, Regular_Polygon({0, 0}, 100, 6), Whiten(Cyan(), 0.3), 40);
    });
    atlas.Add("generator_sprite", 96, 96, alpha, Draw_Generator);
    atlas.Add("generator_mouseover_sprite", 128, 128, add, [](cairo_t* cr, double w, double h) {
        // A polygon of 24 corners stands in for a circle, a little wider than the generator's body
        // of 34.
        Draw_Halo(cr, {w / 2, h / 2}, Regular_Polygon({0, 0}, 38, 24), Whiten(Cyan(), 0.3), 24);
    });

    // The guns share an 80 px canvas and turn about its middle, so one can replace another, or the
    // beam emitter can lie over the plain gun, without a shift.
    atlas.Add("player_turret_sprite", 80, 80, alpha, Draw_Gun);
    atlas.Add("player_turret_double_sprite", 80, 80, alpha, Draw_Double_Gun);
    atlas.Add("player_turret_gauss_sprite", 80, 80, alpha, Draw_Gauss_Gun);
    atlas.Add("player_turret_missile_sprite", 80, 80, alpha, Draw_Missile_Launcher);
    atlas.Add("player_turret_beam_sprite", 80, 80, alpha, Draw_Beam_Emitter);
    atlas.Add("player_turret_plasma_sprite", 80, 80, alpha, Draw_Plasma_Gun);
    atlas.Add("player_turret_double_plasma_sprite", 80, 80, alpha, Draw_Double_Plasma_Gun);
    atlas.Add("player_turret_jammer_sprite", 80, 80, alpha, Draw_Jammer);
    atlas.Add("player_turret_platform_sprite", 72, 72, alpha,
              [](cairo_t* cr, double w, double h) { Draw_Platform(cr, w, h, false); });
    atlas.Add("player_turret_platform2_sprite", 72, 72, alpha,
              [](cairo_t* cr, double w, double h) { Draw_Platform(cr, w, h, true); });
    atlas.Add("player_turret_platform_mouseover_sprite", 96, 96, add, [](cairo_t* cr, double w, double h) {
        Draw_Halo(cr, {w / 2, h / 2}, Regular_Polygon({0, 0}, 32, 6, k_Pi / 6), Whiten(Cyan(), 0.3), 22);
    });
    atlas.Add("extra_turret_sprite", 80, 80, alpha, Draw_Extra_Gun);
    atlas.Add("extra_turret_platform_sprite", 72, 72, alpha, Draw_Extra_Platform);

    atlas.Add("base_drone_sprite", 40, 40, alpha, Draw_Drone);
    atlas.Add("mine_sprite", 40, 40, alpha, Draw_Mine);
    atlas.Add("magnet_mine_sprite", 40, 40, alpha, Draw_Magnet_Mine);
    atlas.Add("player_ship_turret_sprite", 28, 28, alpha,
              [](cairo_t* cr, double w, double h) { Draw_Ship_Turret(cr, w, h, Cyan(), White(), 13); });

    // Friendly ships: the stage marks sit where the code puts the stage explosions.
    Add_Ship(
        atlas,
        {"friendly_destroyer", 96, Destroyer_Hull(), {{Hull_Point(0, -10), 8}, {Hull_Point(27, 19), 9}}});
    // The order of the marks matters: the first shows from stage 1 on, the second only at stage 2.
    Add_Ship(atlas, {"friendly_cruiser",
                     128,
                     Friendly_Cruiser_Hull(),
                     {{Hull_Point(5, -3), 10}, {Hull_Point(50, -6), 11}}});
    Add_Ship(atlas, {"friendly_battleship",
                     144,
                     Friendly_Battleship_Hull(),
                     {{Hull_Point(32, 16), 12}, {Hull_Point(-49, -4), 12}}});

    const char* stages[3] = {"_sprite", "_ld_sprite", "_md_sprite"};
    for (int kind = 0; kind < 2; ++kind) {
        for (int stage = 0; stage < 3; ++stage) {
            const std::string name = std::string(kind == 0 ? "wall_a" : "wall_b") + stages[stage];
            // kind and stage are loop variables, so they are captured by value; a reference would
            // be dead by the time the wall is drawn.
            atlas.Add(name, 72, 72, alpha, [kind, stage](cairo_t* cr, double w, double h) {
                Draw_Wall(cr, w, h, kind == 1, stage);
            });
        }
    }
    for (int i = 1; i <= 20; ++i) {
        const std::string name = Asteroid_Name(i);
        // The name is passed on as the seed, so each rock gets its own shape, and renaming one
        // would reshape it.
        atlas.Add(name, 96, 96, alpha,
                  [name](cairo_t* cr, double w, double h) { Draw_Asteroid(cr, w, h, name); });
    }
}
