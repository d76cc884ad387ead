/*
 * Builds the art tool's shapes from a few cairo techniques: gradients with a soft falloff, and one
 * path stroked repeatedly from wide and faint to thin and bright. Path helpers set the current
 * path, and the stroke and fill helpers paint it without consuming it, while the composite shapes
 * build their own path and leave none behind. Neon_Stroke draws the rings, lightning and
 * lettering; Radial_Glow and Streak supply the glows and rays of the others. Random shapes draw
 * from a Random_Stream, so changing the number or order of draws changes everything that later
 * comes from the same stream.
 */
#include "tools/art/draw.h"

#include <algorithm>
#include <cmath>

namespace {

// Stops of a soft falloff: a hot middle over a broad halo, exactly 0 at the rim.
constexpr int k_Glow_Stops = 11;

// Takes f from 0 in the middle to 1 at the rim and averages a broad cubic halo with a narrow
// gaussian. It gives 1 at f = 0 and about 0.32 at f = 0.5, where the halo adds 0.25 and the
// gaussian only 0.07.
double Falloff(double f) {
    const double halo = (1.0 - f) * (1.0 - f) * (1.0 + 2.0 * f);
    return 0.5 * halo + 0.5 * std::exp(-8.0 * f * f);
}

// Samples the falloff at steps of 0.1, and cairo interpolates between them. Inside core the alpha
// stays full; outside, the rest of the radius is stretched to 0..1 so the falloff starts at full
// strength where the core ends. With core 0.5, the stop at 0.75 of the radius would have t = 0.5.
void Add_Glow_Stops(cairo_pattern_t* pattern, Colour colour, double alpha, double core) {
    for (int i = 0; i < k_Glow_Stops; ++i) {
        const double f = static_cast<double>(i) / (k_Glow_Stops - 1);
        double a = 0;
        if (f <= core) {
            a = alpha;
        } else {
            // The lower bound avoids dividing by zero if core reaches 1.
            const double t = (f - core) / std::max(1e-6, 1.0 - core);
            a = alpha * Falloff(t);
        }
        cairo_pattern_add_color_stop_rgba(pattern, f, colour.r, colour.g, colour.b, a);
    }
}

}  // namespace

// Takes one byte per channel, red highest: 0xF08C28 gives 240/255, 140/255 and 40/255, about 0.94,
// 0.55 and 0.16. Bits above the low 24 are ignored.
Colour Hex_Colour(uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate past them.
Colour Mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour Whiten(Colour c, double t) {
    return Mix(c, Colour{1, 1, 1}, t);
}

Colour Scale(Colour c, double factor) {
    return {std::clamp(c.r * factor, 0.0, 1.0), std::clamp(c.g * factor, 0.0, 1.0),
            std::clamp(c.b * factor, 0.0, 1.0)};
}

Point Add(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}

Point Lerp(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Sine is subtracted from x and cosine added to y because y grows downwards. An angle of a quarter
// turn therefore lands at centre.x - radius, to the left.
Point Polar(Point centre, double radius, double angle) {
    return {centre.x - radius * std::sin(angle), centre.y + radius * std::cos(angle)};
}

// Mixes in one byte at a time, relying on unsigned wraparound. The cast gives the same hash
// whether char is signed or not. Changing either constant, or renaming a seed, redraws the random
// detail that depends on it.
uint64_t Seed_From_Name(const std::string& name) {
    uint64_t hash = 1469598103934665603ULL;  // FNV-1a
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

Random_Stream::Random_Stream(const std::string& name) : mix_(Seed_From_Name(name)) {}

double Random_Stream::Uniform(double low, double high) {
    return low + (high - low) * mix_.Unit();
}

// The + 1 makes high reachable: for 0 to 3 the span is 4 and the remainders are 0..3. An empty or
// single-value range returns low without taking a number, so the stream does not advance.
int Random_Stream::Int(int low, int high) {
    if (high <= low) return low;
    const uint64_t span = static_cast<uint64_t>(high - low) + 1;
    return low + static_cast<int>(mix_.Next() % span);
}

void Path_Polygon(cairo_t* cr, const std::vector<Point>& points, bool closed) {
    cairo_new_path(cr);
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, points[i].x, points[i].y);
        } else {
            cairo_line_to(cr, points[i].x, points[i].y);
        }
    }
    if (closed && !points.empty()) cairo_close_path(cr);
}

// Without cairo_new_path, cairo_arc would join the old current point to the start of the circle
// with a straight line.
void Path_Circle(cairo_t* cr, Point centre, double radius) {
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * k_Pi);
    cairo_close_path(cr);
}

// The radius is limited to half the shorter side so that corners cannot overlap: a 20 by 8 box
// with radius 6 gets 4. The arcs run clockwise from the top right, and cairo_arc itself adds the
// straight edges between them.
void Path_Rounded_Rect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double r = std::min({radius, w / 2, h / 2});
    cairo_new_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -k_Pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, k_Pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, k_Pi / 2, k_Pi);
    cairo_arc(cr, x + r, y + r, r, k_Pi, 3 * k_Pi / 2);
    cairo_close_path(cr);
}

std::vector<Point> Regular_Polygon(Point centre, double radius, int sides, double rotation) {
    std::vector<Point> points;
    for (int i = 0; i < sides; ++i) {
        points.push_back(Polar(centre, radius, rotation + 2 * k_Pi * i / sides));
    }
    return points;
}

// Goes down the right side in the given order and back up the mirrored side in reverse, so the
// outline does not cross itself. The points (0, 10), (5, 0), (0, -10) gain only (-5, 0), as the
// two on the axis are skipped.
std::vector<Point> Mirror_Outline(const std::vector<Point>& right_half) {
    std::vector<Point> points = right_half;
    for (size_t i = right_half.size(); i-- > 0;) {
        const Point p = right_half[i];
        if (std::abs(p.x) < 1e-9) continue;  // on the axis: already there once
        points.push_back({-p.x, p.y});
    }
    return points;
}

std::vector<Point> Mirror_Line(const std::vector<Point>& line) {
    std::vector<Point> points;
    for (const Point p : line) points.push_back({-p.x, p.y});
    return points;
}

std::vector<Point> Offset_Points(const std::vector<Point>& points, Point by) {
    std::vector<Point> moved;
    for (const Point p : points) moved.push_back(Add(p, by));
    return moved;
}

std::vector<Point> Scale_Points(const std::vector<Point>& points, double sx, double sy) {
    std::vector<Point> scaled;
    for (const Point p : points) scaled.push_back({p.x * sx, p.y * sy});
    return scaled;
}

// Strokes the same path from the widest layer inwards, so each later stroke covers the middle of
// the earlier ones. With the default style the outermost layer is 11.6 wide at alpha 0.021 and the
// innermost about 3.3 wide at 0.138; then come a 3.2 wide coloured body and the 1.6 wide whitened
// core. The path is not part of what cairo_save keeps, so it is still there for the caller after
// the restore.
void Neon_Stroke(cairo_t* cr, Colour colour, const Neon_Style& style) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // At least one layer, which also keeps the division for t valid.
    const int layers = std::max(1, style.layers);
    for (int i = layers; i >= 1; --i) {
        const double t = static_cast<double>(i) / layers;  // 1: the widest, faintest layer
        cairo_set_line_width(cr, style.core_width + style.glow_width * t);
        const double a = style.glow_alpha * (1.15 - t) * style.alpha;
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, a);
        cairo_stroke_preserve(cr);
    }
    cairo_set_line_width(cr, style.core_width * 2.0);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.85 * style.alpha);
    cairo_stroke_preserve(cr);
    const Colour core = Whiten(colour, style.whiten);
    cairo_set_line_width(cr, style.core_width);
    cairo_set_source_rgba(cr, core.r, core.g, core.b, style.alpha);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
}

void Line_Stroke(cairo_t* cr, Colour colour, double width, double alpha) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, width);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
}

// Works without cairo_save, so the source colour stays set on the context afterwards; Linear_Fill
// likewise leaves its gradient as the source.
void Solid_Fill(cairo_t* cr, Colour colour, double alpha) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    cairo_fill_preserve(cr);
}

void Linear_Fill(cairo_t* cr, Point from, Point to, Colour near_colour, double near_alpha, Colour far_colour,
                 double far_alpha) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
    cairo_pattern_add_color_stop_rgba(pattern, 0, near_colour.r, near_colour.g, near_colour.b, near_alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 1, far_colour.r, far_colour.g, far_colour.b, far_alpha);
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so only this function's reference is
    // dropped here.
    cairo_pattern_destroy(pattern);
}

// Replaces and consumes the caller's path, so a shape still to be stroked must be finished first.
// Capping core at 0.95 leaves a rim to fade over.
void Radial_Glow(cairo_t* cr, Point centre, double radius, Colour colour, double alpha, double core) {
    if (radius <= 0 || alpha <= 0) return;
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_radial(centre.x, centre.y, 0, centre.x, centre.y, radius);
    Add_Glow_Stops(pattern, colour, std::min(alpha, 1.0), std::clamp(core, 0.0, 0.95));
    cairo_set_source(cr, pattern);
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * k_Pi);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

// Draws a round glow of radius_x in a coordinate system squeezed or stretched along y. Radii of 20
// and 50 give a y scale of 2.5. Translating first puts the centre at the origin, where the scaling
// cannot move it.
void Oval_Glow(cairo_t* cr, Point centre, double radius_x, double radius_y, Colour colour, double alpha) {
    if (radius_x <= 0 || radius_y <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    cairo_scale(cr, 1.0, radius_y / radius_x);
    Radial_Glow(cr, {0, 0}, radius_x, colour, alpha);
    cairo_restore(cr);
}

void Ring(cairo_t* cr, Point centre, double radius, Colour colour, const Neon_Style& style) {
    Path_Circle(cr, centre, radius);
    Neon_Stroke(cr, colour, style);
    cairo_new_path(cr);
}

// Combines two gradients: one across the beam for colour and profile, one along it used as a mask
// for the fades. Both are built in local coordinates, with the start at the origin and the beam
// running along +y. A beam of no length or width draws nothing, which also protects the divisions
// by length.
void Beam(cairo_t* cr, Point from, Point to, double width, Colour colour, double alpha, double fade_start,
          double fade_end) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length <= 0 || width <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, from.x, from.y);
    // The quarter turn is taken off because atan2 measures from +x. A beam pointing right has
    // angle 0, is rotated by -90 degrees, and local +y then points right.
    cairo_rotate(cr, std::atan2(dy, dx) - k_Pi / 2);  // local +y runs along the beam
    cairo_pattern_t* across = cairo_pattern_create_linear(-width / 2, 0, width / 2, 0);
    for (int i = 0; i <= 12; ++i) {
        const double f = i / 12.0;
        const double d = std::abs(f - 0.5) * 2.0;  // 0 in the middle, 1 at the edges
        const Colour c = Whiten(colour, 0.7 * std::exp(-12.0 * d * d));
        cairo_pattern_add_color_stop_rgba(across, f, c.r, c.g, c.b, alpha * Falloff(d));
    }
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, 0, length);
    // Fades become shares of the length, each at most half, so the two ramps cannot cross: on a
    // 100 pixel beam a fade of 20 gives 0.2 and one of 80 gives 0.5. A fade of 0 puts alpha 1 at
    // that end, leaving it hard.
    const double start = std::clamp(fade_start / length, 0.0, 0.5);
    const double end = std::clamp(fade_end / length, 0.0, 0.5);
    cairo_pattern_add_color_stop_rgba(along, 0, 0, 0, 0, start > 0 ? 0 : 1);
    cairo_pattern_add_color_stop_rgba(along, start, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(along, 1 - end, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(along, 1, 0, 0, 0, end > 0 ? 0 : 1);
    cairo_set_source(cr, across);
    cairo_rectangle(cr, -width / 2, 0, width, length);
    // cairo_mask paints the whole clip region, so the beam's rectangle has to be set as the clip
    // first.
    cairo_clip(cr);
    cairo_mask(cr, along);
    cairo_pattern_destroy(along);
    cairo_pattern_destroy(across);
    cairo_restore(cr);
}

// Three strokes along the same line, at 4, 2 and 1 times the width, build the glow from outside
// in; only the last is whitened. Each gradient fades to alpha 0 at to, which makes the streak seem
// to taper although its width is constant.
void Streak(cairo_t* cr, Point from, Point to, Colour colour, double width, double alpha) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double widths[3] = {width * 4.0, width * 2.0, width};
    const double alphas[3] = {0.12, 0.3, 1.0};
    for (int layer = 0; layer < 3; ++layer) {
        const Colour c = layer == 2 ? Whiten(colour, 0.6) : colour;
        cairo_pattern_t* pattern = cairo_pattern_create_linear(from.x, from.y, to.x, to.y);
        cairo_pattern_add_color_stop_rgba(pattern, 0, c.r, c.g, c.b, alpha * alphas[layer]);
        cairo_pattern_add_color_stop_rgba(pattern, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, pattern);
        cairo_set_line_width(cr, widths[layer]);
        cairo_new_path(cr);
        cairo_move_to(cr, from.x, from.y);
        cairo_line_to(cr, to.x, to.y);
        cairo_stroke(cr);
        cairo_pattern_destroy(pattern);
    }
    cairo_restore(cr);
}

void Sparks(cairo_t* cr, Point centre, int count, double inner, double outer, Colour colour, double width,
            Random_Stream& random) {
    for (int i = 0; i < count; ++i) {
        const double angle = random.Uniform(0, 2 * k_Pi);
        // The start lies in the inner half of the range and the end in the outer part beyond it,
        // so a spark never points inwards. With radii 10 and 50, a start of 20 puts the end
        // between 35 and 50.
        const double r0 = random.Uniform(inner, (inner + outer) / 2);
        const double r1 = random.Uniform((r0 + outer) / 2, outer);
        Streak(cr, Polar(centre, r0, angle), Polar(centre, r1, angle), colour,
               width * random.Uniform(0.6, 1.2), random.Uniform(0.6, 1.0));
    }
}

// Hexagons have a corner on the +x side, so columns are 1.5 cells apart and rows the square root
// of 3 times a cell, with odd columns shifted by half a row. The grid starts one step early and
// runs past the far edges to leave no gaps, so the caller's clip must trim it. For cell 10 and
// width 100, the columns run from -1 to 8.
void Hex_Panel(cairo_t* cr, Point origin, double cell, double width, double height, Colour colour,
               double line_width, double alpha) {
    const double step_x = cell * 1.5;
    const double step_y = cell * std::sqrt(3.0);
    cairo_new_path(cr);
    const int columns = static_cast<int>(width / step_x) + 2;
    const int rows = static_cast<int>(height / step_y) + 2;
    for (int i = -1; i <= columns; ++i) {
        for (int j = -1; j <= rows; ++j) {
            const Point c{origin.x + i * step_x, origin.y + j * step_y + ((i & 1) ? step_y / 2 : 0)};
            for (int k = 0; k <= 6; ++k) {
                const double a = k_Pi / 3 * k;
                const double x = c.x + cell * std::cos(a);
                const double y = c.y + cell * std::sin(a);
                if (k == 0) {
                    cairo_move_to(cr, x, y);
                } else {
                    cairo_line_to(cr, x, y);
                }
            }
        }
    }
    cairo_set_line_width(cr, line_width);
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    // One stroke for the whole grid keeps the edges shared by neighbours from being painted twice
    // and looking brighter.
    cairo_stroke(cr);
}

// Splits the line into pieces of roughly 7 pixels, at least 3, and pushes the inner points
// sideways along the unit normal (nx, ny). The sine envelope allows the full jitter midway and
// little near the ends. A length of 70 gives 10 segments and 9 random draws, since the end points
// take none.
void Lightning(cairo_t* cr, Point from, Point to, double jitter, Colour colour, const Neon_Style& style,
               Random_Stream& random) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length <= 0) return;
    const double nx = -dy / length;
    const double ny = dx / length;
    const int segments = std::max(3, static_cast<int>(length / 7));
    std::vector<Point> points;
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments;
        const double envelope = std::sin(k_Pi * t);  // fixed ends
        const double off = (i == 0 || i == segments) ? 0 : random.Uniform(-jitter, jitter) * envelope;
        points.push_back({from.x + dx * t + nx * off, from.y + dy * t + ny * off});
    }
    Path_Polygon(cr, points, false);
    Neon_Stroke(cr, colour, style);
    cairo_new_path(cr);
}

// The density is per million pixels, so 1920 by 1080 at 100 gives 207 stars. Each star takes four
// draws whatever its brightness, so changing the glow or cross thresholds leaves the other stars
// where they are.
void Starfield(cairo_t* cr, double w, double h, uint64_t seed, double stars_per_megapixel) {
    Random_Stream random(seed);
    const int count = static_cast<int>(w * h / 1e6 * stars_per_megapixel);
    const Colour tints[4] = {Hex_Colour(0xFFFFFF), Hex_Colour(0xCFE4FF), Hex_Colour(0xFFF1DA),
                             Hex_Colour(0xDCD2FF)};
    for (int i = 0; i < count; ++i) {
        const Point p{random.Uniform(0, w), random.Uniform(0, h)};
        const double u = random.Uniform(0, 1);
        // The fourth power favours low values: u = 0.5 gives about 0.20, and u = 0.9 gives about
        // 0.71, enough for a glow but not for a cross.
        const double brightness = 0.15 + 0.85 * u * u * u * u;  // many faint, few bright
        const Colour c = tints[random.Int(0, 3)];
        const double size = 0.45 + 1.1 * brightness;
        if (brightness > 0.55) Radial_Glow(cr, p, size * 5, c, 0.25 * brightness);
        if (brightness > 0.8) {
            Streak(cr, p, {p.x + size * 6, p.y}, c, 0.5, 0.5);
            Streak(cr, p, {p.x - size * 6, p.y}, c, 0.5, 0.5);
            Streak(cr, p, {p.x, p.y + size * 6}, c, 0.5, 0.5);
            Streak(cr, p, {p.x, p.y - size * 6}, c, 0.5, 0.5);
        }
        Path_Circle(cr, p, size * 0.6);
        Solid_Fill(cr, c, std::min(1.0, brightness + 0.1));
        cairo_new_path(cr);
    }
}

namespace {

// Glyph strokes in a box 1 wide and 1.6 high, y down.
struct Glyph {
    char character;
    std::vector<std::vector<Point>> strokes;
};

// Built once, on the first call. A stroke is an open line, so closed shapes such as '0' repeat
// their first point; the dot of '?' is a tiny stroke that the round caps turn into a spot.
const std::vector<Glyph>& Glyphs() {
    static const std::vector<Glyph> glyphs = {
        {'0',
         {{{0.2, 0}, {0.8, 0}, {1, 0.2}, {1, 1.4}, {0.8, 1.6}, {0.2, 1.6}, {0, 1.4}, {0, 0.2}, {0.2, 0}}}},
        {'1', {{{0.25, 0.3}, {0.6, 0}, {0.6, 1.6}}, {{0.25, 1.6}, {0.95, 1.6}}}},
        {'2', {{{0, 0.25}, {0.25, 0}, {0.75, 0}, {1, 0.25}, {1, 0.6}, {0, 1.6}, {1, 1.6}}}},
        {'3', {{{0, 0}, {1, 0}, {0.45, 0.65}, {0.8, 0.65}, {1, 0.9}, {1, 1.4}, {0.8, 1.6}, {0, 1.6}}}},
        {'4', {{{0.75, 1.6}, {0.75, 0}, {0, 1.1}, {1, 1.1}}}},
        {'5', {{{1, 0}, {0.05, 0}, {0, 0.7}, {0.75, 0.7}, {1, 0.95}, {1, 1.38}, {0.78, 1.6}, {0, 1.6}}}},
        {'6',
         {{{0.9, 0},
           {0.3, 0},
           {0, 0.4},
           {0, 1.4},
           {0.2, 1.6},
           {0.8, 1.6},
           {1, 1.4},
           {1, 0.95},
           {0.8, 0.75},
           {0, 0.75}}}},
        {'7', {{{0, 0}, {1, 0}, {0.35, 1.6}}}},
        {'8',
         {{{0.2, 0}, {0.8, 0}, {1, 0.2}, {1, 0.55}, {0.8, 0.75}, {0.2, 0.75}, {0, 0.55}, {0, 0.2}, {0.2, 0}},
          {{0.2, 0.75}, {0, 0.95}, {0, 1.4}, {0.2, 1.6}, {0.8, 1.6}, {1, 1.4}, {1, 0.95}, {0.8, 0.75}}}},
        {'9',
         {{{0.1, 1.6},
           {0.7, 1.6},
           {1, 1.2},
           {1, 0.2},
           {0.8, 0},
           {0.2, 0},
           {0, 0.2},
           {0, 0.65},
           {0.2, 0.85},
           {1, 0.85}}}},
        {'+', {{{0.5, 0.35}, {0.5, 1.25}}, {{0.05, 0.8}, {0.95, 0.8}}}},
        {'?',
         {{{0, 0.3}, {0.25, 0}, {0.75, 0}, {1, 0.25}, {1, 0.55}, {0.5, 0.85}, {0.5, 1.12}},
          {{0.5, 1.5}, {0.5, 1.52}}}},
    };
    return glyphs;
}

const Glyph* Find_Glyph(char c) {
    for (const Glyph& glyph : Glyphs()) {
        if (glyph.character == c) return &glyph;
    }
    return nullptr;
}

}  // namespace

bool Neon_Text(cairo_t* cr, const std::string& text, Point centre, double height, Colour colour,
               const Neon_Style& style) {
    // The whole text is checked before anything is drawn, so a refusal leaves no partial lettering
    // and the lookup below cannot return null.
    for (const char c : text) {
        if (Find_Glyph(c) == nullptr) return false;
    }
    const double unit = height / 1.6;
    const double advance = unit * 1.45;
    // The last glyph has no gap after it, so one gap is taken off. At height 32 a unit is 20 and
    // the advance 29; three characters measure 87 - 9 = 78, and the first starts 39 left of the
    // centre.
    const double total = advance * static_cast<double>(text.size()) - (advance - unit);
    double x = centre.x - total / 2;
    const double y = centre.y - height / 2;
    cairo_new_path(cr);
    for (const char c : text) {
        for (const std::vector<Point>& stroke : Find_Glyph(c)->strokes) {
            for (size_t i = 0; i < stroke.size(); ++i) {
                const double px = x + stroke[i].x * unit;
                const double py = y + stroke[i].y * unit;
                if (i == 0) {
                    cairo_move_to(cr, px, py);
                } else {
                    cairo_line_to(cr, px, py);
                }
            }
        }
        x += advance;
    }
    // All glyphs share one path and are stroked together, so glows of neighbouring characters
    // merge within a layer instead of adding up.
    Neon_Stroke(cr, colour, style);
    cairo_new_path(cr);
    return true;
}
