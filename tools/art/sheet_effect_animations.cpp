// The animation textures the code builds its own animations from: four explosions and the bonus
// glow (64 frames of 256 x 256 from (0, 0), eight to a row), the two base shields (the same layout)
// and the boss shield (16 frames of 512 x 512, four to a row). All are drawn for additive light: the
// code uses blend mode 0. Explosions play once and end on an empty frame, since a stopped animation
// keeps showing its last one; the rest loop, so their last frame leads back into the first.
//
// The explosions are soft fire, shown enlarged, and the bonus glow is shown at under 0.6: their
// sheets are stored at half density (1024 x 1024 pixels for the same 2048 x 2048 of frames), a
// quarter of the memory. The shield bubbles are shown at full size or larger, with fine hexagon
// lines, and turn as they are drawn, which softens them anyway: the base shields are stored at five
// eighths (1280 x 1280, 6 MB instead of 16), the boss shield, shown at 1.2, at three quarters (9 MB);
// there the lines stay clear, where at half they went dim.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tools/art/draw.h"
#include "tools/art/sheets.h"

namespace {

constexpr int k_Sheet = 2048;
constexpr double k_Soft_Density = 0.5;
// The bonus shine is a glow with soft rays: three eighths keep it (2.25 MB).
constexpr double k_Shine_Density = 0.375;
// The bubbles, the base's and the boss's, are soft, thin-lined glows: at half density they look the
// same in play, and the three sheets take 12 MB instead of 22.
constexpr double k_Shield_Density = 0.5;

using Frame_Function = std::function<void(cairo_t* cr, double size, int frame, double t)>;

// Frames left to right, wrapping at the image's right edge, as Animation::SetFrame reads them.
// t runs 0 .. 1 over the frames: to the last frame for strips that play once, one period for loops.
std::function<void(cairo_t*)> Strip(int frames, int size, bool loops, Frame_Function draw) {
    return [=](cairo_t* cr) {
        const int columns = k_Sheet / size;
        for (int f = 0; f < frames; ++f) {
            cairo_save(cr);
            cairo_translate(cr, (f % columns) * size, (f / columns) * size);
            cairo_rectangle(cr, 0, 0, size, size);
            cairo_clip(cr);
            const double t = loops ? static_cast<double>(f) / frames : static_cast<double>(f) / (frames - 1);
            draw(cr, size, f, t);
            cairo_restore(cr);
        }
    };
}

double Ease_Out(double t) {
    return 1.0 - std::pow(1.0 - std::clamp(t, 0.0, 1.0), 3.0);
}

// Fire for additive light, from a dark ember (0) through red and orange to white-hot (1). Only the
// top of the scale carries much blue: overlapping red and orange light goes no further than yellow,
// and white takes white-hot, which only the first frames are.
Colour Fire(double heat) {
    struct Stop {
        double heat;
        uint32_t rgb;
    };
    constexpr Stop k_Stops[] = {{0.0, 0x2A0603}, {0.3, 0x9A1C0A},  {0.5, 0xE43A18},
                                {0.7, 0xF5841C}, {0.86, 0xFFC058}, {1.0, 0xFFF4E0}};
    const double h = std::clamp(heat, 0.0, 1.0);
    size_t i = 0;
    while (i + 2 < std::size(k_Stops) && h > k_Stops[i + 1].heat) ++i;
    const Stop& low = k_Stops[i];
    const Stop& high = k_Stops[i + 1];
    return Mix(Hex_Colour(low.rgb), Hex_Colour(high.rgb), (h - low.heat) / (high.heat - low.heat));
}

struct Blob {
    double angle, reach, size, heat, delay, phase;
};

std::vector<Blob> Make_Blobs(const std::string& seed, int count, double max_delay) {
    Random_Stream random(seed);
    std::vector<Blob> blobs;
    for (int i = 0; i < count; ++i) {
        Blob blob;
        blob.angle = random.Uniform(0, 2 * k_Pi);
        blob.reach = std::sqrt(random.Uniform(0.04, 1.0));
        blob.size = random.Uniform(0.4, 1.0);
        blob.heat = random.Uniform(0.8, 1.0);
        blob.delay = random.Uniform(0, max_delay);
        blob.phase = random.Uniform(0, 2 * k_Pi);
        blobs.push_back(blob);
    }
    return blobs;
}

struct Fireball {
    Point centre;
    double reach;  // how far the flames fly, px
    double size;   // flame radius at the end, px
    double t;      // 0 .. 1 of this fireball's own life
    int frame;     // for the flicker
};

// Flame tongues stretched along their flight, cooling from white to a dark ember, flickering. The
// code draws the late frames up to three times enlarged over everything near the blast, so the
// heat and the light go early: by the middle of its life a fireball is a dim red ember.
void Draw_Fireball(cairo_t* cr, const Fireball& ball, const std::vector<Blob>& blobs) {
    if (ball.t <= 0 || ball.t >= 1) return;
    const double t = ball.t;
    Radial_Glow(cr, ball.centre, ball.reach + ball.size, Fire(0.5 * (1.0 - t)),
                0.22 * std::pow(1.0 - t, 3.0));
    for (const Blob& blob : blobs) {
        const double tb = (t - blob.delay) / (1.0 - blob.delay);
        if (tb <= 0 || tb >= 1) continue;
        const double travel = ball.reach * blob.reach * Ease_Out(tb);
        const Point p = Polar(ball.centre, travel, blob.angle);
        const double radius = ball.size * blob.size * (0.3 + 0.7 * Ease_Out(tb));
        const double heat = blob.heat * std::pow(1.0 - tb, 1.6);
        const double flicker = 0.8 + 0.2 * std::sin(ball.frame * 1.9 + blob.phase);
        cairo_save(cr);
        cairo_translate(cr, p.x, p.y);
        cairo_rotate(cr, blob.angle);
        cairo_scale(cr, 0.85, 1.0 + 0.35 * blob.reach);
        Radial_Glow(cr, {0, 0}, radius, Fire(heat), 0.5 * flicker * std::pow(1.0 - tb, 2.4), 0.12);
        cairo_restore(cr);
    }
    // White-hot for the first few frames, the pop; then it cools fast.
    const double core_heat = 1.0 - 1.5 * std::max(0.0, t - 0.05);
    Radial_Glow(cr, ball.centre, ball.size * (1.5 - t), Fire(core_heat), std::pow(1.0 - t, 3.0), 0.2);
}

void Draw_Shock_Ring(cairo_t* cr, Point centre, double radius, double alpha, double width) {
    if (alpha <= 0.003) return;
    Neon_Style ring;
    ring.core_width = width;
    ring.glow_width = width * 7;
    ring.layers = 5;
    ring.glow_alpha = 0.22;
    ring.whiten = 0.25;
    ring.alpha = alpha * 0.7;
    Ring(cr, centre, radius, Hex_Colour(0xFFB468), ring);
}

// Streaks and embers thrown out of the blast; the embers drift on after the streaks are gone.
void Draw_Sparks_At(cairo_t* cr, Point centre, const std::string& seed, int count, double t, double reach,
                    double length) {
    Random_Stream random(seed);
    for (int i = 0; i < count; ++i) {
        const double angle = random.Uniform(0, 2 * k_Pi);
        const double speed = random.Uniform(0.45, 1.0);
        const double width = random.Uniform(0.8, 1.5);
        const double life = random.Uniform(0.45, 0.9);
        const double local = std::min(1.0, t / life);
        const double fade = std::pow(1.0 - local, 2.0);
        if (fade <= 0.003) continue;
        const double head = 10 + reach * speed * Ease_Out(local);
        const double tail = std::max(4.0, head - length * (1.0 - 0.6 * local) * speed);
        Streak(cr, Polar(centre, head, angle), Polar(centre, tail, angle), Fire(0.84 - 0.45 * local), width,
               fade);
        Radial_Glow(cr, Polar(centre, head, angle), 2.5 * width, Fire(0.9 - 0.4 * local), 0.8 * fade);
    }
}

// Explosion 1: the fireball.
void Explosion_Fireball(cairo_t* cr, double size, int frame, double t) {
    static const std::vector<Blob> blobs = Make_Blobs("explosion_fireball", 70, 0.15);
    const Point c{size / 2, size / 2};
    if (t < 0.16) Radial_Glow(cr, c, 46 + 300 * t, Hex_Colour(0xFFF4DC), std::pow(1.0 - t / 0.16, 1.2), 0.2);
    Draw_Shock_Ring(cr, c, 22 + 98 * Ease_Out(t * 1.1), 0.75 * std::pow(1.0 - t, 2.5), 1.5);
    Draw_Fireball(cr, {c, 76, 40, t, frame}, blobs);
    Draw_Sparks_At(cr, c, "explosion_fireball_sparks", 30, t, 104, 46);
}

// Explosion 2: a white flash and two shock rings over a small, quick fireball.
void Explosion_Shock(cairo_t* cr, double size, int frame, double t) {
    static const std::vector<Blob> blobs = Make_Blobs("explosion_shock", 40, 0.08);
    const Point c{size / 2, size / 2};
    if (t < 0.18) Radial_Glow(cr, c, 56 + 300 * t, Hex_Colour(0xFFF8EC), std::pow(1.0 - t / 0.18, 1.3), 0.2);
    Draw_Shock_Ring(cr, c, 14 + 106 * Ease_Out(t), std::pow(1.0 - t, 2.6), 2.4);
    const double inner = std::min(1.0, t * 1.5);
    Draw_Shock_Ring(cr, c, 10 + 76 * Ease_Out(inner), 0.7 * std::pow(1.0 - inner, 2.0), 1.1);
    Draw_Fireball(cr, {c, 48, 34, std::min(1.0, t * 1.3), frame}, blobs);
    Draw_Sparks_At(cr, c, "explosion_shock_sparks", 44, t, 110, 28);
}

// Explosion 3: a cluster of bursts going off one after another.
void Explosion_Cluster(cairo_t* cr, double size, int frame, double t) {
    static const std::vector<Blob> blobs = Make_Blobs("explosion_cluster", 30, 0.12);
    const Point c{size / 2, size / 2};
    Random_Stream random("explosion_cluster_places");
    for (int k = 0; k < 6; ++k) {
        const Point at = k == 0 ? c : Polar(c, random.Uniform(30, 56), random.Uniform(0, 2 * k_Pi));
        const double start = k == 0 ? 0 : random.Uniform(0.05, 0.4);
        const double life = k == 0 ? 1.0 : random.Uniform(0.45, 0.6);
        const double local = (t - start) / life;
        // The later bursts go off when the code already draws the cloud large: small and gold, not white.
        if (local > 0 && local < 0.25) {
            Radial_Glow(cr, at, k == 0 ? 30 + 120 * local : 24 + 90 * local,
                        k == 0 ? Hex_Colour(0xFFF0D0) : Fire(0.8),
                        (k == 0 ? 1.0 : 0.6) * std::pow(1.0 - local / 0.25, 1.5), 0.1);
        }
        Draw_Fireball(cr, {at, k == 0 ? 46.0 : 30.0, k == 0 ? 36.0 : 24.0, local, frame + k * 7}, blobs);
    }
    Draw_Sparks_At(cr, c, "explosion_cluster_sparks", 24, t, 100, 34);
}

// Explosion 4: a star of long rays around a hot core.
void Explosion_Star(cairo_t* cr, double size, int frame, double t) {
    static const std::vector<Blob> blobs = Make_Blobs("explosion_star", 34, 0.1);
    const Point c{size / 2, size / 2};
    Random_Stream random("explosion_star_rays");
    const double fade = std::pow(1.0 - t, 2.2);
    for (int i = 0; i < 20; ++i) {
        const double angle = i * 2 * k_Pi / 20 + random.Uniform(-0.12, 0.12);
        const double length = random.Uniform(64, 120) * (0.3 + 0.7 * Ease_Out(t * 2.5));
        const double inner = 16 + 56 * Ease_Out(t);
        const double width = random.Uniform(1.1, 2.0);
        if (fade > 0.003 && inner < length) {
            Streak(cr, Polar(c, inner, angle), Polar(c, length, angle), Fire(0.92 - 0.5 * Ease_Out(t)), width,
                   fade);
        }
    }
    if (t < 0.16) Radial_Glow(cr, c, 40 + 260 * t, Hex_Colour(0xFFF8E8), std::pow(1.0 - t / 0.16, 1.2), 0.2);
    Draw_Shock_Ring(cr, c, 16 + 60 * Ease_Out(t * 1.3), 0.5 * std::pow(1.0 - std::min(1.0, t * 1.3), 2.0),
                    1.2);
    Draw_Fireball(cr, {c, 44, 34, t, frame}, blobs);
}

struct Hex_Cell {
    Point centre;
    double distance;
};

std::vector<Hex_Cell> Hex_Cells(Point centre, double radius, double cell) {
    std::vector<Hex_Cell> cells;
    const double step_x = cell * 1.5;
    const double step_y = cell * std::sqrt(3.0);
    const int n = static_cast<int>(radius / step_x) + 2;
    for (int i = -n; i <= n; ++i) {
        for (int j = -n; j <= n; ++j) {
            const Point p{centre.x + i * step_x, centre.y + j * step_y + ((i & 1) ? step_y / 2 : 0)};
            const double d = std::hypot(p.x - centre.x, p.y - centre.y);
            if (d < radius - cell * 0.5) cells.push_back({p, d});
        }
    }
    return cells;
}

void Hexagon_Path(cairo_t* cr, Point centre, double radius) {
    cairo_new_path(cr);
    for (int k = 0; k < 6; ++k) {
        const double a = k_Pi / 3 * k;
        cairo_line_to(cr, centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    cairo_close_path(cr);
}

struct Bubble_Look {
    Colour rim, glint;
    double radius;
    double cell;
    int arcs;
};

// A shield bubble: a bright rim, a fresnel glow inside it, an armour of hexagons that lights up in a
// travelling wave, and glints running round the rim. Everything repeats with phase 1.
void Draw_Bubble(cairo_t* cr, Point c, const Bubble_Look& look, double phase) {
    const double r = look.radius;
    cairo_pattern_t* fresnel = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, r);
    cairo_pattern_add_color_stop_rgba(fresnel, 0.0, look.rim.r, look.rim.g, look.rim.b, 0.0);
    cairo_pattern_add_color_stop_rgba(fresnel, 0.6, look.rim.r, look.rim.g, look.rim.b, 0.04);
    cairo_pattern_add_color_stop_rgba(fresnel, 0.92, look.rim.r, look.rim.g, look.rim.b, 0.22);
    cairo_pattern_add_color_stop_rgba(fresnel, 1.0, look.rim.r, look.rim.g, look.rim.b, 0.35);
    Path_Circle(cr, c, r);
    cairo_set_source(cr, fresnel);
    cairo_fill(cr);
    cairo_pattern_destroy(fresnel);

    const double wavelength = r * 0.9;
    for (const Hex_Cell& cell : Hex_Cells(c, r, look.cell)) {
        const double wave = std::sin(2 * k_Pi * (phase - cell.distance / wavelength));
        const double lit = 0.25 + 0.75 * std::pow(std::max(0.0, wave), 3.0);
        const double edge = 0.35 + 0.65 * cell.distance / r;
        Hexagon_Path(cr, cell.centre, look.cell * 0.86);
        Solid_Fill(cr, look.rim, 0.07 * lit * edge);
        Line_Stroke(cr, Whiten(look.rim, 0.3), 1.0, 0.45 * lit * edge);
        cairo_new_path(cr);
    }

    Neon_Style rim;
    rim.core_width = 1.8;
    rim.glow_width = 12;
    rim.layers = 6;
    rim.glow_alpha = 0.18;
    rim.alpha = 0.85 + 0.15 * std::sin(2 * k_Pi * phase);
    Ring(cr, c, r, look.rim, rim);
    Neon_Style glint;
    glint.core_width = 2.0;
    glint.glow_width = 9;
    glint.layers = 5;
    glint.glow_alpha = 0.25;
    glint.whiten = 0.7;
    for (int k = 0; k < look.arcs; ++k) {
        const double start = 2 * k_Pi * (phase + static_cast<double>(k) / look.arcs);
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, r, start, start + 0.55);
        Neon_Stroke(cr, look.glint, glint);
        cairo_new_path(cr);
    }
}

// The reflecting bubble: facets of a mirror ball instead of hexagons, glints sweeping across them.
void Draw_Mirror_Bubble(cairo_t* cr, Point c, double r, double phase) {
    const Colour white = Hex_Colour(0xEAF4FF);
    const Colour cyan = Hex_Colour(k_Player_Cyan);
    Path_Circle(cr, c, r);
    cairo_pattern_t* fresnel = cairo_pattern_create_radial(c.x, c.y, 0, c.x, c.y, r);
    cairo_pattern_add_color_stop_rgba(fresnel, 0.0, white.r, white.g, white.b, 0.03);
    cairo_pattern_add_color_stop_rgba(fresnel, 0.85, white.r, white.g, white.b, 0.12);
    cairo_pattern_add_color_stop_rgba(fresnel, 1.0, white.r, white.g, white.b, 0.4);
    cairo_set_source(cr, fresnel);
    cairo_fill(cr);
    cairo_pattern_destroy(fresnel);
    // Rings of triangular facets, each lit as a sweep passes it.
    const int rings = 5;
    for (int ring = 0; ring < rings; ++ring) {
        const double r0 = r * ring / rings;
        const double r1 = r * (ring + 1) / rings;
        const int count = 6 * (ring + 1);
        for (int k = 0; k < count; ++k) {
            const double a0 = 2 * k_Pi * k / count + ring * 0.3;
            const double a1 = 2 * k_Pi * (k + 1) / count + ring * 0.3;
            const double mid = (a0 + a1) / 2;
            const double sweep = std::cos(mid - 2 * k_Pi * phase);
            const double lit = 0.2 + 0.8 * std::pow(std::max(0.0, sweep), 6.0);
            Path_Polygon(cr, {Polar(c, r0, mid), Polar(c, r1, a0), Polar(c, r1, a1)});
            Solid_Fill(cr, white, 0.07 * lit);
            Line_Stroke(cr, Mix(white, cyan, 0.3), 0.8, 0.35 * lit);
            cairo_new_path(cr);
        }
    }
    Neon_Style rim;
    rim.core_width = 2.0;
    rim.glow_width = 12;
    rim.layers = 6;
    rim.glow_alpha = 0.2;
    rim.whiten = 0.8;
    Ring(cr, c, r, Mix(white, cyan, 0.35), rim);
    for (int k = 0; k < 2; ++k) {
        const Point glint = Polar(c, r * 0.72, 2 * k_Pi * phase + k * k_Pi);
        Radial_Glow(cr, glint, 16, white, 0.55);
        Streak(cr, glint, {glint.x + 14, glint.y}, white, 0.8, 0.8);
        Streak(cr, glint, {glint.x - 14, glint.y}, white, 0.8, 0.8);
        Streak(cr, glint, {glint.x, glint.y + 14}, white, 0.8, 0.8);
        Streak(cr, glint, {glint.x, glint.y - 14}, white, 0.8, 0.8);
    }
}

// The glow over a bonus: rays turning one ray spacing per loop, over a warm halo.
void Draw_Shine(cairo_t* cr, double size, int, double phase) {
    const Point c{size / 2, size / 2};
    const Colour gold = Hex_Colour(0xFFE6A0);
    Radial_Glow(cr, c, size * 0.42, gold, 0.5, 0.05);
    const int rays = 12;
    for (int i = 0; i < rays; ++i) {
        const double a = 2 * k_Pi * (i + phase) / rays;
        const double length = (i % 2 == 0 ? 0.47 : 0.33) * size;
        const double pulse = 0.6 + 0.4 * std::sin(2 * k_Pi * (phase * 2 + i / 3.0));
        Streak(cr, Polar(c, size * 0.08, a), Polar(c, length, a), gold, 3.2, 0.55 * pulse);
    }
    for (int k = 0; k < 3; ++k) {
        const double local = std::fmod(phase * 3 + k / 3.0, 1.0);
        const double twinkle = std::sin(k_Pi * local);
        const Point p = Polar(c, size * (0.2 + 0.07 * k), 2.1 * k + 0.4);
        Radial_Glow(cr, p, 10, Hex_Colour(0xFFFFFF), 0.8 * twinkle);
        Streak(cr, p, {p.x + 9, p.y}, Hex_Colour(0xFFFFFF), 0.7, twinkle);
        Streak(cr, p, {p.x - 9, p.y}, Hex_Colour(0xFFFFFF), 0.7, twinkle);
        Streak(cr, p, {p.x, p.y + 9}, Hex_Colour(0xFFFFFF), 0.7, twinkle);
        Streak(cr, p, {p.x, p.y - 9}, Hex_Colour(0xFFFFFF), 0.7, twinkle);
    }
    Radial_Glow(cr, c, size * 0.12, Hex_Colour(0xFFF6D8), 0.7, 0.2);
}

Script_Line Frame_Sprite(const std::string& name, const std::string& texture, double size) {
    Script_Line line;
    line.kind = Script_Line::Kind::Sprite;
    line.script = k_Sprites_Script;
    line.name = name;
    line.texture = texture;
    line.w = size;
    line.h = size;
    line.hotspot_x = size / 2;
    line.hotspot_y = size / 2;
    line.blend = Blend::Additive;
    return line;
}

}  // namespace

void Build_Effect_Animations_Sheet(Art_Book& book) {
    const std::string note =
        "64 frames of 256 x 256 from (0, 0), eight to a row; the code builds the animation.";
    book.Add_Image(k_Sprites_Script, "explosion_bg_texture", "explosion_fireball.png", k_Sheet, k_Sheet, 256,
                   256, Strip(64, 256, false, Explosion_Fireball), note, k_Soft_Density);
    book.Add_Image(k_Sprites_Script, "explosion_bg2_texture", "explosion_shock.png", k_Sheet, k_Sheet, 256,
                   256, Strip(64, 256, false, Explosion_Shock), note, k_Soft_Density);
    book.Add_Image(k_Sprites_Script, "explosion_bg3_texture", "explosion_cluster.png", k_Sheet, k_Sheet, 256,
                   256, Strip(64, 256, false, Explosion_Cluster), note, k_Soft_Density);
    book.Add_Image(k_Sprites_Script, "explosion_bg4_texture", "explosion_star.png", k_Sheet, k_Sheet, 256,
                   256, Strip(64, 256, false, Explosion_Star), note, k_Soft_Density);

    const Bubble_Look shield{Hex_Colour(k_Player_Cyan), Hex_Colour(0xCFF8FF), 116, 13, 3};
    book.Add_Image(k_Sprites_Script, "base_shield_ani_texture", "base_shield.png", k_Sheet, k_Sheet, 256, 256,
                   Strip(64, 256, true,
                         [shield](cairo_t* cr, double size, int, double phase) {
                             Draw_Bubble(cr, {size / 2, size / 2}, shield, phase);
                         }),
                   note + " Loops.", k_Shield_Density);
    book.Add_Image(k_Sprites_Script, "base_reflect_shield_ani_texture", "base_reflect_shield.png", k_Sheet,
                   k_Sheet, 256, 256,
                   Strip(64, 256, true,
                         [](cairo_t* cr, double size, int, double phase) {
                             Draw_Mirror_Bubble(cr, {size / 2, size / 2}, 116, phase);
                         }),
                   note + " Loops.", k_Shield_Density);
    book.Add_Image(k_Sprites_Script, "bonus_shine_ani_texture", "bonus_shine.png", k_Sheet, k_Sheet, 256, 256,
                   Strip(64, 256, true, Draw_Shine), note + " Loops.", k_Shine_Density);
    const Bubble_Look boss{Hex_Colour(k_Boss_Violet), Hex_Colour(0xF0D8FF), 236, 20, 4};
    book.Add_Image(k_Sprites_Script, "boss_shield_ani_texture", "boss_shield.png", k_Sheet, k_Sheet, 512, 512,
                   Strip(16, 512, true,
                         [boss](cairo_t* cr, double size, int, double phase) {
                             Draw_Bubble(cr, {size / 2, size / 2}, boss, phase);
                         }),
                   "16 frames of 512 x 512 from (0, 0), four to a row; the code builds the animation. Loops.",
                   k_Shield_Density);

    // Declared for the level's load list; the bubbles themselves are the animations above.
    book.Add_Line(Frame_Sprite("shield_sprite", "base_shield_ani_texture", 256));
    book.Add_Line(Frame_Sprite("shield_reflect_sprite", "base_reflect_shield_ani_texture", 256));
}
