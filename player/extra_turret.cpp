/*
 * Runs a short-lived turret through its stages: it pops up, aims and fires until its lifetime is
 * used up, then shrinks and waits out a brief death delay. Update moves between the stages by the
 * flags appearing, leaving and dying, and hit points play no part in it. Aim does the work of the
 * active stage, choosing a target when none is held and running the weapon only while the gun
 * points at one. The target reference and has_target belong together and are set and cleared as a
 * pair.
 */
#include "player/extra_turret.h"

#include <cmath>

#include "core/place_point.h"
#include "core/tags.h"
#include "weapons_effects/npc_weapon.h"
#include "weapons_effects/turret_weapon.h"

using namespace unit_support;

namespace {
constexpr float k_Hit_Points = 5000;
constexpr float k_Turn_Time = 0.5f;
constexpr int k_Aim_Window = 30;
constexpr int k_Reach = 800;
constexpr float k_Muzzle_Ahead = 33;
constexpr float k_Fade_Rate = 400;

}  // namespace

Extra_Turret::Extra_Turret(float x_in, float y_in, Game* game, Engine* engine)
    : World_Object(Object_Kind::Player_Unit, k_Tag_Extra_Turret, k_World_Layer_Middle_Front) {
    (void)engine;
    x = x_in;
    y = y_in;
    hit_points = max_hit_points = k_Hit_Points;
    alpha = 255;
    death_delay = 0.1f;
    appearing = true;
    lifetime_left = game->stats.extra_turret_lifetime;
    sprites[0] = LevelSprite(game, "extra_turret_sprite");
    sprites[1] = LevelSprite(game, "extra_turret_platform_sprite");
    // The box stays unset, so no shot and no pointer ever finds the turret.
    weapon = std::make_unique<Turret_Weapon>("<Extra_Turret_Laser>", this, game);
}

Extra_Turret::~Extra_Turret() = default;

void Extra_Turret::Aim(float dt, Engine* engine, Game* game) {
    // The reference reads null once the target is gone, though has_target may still be set.
    // Clearing it lets the branch below choose again in the same frame.
    World_Object* aimed = has_target ? target.Get() : nullptr;
    if (has_target && aimed == nullptr) {
        ClearTarget(engine, game);
    }
    if (aimed != nullptr) {
        target_distance = static_cast<float>(Distance(x, y, aimed->x, aimed->y));
        target_angle = AngleTo(x, y, aimed->x, aimed->y) - k_Half_Pi;
        angle = TurnToward(dt, k_Turn_Time, angle, target_angle);
        // The weapon runs only while aligned, so it reloads only then.
        if (IsAimedAt(target_angle, angle, k_Aim_Window)) {
            // Fire sets the muzzle and the trigger first, so the weapon's update in the same frame
            // works with both.
            Fire(dt, engine, game);
            weapon->Update(dt, engine, game);
        }
        // ChooseTarget ignores distance, so an enemy farther than 800 can be picked; it is aimed
        // at for one frame, let go here, and the next frame draws again.
        if (target_distance > k_Reach) {
            ClearTarget(engine, game);
        }
    } else {
        target_angle = 0;
        angle = TurnToward(dt, k_Turn_Time, angle, 0);
        ChooseTarget(engine, game);
    }
    // A dead enemy can still exist as an object, so a live reference is not enough to keep it.
    if (has_target) {
        World_Object* held = target.Get();
        if (held == nullptr || held->IsDead()) {
            ClearTarget(engine, game);
        }
    }
}

bool Extra_Turret::Update(const Frame& frame) {
    const float dt = frame.dt;
    Game* game = frame.game;
    if (!appearing && !leaving && !dying) {
        lifetime_left -= dt;
        if (lifetime_left <= 0) {
            // Aim still runs once more in this frame, and the shrinking below begins in it too.
            leaving = true;
            pulse.shrink = true;
        }
        Aim(dt, frame.engine, game);
    }
    if (leaving) {
        alpha -= k_Fade_Rate * dt;
        if (alpha < 0) {
            alpha = 0;
        }
        if (pulse.shrink) {
            // Shrinking from a scale of 1.0 to 0.5 takes a quarter of a second, in which alpha
            // loses about 100. The end of the shrinking starts the death delay, not alpha reaching
            // 0.
            pulse.scale -= 2.0f * dt;
            if (pulse.scale < 0.5f) {
                dying = true;
            }
        }
    }
    if (appearing) {
        alpha += k_Fade_Rate * dt;
        if (alpha > 255) {
            alpha = 255;
        }
        if (pulse.Appear(dt, x, y, game)) {
            appearing = false;
        }
    }
    if (DeathDelayRunsOut(*this, dt)) {
        // A placed turret gives its cell back; a hacked one holds none.
        ReleasePlacePoint(this);
        return false;
    }
    return true;
}

void Extra_Turret::ClearTarget(Engine*, Game*) {
    has_target = false;
    target = nullptr;
}

void Extra_Turret::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    if (gone != nullptr && target.Is(gone)) {
        ClearTarget(engine, game);
    }
}

void Extra_Turret::ChooseTarget(Engine* engine, Game* game) {
    const std::vector<World_Object*> found = Candidates(*game->level, [](const World_Object& object) {
        return IsOneOf(object.tag, k_Unit_Target_Tags) && !object.IsDead();
    });
    // With no candidate has_target stays false, and Aim asks again in the next frame.
    if (World_Object* chosen = PickRandom(found, engine)) {
        target = chosen;
        has_target = true;
    }
}

void Extra_Turret::Fire(float, Engine*, Game*) {
    // Angle 0 faces +y, which is why Aim takes a quarter turn off the direction: the muzzle is
    // then at (x, y + 33), and at a quarter turn it is at (x - 33, y).
    weapon->muzzle_x = x - k_Muzzle_Ahead * std::sin(angle);
    weapon->muzzle_y = y + k_Muzzle_Ahead * std::cos(angle);
    if (weapon->ready) {
        weapon->trigger = true;
    }
}

void Extra_Turret::Render(const Frame&) {
    const uint32_t colour = WhiteWithAlpha(alpha);
    // The platform goes first and never turns; the gun is drawn over it at its own angle.
    Draw(sprites[1], colour, x, y, 0, pulse.scale);
    Draw(sprites[0], colour, x, y, angle, pulse.scale);
}
