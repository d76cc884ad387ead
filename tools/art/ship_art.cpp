/*
 * Builds the colour schemes of ships, completes hulls from their right halves and paints them with
 * cairo. Draw_Hull moves the origin to the hull's centre and layers the picture from back to
 * front: engine light, body, plates, lines, outline, fittings and last the damage. Draw_Damage
 * depends on that order, because it scorches, clips and cuts holes in what is already on the
 * surface. The damage takes its random values from one stream seeded with a name, so adding or
 * removing a draw shifts the look of all that follows. Hull_Point and Mount_List convert between
 * game mounts and hull points in opposite directions.
 */
#include "tools/art/ship_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Each copy follows its original: (3, 5) gives (3, 5), (-3, 5), while (0, 5) stays single. A point
// on the axis must not be doubled, because its translucent glow would be painted twice and come
// out brighter than its neighbours.
std::vector<Point> With_Mirror(const std::vector<Point>& points) {
    std::vector<Point> all;
    for (const Point p : points) {
        all.push_back(p);
        if (std::abs(p.x) > 1e-9) all.push_back({-p.x, p.y});
    }
    return all;
}

// Works in hull coordinates, so it must run while Draw_Hull's translation is in force and after
// the hull is painted. Marks that break through get a hole instead of the inner glow; scorch,
// cracks and embers go to every mark.
void Draw_Damage(cairo_t* cr, const Hull& hull, int stage, const std::vector<Damage_Mark>& marks,
                 Random_Stream& random) {
    const Colour black{0, 0, 0};
    const Colour fire = Hex_Colour(k_Enemy_Orange);
    const Colour ember = Hex_Colour(k_Hot_Yellow);
    // From stage 2 on the first mark breaks through the hull, at stage 3 every mark does.
    auto breach = [&](size_t i) { return stage >= 3 || (stage == 2 && i == 0); };

    // Scorch only where the hull is, so no dark halo grows around it.
    cairo_save(cr);
    // ATOP paints only over pixels that already have some alpha and leaves that alpha unchanged.
    // The restore below brings the normal operator back for the glows that follow.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    for (const Damage_Mark& mark : marks) Radial_Glow(cr, mark.at, mark.size * 2.2, black, 0.85, 0.3);
    cairo_restore(cr);

    cairo_save(cr);
    Path_Polygon(cr, hull.outline);
    // Cracks wander at random and may run past the edge, so they and the inner glows are clipped
    // to the outline. The rims and embers further down are drawn after the restore and may spill
    // over it.
    cairo_clip(cr);
    Neon_Style crack;
    crack.core_width = 0.8;
    crack.glow_width = 3.5;
    crack.layers = 3;
    crack.glow_alpha = 0.3;
    crack.whiten = 0.55;
    for (const Damage_Mark& mark : marks) {
        // Three cracks per mark at stage 1, five at stage 3. The extra cracks use up more of the
        // random stream, so later marks get different cracks from stage to stage.
        const int cracks = 2 + stage;
        for (int i = 0; i < cracks; ++i) {
            double a = random.Uniform(0, 2 * k_Pi);
            // A crack starts at 0.4 of the mark's size from its centre and heads outwards. Each
            // step then turns by at most 0.7 radians, about 40 degrees, from the last, which keeps
            // the line jagged without sharp reversals.
            Point p = Polar(mark.at, mark.size * 0.4, a);
            std::vector<Point> line{p};
            const int steps = random.Int(3, 6);
            for (int s = 0; s < steps; ++s) {
                a += random.Uniform(-0.7, 0.7);
                p = Polar(p, mark.size * random.Uniform(0.2, 0.4), a);
                line.push_back(p);
            }
            Path_Polygon(cr, line, false);
            crack.alpha = random.Uniform(0.6, 1.0);
            Neon_Stroke(cr, fire, crack);
            cairo_new_path(cr);
        }
    }
    for (size_t i = 0; i < marks.size(); ++i) {
        if (!breach(i)) {
            Radial_Glow(cr, marks[i].at, marks[i].size * 1.1, fire, 0.55);
            Radial_Glow(cr, marks[i].at, marks[i].size * 0.35, ember, 0.95);
        }
    }
    cairo_restore(cr);

    // Breaches: a torn hole with a burning rim.
    for (size_t i = 0; i < marks.size(); ++i) {
        if (!breach(i)) continue;
        std::vector<Point> hole;
        const int corners = 11;
        for (int k = 0; k < corners; ++k) {
            // The corners go round in equal angles and only their distance varies, so the torn
            // edge can't cross itself. A mark of size 10 gets corners 4.5 to 8 units from its
            // centre.
            hole.push_back(
                Polar(marks[i].at, marks[i].size * random.Uniform(0.45, 0.8), k * 2 * k_Pi / corners));
        }
        cairo_save(cr);
        // DEST_OUT erases what is on the surface in proportion to the alpha painted, so the fill
        // must be fully opaque and its colour doesn't matter. The hole becomes transparent, and
        // whatever the sprite is drawn over shows through.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
        Path_Polygon(cr, hole);
        Solid_Fill(cr, black, 1.0);
        cairo_new_path(cr);
        cairo_restore(cr);
        // The rim is stroked after the cut and with the normal operator back; drawn earlier, its
        // inner half would be erased with the hull.
        Path_Polygon(cr, hole);
        Neon_Style rim;
        rim.core_width = 1.0;
        rim.glow_width = 5;
        rim.layers = 4;
        rim.glow_alpha = 0.3;
        rim.whiten = 0.5;
        Neon_Stroke(cr, fire, rim);
        cairo_new_path(cr);
    }
    for (const Damage_Mark& mark : marks) {
        // Embers come last so that they also show over the breaches, from half the mark's size to
        // 1.3 times it away from the centre.
        for (int i = 0; i < 2 + stage; ++i) {
            const Point p =
                Polar(mark.at, random.Uniform(mark.size * 0.5, mark.size * 1.3), random.Uniform(0, 2 * k_Pi));
            Radial_Glow(cr, p, random.Uniform(1.4, 2.6), ember, 0.9);
        }
    }
}

}  // namespace

// Leaves the body opacity and the outline at the defaults of Side_Style and Neon_Style.
Side_Style Player_Style() {
    Side_Style style;
    style.line = Hex_Colour(k_Player_Cyan);
    style.detail = Hex_Colour(k_Player_White);
    style.fill = Hex_Colour(0x06202C);
    style.hot = Hex_Colour(0x9CF2FF);
    style.core = Hex_Colour(0xE8FCFF);
    return style;
}

// Any variant other than 1 gets the orange scheme.
Side_Style Enemy_Style(int variant) {
    Side_Style style;
    if (variant == 1) {
        style.line = Hex_Colour(k_Enemy_Red);
        style.detail = Hex_Colour(0xFF8A70);
        style.fill = Hex_Colour(0x2A0A0C);
        style.hot = Hex_Colour(k_Enemy_Orange);
        style.core = Hex_Colour(k_Hot_Yellow);
    } else {
        style.line = Hex_Colour(k_Enemy_Orange);
        style.detail = Hex_Colour(0xFFC27A);
        style.fill = Hex_Colour(0x2A1506);
        style.hot = Hex_Colour(0xFF5A2C);
        style.core = Hex_Colour(k_Hot_Yellow);
    }
    return style;
}

// Besides its colours, a boss gets a denser body and its own outline widths and layer count.
Side_Style Boss_Style() {
    Side_Style style;
    style.line = Hex_Colour(k_Boss_Violet);
    style.detail = Hex_Colour(0xD6B2FF);
    style.fill = Hex_Colour(0x140A24);
    style.fill_alpha = 0.9;
    style.hot = Hex_Colour(k_Enemy_Orange);
    style.core = Hex_Colour(0xFF9CF0);
    style.outline.core_width = 2.0;
    style.outline.glow_width = 16;
    style.outline.layers = 7;
    return style;
}

// Starts from a copy so that the radii and the panel size carry over. The plate and detail lists
// are then emptied and refilled, or the originals would appear twice.
Hull Mirrored_Hull(const Hull& right_half) {
    Hull hull = right_half;
    hull.outline = Mirror_Outline(right_half.outline);
    hull.plates.clear();
    for (const std::vector<Point>& plate : right_half.plates) {
        hull.plates.push_back(plate);
        // A line lying wholly on the axis is its own mirror image and is kept once. One point off
        // the axis is enough for the whole line to be mirrored.
        bool on_axis = true;
        for (const Point p : plate) on_axis = on_axis && std::abs(p.x) < 1e-9;
        if (!on_axis) hull.plates.push_back(Mirror_Line(plate));
    }
    hull.details.clear();
    for (const std::vector<Point>& line : right_half.details) {
        hull.details.push_back(line);
        bool on_axis = true;
        for (const Point p : line) on_axis = on_axis && std::abs(p.x) < 1e-9;
        if (!on_axis) hull.details.push_back(Mirror_Line(line));
    }
    hull.sockets = With_Mirror(right_half.sockets);
    hull.engines = With_Mirror(right_half.engines);
    hull.cores = With_Mirror(right_half.cores);
    hull.eyes = With_Mirror(right_half.eyes);
    hull.lights = With_Mirror(right_half.lights);
    return hull;
}

// For example, mount (-10, 4), ahead of the hotspot and to the right, becomes the hull point (4,
// 10).
Point Hull_Point(double a, double b) {
    return {b, -a};
}

// The hull must be complete, since nothing is mirrored here. A stage above 0 dims the lines even
// when there are no marks, but burns are drawn only with both.
void Draw_Hull(cairo_t* cr, Point centre, const Hull& hull, const Side_Style& style, int stage,
               const std::vector<Damage_Mark>& marks, const std::string& seed_name) {
    Random_Stream random(seed_name);
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);

    // The names follow cairo's downward y: top is the tail end and bottom the nose. Starting from
    // 0 keeps the origin inside the bounds, so an outline from y = 10 to 50 is measured as 0 to
    // 50.
    double top = 0, bottom = 0, half_width = 0;
    for (const Point p : hull.outline) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        half_width = std::max(half_width, std::abs(p.x));
    }

    // Engine light behind the hull first, so the hull edge cuts it.
    for (const Point p : hull.engines) {
        // The tail lies towards smaller y, so subtracting the radius moves the glow's centre
        // behind the nozzle.
        Oval_Glow(cr, {p.x, p.y - hull.engine_radius}, hull.engine_radius * 1.8, hull.engine_radius * 3.2,
                  style.hot, 0.55);
    }

    // Body: dark, a little lighter towards the nose, with a faint armour pattern.
    Path_Polygon(cr, hull.outline);
    Linear_Fill(cr, {0, bottom}, {0, top}, Mix(style.fill, style.line, 0.1), style.fill_alpha, style.fill,
                style.fill_alpha);
    cairo_save(cr);
    // Clips to the outline path that is still current after the fill. This keeps the rectangular
    // panel pattern inside the hull, and the restore lifts the clip before the plates.
    cairo_clip(cr);
    Hex_Panel(cr, {-half_width, top}, hull.panel_cell, half_width * 2, bottom - top, style.line, 0.6, 0.13);
    Radial_Glow(cr, {0, bottom * 0.3}, (bottom - top) * 0.55, style.line, 0.06);
    cairo_restore(cr);
    cairo_new_path(cr);

    for (const std::vector<Point>& plate : hull.plates) {
        Path_Polygon(cr, plate);
        Linear_Fill(cr, {0, bottom}, {0, top}, Mix(style.fill, style.line, 0.32), 0.6, style.fill, 0.3);
        Line_Stroke(cr, style.detail, 0.8, 0.55);
        cairo_new_path(cr);
    }
    Neon_Style detail;
    detail.core_width = 1.0;
    detail.glow_width = 4;
    detail.layers = 3;
    detail.glow_alpha = 0.18;
    detail.whiten = 0.3;
    detail.alpha = 0.75 - 0.08 * stage;
    for (const std::vector<Point>& line : hull.details) {
        Path_Polygon(cr, line, false);
        Neon_Stroke(cr, style.detail, detail);
        cairo_new_path(cr);
    }

    // Large hulls get an inner armour line a little inside the edge.
    const double length = bottom - top;
    if (length > 110) {
        // Shrinks the outline about its middle so that the longer half-extent loses 9 units. A
        // hull 120 long and 80 wide gives 1 - 9 / 60 = 0.85: the line sits 9 units inside the nose
        // and tail but only 6 inside the flanks.
        const double inset = std::max(0.8, 1.0 - 9.0 / std::max(half_width, length / 2));
        const Point middle{0, (top + bottom) / 2};
        std::vector<Point> inner;
        for (const Point p : hull.outline) {
            inner.push_back({middle.x + (p.x - middle.x) * inset, middle.y + (p.y - middle.y) * inset});
        }
        Path_Polygon(cr, inner);
        Neon_Style armour = detail;
        armour.alpha = 0.45 - 0.06 * stage;
        Neon_Stroke(cr, style.line, armour);
        cairo_new_path(cr);
    }

    Neon_Style outline = style.outline;
    // Stage 3 leaves the outline at 0.64 of full strength.
    outline.alpha = 1.0 - 0.12 * stage;
    Path_Polygon(cr, hull.outline);
    Neon_Stroke(cr, style.line, outline);
    cairo_new_path(cr);

    for (const Point p : hull.engines) {
        Path_Circle(cr, p, hull.engine_radius);
        Solid_Fill(cr, Whiten(style.hot, 0.5), 0.9);
        cairo_new_path(cr);
        Radial_Glow(cr, p, hull.engine_radius * 1.6, Whiten(style.hot, 0.8), 0.8);
    }
    Neon_Style socket;
    socket.core_width = 1.1;
    socket.glow_width = 5;
    socket.layers = 3;
    socket.glow_alpha = 0.2;
    for (const Point p : hull.sockets) {
        Path_Circle(cr, p, hull.socket_radius);
        Solid_Fill(cr, style.fill, 0.95);
        Neon_Stroke(cr, style.detail, socket);
        cairo_new_path(cr);
        Ring(cr, p, hull.socket_radius * 0.55, style.line, socket);
    }
    for (const Point p : hull.eyes) {
        Radial_Glow(cr, p, hull.eye_radius * 2.4, style.hot, 0.45);
        Ring(cr, p, hull.eye_radius, style.hot, socket);
        Radial_Glow(cr, p, hull.eye_radius * 0.7, Whiten(style.hot, 0.5), 0.8);
    }
    for (const Point p : hull.cores) {
        Radial_Glow(cr, p, hull.core_radius * 2.6, style.core, 0.45);
        Radial_Glow(cr, p, hull.core_radius, Whiten(style.core, 0.7), 0.95, 0.35);
    }
    for (const Point p : hull.lights) {
        Radial_Glow(cr, p, 3.2, Whiten(style.line, 0.5), 0.9);
    }

    // Damage goes last so that breaches cut through the fittings as well as the body.
    if (stage > 0 && !marks.empty()) Draw_Damage(cr, hull, stage, marks, random);
    cairo_restore(cr);
}

// Takes the full closed outline, not a right half, and has to be drawn before the hull on the same
// surface to lie beneath it.
void Draw_Halo(cairo_t* cr, Point centre, const std::vector<Point>& outline, Colour colour, double width) {
    cairo_save(cr);
    cairo_translate(cr, centre.x, centre.y);
    Path_Polygon(cr, outline);
    Solid_Fill(cr, colour, 0.18);
    Neon_Style halo;
    halo.core_width = 2.5;
    halo.glow_width = width;
    halo.layers = 10;
    halo.glow_alpha = 0.16;
    halo.whiten = 0.5;
    Neon_Stroke(cr, colour, halo);
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Undoes Hull_Point: the points (4, 10) and (-4, 10) give "(-10, 4) (-10, -4)". No points give an
// empty string.
std::string Mount_List(const std::vector<Point>& points) {
    std::string text;
    for (const Point p : points) {
        // %g prints at most 13 characters for a double, so a pair needs no more than 32 bytes with
        // its separator and end.
        char pair[48];
        // Back from the hull point (b, -a); + 0.0 keeps "-0" out of the list.
        std::snprintf(pair, sizeof pair, "%s(%g, %g)", text.empty() ? "" : " ", -p.y + 0.0, p.x + 0.0);
        text += pair;
    }
    return text;
}
