/*
 * Waits for the firing cycle to report a shot, then builds the object named by the weapon's type
 * and kind and adds it to the running level. Step decides when, Fire decides what. The start point
 * is read from muzzle_x and muzzle_y at that moment, so they must be current before Update is
 * called.
 */
#include "weapons_effects/turret_weapon.h"

#include <memory>

#include "core/game.h"
#include "core/level.h"
#include "core/world_object.h"
#include "weapons_effects/beams.h"
#include "weapons_effects/gauss.h"
#include "weapons_effects/player_shots.h"
#include "weapons_effects/shot_effects.h"

Turret_Weapon::Turret_Weapon(const std::string& key_in, World_Object* owner_in, Game* game)
    : Weapon_Base(key_in, owner_in) {
    LoadWeaponData(key, game);
}

void Turret_Weapon::LoadWeaponData(const std::string& key_in, Game* game) {
    LoadRecord(key_in, game);
}

void Turret_Weapon::Update(float dt, Engine* engine, Game* game) {
    if (Step(dt)) {
        Fire(engine, game);
    }
}

void Turret_Weapon::Fire(Engine* engine, Game* game) {
    // Step has already run by now, so a shot that falls due without a level is dropped; nothing
    // here keeps it for later.
    if (game == nullptr || game->level == nullptr) {
        return;
    }
    Level& level = *game->level;
    World_Object* turret = owner.Get();
    // Without an owner the beams and the gauss trail point along angle 0.
    const float facing = turret != nullptr ? turret->angle : 0.0f;
    if (type == "<Beam>") {
        if (kind == "<Laser_Beam>") {
            // The reload time is passed on with 2 added, so 1.5 becomes 3.5.
            level.AddObject(std::make_unique<Laser_Beam>(muzzle_x, muzzle_y, damage, reload_time + 2.0f,
                                                         facing, turret, engine, game));
        } else if (kind == "<Jammer_Beam>") {
            level.AddObject(std::make_unique<Jammer_Beam>(muzzle_x, muzzle_y, facing, turret, engine, game));
        }
        return;
    }
    // A type that is neither beam nor projectile adds nothing and leaves the shot count alone.
    if (type != "<Projectile>") {
        return;
    }
    // Projectiles are handed 0 and take their turret's facing themselves.
    if (kind == "<Green_Laser>") {
        level.AddObject(
            std::make_unique<Green_Laser>(muzzle_x, muzzle_y, damage, speed, 0.0f, turret, engine, game));
        AddMuzzleFlash(muzzle_x, muzzle_y, 0.2f, game);
    } else if (kind == "<Plasma_Ball>") {
        level.AddObject(
            std::make_unique<Plasma_Ball>(muzzle_x, muzzle_y, damage, speed, 0.0f, turret, engine, game));
        AddMuzzleFlash(muzzle_x, muzzle_y, 0.2f, game);
    } else if (kind == "<Gauss_Bullet>") {
        level.AddObject(
            std::make_unique<Gauss_Bullet>(muzzle_x, muzzle_y, damage, speed, 0.0f, turret, engine, game));
        // The trail is given no turret to read an angle from, so it is handed the facing here.
        level.AddObject(std::make_unique<Gauss_Trail>(muzzle_x, muzzle_y, facing, game));
        AddMuzzleFlash(muzzle_x, muzzle_y, 0.3f, game);
    } else if (kind == "<Missile>") {
        level.AddObject(
            std::make_unique<Missile>(muzzle_x, muzzle_y, damage, speed, 0.0f, turret, engine, game));
    }
    // Every projectile the player fires counts toward accuracy, even a kind that made nothing.
    game->shots += 1;
}
