// The full-screen backgrounds: the main menu, the briefing screens and one scene for each of the 25
// levels. Every scene is deep space kept dark, so that the neon units read over it: a nebula grown
// from noise, stars, and now and then a planet, a ring of rocks, a galaxy or a dying star.
//
// The game draws them at a scale of screen height / 1080, so they are authored 1080 high and wide
// enough for a 16:9 screen (1366 x 768 needs 1921); narrower screens see the middle (the menu: the
// right-hand part, as it hangs from the right edge).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/art/sheet_interface_kit.h"
#include "tools/art/sheets.h"

namespace {

// Both sizes divide evenly by k_Field_Scale, giving a 972 by 540 nebula field that covers the
// picture exactly once doubled. Features are placed as fractions of these sizes, but planets are
// given in absolute pixels, so a change of size moves the features and leaves the planets where
// they are.
constexpr int k_Width = 1944;
constexpr int k_Height = 1080;
// The nebula is smooth: it is grown at half size and filtered up.
constexpr int k_Field_Scale = 2;

// ---- noise ----
double Hash(int x, int y, uint64_t seed) {
    // Coordinates pass through uint32_t first, so negative lattice points wrap in a defined way
    // instead of sign-extending into the upper half of the word. Each axis has its own multiplier,
    // which keeps (x, y) and (y, x) apart.
    uint64_t h = seed ^ (static_cast<uint64_t>(static_cast<uint32_t>(x)) * 0x9E3779B97F4A7C15ULL) ^
                 (static_cast<uint64_t>(static_cast<uint32_t>(y)) * 0xC2B2AE3D27D4EB4FULL);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 29;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 32;
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result
    // can be 0 but stays below 1.
    return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

// Blends the hashes of the four lattice corners round the point, so equal inputs give equal values
// and neighbouring cells meet without a seam. The result stays within the range of the four
// corners.
double Value_Noise(double x, double y, uint64_t seed) {
    // Floor, not a plain cast, keeps the fraction in 0..1 left of the origin: -0.5 falls in cell
    // -1 with fraction 0.5, where truncation would give cell 0 and a negative fraction.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    // This fade has zero slope and zero curvature at both ends, so cell borders do not show as
    // creases in the clouds. It maps 0 to 0, 0.5 to 0.5 and 1 to 1.
    const double sx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    const double sy = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const double c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    // Bilinear blend with the terms gathered: with sx and sy both 1 the sum collapses to d, with
    // both 0 to a.
    return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}

// Fractal sum in 0..1.
double Fbm(double x, double y, uint64_t seed, int octaves) {
    // Each octave has half the weight of the one before, and norm collects the weights used: three
    // octaves give 0.5 + 0.25 + 0.125 = 0.875. Dividing by it keeps the range the same for any
    // octave count, which must be at least 1 or the division is 0 / 0.
    double sum = 0, amplitude = 0.5, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        // The seed moves on with each octave, so the layers are unrelated patterns rather than
        // shrunken copies of one.
        sum += amplitude * Value_Noise(x, y, seed + i * 7919);
        norm += amplitude;
        // The step is slightly off 2 and shifted, so the lattice lines of successive octaves do
        // not fall on top of each other and show up as a grid.
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 9.7;
        amplitude *= 0.5;
    }
    return sum / norm;
}

// Eased ramp from 0 at a to 1 at b, flat outside. The two edges must differ, as their distance is
// the divisor. For a = 0.3, b = 0.7 and x = 0.4, t is 0.25 and the result is 0.0625 * 2.5, about
// 0.16.
double Smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// ---- scenes ----
struct Nebula {
    // Filled by position in Level_Scenes and in the menu and briefing scenes. The five numbers
    // share a type, so swapping two fields would still compile and quietly change every sky.
    Colour a, b, c;   // two body hues and the hot hue of the densest parts
    double strength;  // brightness of the densest parts (0..1); kept low
    double coverage;  // 0: a few wisps, 1: the whole sky
    double scale;     // feature size: larger is finer
    double dust;      // how much the dark lanes eat
    double tilt;      // the nebula streams along this angle
};

enum class Planet_Kind { None, Rocky, Gas, Ice, Lava };

// With the default kind nothing is drawn, which is how a scene goes without a planet. Make_Planet
// works out the light afresh, and moons take theirs from their planet.
struct Planet {
    Planet_Kind kind = Planet_Kind::None;
    double x = 0, y = 0, radius = 0;  // centre and radius in picture pixels (may lie off the picture)
    Colour body, shade, air;
    double light = -0.8;  // where the light comes from (radians, screen angle)
    bool ring = false;
    // Vertical squash of the ring's circle: 0.25 makes it four times as wide as it is high, before
    // it is turned.
    double ring_tilt = 0.25;
    int moons = 0;
};

enum class Feature { None, Asteroid_Belt, Galaxy, Dying_Star, Cluster, Black_Hole, Station };

// The name is also the root of the random seeds, so renaming a scene gives it a different sky,
// different stars and different rocks.
struct Scene {
    std::string name;
    Colour deep;  // the sky's own colour in the darkest places
    Nebula nebula;
    Planet planet;
    Feature feature = Feature::None;
    double feature_x = 0, feature_y = 0;  // in 0..1 of the picture
    double stars = 600;                   // per megapixel
};

Colour C(uint32_t rgb) {
    return Hex_Colour(rgb);
}

void Write_Pixel(unsigned char* p, Colour c) {
    // Opaque, so premultiplied and straight agree.
    p[0] = static_cast<unsigned char>(std::clamp(c.b, 0.0, 1.0) * 255.0 + 0.5);
    // Bytes go blue, green, red, alpha, which is how a little-endian machine stores cairo's ARGB32
    // words. The clamp matters because summed light can pass 1, and adding 0.5 rounds to the
    // nearest level: 0.5 becomes 128.
    p[1] = static_cast<unsigned char>(std::clamp(c.g, 0.0, 1.0) * 255.0 + 0.5);
    p[2] = static_cast<unsigned char>(std::clamp(c.r, 0.0, 1.0) * 255.0 + 0.5);
    p[3] = 255;
}

// The sky: the deep colour, a nebula streaming across it and lanes of dust through it. The cloud
// edge is set by rank, so every scene shows the share of sky its coverage asks for, whatever its seed.
void Draw_Sky(cairo_t* cr, const Scene& scene) {
    const int fw = k_Width / k_Field_Scale, fh = k_Height / k_Field_Scale;
    // Each noise layer below adds its own offset to this seed, so warp, body, folds, lanes, hue
    // and haze vary independently while staying the same from run to run.
    const uint64_t seed = Seed_From_Name(scene.name);
    const Nebula& n = scene.nebula;
    const double ct = std::cos(n.tilt), st = std::sin(n.tilt);
    struct Sample {
        float body, ridge, hue, dark, haze;
    };
    // Two passes are needed: the cloud edge depends on the spread of body values over the whole
    // sky, so no pixel can be coloured until every sample has been taken.
    std::vector<Sample> samples(static_cast<size_t>(fw) * fh);
    for (int j = 0; j < fh; ++j) {
        for (int i = 0; i < fw; ++i) {
            // Both axes are divided by the height, so noise cells are not stretched by the
            // picture's shape: u runs to just under 1.8 while v runs to just under 1.
            const double u = static_cast<double>(i) / fh, v = static_cast<double>(j) / fh;
            // Stretched along the tilt, so the clouds stream rather than blot.
            const double su = (u * ct + v * st) * n.scale * 0.7;
            // Across the tilt the noise runs at 1.6 against 0.7 along it, which makes features a
            // little over twice as long as they are wide.
            const double sv = (-u * st + v * ct) * n.scale * 1.6;
            // These two fields bend the coordinates of the body, fold and lane noise, turning
            // round blobs into curls.
            const double wx = Fbm(su + 3.1, sv + 1.7, seed + 11, 4);
            const double wy = Fbm(su - 5.3, sv + 8.2, seed + 23, 4);
            // Broad clouds, thin bright filaments along their folds, dark lanes through both.
            const double fold = Fbm(su * 1.7 + 3.0 * wy, sv * 1.7 - 3.0 * wx, seed + 41, 5);
            const double lanes = Fbm(su * 2.4 + wy, sv * 2.4 - wx, seed + 71, 5);
            Sample& s = samples[static_cast<size_t>(j) * fw + i];
            s.body = static_cast<float>(Fbm(su + 2.0 * wx, sv + 2.0 * wy, seed + 37, 6));
            // Peaks where fold crosses 0.5 and drops quickly on both sides: a fold of 0.6 gives
            // 0.8 to the sixth power, about 0.26. That leaves thin lines along the mid-level
            // contour.
            s.ridge = static_cast<float>(std::pow(1.0 - std::abs(2.0 * fold - 1.0), 6.0));
            s.hue =
                static_cast<float>(Smoothstep(0.3, 0.7, Fbm(su * 0.6 + 9.0, sv * 0.6 - 4.0, seed + 53, 3)));
            // A multiplier for the light: 1 outside the lanes, down to 1 - dust in their middle.
            // With dust at 0.5 the darkest lane still lets half through.
            s.dark = static_cast<float>(1.0 - n.dust * Smoothstep(0.5, 0.72, lanes));
            s.haze = static_cast<float>(Fbm(su * 0.35, sv * 0.35, seed + 97, 3));
        }
    }
    // A separate copy of the body values, because rank reorders it; samples has to stay in pixel
    // order for the colouring pass.
    std::vector<float> ranked;
    ranked.reserve(samples.size());
    for (const Sample& s : samples) ranked.push_back(s.body);
    // Returns the value below which about the given share of the sky lies. A partial sort is
    // enough, and the order left by one call does no harm to the next, since each call partitions
    // the whole list again.
    auto rank = [&](double share) {
        const size_t k = std::min(ranked.size() - 1, static_cast<size_t>(share * (ranked.size() - 1)));
        std::nth_element(ranked.begin(), ranked.begin() + k, ranked.end());
        return static_cast<double>(ranked[k]);
    };
    // A coverage of 0.58 puts the edge at the 42nd percentile of body, so about 58 percent of the
    // samples lie above it. The clamp keeps some cloud and some open sky at either extreme.
    const double edge = rank(1.0 - std::clamp(n.coverage, 0.05, 0.95));
    // Full density is reached by roughly the top 0.3 percent of samples. The minimum gap of 0.02
    // keeps the ramp from edge to core wider than zero, as Smoothstep requires.
    const double core = std::max(edge + 0.02, rank(0.997));

    cairo_surface_t* field = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, fw, fh);
    // Cairo asks for a flush before its pixels are touched directly and a dirty mark afterwards;
    // without the mark it may paint from stale contents.
    cairo_surface_flush(field);
    unsigned char* data = cairo_image_surface_get_data(field);
    const int stride = cairo_image_surface_get_stride(field);
    for (int j = 0; j < fh; ++j) {
        for (int i = 0; i < fw; ++i) {
            const Sample& s = samples[static_cast<size_t>(j) * fw + i];
            const double clouds = Smoothstep(edge, core, s.body);
            const Colour tone = Mix(n.a, n.b, s.hue);
            // Favours dense cloud over thin: at clouds = 0.5 the factor is 0.5 * 0.7 = 0.35, not
            // 0.5. With strength 0.4 and no dust, that adds about 0.11 of the tone.
            const double broad = clouds * (0.4 + 0.6 * clouds) * n.strength * 0.8 * s.dark;
            // The constant 0.2 lets filaments run on faintly outside the clouds, so they do not
            // stop dead at the cloud edge.
            const double thread = s.ridge * (0.2 + clouds) * n.strength * 0.5 * s.dark;
            // The fourth power keeps the hot hue to the cores: half-dense cloud gets only a
            // sixteenth of it.
            const double hot = std::pow(clouds, 4.0) * n.strength * 0.5 * s.dark;
            // A faint haze everywhere, so the sky is never flat black.
            const double lift = broad + 0.08 * n.strength * s.haze;
            const Colour filament = Mix(tone, n.c, 0.35);
            const Colour out{scene.deep.r + tone.r * lift + filament.r * thread + n.c.r * hot,
                             scene.deep.g + tone.g * lift + filament.g * thread + n.c.g * hot,
                             scene.deep.b + tone.b * lift + filament.b * thread + n.c.b * hot};
            Write_Pixel(data + j * stride + i * 4, out);
        }
    }
    cairo_surface_mark_dirty(field);
    cairo_save(cr);
    cairo_scale(cr, k_Field_Scale, k_Field_Scale);
    cairo_set_source_surface(cr, field, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padding repeats the border samples. Otherwise the filter would mix transparent pixels into
    // the outermost rows and columns and leave a pale or dark fringe.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(field);
}

// A few big stars with long spikes, the kind a lens catches.
void Draw_Bright_Stars(cairo_t* cr, const Scene& scene, int count) {
    // The stream has its own name, so drawing more or fewer of these stars does not disturb the
    // random picks of any other part of the scene.
    Random_Stream random(scene.name + " bright stars");
    const Colour tints[3] = {C(0xFFFFFF), C(0xCFE6FF), C(0xFFEBD0)};
    // The count is an upper limit: a star that lands in the middle is dropped, not placed again.
    for (int i = 0; i < count; ++i) {
        const Point p{random.Uniform(40, k_Width - 40), random.Uniform(40, k_Height - 40)};
        // Keep the middle clear: the base stands there.
        if (std::abs(p.x - k_Width / 2.0) < 260 && std::abs(p.y - k_Height / 2.0) < 220) continue;
        const Colour tint = tints[random.Int(0, 2)];
        const double size = random.Uniform(0.6, 1.0);
        Radial_Glow(cr, p, 26 * size, tint, 0.22);
        Radial_Glow(cr, p, 6 * size, C(0xFFFFFF), 0.9, 0.2);
        // Spikes come out between 18 and 70 pixels long sideways, and 0.8 of that up and down.
        const double spike = random.Uniform(30, 70) * size;
        Streak(cr, p, {p.x + spike, p.y}, tint, 0.8, 0.7);
        Streak(cr, p, {p.x - spike, p.y}, tint, 0.8, 0.7);
        Streak(cr, p, {p.x, p.y + spike * 0.8}, tint, 0.8, 0.7);
        Streak(cr, p, {p.x, p.y - spike * 0.8}, tint, 0.8, 0.7);
    }
}

// Draws one half of the ring, so Draw_Planet can put the disc between the two calls and have the
// ring pass behind and in front of it.
void Draw_Ring_Half(cairo_t* cr, const Planet& planet, bool front) {
    cairo_save(cr);
    cairo_translate(cr, planet.x, planet.y);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 1.0, planet.ring_tilt);
    // The half of the ring in front of the planet is its lower half on screen.
    cairo_rectangle(cr, -planet.radius * 3, front ? 0 : -planet.radius * 3, planet.radius * 6,
                    planet.radius * 3);
    // The clip is set in the tilted, squashed frame, so the cut follows the ring's long axis. Its
    // reach of 3 radii clears the outermost band, which ends at 2.17. The restore below lifts it.
    cairo_clip(cr);
    // Each band is its mid-line radius, its width and its opacity, the first two in planet radii.
    const double bands[][3] = {
        {1.35, 0.10, 0.30}, {1.55, 0.16, 0.45}, {1.72, 0.06, 0.25}, {1.95, 0.12, 0.38}, {2.15, 0.04, 0.2}};
    for (const auto& band : bands) {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, planet.radius * band[0], 0, 2 * k_Pi);
        // The stroke is made while the squash is in force, so bands also get thinner at the near
        // and far points, as a flat ring seen at a slant does.
        cairo_set_line_width(cr, planet.radius * band[1]);
        const Colour c = Mix(planet.body, planet.air, 0.5);
        // The far half is a fifth fainter, which adds to the depth.
        cairo_set_source_rgba(cr, c.r, c.g, c.b, band[2] * (front ? 1.0 : 0.8));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The disc of a planet, shaded pixel by pixel as a lit sphere: bands for gas and ice giants, mottled
// ground for rock, a dark crust split by glowing cracks for lava, a thin atmosphere on the limb.
void Shade_Disc(cairo_t* cr, const Planet& planet, uint64_t seed) {
    // Writes straight into the target's pixels, so cairo's clip does not apply and the sky must
    // already be there to blend with. On any target other than an image surface it returns with
    // nothing drawn.
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    double ox = 0, oy = 0;
    // Only the shift of the current transform is picked up. The radius is used in pixels as it
    // stands, so the caller must not have scaled or rotated the context.
    cairo_user_to_device(cr, &ox, &oy);
    const double r = planet.radius;
    const double cx = planet.x + ox, cy = planet.y + oy;
    // The light: along the screen direction towards the sun, and a little towards the viewer.
    const Point towards = Polar({0, 0}, 1, planet.light);
    // Mostly from the side, so the night side shows and the disc stays in the background.
    const double ll = std::sqrt(towards.x * towards.x + towards.y * towards.y + 0.08);
    // The light is brought to unit length. Its sideways part has length 1, so the divisor is the
    // root of 1.08 and lz comes to about 0.27, a low sun that leaves much of the disc dark.
    const double lx = towards.x / ll, ly = towards.y / ll, lz = std::sqrt(0.08) / ll;
    // The box round the disc is cut to the picture, which lets planets hang over an edge: the
    // menu's, centred at y = 1250 with radius 520, is shaded from row 729 down to the last row. A
    // disc wholly outside gives an empty loop.
    const int x0 = std::max(0, static_cast<int>(cx - r - 1)),
              x1 = std::min(tw - 1, static_cast<int>(cx + r + 1));
    const int y0 = std::max(0, static_cast<int>(cy - r - 1)),
              y1 = std::min(th - 1, static_cast<int>(cy + r + 1));
    const Colour lava = C(0xFF6A24);
    for (int py = y0; py <= y1; ++py) {
        for (int px = x0; px <= x1; ++px) {
            // Samples at the pixel's centre and measures in radii, so the limb lies at distance 1.
            const double dx = (px + 0.5 - cx) / r, dy = (py + 0.5 - cy) / r;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Share of the pixel inside the disc, a ramp one pixel wide: exactly on the limb it is
            // 0.5. This smooths the edge that direct pixel writes would leave jagged.
            const double cover = std::clamp((1.0 - d) * r + 0.5, 0.0, 1.0);
            if (cover <= 0) continue;
            // Height of the sphere's surface towards the viewer. Edge pixels may lie slightly
            // beyond distance 1, where the root's argument would be negative, hence the floor at
            // 0.
            const double nz = std::sqrt(std::max(0.0, 1.0 - dx * dx - dy * dy));
            // Patterns are looked up by latitude and longitude, not by screen position, so they
            // crowd together towards the limb and the disc looks round.
            const double lat = std::asin(std::clamp(dy, -1.0, 1.0));
            const double lon = std::atan2(dx, std::max(nz, 1e-6));
            const double lambert = dx * lx + dy * ly + nz * lz;
            // The ramp starts slightly past the point where the sun sets, which gives a soft line
            // between day and night. Full daylight stops at 0.7 to hold the planet back behind the
            // units.
            const double light = 0.7 * Smoothstep(-0.1, 0.6, lambert);
            Colour albedo = planet.body;
            Colour glow{0, 0, 0};
            switch (planet.kind) {
                case Planet_Kind::Gas:
                case Planet_Kind::Ice: {
                    const double bands = planet.kind == Planet_Kind::Gas ? 9.0 : 4.0;
                    const double swirl = Fbm(lon * 1.6, lat * 5.0, seed + 5, 4);
                    // One light and dark pair spans 2 / bands radians of latitude: about 14 pairs
                    // from pole to pole for gas, about 6 for ice. The swirl shifts the phase, so
                    // the stripes waver instead of running straight.
                    const double band = 0.5 + 0.5 * std::sin((lat * bands + swirl * 2.4) * k_Pi);
                    const double grain = Fbm(lon * 5.0, lat * 22.0, seed + 9, 3);
                    albedo = Scale(Mix(planet.shade, planet.body, 0.3 + 0.7 * band), 0.85 + 0.3 * grain);
                    albedo = Mix(albedo, planet.air, 0.25 * Smoothstep(0.55, 0.8, swirl));
                    // Pale caps begin roughly where the distance from the equator passes 0.72 of
                    // the radius, and the grain makes their border uneven.
                    if (planet.kind == Planet_Kind::Ice) {
                        albedo =
                            Mix(albedo, C(0xE8F6FF), 0.7 * Smoothstep(0.72, 0.9, std::abs(dy) + 0.1 * grain));
                    }
                    break;
                }
                case Planet_Kind::Rocky: {
                    const double ground = Fbm(lon * 2.6 + 3, lat * 2.6, seed + 13, 6);
                    const double pits = Fbm(lon * 9.0, lat * 9.0, seed + 17, 3);
                    albedo = Mix(planet.shade, planet.body, Smoothstep(0.3, 0.7, ground));
                    albedo = Scale(albedo, 1.0 - 0.35 * Smoothstep(0.6, 0.75, pits));
                    break;
                }
                case Planet_Kind::Lava: {
                    const double crust = Fbm(lon * 3.0, lat * 3.0, seed + 19, 5);
                    // The same contour trick as the nebula's filaments, with a power of 16 for
                    // much finer lines: noise of 0.525 already drops to 0.95 to the 16th, about
                    // 0.44.
                    const double crack =
                        std::pow(1.0 - std::abs(2.0 * Fbm(lon * 4.0, lat * 4.0, seed + 23, 5) - 1.0), 16);
                    albedo = Scale(Mix(planet.shade, planet.body, crust), 0.6);
                    // Cracks glow strongest in the dark: the last factor is 1 at night and about
                    // 0.55 in full daylight. The glow is added after the lighting, so night does
                    // not put it out.
                    const double heat = 0.6 * crack * (0.35 + 0.65 * (1.0 - light));
                    glow = {lava.r * heat, lava.g * heat, lava.b * heat};
                    break;
                }
                case Planet_Kind::None:
                    break;
            }
            // The limb: scattered light in the air, stronger on the day side.
            const double limb = std::pow(1.0 - nz, 3.0) * (0.15 + 0.85 * light);
            const double ambient = 0.035;
            Colour out{albedo.r * (ambient + light * 0.95) + planet.air.r * limb * 0.8 + glow.r,
                       albedo.g * (ambient + light * 0.95) + planet.air.g * limb * 0.8 + glow.g,
                       albedo.b * (ambient + light * 0.95) + planet.air.b * limb * 0.8 + glow.b};
            unsigned char* p = data + py * stride + px * 4;
            // Reads the colour already there, in the same byte order Write_Pixel uses, so a limb
            // pixel mixes with the sky or the glow behind it.
            const Colour under{p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
            out = Mix(under, out, cover);
            Write_Pixel(p, out);
        }
    }
    cairo_surface_mark_dirty(target);
}

// Works from back to front: far half of the ring, glow, disc, lit rim, near half of the ring, then
// the moons. Moving the disc would break the ring's passage behind it.
void Draw_Planet(cairo_t* cr, const Planet& planet, const std::string& seed_name) {
    if (planet.kind == Planet_Kind::None) return;
    const Point c{planet.x, planet.y};
    const double r = planet.radius;
    if (planet.ring) Draw_Ring_Half(cr, planet, false);
    // The air's glow round the disc, brightest towards the sun.
    Radial_Glow(cr, c, r * 1.16, planet.air, 0.22, 0.82);
    Radial_Glow(cr, Polar(c, r * 0.1, planet.light), r * 1.1, planet.air, 0.18, 0.85);
    Shade_Disc(cr, planet, Seed_From_Name(seed_name + " surface"));
    // A thin lit rim on the day side.
    cairo_new_path(cr);
    // The arc spans 2.2 radians centred on the sunward side. Cairo's angle for the sun is
    // planet.light plus a quarter turn, matching the way Make_Planet computes it.
    cairo_arc(cr, c.x, c.y, r - 0.5, planet.light + k_Pi / 2 - 1.1, planet.light + k_Pi / 2 + 1.1);
    Neon_Style rim;
    rim.core_width = 1.2;
    rim.glow_width = 10;
    rim.layers = 5;
    rim.glow_alpha = 0.1;
    rim.whiten = 0.5;
    rim.alpha = 0.55;
    Neon_Stroke(cr, planet.air, rim);
    cairo_new_path(cr);
    if (planet.ring) Draw_Ring_Half(cr, planet, true);
    Random_Stream random(seed_name + " planet");
    // Moons stand 1.5 to 2.3 radii out and are drawn last, so they lie over the ring where they
    // meet it.
    for (int i = 0; i < planet.moons; ++i) {
        const double a = random.Uniform(0, 2 * k_Pi);
        const Point m = Polar(c, r * random.Uniform(1.5, 2.3), a);
        Planet moon;
        // The moon's own ring and moon count keep their defaults of none, so the recursive call
        // below goes one level deep and ends.
        moon.kind = Planet_Kind::Rocky;
        moon.x = m.x;
        moon.y = m.y;
        moon.radius = r * random.Uniform(0.06, 0.12);
        moon.body = Mix(planet.body, C(0xB8C0C8), 0.6);
        moon.shade = Scale(moon.body, 0.45);
        moon.air = Mix(planet.air, C(0xFFFFFF), 0.3);
        moon.light = planet.light;
        // The index is part of the seed name, so moons of one planet do not share a surface.
        Draw_Planet(cr, moon, seed_name + " moon " + std::to_string(i));
    }
}

// A long, thin band of rocks over a haze of dust, each rock lit from the same side.
void Draw_Asteroid_Belt(cairo_t* cr, const Scene& scene) {
    Random_Stream random(scene.name + " belt");
    const double angle = random.Uniform(-0.3, 0.3);
    const Point o{scene.feature_x * k_Width, scene.feature_y * k_Height};
    const Colour dust = Mix(scene.nebula.a, C(0xC8D0D8), 0.4);
    cairo_save(cr);
    cairo_translate(cr, o.x, o.y);
    cairo_rotate(cr, angle);
    // Eleven overlapping ovals, 200 pixels apart from -1000 to 1000, merge into one long band of
    // dust.
    for (int i = -5; i <= 5; ++i) Oval_Glow(cr, {i * 200.0, 0}, 260, 60, dust, 0.07);
    cairo_restore(cr);
    const Point light = Polar({0, 0}, 1, 2.6);
    for (int i = 0; i < 320; ++i) {
        // The belt is 2300 pixels long against a picture width of 1944, so one centred near the
        // middle runs off both sides even at its steepest angle.
        const double along = random.Uniform(-1150, 1150);
        // Multiplying two random factors crowds the rocks towards the belt's middle line and thins
        // them out towards 80 pixels on either side.
        const double across = random.Uniform(-1, 1) * random.Uniform(0, 1) * 80;
        const Point p{o.x + along * std::cos(angle) - across * std::sin(angle),
                      o.y + along * std::sin(angle) + across * std::cos(angle)};
        // The fourth power makes nearly all rocks small: a draw of 0.5 gives 1.8 pixels, and only
        // draws close to 1 approach the limit of 14.
        const double size = std::pow(random.Uniform(0, 1), 4.0) * 13 + 1.0;
        std::vector<Point> rock;
        const int corners = random.Int(6, 9);
        const double turn = random.Uniform(0, 2 * k_Pi);
        for (int k = 0; k < corners; ++k) {
            // Corners keep evenly spaced angles and vary only in distance, so the outline is
            // uneven but does not cross itself.
            rock.push_back(Polar(p, size * random.Uniform(0.6, 1.0), turn + k * 2 * k_Pi / corners));
        }
        Path_Polygon(cr, rock);
        const double shade = random.Uniform(0.10, 0.22);
        const Colour lit = Mix(C(0x8A8C90), dust, 0.3);
        // The gradient spans the rock along the shared light direction, from its lit side to
        // almost black, so all rocks agree about the sun.
        Linear_Fill(cr, {p.x + light.x * size, p.y + light.y * size},
                    {p.x - light.x * size, p.y - light.y * size}, Scale(lit, shade * 3.2), 1.0, C(0x020304),
                    1.0);
        cairo_new_path(cr);
    }
}

void Draw_Galaxy(cairo_t* cr, const Scene& scene) {
    const Point c{scene.feature_x * k_Width, scene.feature_y * k_Height};
    Random_Stream random(scene.name + " galaxy");
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    // The turn comes before the squash in code, so the flattened disc is tilted as a whole;
    // swapped, the shape would be sheared.
    cairo_rotate(cr, random.Uniform(-0.6, 0.6));
    cairo_scale(cr, 1.0, 0.42);
    const Colour arm_colour = Mix(scene.nebula.b, C(0xDDE8FF), 0.45);
    Radial_Glow(cr, {0, 0}, 260, Mix(scene.nebula.a, C(0xFFFFFF), 0.3), 0.16);
    // Two arms winding out from the core, clumped into knots of young stars.
    for (int arm = 0; arm < 2; ++arm) {
        for (int i = 0; i < 220; ++i) {
            const double t = i / 220.0;
            // The second arm starts half a turn from the first, and each winds through 4.2
            // radians, about two thirds of a turn. The small random offset breaks the arm into
            // clumps.
            const double a = arm * k_Pi + t * 4.2 + random.Uniform(-0.12, 0.12);
            const Point p = Polar({0, 0}, 18 + t * 230 + random.Uniform(-10, 10), a);
            // Knots shrink from 28 pixels to 6 and fade along the arm, so it dissolves into the
            // sky instead of ending abruptly.
            Radial_Glow(cr, p, 22 * (1 - t) + 6, arm_colour, 0.07 * (1 - t) + 0.015);
            if (random.Uniform(0, 1) < 0.25) Radial_Glow(cr, p, 3, C(0xFFFFFF), 0.5 * (1 - t));
        }
    }
    // The core goes over the arms, hiding the place where their inner ends start.
    Radial_Glow(cr, {0, 0}, 70, C(0xFFE8C8), 0.45, 0.05);
    Radial_Glow(cr, {0, 0}, 22, C(0xFFF8EE), 0.95, 0.15);
    cairo_restore(cr);
}

void Draw_Dying_Star(cairo_t* cr, const Scene& scene) {
    const Point c{scene.feature_x * k_Width, scene.feature_y * k_Height};
    const Colour hot = scene.nebula.c;
    Radial_Glow(cr, c, 520, hot, 0.16);
    Radial_Glow(cr, c, 220, Mix(hot, C(0xFFFFFF), 0.3), 0.3);
    Random_Stream random(scene.name + " flare");
    // Streaks start 40 pixels from the centre, inside the 70-pixel core glow that is laid over
    // them afterwards, so they seem to come out of the star.
    for (int i = 0; i < 24; ++i) {
        const double a = random.Uniform(0, 2 * k_Pi);
        Streak(cr, Polar(c, 40, a), Polar(c, random.Uniform(140, 320), a), hot, random.Uniform(1, 3), 0.25);
    }
    Radial_Glow(cr, c, 70, C(0xFFF6E8), 0.95, 0.35);
}

void Draw_Cluster(cairo_t* cr, const Scene& scene) {
    const Point c{scene.feature_x * k_Width, scene.feature_y * k_Height};
    Random_Stream random(scene.name + " cluster");
    Radial_Glow(cr, c, 260, Mix(scene.nebula.a, C(0xFFFFFF), 0.4), 0.12);
    for (int i = 0; i < 240; ++i) {
        // The power packs the stars inwards: half of them lie within about 69 of the 240 pixels.
        const double r = std::pow(random.Uniform(0, 1), 1.8) * 240;
        const Point p = Polar(c, r, random.Uniform(0, 2 * k_Pi));
        // Stars dim with distance. The divisor is larger than the cluster's radius, so even the
        // outermost keep a fifth of their brightness.
        const double b = random.Uniform(0.3, 1.0) * (1.0 - r / 300);
        Radial_Glow(cr, p, 2 + 5 * b, C(0xE8F0FF), 0.5 * b);
        Path_Circle(cr, p, 0.5 + b);
        Solid_Fill(cr, C(0xFFFFFF), b);
        cairo_new_path(cr);
    }
}

// One half of an accretion disc: the far half passes behind the hole, the near half in front.
void Draw_Accretion_Half(cairo_t* cr, Point c, Colour hot, bool near_half, const std::string& seed_name) {
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, -0.28);
    cairo_scale(cr, 1.0, 0.24);
    // Cuts at the long axis of the squashed disc, so the two halves meet along it without
    // overlapping.
    cairo_rectangle(cr, -700, near_half ? 0 : -700, 1400, 700);
    cairo_clip(cr);
    const Colour white_hot = Mix(C(0xFFF4E4), hot, 0.15);
    cairo_pattern_t* disc = cairo_pattern_create_radial(0, 0, 78, 0, 0, 400);
    cairo_pattern_add_color_stop_rgba(disc, 0, white_hot.r, white_hot.g, white_hot.b, 0.95);
    cairo_pattern_add_color_stop_rgba(disc, 0.12, hot.r, hot.g, hot.b, 0.75);
    cairo_pattern_add_color_stop_rgba(disc, 0.45, hot.r, hot.g, hot.b, 0.22);
    cairo_pattern_add_color_stop_rgba(disc, 1, hot.r, hot.g, hot.b, 0);
    cairo_set_source(cr, disc);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 400, 0, 2 * k_Pi);
    // The inner circle runs the opposite way to the outer one, so under cairo's default winding
    // rule the two cancel and the middle stays open.
    cairo_arc_negative(cr, 0, 0, 78, 2 * k_Pi, 0);
    cairo_fill(cr);
    cairo_pattern_destroy(disc);
    // Streaks of hotter gas wound round the disc.
    Random_Stream random(seed_name + (near_half ? " near" : " far"));
    // Each half draws from a stream of its own, so the streaks in front do not repeat those
    // behind.
    for (int i = 0; i < 70; ++i) {
        const double r = 84 + std::pow(random.Uniform(0, 1), 1.6) * 300;
        const double a = random.Uniform(0, 2 * k_Pi);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, a, a + random.Uniform(0.4, 1.6));
        const Colour streak = Mix(white_hot, hot, r / 380);
        cairo_set_source_rgba(cr, streak.r, streak.g, streak.b, random.Uniform(0.08, 0.3) * (1.1 - r / 400));
        cairo_set_line_width(cr, random.Uniform(2, 7));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The order makes the illusion: far half of the disc, bent arc, black circle, bright ring, near
// half. The black circle hides what lies behind the hole, and the near half, drawn last, crosses
// its face.
void Draw_Black_Hole(cairo_t* cr, const Scene& scene) {
    const Point c{scene.feature_x * k_Width, scene.feature_y * k_Height};
    const Colour hot = scene.nebula.c;
    Radial_Glow(cr, c, 460, hot, 0.12);
    Draw_Accretion_Half(cr, c, hot, false, scene.name);
    // The far side of the disc, bent over the top of the hole by its pull.
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_rotate(cr, -0.28);
    cairo_new_path(cr);
    // With y pointing down these angles run over the top of the hole, stopping just short of level
    // at both ends.
    cairo_arc(cr, 0, 0, 86, k_Pi * 1.05, k_Pi * 1.95);
    cairo_set_line_width(cr, 9);
    cairo_set_source_rgba(cr, hot.r, hot.g, hot.b, 0.28);
    cairo_stroke(cr);
    cairo_restore(cr);
    Path_Circle(cr, c, 74);
    Solid_Fill(cr, C(0x000000), 1.0);
    cairo_new_path(cr);
    Neon_Style photon;
    photon.core_width = 1.8;
    photon.glow_width = 14;
    photon.layers = 5;
    photon.glow_alpha = 0.14;
    photon.whiten = 0.75;
    // The ring sits 2 pixels outside the black circle, so it marks the hole's edge without eating
    // into it.
    Ring(cr, c, 76, Mix(hot, C(0xFFFFFF), 0.3), photon);
    Draw_Accretion_Half(cr, c, hot, true, scene.name);
}

// A far-off station: a ring of lights and spokes, too small to read as a unit.
void Draw_Station(cairo_t* cr, const Scene& scene) {
    const Point c{scene.feature_x * k_Width, scene.feature_y * k_Height};
    const Colour line = Mix(scene.nebula.a, C(0xFFFFFF), 0.5);
    cairo_save(cr);
    cairo_translate(cr, c.x, c.y);
    cairo_scale(cr, 1.0, 0.45);
    Neon_Style faint = Fine_Line();
    faint.alpha = 0.35;
    Ring(cr, {0, 0}, 70, line, faint);
    Ring(cr, {0, 0}, 24, line, faint);
    // Spokes stand every 60 degrees and the lights below every 20, so every third light sits at
    // the end of a spoke.
    for (int i = 0; i < 6; ++i) {
        Path_Polygon(cr, {Polar({0, 0}, 24, i * k_Pi / 3), Polar({0, 0}, 70, i * k_Pi / 3)}, false);
        Neon_Stroke(cr, line, faint);
        cairo_new_path(cr);
    }
    for (int i = 0; i < 18; ++i) Radial_Glow(cr, Polar({0, 0}, 70, i * k_Pi / 9), 4, C(0xFFFFFF), 0.5);
    cairo_restore(cr);
}

// Dark towards the edges, to frame the play and keep the units bright.
void Draw_Vignette(cairo_t* cr, double strength) {
    cairo_pattern_t* v = cairo_pattern_create_radial(k_Width / 2.0, k_Height / 2.0, k_Height * 0.35,
                                                     k_Width / 2.0, k_Height / 2.0, k_Width * 0.62);
    // Clear within 378 pixels of the centre, then darkening out to 1205. The corners lie about
    // 1112 away and so get about 0.89 of the strength: 0.49 for a level's 0.55.
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, strength);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
}

// Layers a level from far to near. The sky has to come first, being opaque and the ground the
// planet blends with, and the vignette last, so that it darkens everything alike.
void Draw_Scene(cairo_t* cr, const Scene& scene) {
    Draw_Sky(cr, scene);
    Starfield(cr, k_Width, k_Height, Seed_From_Name(scene.name + " stars"), scene.stars);
    switch (scene.feature) {
        case Feature::Galaxy:
            Draw_Galaxy(cr, scene);
            break;
        case Feature::Dying_Star:
            Draw_Dying_Star(cr, scene);
            break;
        case Feature::Cluster:
            Draw_Cluster(cr, scene);
            break;
        case Feature::Black_Hole:
            Draw_Black_Hole(cr, scene);
            break;
        case Feature::Station:
            Draw_Station(cr, scene);
            break;
        // The belt is left for later: it passes in front of the planet, while the other features
        // lie behind it.
        case Feature::Asteroid_Belt:
        case Feature::None:
            break;
    }
    Draw_Bright_Stars(cr, scene, 5);
    Draw_Planet(cr, scene.planet, scene.name);
    if (scene.feature == Feature::Asteroid_Belt) Draw_Asteroid_Belt(cr, scene);
    Draw_Vignette(cr, 0.55);
}

// ---- the 25 levels ----
// Hues run from calm blues early in the campaign through greens and golds to the reds and violets
// of its end.
Planet Make_Planet(Planet_Kind kind, double x, double y, double radius, uint32_t body, uint32_t air,
                   bool ring, int moons) {
    Planet planet;
    planet.kind = kind;
    planet.x = x;
    planet.y = y;
    planet.radius = radius;
    planet.body = C(body);
    planet.shade = Scale(C(body), 0.4);
    planet.air = C(air);
    planet.ring = ring;
    planet.moons = moons;
    // Lit from a sun somewhere above the battle, so every planet agrees with the stars' glare.
    const double dx = k_Width * 0.55 - x, dy = k_Height * 0.2 - y;
    // Gives cairo's angle towards the sun less a quarter turn. For the planet at (1620, 820) and
    // the sun at (1069, 216), dx is -551 and dy -604, giving about 2.40; a quarter turn more is
    // 3.97, up and to the left.
    planet.light = std::atan2(-dx, dy);
    return planet;
}

std::vector<Scene> Level_Scenes() {
    using P = Planet_Kind;
    using F = Feature;
    const Planet none;
    // Rows are filled by position, so the order of these fields must match the table. Where the
    // feature is None its position is unused and stands as 0, 0.
    struct Row {
        uint32_t deep, a, b, c;
        double strength, coverage, scale, dust, tilt;
        Planet planet;
        F feature;
        double fx, fy, stars;
    };
    // Row order is level order. Inserting or moving a row renames the levels after it, which also
    // changes the seeds and so the look of their skies.
    const std::vector<Row> rows = {
        {0x03050C, 0x1F4FA8, 0x2A7FC0, 0x9FD8FF, 0.40, 0.58, 1.3, 0.5, 0.3,
         Make_Planet(P::Ice, 1620, 820, 150, 0x6FA8D8, 0x8FD8FF, false, 1), F::None, 0, 0, 650},
        {0x02060A, 0x127C86, 0x1E4F9A, 0x8FFFF0, 0.36, 0.58, 1.1, 0.6, -0.4,
         Make_Planet(P::Gas, 260, 180, 230, 0x5E8CA8, 0x7FE0FF, true, 0), F::None, 0, 0, 600},
        {0x05030C, 0x5A2A9E, 0x2D3F9C, 0xD0A8FF, 0.38, 0.60, 1.4, 0.55, 0.7, none, F::Galaxy, 0.78, 0.22,
         700},
        {0x020805, 0x1E7A4E, 0x256A86, 0xB0FFD8, 0.34, 0.58, 1.2, 0.6, 0.1,
         Make_Planet(P::Rocky, 240, 900, 170, 0x7A8A6A, 0x9FFFC8, false, 2), F::Asteroid_Belt, 0.5, 0.2, 600},
        {0x080304, 0x8A2A1E, 0x6A1E4A, 0xFFB080, 0.36, 0.58, 1.0, 0.65, -0.2,
         Make_Planet(P::Lava, 1700, 1040, 330, 0x8A3A22, 0xFF7A40, false, 0), F::None, 0, 0, 550},
        {0x02030A, 0x1A2E8A, 0x3A2A90, 0xC8D8FF, 0.32, 0.58, 1.5, 0.5, 0.5, none, F::Cluster, 0.2, 0.3, 800},
        {0x07030A, 0x8A1E6E, 0x3A1E8A, 0xFFB0E8, 0.38, 0.58, 1.2, 0.55, -0.6,
         Make_Planet(P::Gas, 1640, 300, 190, 0xA86A9A, 0xFFA8E8, true, 1), F::None, 0, 0, 600},
        {0x02070B, 0x147A9A, 0x1A4A7A, 0xC0F8FF, 0.36, 0.60, 1.6, 0.7, 0.9,
         Make_Planet(P::Ice, 1700, 160, 120, 0x9FD0E8, 0xCFF4FF, false, 0), F::Station, 0.22, 0.78, 650},
        {0x080603, 0x8A6A1E, 0x6A3A1A, 0xFFE0A0, 0.34, 0.58, 1.1, 0.6, 0.2,
         Make_Planet(P::Gas, 300, 860, 260, 0xA8784A, 0xFFD08A, false, 2), F::None, 0, 0, 600},
        {0x050208, 0x4A1E7A, 0x7A1E5A, 0xFFA0D0, 0.36, 0.58, 1.3, 0.6, -0.3, none, F::Black_Hole, 0.24, 0.25,
         650},
        {0x02050A, 0x1E5AA8, 0x127A7A, 0xB8F0FF, 0.36, 0.65, 1.0, 0.5, 0.6,
         Make_Planet(P::Rocky, 1650, 780, 140, 0x7A7A8A, 0x9FD0FF, false, 3), F::None, 0, 0, 650},
        {0x060805, 0x5A8A1E, 0x1E7A5A, 0xE8FFB0, 0.32, 0.58, 1.4, 0.65, -0.8, none, F::Asteroid_Belt, 0.5,
         0.82, 600},
        {0x08040A, 0x7A2A8A, 0x8A4A1E, 0xFFC8A0, 0.36, 0.58, 1.2, 0.6, 0.4,
         Make_Planet(P::Gas, 1720, 860, 280, 0x8A5A9A, 0xFFB8E0, true, 0), F::None, 0, 0, 600},
        {0x03030A, 0x2A3A9A, 0x5A2A8A, 0xE0D0FF, 0.34, 0.58, 1.7, 0.5, -0.1, none, F::Galaxy, 0.2, 0.72, 750},
        {0x0A0403, 0xA83A1A, 0x8A6A1E, 0xFFD090, 0.38, 0.60, 1.1, 0.7, 0.8, none, F::Dying_Star, 0.85, 0.8,
         550},
        {0x02080A, 0x127A8A, 0x4A2A9A, 0xB0FFFF, 0.36, 0.58, 1.3, 0.6, -0.5,
         Make_Planet(P::Ice, 280, 260, 200, 0x8AC0D8, 0xB0F0FF, true, 1), F::None, 0, 0, 650},
        {0x080306, 0x9A1E4A, 0x5A1E8A, 0xFFA0C0, 0.36, 0.60, 1.0, 0.65, 0.3,
         Make_Planet(P::Lava, 180, 980, 260, 0x7A2A2A, 0xFF6A5A, false, 1), F::None, 0, 0, 550},
        {0x030508, 0x3A5A7A, 0x1E3A6A, 0xD8E8FF, 0.30, 0.70, 1.5, 0.75, 0.0, none, F::Station, 0.8, 0.2, 700},
        {0x060506, 0x8A4A2A, 0x4A2A6A, 0xFFD0B0, 0.36, 0.58, 1.2, 0.6, -0.7,
         Make_Planet(P::Rocky, 1690, 220, 160, 0x8A6A5A, 0xFFC8A0, false, 2), F::Asteroid_Belt, 0.45, 0.75,
         600},
        {0x06020A, 0x6A1E9A, 0x9A1E5A, 0xF0B0FF, 0.38, 0.60, 1.3, 0.6, 0.5, none, F::Black_Hole, 0.8, 0.76,
         650},
        {0x0A0302, 0xB0301A, 0x7A1E1E, 0xFFB070, 0.38, 0.65, 1.1, 0.7, -0.4,
         Make_Planet(P::Lava, 1660, 200, 210, 0x9A3A1A, 0xFF8A4A, true, 0), F::None, 0, 0, 550},
        {0x04020A, 0x3A1E8A, 0x1E4A9A, 0xD0C0FF, 0.34, 0.58, 1.6, 0.6, 0.9, none, F::Cluster, 0.78, 0.3, 800},
        {0x0A0205, 0xA01E3A, 0x6A1E7A, 0xFFA0B0, 0.38, 0.60, 1.2, 0.65, 0.2, none, F::Dying_Star, 0.16, 0.2,
         550},
        {0x05020A, 0x7A1EA8, 0x1E2A8A, 0xE0B0FF, 0.36, 0.60, 1.0, 0.7, -0.2,
         Make_Planet(P::Gas, 1760, 960, 360, 0x5A3A8A, 0xC8A0FF, true, 2), F::None, 0, 0, 600},
        {0x0A0206, 0xB01E2A, 0x7A1EA0, 0xFFC0A0, 0.40, 0.70, 1.2, 0.7, 0.6, none, F::Black_Hole, 0.5, 0.2,
         600},
    };
    std::vector<Scene> scenes;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        Scene scene;
        // Numbers start at 1, so row 0 becomes level_1_sprite. The name serves both as the
        // picture's name and as the seed for its noise.
        scene.name = "level_" + std::to_string(i + 1) + "_sprite";
        scene.deep = C(row.deep);
        scene.nebula = {C(row.a),     C(row.b),  C(row.c), row.strength,
                        row.coverage, row.scale, row.dust, row.tilt};
        scene.planet = row.planet;
        scene.feature = row.feature;
        scene.feature_x = row.fx;
        scene.feature_y = row.fy;
        scene.stars = row.stars;
        scenes.push_back(scene);
    }
    return scenes;
}

// ---- the menu and the briefing screens ----
// The menu hangs from the right screen edge: its items stand in the lower right, so the title sits
// above them and the base, over its planet, on the left.
void Draw_Main_Menu(cairo_t* cr, double w, double h) {
    Scene scene;
    scene.name = "bg_main_menu_sprite";
    scene.deep = C(0x02040A);
    scene.nebula = {C(0x1E5AA8), C(0x5A2A9E), C(0xB8F0FF), 0.34, 0.6, 1.2, 0.55, 0.45};
    // The centre lies 170 pixels below the picture, so only the top of the planet shows, rising to
    // y = 730 as a curved horizon.
    scene.planet = Make_Planet(Planet_Kind::Ice, 720, 1250, 520, 0x3A78A8, 0x8FE8FF, false, 0);
    scene.stars = 700;
    Draw_Sky(cr, scene);
    Starfield(cr, w, h, Seed_From_Name("bg_main_menu_sprite stars"), scene.stars);
    Draw_Bright_Stars(cr, scene, 6);
    Draw_Planet(cr, scene.planet, scene.name);
    // The base on watch above the planet, as the level draws it, much larger.
    World_Sprite base;
    // If the sprite cannot be found, the menu is still drawn, without the base and its glow.
    if (Find_World_Sprite("player_base_sprite", &base)) {
        Radial_Glow(cr, {760, 560}, 300, Hex_Colour(k_Player_Cyan), 0.14);
        Draw_World_Sprite(cr, "player_base_sprite", {760, 560}, Fit_Scale(base, 380), 0.3);
    }
    Draw_Vignette(cr, 0.5);
    // The game's name over the menu items.
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 118);
    cairo_text_extents_t extents;
    // The title is measured first, because it is set flush right: it starts one text advance to
    // the left of the right margin.
    cairo_text_extents(cr, "Starvault", &extents);
    const double right = w - 70;
    const double baseline = 470;
    Oval_Glow(cr, {right - extents.x_advance / 2, baseline - 45}, extents.x_advance * 0.6, 90,
              Hex_Colour(k_Player_Cyan), 0.16);
    cairo_new_path(cr);
    cairo_move_to(cr, right - extents.x_advance, baseline);
    // Taken as a path rather than shown as text, so the letters can have a gradient inside and a
    // neon outline. The outline needs this same path, so it must survive the fill.
    cairo_text_path(cr, "Starvault");
    Linear_Fill(cr, {0, baseline - 90}, {0, baseline}, Hex_Colour(0x1E5A7A), 0.9, Hex_Colour(0x050D1C), 0.9);
    Neon_Style outline = Plain_Line();
    outline.core_width = 1.8;
    outline.glow_width = 9;
    Neon_Stroke(cr, Hex_Colour(k_Player_Cyan), outline);
    cairo_new_path(cr);
    Draw_Rule(cr, right - extents.x_advance - 20, right + 20, baseline + 28, Hex_Colour(k_Player_Cyan), 0.5);
    cairo_restore(cr);
}

// Behind the briefing, options, credits and statistics: calm, with a faint plotting grid.
void Draw_Briefing(cairo_t* cr, double w, double h) {
    Scene scene;
    scene.name = "bg_briefing_sprite";
    scene.deep = C(0x02040A);
    scene.nebula = {C(0x1A3A7A), C(0x12607A), C(0x9FE0FF), 0.22, 0.5, 1.1, 0.5, -0.3};
    scene.stars = 500;
    Draw_Sky(cr, scene);
    Starfield(cr, w, h, Seed_From_Name("bg_briefing_sprite stars"), scene.stars);
    const Colour cyan = Hex_Colour(k_Player_Cyan);
    cairo_save(cr);
    // Starts twelve steps left of the centre: 972 - 960 = 12. A line therefore falls on the
    // centre, where the rings are placed; the rows do the same from 540 - 480 = 60.
    for (double x = w / 2 - 80 * 12; x <= w; x += 80) cairo_rectangle(cr, x, 0, 1, h);
    for (double y = h / 2 - 80 * 6; y <= h; y += 80) cairo_rectangle(cr, 0, y, w, 1);
    cairo_set_source_rgba(cr, cyan.r, cyan.g, cyan.b, 0.05);
    // All the lines are filled in one go, so crossings are no brighter than the rest, as they
    // would be if each faint line were painted separately.
    cairo_fill(cr);
    cairo_restore(cr);
    Neon_Style faint = Fine_Line();
    faint.alpha = 0.18;
    // The largest ring is wider than half the height of 540, so it runs off the top and bottom and
    // shows as two side arcs.
    for (const double r : {300.0, 460.0, 640.0}) Ring(cr, {w / 2, h / 2}, r, cyan, faint);
    Draw_Vignette(cr, 0.6);
}

}  // namespace

void Build_Backgrounds_Sheet(Art_Book& book) {
    // Gives every background a sheet of its own with one picture at its origin, so each becomes a
    // separate texture file.
    auto add = [&](const std::string& name, double hotspot_x, Draw_Function draw,
                   const std::string& comment) {
        // Names passed in must end in _sprite, as the suffix is cut by length without a check:
        // level_3_sprite becomes level_3.
        const std::string stem = name.substr(0, name.size() - std::string("_sprite").size());
        // The prefix is added only where it is not already there: level_3 gives bg_level_3.png,
        // while bg_briefing gives bg_briefing.png and not a doubled bg_.
        const std::string file = (stem.rfind("bg_", 0) == 0 ? "" : "bg_") + stem + ".png";
        Picture_Sheet sheet(stem + "_texture", file, k_Width);
        Picture& picture =
            sheet.Add_At({k_Static_Bg_Script}, name, 0, 0, k_Width, k_Height, Blend::Alpha, std::move(draw));
        // The picture is held by reference inside the sheet, so the hotspot and comment are filled
        // in before the sheet is published to the book.
        picture.hotspot_x = hotspot_x;
        picture.comment = comment;
        sheet.Publish(book);
    };
    // The hotspot is on the right edge, so on a narrower screen the menu loses its left part and
    // keeps its items; the others are anchored at the middle and lose both sides equally.
    add("bg_main_menu_sprite", k_Width, Draw_Main_Menu,
        "Drawn at the middle of the right screen edge, at screen height / 1080.");
    add("bg_briefing_sprite", k_Width / 2.0, Draw_Briefing,
        "Drawn at the screen centre, at screen height / 1080.");
    // The drawing function keeps its own copy of the scene. Drawing happens once the book is
    // complete, when this list is gone, so a captured reference would dangle.
    for (const Scene& scene : Level_Scenes()) {
        add(
            scene.name, k_Width / 2.0, [scene](cairo_t* cr, double, double) { Draw_Scene(cr, scene); }, "");
    }
}
