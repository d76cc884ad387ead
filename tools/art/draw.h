#pragma once
// Drawing primitives of the art tool, on a cairo context in pixel units.
//
// The look: clean neon vector art on dark space. A shape is a dark, half-transparent fill under a thin
// bright outline; the outline glows because it is stroked several times with wider, fainter lines
// before the thin core goes on top. Glows are radial gradients with a soft, roughly gaussian falloff.
// Everything is deterministic: randomness comes from Random_Stream seeded by a name, never the clock.
//
// The path helpers replace the current path and leave it in place; the stroke and fill helpers draw
// the current path and keep it, so one path can be filled, then stroked. Call cairo_new_path when done.
// Colours are straight (not premultiplied) RGB in 0..1; alpha is passed separately.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine_toolkit/split_mix.h"

struct Colour {
    double r = 1, g = 1, b = 1;
};

// 0xRRGGBB.
Colour Hex_Colour(uint32_t rgb);
Colour Mix(Colour a, Colour b, double t);
// Towards white by t (0..1).
Colour Whiten(Colour c, double t);
Colour Scale(Colour c, double factor);

// One hue per side.
constexpr uint32_t k_Player_Cyan = 0x34D2F2;
constexpr uint32_t k_Player_White = 0xDCE8F4;
constexpr uint32_t k_Enemy_Red = 0xEC3C30;
constexpr uint32_t k_Enemy_Orange = 0xF08C28;
constexpr uint32_t k_Bonus_Green = 0x4CE676;
constexpr uint32_t k_Bonus_Gold = 0xF0CC4C;
constexpr uint32_t k_Boss_Violet = 0xAC62EE;
constexpr uint32_t k_Hot_Yellow = 0xFFE08A;
// The interface's pale rims and text, and the dark body of its panels.
constexpr uint32_t k_Interface_Pale = 0xE6FAFF;
constexpr uint32_t k_Interface_Body = 0x0A1626;

// The same as colours, for the sheets.
inline Colour Cyan() {
    return Hex_Colour(k_Player_Cyan);
}
inline Colour White() {
    return Hex_Colour(k_Player_White);
}
inline Colour Red() {
    return Hex_Colour(k_Enemy_Red);
}
inline Colour Orange() {
    return Hex_Colour(k_Enemy_Orange);
}
inline Colour Green() {
    return Hex_Colour(k_Bonus_Green);
}
inline Colour Gold() {
    return Hex_Colour(k_Bonus_Gold);
}
inline Colour Pale() {
    return Hex_Colour(k_Interface_Pale);
}

constexpr double k_Pi = 3.14159265358979323846;

struct Point {
    double x = 0, y = 0;
};

Point Add(Point a, Point b);
Point Lerp(Point a, Point b, double t);
// (r, angle) about centre; angle 0 points down the sprite's facing (+y) and grows clockwise on screen.
Point Polar(Point centre, double radius, double angle);

// Deterministic random numbers (SplitMix64, engine_toolkit/split_mix.h).
class Random_Stream {
public:
    explicit Random_Stream(uint64_t seed) : mix_(seed) {}
    // Seeded from a name, so every picture keeps its own sequence whatever is drawn before it.
    explicit Random_Stream(const std::string& name);
    uint64_t Next() { return mix_.Next(); }
    double Uniform(double low, double high);
    int Int(int low, int high);  // inclusive

private:
    Split_Mix mix_;
};

uint64_t Seed_From_Name(const std::string& name);

// ---- paths ----
void Path_Polygon(cairo_t* cr, const std::vector<Point>& points, bool closed = true);
void Path_Circle(cairo_t* cr, Point centre, double radius);
void Path_Rounded_Rect(cairo_t* cr, double x, double y, double w, double h, double radius);
// Points of a regular polygon; rotation 0 puts the first corner straight down (+y).
std::vector<Point> Regular_Polygon(Point centre, double radius, int sides, double rotation = 0);
// A closed outline symmetric about x = 0 from its right half, listed from the nose (largest y) to
// the tail; points on the axis are not doubled.
std::vector<Point> Mirror_Outline(const std::vector<Point>& right_half);
// The mirror image of an open line (x negated).
std::vector<Point> Mirror_Line(const std::vector<Point>& line);
std::vector<Point> Offset_Points(const std::vector<Point>& points, Point by);
std::vector<Point> Scale_Points(const std::vector<Point>& points, double sx, double sy);

// ---- strokes and fills of the current path ----
struct Neon_Style {
    double core_width = 1.6;   // the bright line
    double glow_width = 10.0;  // extra width of the widest glow layer
    int layers = 6;            // glow layers
    double glow_alpha = 0.14;  // alpha of the innermost glow layer
    double whiten = 0.55;      // how much whiter the core is than the glow
    double alpha = 1.0;        // scales everything (damaged or dimmed outlines)
};

// Glow layers, a coloured body and the bright core.
void Neon_Stroke(cairo_t* cr, Colour colour, const Neon_Style& style = {});
// A plain stroke.
void Line_Stroke(cairo_t* cr, Colour colour, double width, double alpha);
void Solid_Fill(cairo_t* cr, Colour colour, double alpha);
// A fill that is lighter towards from and darker towards to.
void Linear_Fill(cairo_t* cr, Point from, Point to, Colour near_colour, double near_alpha, Colour far_colour,
                 double far_alpha);

// ---- shapes ----
// A soft round glow; core (0..1) keeps the middle at full strength for that share of the radius.
void Radial_Glow(cairo_t* cr, Point centre, double radius, Colour colour, double alpha, double core = 0.0);
// An elliptical glow stretched along y.
void Oval_Glow(cairo_t* cr, Point centre, double radius_x, double radius_y, Colour colour, double alpha);
void Ring(cairo_t* cr, Point centre, double radius, Colour colour, const Neon_Style& style = {});
// A straight soft beam from one point to another, with a soft profile across and a white-hot middle;
// it fades in over the first fade_start pixels and out over the last fade_end.
void Beam(cairo_t* cr, Point from, Point to, double width, Colour colour, double alpha, double fade_start,
          double fade_end);
// Thin tapered streaks flying out of centre between two radii, with glow.
void Sparks(cairo_t* cr, Point centre, int count, double inner, double outer, Colour colour, double width,
            Random_Stream& random);
// One tapered streak, bright at from, fading out at to.
void Streak(cairo_t* cr, Point from, Point to, Colour colour, double width, double alpha);
// A hexagonal grid of thin lines over the current clip; cell is the hexagon's radius.
void Hex_Panel(cairo_t* cr, Point origin, double cell, double width, double height, Colour colour,
               double line_width, double alpha);
// A jagged electric arc between two points.
void Lightning(cairo_t* cr, Point from, Point to, double jitter, Colour colour, const Neon_Style& style,
               Random_Stream& random);
// Stars on a w by h area: mostly faint points, a few brighter ones with a glow and a small cross.
void Starfield(cairo_t* cr, double w, double h, uint64_t seed, double stars_per_megapixel);

// ---- neon lettering ----
// Stroke glyphs for the few characters the art needs: digits, '+', '?'. height is the cap height;
// the text is centred on centre. Returns false for a character it cannot draw (nothing drawn).
bool Neon_Text(cairo_t* cr, const std::string& text, Point centre, double height, Colour colour,
               const Neon_Style& style);
