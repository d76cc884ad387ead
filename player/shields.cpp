/*
 * Runs a bubble through its phases: fade in, active time, fade out, a short delay, and then Update
 * returns false to report the end. The phases are held in the appearing, leaving and dying flags
 * and share the alpha that Render draws with. Both shield classes add only a constant look, which
 * sets the tag, texture, layers, box scale and rings.
 */
#include "player/shields.h"

#include <algorithm>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/animation.h"
#include "weapons_effects/rings.h"

namespace {

constexpr int k_Frames = 64;
constexpr float k_Frames_Per_Second = 16.0f;
constexpr float k_Frame_Size = 256.0f;
// Alpha units per second: a full fade of 255 takes about a quarter of a second.
constexpr float k_Fade_Rate = 1000.0f;
constexpr float k_Full_Alpha = 255.0f;
constexpr float k_Death_Delay = 0.1f;
constexpr float k_Pulse_Interval = 3.0f;
constexpr float k_Hit_Points = 1000.0f;
constexpr Animation_Mode k_Forward_Loop = k_Animation_Loop;
constexpr Animation_Mode k_Backward_Loop = k_Animation_Loop | k_Animation_Reverse;

constexpr Shield_Bubble::Look k_Shield_Look = {k_Tag_Shield, "base_shield_ani_texture", 2, 1.0f, 2};
constexpr Shield_Bubble::Look k_Reflect_Look = {k_Tag_Reflect_Shield, "base_reflect_shield_ani_texture", 1,
                                                0.6f, 3};

}  // namespace

Shield_Bubble::Shield_Bubble(const Look& look, float at_x, float at_y, Game* game, Engine*)
    : World_Object(Object_Kind::Other, look.tag, k_World_Layer_Front), look_(look) {
    x = at_x;
    y = at_y;
    hit_points = k_Hit_Points;
    max_hit_points = k_Hit_Points;
    alpha = 0;
    appearing = true;
    death_delay = k_Death_Delay;
    life = game->stats.shield_bonus_time;
    // Without a level the texture handle is 0, yet the animations are still made, so Update can
    // rely on the first one.
    const HTEXTURE texture = game->level ? game->level->level_sprites.GetTexture(look.texture) : 0;
    // The second bound protects the array of two if a look ever asks for more layers.
    for (int i = 0; i < look.layers && i < 2; ++i) {
        auto animation =
            std::make_unique<Animation>(Sprite_Texture::Picture(texture), k_Frames, k_Frames_Per_Second, 0.0f,
                                        0.0f, k_Frame_Size, k_Frame_Size);
        animation->SetBlendMode(0);
        animation->SetHotSpot(k_Frame_Size / 2.0f, k_Frame_Size / 2.0f);
        animation->SetMode(i == 0 ? k_Forward_Loop : k_Backward_Loop);
        animation->Play();
        animations_[i] = std::move(animation);
    }
}

Shield_Bubble::~Shield_Bubble() = default;

bool Shield_Bubble::Update(const Frame& frame) {
    const float dt = frame.dt;
    // Box, animations, pulses and life advance only in the active phase, so the fades take nothing
    // from the bonus time and show a still picture.
    if (!appearing && !leaving && !dying) {
        animations_[0]->GetTransformedBounds(x, y, 0.0f, look_.box_scale, look_.box_scale, &bounding_box);
        for (const auto& animation : animations_) {
            if (animation) {
                animation->Update(dt);
            }
        }
        pulse_countdown -= dt;
        angle += dt;
        if (look_.layers > 1) {
            second_angle -= dt;
        }
        // The countdown starts at 3 seconds, so the first pulse comes after that time and not at
        // once.
        if (pulse_countdown <= 0) {
            pulse_countdown = k_Pulse_Interval;
            for (int i = 0; i < look_.rings; ++i) {
                frame.game->AddElement(
                    std::make_unique<Pulse_Effect>(x, y, 0, 255, 255, k_Tag_Click_Effect, frame.game));
            }
        }
        life -= dt;
        if (life <= 0) {
            life = 0;
            leaving = true;
        }
    }
    if (appearing) {
        alpha += k_Fade_Rate * dt;
        if (alpha >= k_Full_Alpha) {
            alpha = k_Full_Alpha;
            appearing = false;
        }
    }
    // Not an else branch: the fade begins in the same update in which life runs out. Dying is set
    // once alpha falls below 0, for example from 10 with a step of 16.
    if (leaving) {
        alpha -= k_Fade_Rate * dt;
        if (alpha < 0) {
            alpha = 0;
            dying = true;
        }
    }
    // The bubble is already invisible here and stays in the world for another 0.1 seconds.
    if (dying) {
        death_delay -= dt;
        if (death_delay <= 0) {
            dying = false;
            return false;
        }
    }
    return true;
}

void Shield_Bubble::Render(const Frame&) {
    // Alpha goes in the top byte over white: 128 gives 0x80FFFFFF. The clamp keeps the value
    // within that byte.
    const uint32_t color = (static_cast<uint32_t>(std::clamp(alpha, 0.0f, k_Full_Alpha)) << 24) + 0xFFFFFFu;
    const float angles[2] = {angle, second_angle};
    for (int i = 0; i < 2; ++i) {
        if (animations_[i]) {
            animations_[i]->SetColor(color);
            animations_[i]->RenderTransformed(x, y, angles[i], 1.0f);
        }
    }
}

Shield::Shield(float at_x, float at_y, Game* game, Engine* engine)
    : Shield_Bubble(k_Shield_Look, at_x, at_y, game, engine) {}

Reflect_Shield::Reflect_Shield(float at_x, float at_y, Game* game, Engine* engine)
    : Shield_Bubble(k_Reflect_Look, at_x, at_y, game, engine) {}
