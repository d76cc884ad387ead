/*
 * Runs a gun turret that rides on a ship. The constructor looks its kind up in a fixed table for
 * the sprite and muzzle distance, then makes the weapon. Update places the muzzle, stops if the
 * hull is gone, and then either turns at the target and tries to fire, or swings back to the
 * hull's heading and picks a target. has_target and the reference change together, so a set flag
 * with an empty reference means the target no longer exists.
 */
#include "enemies/enemy_ship_turret.h"

#include <cmath>
#include <cstdint>

#include "core/game.h"
#include "core/level.h"
#include "enemies/enemy_ship.h"
#include "enemies/live_pick.h"
#include "engine_toolkit/sprite.h"
#include "weapons_effects/npc_weapon.h"

namespace {
constexpr float k_Half_Pi = 1.5707963f;

struct Turret_Kind {
    const char* kind;
    const char* sprite;
    float muzzle_distance;
};

constexpr Turret_Kind k_Turret_Kinds[] = {
    {"<Enemy_Ship_Turret_Laser>", "enemy_ship_turret_sprite", 12},
    {"<Enemy_Ship_Turret_Missile>", "enemy_ship_turret_sprite", 18},
    {"<Enemy_Ship_Turret_Missile2>", "enemy_ship_turret2_sprite", 18},
    {"<Enemy_Ship_Turret_Laser2>", "enemy_ship_turret2_sprite", 12},
    {"<Boss_Karanwar_Turret_Laser>", "karanwar_turret_sprite", 22},
    {"<Boss_Karanwar_Turret_Missile>", "karanwar_turret_sprite", 22},
    {"<Boss_Karanwar_Turret_Disruptor>", "karanwar_turret_sprite", 22},
    {"<Boss_Karanwar2_Turret_Laser>", "karanwar2_turret_sprite", 22},
    {"<Boss_Karanwar2_Turret_Missile>", "karanwar2_turret_sprite", 22},
    {"<Boss_Krollmox_Turret_Laser>", "krollmox_turret_sprite", 22},
    {"<Boss_Krollmox2_Turret_Laser>", "krollmox2_turret_sprite", 22},
    {"<Boss_Faidarin_Turret_Laser>", "faidarin_turret_sprite", 22},
    {"<Boss_Faidarin_Turret_Missile>", "faidarin_turret_sprite", 22},
};
}  // namespace

Enemy_Ship_Turret::Enemy_Ship_Turret(const std::string& kind, const std::string& weapon_key,
                                     World_Object* hull_in, Game* game, Engine* engine)
    : World_Object(Object_Kind::Other, {}, k_World_Layer_Middle_Front), hull(hull_in) {
    if (hull_in != nullptr) {
        x = hull_in->x;
        y = hull_in->y;
    }
    hit_points = max_hit_points = 10;
    alpha = 255;
    death_delay = 0.1f;
    appearing = true;
    for (const Turret_Kind& known : k_Turret_Kinds) {
        if (kind == known.kind) {
            muzzle_distance = known.muzzle_distance;
            if (game->level != nullptr) {
                sprites[0] = game->level->level_sprites.GetSprite(known.sprite);
            }
            weapon = std::make_unique<Npc_Weapon>(weapon_key, hull_in, game);
            return;
        }
    }
    if (engine != nullptr) {
        engine->System_Log("Enemy_Ship_Turret: unknown kind '%s'; the turret has no gun.",
                           kind.substr(0, 60).c_str());
    }
}

// Defined here, where Npc_Weapon is a complete type: the header has just a forward declaration,
// and unique_ptr needs the full type to delete it.
Enemy_Ship_Turret::~Enemy_Ship_Turret() = default;

bool Enemy_Ship_Turret::Update(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    if (weapon != nullptr) {
        // The muzzle sits muzzle_distance ahead along the facing, a mount of (-distance, 0).
        weapon->muzzle_x = x - muzzle_distance * std::sin(angle);
        weapon->muzzle_y = y + muzzle_distance * std::cos(angle);
    }
    const World_Object* carrier = hull.Get();
    if (carrier == nullptr || carrier->IsDead()) {
        return false;
    }
    World_Object* aimed = has_target ? target.Get() : nullptr;
    if (aimed != nullptr) {
        if (weapon != nullptr) {
            // Runs before TryFire, so a trigger pulled in this frame reaches the weapon at its
            // next update, which needs a target too.
            weapon->Update(frame.dt, engine, game);
        }
        // Angle 0 faces along +y, a quarter turn from the +x that bearings start from, so half pi
        // comes off. A target straight along +y has a bearing of half pi and gives a target_angle
        // of 0.
        target_angle = AngleTo(x, y, aimed->x, aimed->y) - k_Half_Pi;
        angle = TurnToward(frame.dt, k_Turn_Time, angle, target_angle);
        TryFire(frame.dt, engine, game);
    } else {
        angle = TurnToward(frame.dt, k_Turn_Time, angle, carrier->angle);
        ChooseTarget(engine, game);
    }
    // Read again because ChooseTarget above may have replaced it. This catches a target that died
    // while held, and a new one is drawn at once instead of a frame later.
    World_Object* held = has_target ? target.Get() : nullptr;
    if (has_target && (held == nullptr || held->IsDead())) {
        target = nullptr;
        has_target = false;
        ChooseTarget(engine, game);
    }
    return true;
}

void Enemy_Ship_Turret::ChooseTarget(Engine* engine, Game* game) {
    // Both are cleared first, so a pick that finds nobody leaves the turret without a target and
    // Update tries again next frame.
    target = nullptr;
    has_target = false;
    World_Object* picked = PickLiveObject(k_Attack_Tags, engine, game);
    if (picked == nullptr) {
        return;
    }
    has_target = true;
    target = picked;
    if (weapon != nullptr) {
        weapon->target = picked;
    }
}

void Enemy_Ship_Turret::TryFire(float, Engine*, Game*) {
    if (weapon != nullptr && IsAimedAt(target_angle, angle, k_Aim_Window) && weapon->ready) {
        weapon->trigger = true;
    }
}

void Enemy_Ship_Turret::ClearTarget(Engine*, Game*) {
    has_target = false;
    target = nullptr;
}

void Enemy_Ship_Turret::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    if (gone != nullptr && target.Is(gone)) {
        ClearTarget(engine, game);
    }
}

void Enemy_Ship_Turret::Render(const Frame&) {
    if (Sprite* look = sprites[0]) {
        // alpha darkens the sprite instead of making it transparent: 255 gives 0xFFFFFFFF and 128
        // gives the opaque grey 0xFF808080. It must stay within 0 to 255, since 256 would wrap to
        // black.
        const uint32_t shade = static_cast<uint32_t>(alpha) & 0xFF;
        look->SetColor(0xFF000000 | (shade << 16) | (shade << 8) | shade);
        look->RenderTransformed(x, y, angle, 1.0f);
    }
}
