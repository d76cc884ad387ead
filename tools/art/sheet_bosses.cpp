// The five bosses with their three damaged looks each, and their turrets: violet hulls with hot
// orange ports. The burns of the damaged looks sit where the code sets off the stage explosions.

#include <cmath>
#include <string>
#include <vector>

#include "tools/art/draw.h"
#include "tools/art/sheets.h"
#include "tools/art/ship_art.h"

namespace {

// What Add_Boss needs to draw one boss. The name is the stem of the sprite, texture and image
// names, the hull is already mirrored, and stages must hold three entries, because they are read
// by index from 0 to 2.
struct Boss {
    std::string name;  // "boss1"
    // Side of the square cell. The hull is drawn about its middle, so half of this must exceed the
    // farthest outline coordinate and leave room for the glow: boss3 reaches 132 of 144.
    int canvas;
    Hull hull;
    std::vector<std::vector<Damage_Mark>> stages;  // what each of the three stages adds
};

// a and b go through Hull_Point, while outlines, plates and sockets are written directly as hull
// coordinates, so numbers cannot be carried from one to the other as they stand.
Damage_Mark Mark(double a, double b, double size) {
    return {Hull_Point(a, b), size};
}

// Boss_Karanwar: a crown with three spikes at the tail.
Boss Karanwar() {
    Hull hull;
    // Half a hull: the list starts and ends on the axis x = 0, and Mirrored_Hull supplies the
    // other side. The tail points (0, -96) and (88, -86), with the notch at (50, -50) between
    // them, thus become three spikes.
    hull.outline = {{0, 108}, {72, 40}, {96, -10}, {88, -86}, {50, -50}, {0, -96}};
    hull.plates = {{{0, 72}, {44, 28}, {54, -20}, {30, -36}, {0, -64}},
                   {{70, 18}, {82, -12}, {78, -60}, {58, -40}}};
    // The lines that start at a corner of the outline end at a corner of a plate, as (72, 40) to
    // (44, 28) does, so a corner that moves has to take its line along.
    hull.details = {{{72, 40}, {44, 28}}, {{50, -50}, {30, -36}}, {{0, 96}, {0, 78}}, {{96, -10}, {82, -12}}};
    hull.sockets = {{0, 46}, {56, -24}};
    hull.socket_radius = 12;
    hull.eyes = {{30, 10}};
    hull.eye_radius = 11;
    hull.engines = {{16, -80}, {80, -70}};
    hull.engine_radius = 4.5;
    hull.cores = {{0, 0}};
    hull.core_radius = 9;
    hull.lights = {{88, -30}, {60, 46}};
    hull.panel_cell = 10;
    // The burns are kept apart from the mirrored hull, so damage can sit on one side without a
    // twin on the other.
    return {
        "boss1", 256, Mirrored_Hull(hull), {{Mark(21, -28, 16)}, {Mark(-82, -12, 16)}, {Mark(56, 36, 15)}}};
}

// Boss_Krollmox: a long hull with two mandibles at the front.
Boss Krollmox() {
    Hull hull;
    // The axis point at y = 100 lies 48 px behind the tips at 148, so the mirrored halves leave a
    // gap that parts the two mandibles.
    hull.outline = {{0, 100},   {26, 148},  {52, 132},  {62, 70}, {108, 28},
                    {116, -40}, {76, -112}, {30, -100}, {0, -132}};
    hull.plates = {{{0, 80}, {36, 58}, {46, -10}, {26, -80}, {0, -100}},
                   {{70, 18}, {100, -14}, {98, -44}, {68, -74}}};
    hull.details = {
        {{26, 142}, {40, 104}}, {{62, 70}, {36, 58}}, {{76, -112}, {56, -80}}, {{108, 28}, {80, 12}}};
    hull.sockets = {{40, 40}, {50, -60}};
    hull.socket_radius = 13;
    hull.eyes = {{24, 104}};
    hull.eye_radius = 9;
    hull.engines = {{20, -108}, {70, -100}};
    hull.engine_radius = 5.5;
    hull.cores = {{0, 10}};
    hull.core_radius = 11;
    hull.lights = {{112, -10}, {50, 128}};
    hull.panel_cell = 11;
    return {"boss2",
            320,
            Mirrored_Hull(hull),
            {{Mark(-47, -12, 16), Mark(28, -12, 12)},
             {Mark(91, 54, 16)},
             {Mark(91, -45, 15), Mark(-133, 0, 13)}}};
}

// Boss_Faidarin: a manta with wide swept wings.
Boss Faidarin() {
    Hull hull;
    // The wing tips at x = 132 make the hull 264 px wide against 244 long, so both the wings and
    // the nose, also at 132, limit how small the canvas can be.
    hull.outline = {{0, 132}, {34, 80}, {132, -4}, {120, -40}, {56, -52}, {30, -112}, {0, -96}};
    hull.plates = {{{0, 100}, {22, 60}, {30, -10}, {18, -70}, {0, -80}},
                   {{48, 40}, {110, -6}, {100, -30}, {56, -30}}};
    hull.details = {
        {{34, 80}, {22, 60}}, {{120, -40}, {100, -30}}, {{30, -112}, {20, -76}}, {{0, 122}, {0, 106}}};
    hull.sockets = {{44, 6}, {84, -24}};
    hull.socket_radius = 12;
    hull.eyes = {{16, 76}};
    hull.eye_radius = 8;
    hull.engines = {{18, -96}, {40, -84}};
    hull.engine_radius = 5.5;
    hull.cores = {{0, 20}};
    hull.core_radius = 10;
    hull.lights = {{122, -20}, {70, 34}};
    hull.panel_cell = 10;
    return {"boss3",
            288,
            Mirrored_Hull(hull),
            {{Mark(65, -20, 15)}, {Mark(-40, 0, 15), Mark(111, 46, 12)}, {Mark(-114, -11, 15)}}};
}

// Boss_Karanwar2: a heavy fortress with broad rear wings.
Boss Karanwar2() {
    Hull hull;
    // The wing's outer edge runs straight along x = 108 from y = -30 to -100, and the second plate
    // stays 8 px inside it, at x = 100.
    hull.outline = {{0, 108}, {54, 80}, {84, 10}, {108, -30}, {108, -100}, {64, -80}, {40, -104}, {0, -88}};
    hull.plates = {{{0, 80}, {40, 56}, {56, 0}, {36, -56}, {0, -66}},
                   {{84, -36}, {100, -48}, {100, -90}, {72, -76}}};
    hull.details = {
        {{54, 80}, {40, 56}}, {{108, -30}, {84, -36}}, {{40, -104}, {36, -56}}, {{0, 100}, {0, 84}}};
    hull.sockets = {{40, -10}, {66, -66}};
    hull.socket_radius = 12;
    hull.eyes = {{30, 46}};
    hull.eye_radius = 10;
    hull.engines = {{18, -86}, {92, -90}};
    hull.engine_radius = 5;
    hull.cores = {{0, 6}};
    hull.core_radius = 10;
    hull.lights = {{100, -60}, {80, 20}};
    hull.panel_cell = 10;
    return {"boss4",
            256,
            Mirrored_Hull(hull),
            {{Mark(-44, 7, 16)}, {Mark(86, 25, 14), Mark(88, 64, 12)}, {Mark(94, -85, 15)}}};
}

// Boss_Krollmox2, the last: a dreadnought with mandibles and wings.
Boss Krollmox2() {
    Hull hull;
    // The mandible tips at y = 210 leave 14 px to the edge of the 448 canvas.
    hull.outline = {{0, 150},    {40, 210},   {76, 176},  {96, 100},  {190, 20}, {206, -60},
                    {150, -130}, {104, -124}, {86, -200}, {40, -176}, {0, -196}};
    hull.plates = {{{0, 130}, {50, 96}, {70, 10}, {50, -120}, {0, -150}},
                   {{110, 40}, {178, -20}, {180, -60}, {140, -100}, {106, -70}}};
    hull.details = {{{40, 200}, {60, 150}},   {{96, 100}, {50, 96}}, {{206, -60}, {180, -60}},
                    {{86, -200}, {70, -140}}, {{0, 196}, {0, 176}},  {{70, 10}, {110, 40}}};
    hull.sockets = {{70, 40}, {110, -80}};
    hull.socket_radius = 16;
    hull.eyes = {{30, 160}, {70, 116}};
    hull.eye_radius = 10;
    hull.engines = {{22, -178}, {70, -168}, {130, -118}};
    hull.engine_radius = 7;
    hull.cores = {{0, 0}};
    hull.core_radius = 18;
    hull.lights = {{196, -50}, {90, 150}, {170, 14}};
    hull.panel_cell = 13;
    return {"boss5",
            448,
            Mirrored_Hull(hull),
            {{Mark(-27, 7, 20)},
             {Mark(66, 32, 18), Mark(150, -57, 16)},
             {Mark(190, 56, 18), Mark(-170, -20, 16)}}};
}

void Add_Boss(Atlas& atlas, const Boss& boss) {
    const char* suffixes[4] = {"_sprite", "_ld_sprite", "_md_sprite", "_cd_sprite"};
    for (int stage = 0; stage <= 3; ++stage) {
        const std::string name = boss.name + suffixes[stage];
        std::vector<Damage_Mark> marks;
        // Burns add up: a stage repeats the marks of the stages before it. For boss2 the counts
        // run 0, 2, 3 and 5.
        for (int s = 0; s < stage; ++s)
            marks.insert(marks.end(), boss.stages[s].begin(), boss.stages[s].end());
        // The callback captures its own copies of the hull, marks and name, so it does not depend
        // on boss, which lives in a local array of Build_Bosses_Sheet.
        const Hull hull = boss.hull;
        Atlas::Cell& cell =
            atlas.Add(name, boss.canvas, boss.canvas, Blend::Alpha,
                      [hull, marks, stage, name](cairo_t* cr, double w, double h) {
                          Draw_Hull(cr, {w / 2, h / 2}, hull, Boss_Style(), stage, marks, name);
                      });
        // The four looks share one hull, so the mounts are noted once, at the undamaged one. The
        // lists are taken from the hull after mirroring.
        if (stage == 0) {
            cell.comment = "Turret rings at mounts (a, b): " + Mount_List(hull.sockets) +
                           "\nEngines at mounts (a, b): " + Mount_List(hull.engines);
        }
    }
}

Neon_Style Thin(double glow) {
    Neon_Style style;
    style.core_width = 1.3;
    style.glow_width = glow;
    style.layers = 4;
    style.glow_alpha = 0.22;
    return style;
}

void Shape(cairo_t* cr, const std::vector<Point>& points, const Side_Style& style, Colour edge, double glow) {
    Path_Polygon(cr, points);
    Solid_Fill(cr, style.fill, 0.94);
    Neon_Stroke(cr, edge, Thin(glow));
    cairo_new_path(cr);
}

// x is the middle of the bar and c is already added, so the result goes straight to Shape. Bar(c,
// 0, 5, 4, 24) spans 2.5 px to either side and is 20 px long.
std::vector<Point> Bar(Point c, double x, double width, double from, double to) {
    return {{c.x + x - width / 2, c.y + from},
            {c.x + x + width / 2, c.y + from},
            {c.x + x + width / 2, c.y + to},
            {c.x + x - width / 2, c.y + to}};
}

// Boss turrets: a violet body with barrels of its own pattern; the muzzle glows orange.
void Draw_Boss_Turret(cairo_t* cr, double w, double h, int kind) {
    const Point c{w / 2, h / 2};
    const Side_Style style = Boss_Style();
    const Colour hot = style.hot;
    // Barrels come first and the body covers their roots: they begin at y = 4, and even the
    // triangle of radius 11 covers 5.5 px around the centre. The cell's half size is 28, which a
    // muzzle glow of radius 4 at y = 24 just reaches.
    switch (kind) {
        case 0:  // Karanwar: one long barrel (the muzzle 22 px ahead)
            Shape(cr, Bar(c, 0, 5, 4, 24), style, style.detail, 4);
            Radial_Glow(cr, {c.x, c.y + 24}, 4, hot, 0.9);
            Shape(cr, Regular_Polygon(c, 11, 3, k_Pi), style, style.line, 6);
            break;
        case 1:  // Karanwar2: twin barrels
            for (const double x : {-4.0, 4.0}) {
                Shape(cr, Bar(c, x, 4, 4, 22), style, style.detail, 4);
                Radial_Glow(cr, {c.x + x, c.y + 22}, 3.5, hot, 0.9);
            }
            Shape(cr, Regular_Polygon(c, 11, 4, k_Pi / 4), style, style.line, 6);
            break;
        case 2:  // Faidarin: a needle between two fins
            Shape(cr, {{c.x - 1.5, c.y + 4}, {c.x + 1.5, c.y + 4}, {c.x, c.y + 25}}, style, style.detail, 4);
            // side flips x to mirror the fin. The corners then run the other way round, which
            // makes no difference to the fill.
            for (const double side : {-1.0, 1.0}) {
                Shape(cr,
                      {{c.x + side * 5, c.y + 2}, {c.x + side * 10, c.y + 16}, {c.x + side * 12, c.y - 2}},
                      style, style.line, 3);
            }
            Radial_Glow(cr, {c.x, c.y + 24}, 4, hot, 0.9);
            Shape(cr, Regular_Polygon(c, 9, 6), style, style.line, 6);
            break;
        case 3:  // Krollmox: squat and heavy
            Shape(cr, Bar(c, 0, 8, 4, 20), style, style.detail, 4);
            Radial_Glow(cr, {c.x, c.y + 20}, 5, hot, 0.9);
            Shape(cr, Regular_Polygon(c, 13, 8, k_Pi / 8), style, style.line, 6);
            break;
        default:  // Krollmox2: three barrels
            for (const double x : {-5.5, 0.0, 5.5}) {
                // The middle barrel is 4 px longer. The glow below repeats the same choice, so a
                // new length must go into both or the glow leaves the muzzle.
                Shape(cr, Bar(c, x, 3.5, 4, x == 0 ? 24 : 20), style, style.detail, 4);
                Radial_Glow(cr, {c.x + x, c.y + (x == 0 ? 24 : 20)}, 3.5, hot, 0.9);
            }
            Shape(cr, Regular_Polygon(c, 13, 6, k_Pi / 6), style, style.line, 6);
            break;
    }
    // Shared by the five kinds and drawn last, so that the hot centre lies on top of the body.
    Ring(cr, c, 5, hot, Thin(4));
    Radial_Glow(cr, c, 4, Whiten(hot, 0.4), 1.0);
}

}  // namespace

void Build_Bosses_Sheet(Art_Book& book) {
    // One sheet per boss with its turret, two hull stages to a row: a level decodes only the boss
    // it brings, 2 to 4 MB instead of one 16 MB sheet of all five.
    const struct {
        Boss boss;
        const char* turret;
        int turret_kind;  // as Draw_Boss_Turret draws them
    } bosses[] = {
        {Karanwar(), "karanwar_turret_sprite", 0},   {Krollmox(), "krollmox_turret_sprite", 3},
        {Faidarin(), "faidarin_turret_sprite", 2},   {Karanwar2(), "karanwar2_turret_sprite", 1},
        {Krollmox2(), "krollmox2_turret_sprite", 4},
    };
    for (const auto& entry : bosses) {
        const Boss& boss = entry.boss;
        // Room for two hull cells with 2 px each and 2 px more: 518 for a canvas of 256, 902 for
        // 448. A smaller width would break the two-to-a-row layout.
        const int width = 2 * (boss.canvas + 2) + 2;
        Atlas& atlas = book.New_Atlas(k_Sprites_Script, boss.name + "_texture", boss.name + ".png", width);
        Add_Boss(atlas, boss);
        const int kind = entry.turret_kind;
        atlas.Add(entry.turret, 56, 56, Blend::Alpha,
                  [kind](cairo_t* cr, double w, double h) { Draw_Boss_Turret(cr, w, h, kind); });
    }
}
