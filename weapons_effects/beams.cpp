/*
 * Runs the turret beams: Beam carries the motion, the pulsing look and the overlap walk, while
 * Laser_Beam and Jammer_Beam supply a Style and an Act. Each Update advances the animation, looks
 * the owner up again, moves the beam to it, rebuilds the bounding box and calls Act on the objects
 * inside. Render then draws from the position, widths and alphas that Update left behind. The
 * sprites are shared, so region and colour are set again before use.
 */
#include "weapons_effects/beams.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"
#include "weapons_effects/hit_protocol.h"

namespace {

constexpr float k_Jammer_Life = 4.0f;
constexpr float k_Min_Width = 0.1f;
// Applies to both axes and ignores the pulsing width: the 15 by 990 region counts as 9 by 594
// before it is turned.
constexpr float k_Box_Scale = 0.6f;
// The body's region of its texture: the beam reaches across the whole screen.
constexpr float k_Body_Width = 15.0f, k_Body_Length = 990.0f;

// The values follow the member order of Beam::Style. An alpha rate of 500 takes about half a
// second from 0 to 255.
constexpr Beam::Style k_Laser_Style{500.0f, 3.0f, 5.0f, 2.0f, 5.0f, 25.0f, 0xFFFFFFu, 0.7f};
constexpr Beam::Style k_Jammer_Style{1500.0f, 7.0f, 25.0f, 7.0f, 25.0f, 30.0f, 0x37FFFFu, 1.0f};

// The clamp keeps the conversion to an unsigned integer in range. The top byte of rgb must be
// zero, as alpha is merged in with OR: alpha 127.5 on 0xFFFFFF gives 0x7FFFFFFF.
uint32_t WithAlpha(uint32_t rgb, float alpha) {
    return (static_cast<uint32_t>(std::clamp(alpha, 0.0f, 255.0f)) << 24) | rgb;
}

}  // namespace

// With an owner, its angle replaces angle_in, and the first Update replaces the position too.
Beam::Beam(const Style& style, float x_in, float y_in, float angle_in, float life_in, World_Object* owner_in,
           Engine* engine, Game* game)
    : World_Object(Object_Kind::Shot, k_Tag_Laser, k_World_Layer_Front),
      owner(owner_in),
      life(life_in),
      style_(style) {
    x = x_in;
    y = y_in;
    alpha = 255;
    angle = owner_in != nullptr ? owner_in->angle : angle_in;
    Sprite* body = LevelSprite(game, "beam_red_sprite");
    sprites[0] = body;  // the body and the inner layer are the same shared sprite
    sprites[1] = body;
    sprites[2] = LevelSprite(game, "beam_flash_sprite");
    // Every beam sounds, whatever the sound switch, without waiting for the last one.
    game->audio.PlayAlways(engine, game->sounds.beam, &channel);
}

// Overshoot is dropped, not reflected: a rising 4.9 with step 0.4 and high 5 becomes 5, and the
// next step gives 4.6. The step must not be negative.
void Beam::Pulse(float* value, bool* rising, float step, float low, float high) {
    if (*rising) {
        *value += step;
        if (*value > high) {
            *value = high;
            *rising = false;
        }
    } else {
        *value -= step;
        if (*value < low) {
            *value = low;
            *rising = true;
        }
    }
}

// The widths and layer alphas pulse during the flash phase too, though the body isn't drawn yet.
void Beam::Shimmer(float dt) {
    Pulse(&outer_alpha, &outer_alpha_rising, style_.alpha_rate * dt, 0.0f, 255.0f);
    Pulse(&inner_alpha, &inner_alpha_rising, style_.alpha_rate * dt, 0.0f, 255.0f);
    Pulse(&outer_width, &outer_growing, style_.outer_rate * dt, k_Min_Width, style_.outer_max);
    Pulse(&inner_width, &inner_growing, style_.inner_rate * dt, k_Min_Width, style_.inner_max);
    if (flash_phase) {
        flash_alpha_1 = std::min(flash_alpha_1 + 1000.0f * dt, 255.0f);
        flash_alpha_2 = std::min(flash_alpha_2 + 1500.0f * dt, 255.0f);
        // The exact comparison works because std::min returns 255 itself once it is reached. The
        // slower alpha takes 0.255 seconds, which sets the length of the phase.
        flash_phase = !(flash_alpha_1 == 255.0f && flash_alpha_2 == 255.0f);
    }
}

// At angle 0 the beam starts straight along +y from the owner; at a quarter turn the offset lies
// along -x.
void Beam::Anchor(const World_Object& owner_now, float dt) {
    angle = owner_now.angle;
    flash_angle_1 += 0.5f * dt;
    flash_angle_2 -= 0.5f * dt;
    x = owner_now.x - style_.origin * std::sin(angle);
    y = owner_now.y + style_.origin * std::cos(angle);
}

bool Beam::Update(const Frame& frame) {
    Shimmer(frame.dt);
    World_Object* owner_now = owner.Get();
    // A beam lives on its turret; once the turret is gone there is nothing to fire from.
    if (owner_now == nullptr) {
        return false;
    }
    Anchor(*owner_now, frame.dt);
    // Without a body sprite the box from the last frame must not linger.
    bounding_box = Rect();
    if (Sprite* body = sprites[0]) {
        body->SetTextureRegion(0, 0, k_Body_Width, k_Body_Length);
        body->GetTransformedBounds(x, y, angle, k_Box_Scale, k_Box_Scale, &bounding_box);
    }
    // Runs during the flash phase as well, so the beam acts before its body is visible.
    ForEachOverlapping(frame.game, bounding_box, [&](World_Object& object) {
        Act(object, *owner_now, frame);
        return true;  // never spent
    });
    // Counted down after the walk, so the beam still acts in the frame in which its life runs out.
    life -= frame.dt;
    return life >= 0;
}

void Beam::DrawBody(Sprite* body, float hscale, float layer_alpha) const {
    body->SetColor(WithAlpha(style_.body_rgb, layer_alpha));
    body->RenderTransformed(x, y, angle, hscale, 1.0f);
}

void Beam::Render(const Frame&) {
    Sprite* body = sprites[0];
    // Layers go from back to front: the pulsing outer one, two solid cores of fixed width, then
    // the inner one twice. Testing sprites[0] covers sprites[1], as the constructor gives both the
    // same pointer.
    if (!flash_phase && body != nullptr) {
        body->SetTextureRegion(0, 0, k_Body_Width, k_Body_Length);
        DrawBody(body, outer_width, outer_alpha);
        DrawBody(body, 3.0f, 255.0f);
        DrawBody(body, 2.0f, 255.0f);
        DrawBody(sprites[1], inner_width, inner_alpha);
        DrawBody(sprites[1], inner_width, inner_alpha);
    }
    // Two copies turn in opposite directions, each with its own alpha, and stay after the flash
    // phase ends.
    if (Sprite* flash = sprites[2]) {
        flash->SetColor(WithAlpha(0xFFFFFFu, flash_alpha_1));
        flash->RenderTransformed(x, y, flash_angle_1, style_.flash_scale, style_.flash_scale);
        flash->SetColor(WithAlpha(0xFFFFFFu, flash_alpha_2));
        flash->RenderTransformed(x, y, flash_angle_2, style_.flash_scale, style_.flash_scale);
    }
}

Laser_Beam::Laser_Beam(float x_in, float y_in, float damage_in, float life_in, float angle_in,
                       World_Object* owner_in, Engine* engine, Game* game)
    : Beam(k_Laser_Style, x_in, y_in, angle_in, life_in, owner_in, engine, game), damage(damage_in) {}

void Laser_Beam::Act(World_Object& object, World_Object& owner_now, const Frame& frame) {
    if (IsPlayerPassOver(object.tag)) {
        return;
    }
    const std::string& owner_tag = owner_now.tag;
    if (owner_tag == k_Tag_Base_Turret && object.tag == k_Tag_Bonus) {
        return;
    }
    if (IsPlayerShotTarget(object.tag, owner_tag, true)) {
        object.hit_points -= damage * frame.dt;
    }
    // Beams make no sparks and count no hits.
    if (object.hit_points > 0) {
        // An object brought to zero hit points gets neither the stage check nor the sound here.
        CallDamageStages(object, frame.engine, frame.game);
        PlayPlayerHitSound(frame.engine, frame.game);
    }
}

Jammer_Beam::Jammer_Beam(float x_in, float y_in, float angle_in, World_Object* owner_in, Engine* engine,
                         Game* game)
    : Beam(k_Jammer_Style, x_in, y_in, angle_in, k_Jammer_Life, owner_in, engine, game) {}

void Jammer_Beam::Act(World_Object& object, World_Object& /*owner_now*/, const Frame& frame) {
    if (IsPlayerPassOver(object.tag) || object.tag == k_Tag_Asteroid || object.tag == k_Tag_Bonus) {
        return;
    }
    // The beam overlaps a ship for many frames; the disabled test keeps Jam from being called
    // again while the ship is still out of action.
    if (IsJammableTag(object.tag) && !object.disabled) {
        object.Jam(frame.engine, frame.game);
    }
    PlayPlayerHitSound(frame.engine, frame.game);
}
