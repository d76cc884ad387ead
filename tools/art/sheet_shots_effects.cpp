// Shots, flashes, rings and particles of the level, plus the two strips the code cuts from the top
// left of their own textures: the beam (region (0, 0, 15, length)) and the generator's energy beam.

#include <cmath>

#include "tools/art/draw.h"
#include "tools/art/sheets.h"

namespace {

// A bolt along +y, brightest at its head.
void Draw_Bolt(cairo_t* cr, double w, double h, Colour colour) {
    const double x = w / 2;
    Oval_Glow(cr, {x, h * 0.55}, w * 0.5, h * 0.5, colour, 0.45);
    Beam(cr, {x, 3}, {x, h - 3}, w * 0.8, colour, 1.0, h * 0.45, 4);
    Radial_Glow(cr, {x, h - 8}, w * 0.4, Whiten(colour, 0.8), 0.9);
}

void Draw_Missile(cairo_t* cr, double w, double h, Colour line, Colour hot) {
    const Point c{w / 2, h / 2};
    // Exhaust at the tail (up), where the trail leaves.
    Oval_Glow(cr, {c.x, c.y - 11}, 5, 8, hot, 0.8);
    Radial_Glow(cr, {c.x, c.y - 10}, 3, Whiten(hot, 0.7), 1.0);
    const std::vector<Point> body = Offset_Points(
        Mirror_Outline({{0, 13}, {2.2, 9}, {2.6, -6}, {5, -10}, {5, -12}, {2.2, -10}, {1.6, -11}, {0, -11}}),
        c);
    Path_Polygon(cr, body);
    Solid_Fill(cr, Mix(Hex_Colour(0x0A0E18), line, 0.25), 0.95);
    Neon_Style style;
    style.core_width = 1.0;
    style.glow_width = 4;
    style.layers = 3;
    style.glow_alpha = 0.3;
    Neon_Stroke(cr, line, style);
    cairo_new_path(cr);
    Radial_Glow(cr, {c.x, c.y + 9}, 2.5, Whiten(line, 0.7), 0.9);
}

void Draw_Emp_Ball(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Random_Stream random("emp_ball_sprite");
    Radial_Glow(cr, c, w * 0.5, Red(), 0.7);
    Radial_Glow(cr, c, w * 0.3, Orange(), 0.9, 0.15);
    // A crackling shell, uneven so the spin shows.
    std::vector<Point> shell;
    for (int i = 0; i < 22; ++i) {
        shell.push_back(Polar(c, w * random.Uniform(0.24, 0.34), i * 2 * k_Pi / 22));
    }
    Path_Polygon(cr, shell);
    Neon_Style arc;
    arc.core_width = 0.9;
    arc.glow_width = 4;
    arc.layers = 3;
    arc.glow_alpha = 0.35;
    arc.whiten = 0.7;
    Neon_Stroke(cr, Hex_Colour(k_Hot_Yellow), arc);
    cairo_new_path(cr);
    for (const double a : {0.4, 2.3, 4.1}) {
        Lightning(cr, Polar(c, w * 0.28, a), Polar(c, w * 0.46, a + 0.35), 2.0, Hex_Colour(k_Hot_Yellow), arc,
                  random);
    }
    Radial_Glow(cr, c, w * 0.16, Hex_Colour(0xFFFFFF), 1.0, 0.3);
}

void Draw_Plasma_Ball(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    const Colour violet = Hex_Colour(0xB46CFF);
    const Colour lilac = Hex_Colour(0xE6C8FF);
    Radial_Glow(cr, c, w * 0.5, violet, 0.85);
    Radial_Glow(cr, c, w * 0.3, Mix(violet, lilac, 0.5), 0.9, 0.2);
    Neon_Style swirl;
    swirl.core_width = 1.0;
    swirl.glow_width = 4;
    swirl.layers = 3;
    swirl.glow_alpha = 0.3;
    swirl.whiten = 0.6;
    swirl.alpha = 0.8;
    // Three short swirls on the surface, so the spin shows.
    for (int arm = 0; arm < 3; ++arm) {
        std::vector<Point> spiral;
        for (int i = 0; i <= 10; ++i) {
            const double t = i / 10.0;
            spiral.push_back(Polar(c, w * (0.2 + 0.16 * t), arm * 2 * k_Pi / 3 + t * 1.3));
        }
        Path_Polygon(cr, spiral, false);
        Neon_Stroke(cr, lilac, swirl);
        cairo_new_path(cr);
    }
    Radial_Glow(cr, c, w * 0.16, Hex_Colour(0xFFFFFF), 1.0, 0.4);
}

// A streak from the muzzle (the hotspot, near the top) forward, with rings of the rails' coils.
void Draw_Gauss_Streak(cairo_t* cr, double w, double h) {
    const double x = w / 2;
    Beam(cr, {x, 2}, {x, h - 2}, w * 0.9, Cyan(), 0.55, 2, h * 0.7);
    Beam(cr, {x, 2}, {x, h - 2}, w * 0.35, Whiten(Cyan(), 0.6), 1.0, 2, h * 0.6);
    for (int i = 0; i < 6; ++i) {
        const double y = 14 + i * 26.0;
        const double fade = 1.0 - i / 6.0;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, 1.0, 0.3);
        Path_Circle(cr, {0, 0}, w * 0.32);
        cairo_restore(cr);
        Neon_Style coil;
        coil.core_width = 0.8;
        coil.glow_width = 3;
        coil.layers = 2;
        coil.alpha = fade;
        Neon_Stroke(cr, Cyan(), coil);
        cairo_new_path(cr);
    }
    Radial_Glow(cr, {x, 4}, w * 0.45, Whiten(Cyan(), 0.8), 1.0, 0.2);
}

void Draw_Flash(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    const Colour white = Hex_Colour(0xF2F8FF);
    Radial_Glow(cr, c, w * 0.48, white, 0.45);
    // Four long and four short spikes, and a few odd ones so the two turning quads never line up.
    for (int i = 0; i < 8; ++i) {
        const double a = i * k_Pi / 4;
        const double length = (i % 2 == 0) ? w * 0.47 : w * 0.27;
        Streak(cr, c, Polar(c, length, a), white, i % 2 == 0 ? 1.6 : 1.1, 1.0);
    }
    Random_Stream random("beam_flash_sprite");
    for (int i = 0; i < 5; ++i) {
        const double a = random.Uniform(0, 2 * k_Pi);
        Streak(cr, Polar(c, 4, a), Polar(c, random.Uniform(w * 0.15, w * 0.35), a), white, 0.8, 0.7);
    }
    Radial_Glow(cr, c, w * 0.14, Hex_Colour(0xFFFFFF), 1.0, 0.35);
}

// Every explosion draws this in white, dozens of them at once over the base in a battle: a faint
// halo, and a warm white, which the bonus and EMP flashes still tint cyan and blue.
void Draw_Ring_Wave(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Neon_Style ring;
    ring.core_width = 2.4;
    ring.glow_width = 18;
    ring.layers = 8;
    ring.glow_alpha = 0.1;
    ring.whiten = 0.5;
    Ring(cr, c, 66, Hex_Colour(0xFFE4C8), ring);
    Neon_Style inner;
    inner.core_width = 0.8;
    inner.glow_width = 5;
    inner.layers = 3;
    inner.alpha = 0.35;
    Ring(cr, c, 58, Hex_Colour(0xFFE4C8), inner);
}

void Draw_Emp_Wave(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    const Colour blue = Hex_Colour(0x4CA8FF);
    Neon_Style ring;
    ring.core_width = 2.0;
    ring.glow_width = 14;
    ring.layers = 7;
    ring.glow_alpha = 0.18;
    Ring(cr, c, 50, blue, ring);
    Random_Stream random("emp_wave_sprite");
    Neon_Style arc;
    arc.core_width = 0.8;
    arc.glow_width = 3;
    arc.layers = 2;
    arc.glow_alpha = 0.3;
    arc.whiten = 0.7;
    for (int i = 0; i < 9; ++i) {
        const double a = i * 2 * k_Pi / 9 + random.Uniform(-0.2, 0.2);
        Lightning(cr, Polar(c, 50, a), Polar(c, 50 + random.Uniform(-10, 10), a + random.Uniform(0.3, 0.55)),
                  3.5, Hex_Colour(0xBFE6FF), arc, random);
    }
}

void Draw_Smoke(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Random_Stream random("particle2_sprite");
    for (int i = 0; i < 9; ++i) {
        const Point p = Polar(c, random.Uniform(0, w * 0.17), random.Uniform(0, 2 * k_Pi));
        Radial_Glow(cr, p, random.Uniform(w * 0.2, w * 0.3), Hex_Colour(0xE4E6EA), 0.32);
    }
}

void Draw_Sparkle(cairo_t* cr, double w, double h) {
    const Point c{w / 2, h / 2};
    Radial_Glow(cr, c, w * 0.45, Hex_Colour(0xFFFFFF), 0.5);
    for (int i = 0; i < 4; ++i) {
        Streak(cr, c, Polar(c, w * 0.46, i * k_Pi / 2), Hex_Colour(0xFFFFFF), 0.9, 0.9);
    }
    Radial_Glow(cr, c, w * 0.16, Hex_Colour(0xFFFFFF), 1.0, 0.4);
}

// The beam body: 15 px wide, bright along its whole length so any cut of it looks whole; a short
// fade-in at the origin and a long fade at the far end.
constexpr int k_Beam_Width = 15;
constexpr int k_Beam_Length = 990;

void Draw_Beam_Texture(cairo_t* cr) {
    const double x = k_Beam_Width / 2.0;
    Beam(cr, {x, 0}, {x, k_Beam_Length}, k_Beam_Width, Hex_Colour(0xB4E6FF), 1.0, 3, 80);
}

// The generator's beam: 16 frames of 50 px side by side in one row, energy flowing along +y one
// sixteenth of a period per frame, so the strip loops without a seam at any length.
constexpr int k_Energy_Frames = 16;
constexpr int k_Energy_Width = 50;
constexpr int k_Energy_Height = 320;
constexpr double k_Energy_Period = 64;

void Draw_Energy_Frame(cairo_t* cr, double phase) {
    const double x = k_Energy_Width / 2.0;
    const Colour blue = Hex_Colour(0x3C9CFF);
    const Colour cyan = Hex_Colour(0x8AE8FF);
    Beam(cr, {x, 0}, {x, k_Energy_Height}, 22, blue, 0.5, 8, 0);
    Beam(cr, {x, 0}, {x, k_Energy_Height}, 6, cyan, 0.8, 8, 0);
    Neon_Style strand;
    strand.core_width = 1.0;
    strand.glow_width = 4;
    strand.layers = 3;
    strand.glow_alpha = 0.25;
    strand.whiten = 0.4;
    for (int side = 0; side < 2; ++side) {
        std::vector<Point> wave;
        for (int y = 0; y <= k_Energy_Height; y += 2) {
            const double a = 2 * k_Pi * (y / k_Energy_Period - phase) + side * k_Pi;
            wave.push_back({x + 8 * std::sin(a), static_cast<double>(y)});
        }
        Path_Polygon(cr, wave, false);
        Neon_Stroke(cr, cyan, strand);
        cairo_new_path(cr);
    }
    for (int k = -1; k * k_Energy_Period < k_Energy_Height + k_Energy_Period; ++k) {
        const double y = (k + phase) * k_Energy_Period;
        Oval_Glow(cr, {x, y}, 9, 15, cyan, 0.75);
        Oval_Glow(cr, {x, y}, 3, 6, Hex_Colour(0xFFFFFF), 0.9);
    }
}

}  // namespace

void Build_Shots_Effects_Sheet(Art_Book& book) {
    Atlas& atlas = book.New_Atlas(k_Sprites_Script, "shots_effects_texture", "shots_effects.png", 512);
    const Blend add = Blend::Additive;
    atlas.Add("laser_green_sprite", 16, 44, add,
              [](cairo_t* cr, double w, double h) { Draw_Bolt(cr, w, h, Cyan()); });
    atlas.Add("laser_red_sprite", 16, 40, add,
              [](cairo_t* cr, double w, double h) { Draw_Bolt(cr, w, h, Mix(Red(), Orange(), 0.25)); });
    atlas.Add("missile_sprite", 16, 32, Blend::Alpha,
              [](cairo_t* cr, double w, double h) { Draw_Missile(cr, w, h, Cyan(), Hex_Colour(0xA8F4FF)); });
    atlas.Add("enemy_missile_sprite", 16, 32, Blend::Alpha,
              [](cairo_t* cr, double w, double h) { Draw_Missile(cr, w, h, Red(), Orange()); });
    atlas.Add("emp_ball_sprite", 40, 40, add, Draw_Emp_Ball);
    atlas.Add("plasma_ball_sprite", 48, 48, add, Draw_Plasma_Ball);
    atlas.Add("gauss_bullet_sprite", 16, 16, add, [](cairo_t* cr, double w, double h) {
        Radial_Glow(cr, {w / 2, h / 2}, w / 2, Whiten(Cyan(), 0.5), 1.0, 0.2);
    });
    Atlas::Cell& streak = atlas.Add("gauss_beam_sprite", 32, 256, add, Draw_Gauss_Streak);
    streak.hotspot_y = 4;  // the muzzle; the streak runs forward from it
    atlas.Add("beam_flash_sprite", 128, 128, add, Draw_Flash);
    atlas.Add("ring_wave_sprite", 160, 160, add, Draw_Ring_Wave);
    atlas.Add("emp_wave_sprite", 128, 128, add, Draw_Emp_Wave);
    // The particle sprites are small: effects scale them from a tenth for a fighter's exhaust to 15
    // times for a boss's death, and hundreds of overlapping additive sparks of a larger sprite
    // wash a busy screen out to white.
    atlas.Add("particle_sprite", 16, 16, add, [](cairo_t* cr, double w, double h) {
        Radial_Glow(cr, {w / 2, h / 2}, w / 2 - 1, Hex_Colour(0xFFFFFF), 1.0, 0.0);
    });
    atlas.Add("particle2_sprite", 32, 32, Blend::Alpha, Draw_Smoke);
    atlas.Add("particle3_sprite", 32, 32, add, Draw_Sparkle);

    book.Add_Image(k_Sprites_Script, "beam_texture", "beam.png", 16, 1024, 0, 0, Draw_Beam_Texture);
    Script_Line beam;
    beam.kind = Script_Line::Kind::Sprite;
    beam.script = k_Sprites_Script;
    beam.name = "beam_red_sprite";
    beam.texture = "beam_texture";
    beam.w = k_Beam_Width;
    beam.h = k_Beam_Length;
    beam.hotspot_x = k_Beam_Width / 2.0;  // the origin on the top edge: beams and arms run along +y
    beam.hotspot_y = 0;
    beam.blend = add;
    beam.comment = "The code sets the region to (0, 0, 15, length) before each draw.";
    book.Add_Line(beam);

    book.Add_Image(k_Sprites_Script, "energy_beam_texture", "energy_beam.png",
                   k_Energy_Frames * k_Energy_Width, k_Energy_Height, 0, 0, [](cairo_t* cr) {
                       for (int f = 0; f < k_Energy_Frames; ++f) {
                           cairo_save(cr);
                           cairo_translate(cr, f * k_Energy_Width, 0);
                           cairo_rectangle(cr, 0, 0, k_Energy_Width, k_Energy_Height);
                           cairo_clip(cr);
                           Draw_Energy_Frame(cr, static_cast<double>(f) / k_Energy_Frames);
                           cairo_restore(cr);
                       }
                   });
    Script_Line energy;
    energy.kind = Script_Line::Kind::Animation;
    energy.script = k_Sprites_Script;
    energy.name = "energy_beam_anim";
    energy.texture = "energy_beam_texture";
    energy.w = k_Energy_Width;
    energy.h = 300;
    energy.hotspot_x = k_Energy_Width / 2.0;  // at the generator; the strip reaches along +y to the base
    energy.hotspot_y = 0;
    energy.blend = add;
    energy.frames = k_Energy_Frames;
    energy.fps = 24;
    energy.loop = true;
    energy.comment =
        "All frames in one row: the code cuts (0, 0, 50, distance) and the row wrap would use that height.";
    book.Add_Line(energy);
}
