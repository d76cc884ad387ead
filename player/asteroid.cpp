/*
 * Scatters or places a rock, lets it fade in, spin and break. The constructor rolls the look,
 * size, tint and spin once, and claims a grid cell only when it picks the position itself. Update
 * then keeps the hit box current and runs the death delay, returning false in the frame the rock
 * explodes. Render advances the angle as well as drawing, so Update's box follows the turn made by
 * the last draw.
 */
#include "player/asteroid.h"

#include <string>

#include "core/place_point.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"
#include "player/unit_support.h"

using namespace unit_support;

namespace {
constexpr const char* k_Sprite_Names[] = {"asteroid_sprite", "asteroid_sprite2", "asteroid_sprite3",
                                          "asteroid_sprite4"};
constexpr float k_Death_Delay = 0.1f;
constexpr float k_Fade_In_Rate = 1000.0f;
}  // namespace

Asteroid::Asteroid(float x_in, float y_in, Game* game, Engine* engine)
    : World_Object(Object_Kind::Other, k_Tag_Asteroid, k_World_Layer_Middle_Front) {
    x = x_in;
    y = y_in;
    // Only exactly (0, 0) asks for a random cell; a rock given a position keeps it and claims
    // nothing here.
    if (x_in == 0 && y_in == 0) {
        std::vector<Place_Point*> free = FreeCells(*game, [](const Place_Point&) { return true; });
        if (Place_Point* cell = PickRandom(free, engine)) {
            x = cell->x;
            y = cell->y;
            ClaimPlacePoint(this, cell);
        }
    }
    scale = engine->Random_Float(1.0f, 0.5f);
    spin_speed = engine->Random_Float(0.1f, 0.01f);
    brightness = engine->Random_Float(255.0f, 200.0f);
    spin_direction = engine->Random_Int(1, 2);
    const int drawn = engine->Random_Int(1, 4);
    // The clamp keeps look - 1 inside the four sprite names.
    look = drawn < 1 ? 1 : (drawn > 4 ? 4 : drawn);
    FetchSprite(game);
    hit_points = max_hit_points = static_cast<float>(game->stats.asteroid_hp);
    alpha = 255;
    death_delay = k_Death_Delay;
    appearing = true;
}

void Asteroid::FetchSprite(const Game* game) {
    if (sprites[0] == nullptr) {
        sprites[0] = LevelSprite(game, k_Sprite_Names[look - 1]);
    }
}

bool Asteroid::Update(const Frame& frame) {
    FetchSprite(frame.game);
    // The box is left as it was while the rock appears, leaves or dies, or has no sprite to
    // measure.
    if (!appearing && !leaving && !dying && sprites[0] != nullptr) {
        // The box is smaller than the drawn rock, so shots graze its rim.
        const float box_scale = scale - 0.3f;
        sprites[0]->GetTransformedBounds(x, y, angle, box_scale, box_scale, &bounding_box);
    }
    if (appearing) {
        FadeIn(*this, frame.dt, k_Fade_In_Rate);
    }
    if (DeathDelayRunsOut(*this, frame.dt)) {
        AddExplosion(x, y, true, 4.0f, 4.0f, frame.game, frame.engine);
        PlayMediumExplosion(this, frame.engine, frame.game);
        // The cell stays taken: the field keeps the scar.
        return false;
    }
    return true;
}

void Asteroid::Render(const Frame& frame) {
    if (frame.game->HasElement(k_Tag_Base_Upgrade_Panel)) {
        return;
    }
    FetchSprite(frame.game);
    // It turns while drawn, so it spins in the arrange phase and the pause as well.
    angle += (spin_direction == 2 ? -spin_speed : spin_speed) * frame.dt;
    // Clamped before the cast, since a value above 255 would spill into the neighbouring colour
    // channel. A brightness of 200 (0xC8) at full alpha gives 0xFFC8C8C8.
    const uint32_t grey = static_cast<uint32_t>(brightness < 0 ? 0 : (brightness > 255 ? 255 : brightness));
    const uint32_t colour = (WhiteWithAlpha(alpha) & 0xFF000000u) + (grey << 16) + (grey << 8) + grey;
    Draw(sprites[0], colour, x, y, angle, scale);
}
