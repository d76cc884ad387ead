/*
 * Spreads a square wave from a fixed point and applies its effect to the listed enemies it
 * overlaps. Each Update calls Grow first, which resizes the box and lowers the alpha, then
 * ForEachTouched, which reads both, and last counts down life. Alpha runs out before life does, so
 * a wave stops acting while it still exists.
 */
#include "weapons_effects/shock_waves.h"

#include <cmath>
#include <string>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/particle_effects.h"

namespace {

constexpr float k_Emp_Trail_Life = 20.0f;

}  // namespace

Shock_Wave::Shock_Wave(float at_x, float at_y, float wave_life, const char* ring_sprite, Game* game)
    : World_Object(Object_Kind::Effect), life(wave_life) {
    x = at_x;
    y = at_y;
    alpha = 255.0f;
    sprites[0] = LevelSprite(game, ring_sprite);
}

// Both scales grow at the rate held before this frame's slowing. The inner ring starts faster but
// slows more; the outer would catch it only after about 8.9 seconds, longer than either wave
// lives.
void Shock_Wave::Grow(float dt, float alpha_loss, float box_half) {
    inner_scale += inner_growth * dt;
    inner_growth -= 0.1f * dt;
    outer_scale += outer_growth * dt;
    outer_growth -= 0.01f * dt;
    alpha = std::fmax(alpha - alpha_loss * dt, 0.0f);
    // At an inner scale of 2 and a box_half of 50 the box reaches 100 to each side of the centre.
    const float half = box_half * inner_scale;
    bounding_box = Rect(x - half, y - half, x + half, y + half);
}

void Shock_Wave::RenderRings() {
    Sprite* ring = sprites[0];
    if (ring == nullptr) {
        return;
    }
    ring->SetColor(EffectColour(alpha, 0xFFFFFF));
    ring->RenderTransformed(x, y, 0.0f, inner_scale);
    ring->RenderTransformed(x, y, 0.0f, outer_scale);
    ring->RenderTransformed(x, y, 0.0f, inner_scale);
}

template <class Act>
void Shock_Wave::ForEachTouched(Game* game, Act&& act) {
    // An EMP wave losing 70 a second acts for about 3.6 of its 5 seconds, a ring wave losing 170
    // for 1.5 of its 8.
    if (alpha <= 0 || game->level == nullptr) {
        return;
    }
    // Objects added on the way are met too; nothing leaves the list during it. The waves act on
    // enemies only, so the level may offer just the objects shots can meet.
    game->level->ForEachCandidate(bounding_box, [&](World_Object& object) {
        if (!object.IsDead() && bounding_box.Intersects(&object.bounding_box)) {
            act(object);
        }
        return true;
    });
}

Emp_Wave::Emp_Wave(float at_x, float at_y, Game* game)
    : Shock_Wave(at_x, at_y, 5.0f, "emp_wave_sprite", game) {}

bool Emp_Wave::Update(const Frame& frame) {
    Grow(frame.dt, 70.0f, 50.0f);
    ForEachTouched(frame.game, [&](World_Object& ship) {
        // The box overlaps a ship for many frames, so one already disabled is skipped and gets no
        // further trail while it stays so.
        if (ship.disabled || !IsOneOf(ship.tag, k_Emp_Wave_Target_Tags)) {
            return;
        }
        ship.jam_resistance = 0;
        ship.Jam(frame.engine, frame.game);
        frame.game->level->AddObject(std::make_unique<Smoke_Trail>(&ship, k_Emp_Trail_Life));
    });
    life -= frame.dt;
    return life > 0;
}

void Emp_Wave::Render(const Frame&) {
    RenderRings();
}

Ring_Wave::Ring_Wave(float at_x, float at_y, Game* game)
    : Shock_Wave(at_x, at_y, 8.0f, "ring_wave_sprite", game),
      particles(MakeParticleSystem(game, "p6.px", LevelSprite(game, "particle_sprite"))),
      animation(MakeFireball("explosion_bg_texture", 30.0f, game)) {
    particles->info.size_start = 10.0f;
    particles->info.particle_life_max = 6.3f;
}

bool Ring_Wave::Update(const Frame& frame) {
    EmitParticles(particles.get(), x, y, frame.dt, 3.0f);
    animation->Update(frame.dt);
    Grow(frame.dt, 170.0f, 70.0f);
    // The enemies die by their own updates.
    ForEachTouched(frame.game, [](World_Object& enemy) {
        if (IsOneOf(enemy.tag, k_Ring_Wave_Target_Tags)) {
            enemy.hit_points = 0;
        }
    });
    life -= frame.dt;
    return life > 0;
}

void Ring_Wave::Render(const Frame&) {
    RenderRings();
    particles->Render();
    // The fireball fades with the rings, while the particles are drawn until life ends.
    animation->SetColor(EffectColour(alpha, 0xFFFFFF));
    animation->RenderTransformed(x, y, 0.0f, inner_scale);
}
