/*
 * Steps that player units run from their own Update and Render. The functions keep no state
 * between calls: alpha, hit points, speed and the phase flags live in the object or struct handed
 * in. FadeIn ends the appearing phase and DeathDelayRunsOut the dying one, while Pop_Pulse and
 * FlyToPoint steer by flag pairs that must survive from frame to frame.
 */
#include "player/unit_support.h"

#include <cmath>
#include <cstring>

#include "engine_toolkit/sprite.h"

namespace unit_support {

Sprite* LevelSprite(const Game* game, const std::string& name) {
    if (game == nullptr || game->level == nullptr) {
        return nullptr;
    }
    return game->level->level_sprites.GetSprite(name);
}

uint32_t WhiteWithAlpha(float alpha) {
    // Clamped before the cast, since converting a negative float to unsigned is undefined and 256
    // would spill out of the top byte. 127.9 becomes 127, giving 0x7FFFFFFF.
    const uint32_t byte = alpha <= 0 ? 0u : (alpha >= 255 ? 255u : static_cast<uint32_t>(alpha));
    return (byte << 24) + 0xFFFFFFu;
}

void Draw(Sprite* sprite, uint32_t colour, float x, float y, float rotation, float scale) {
    if (sprite == nullptr) {
        return;
    }
    sprite->SetColor(colour);
    sprite->RenderTransformed(x, y, rotation, scale, scale);
}

void PlaySmallExplosion(World_Object* object, Engine* engine, Game* game, int volume_drop) {
    game->audio.PlayOneOf(engine, game->sounds.small_explosion, &object->channel, volume_drop);
}

void PlayMediumExplosion(World_Object* object, Engine* engine, Game* game) {
    game->audio.PlayOneOf(engine, game->sounds.medium_explosion, &object->channel);
}

// Screen y grows downward, hence the minus. At a quarter turn, a = 10 and b = 0 give (x + 10, y).
void MountPoint(float x, float y, float angle, float a, float b, float* out_x, float* out_y) {
    *out_x = x + b * std::cos(angle) + a * std::sin(angle);
    *out_y = y + b * std::sin(angle) - a * std::cos(angle);
}

void Engine_Trail::Update(const World_Object& owner, float speed, float dt) {
    MountPoint(owner.x, owner.y, owner.angle, a, b, &x, &y);
    system->info.direction = owner.angle;
    system->info.speed_min = speed;
    system->info.emission = 1500;
    system->MoveTo(x, y, true);
    system->Update(dt);
    if (speed > 0) {
        system->Fire();
    }
}

float Accelerated(float speed, float cap, float acceleration, float dt) {
    return speed >= cap ? cap : speed + acceleration * dt;
}

bool FlyToPoint(float distance, float cap, float acceleration, float dt, float* speed, bool* accelerating,
                bool* braking) {
    if (!*braking) {
        *accelerating = true;
    }
    if (*accelerating) {
        *speed = Accelerated(*speed, cap, acceleration, dt);
    }
    // Once braking, the speed holds until the distance falls below it again. At 120 pixels and
    // speed 200 it drops to 100, stays there down to 100 pixels, and becomes 82.5 at 99.
    if (distance < *speed) {
        *braking = true;
        *accelerating = false;
        *speed = distance / 1.2f;
    }
    // The exact comparison needs whole pixels; a distance of 0.4 would not count as arrival.
    if (distance != 0 && distance != 1) {
        return false;
    }
    *accelerating = *braking = false;
    *speed = 0;
    return true;
}

void FadeIn(World_Object& unit, float dt, float rate) {
    unit.alpha += rate * dt;
    if (unit.alpha >= 255) {
        unit.alpha = 255;
        unit.appearing = false;
    }
}

bool DeathDelayRunsOut(World_Object& unit, float dt) {
    if (unit.hit_points <= 0) {
        unit.hit_points = 0;
        unit.dying = true;
    }
    if (!unit.dying) {
        return false;
    }
    unit.death_delay -= dt;
    if (unit.death_delay > 0) {
        return false;
    }
    // The hit points stay 0, so a further call would start dying again and return true at once.
    // The caller must stop updating the unit after the first true.
    unit.dying = false;
    return true;
}

bool Pop_Pulse::Appear(float dt, float x, float y, Game* game) {
    if (grow) {
        scale += dt;
        if (scale > 1.2f) {
            grow = false;
            shrink = true;
            AddRedPulse(x, y, game);
        }
    }
    if (shrink) {
        scale -= dt;
        if (scale < 1.0f) {
            scale = 1.0f;
            // With both flags off, later calls change nothing until grow is set again, which is
            // also what starts an Idle throb.
            shrink = false;
            return true;
        }
    }
    return false;
}

void Pop_Pulse::Idle(float dt) {
    if (grow) {
        scale += 0.2f * dt;
        if (scale > 1.1f) {
            grow = false;
            shrink = true;
        }
    }
    if (shrink) {
        scale -= 0.2f * dt;
        if (scale < 1.0f) {
            scale = 1.0f;
            shrink = false;
        }
    }
}

}  // namespace unit_support
