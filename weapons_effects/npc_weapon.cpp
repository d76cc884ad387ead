#include "weapons_effects/npc_weapon.h"

#include <cmath>
#include <memory>

#include "core/game.h"
#include "core/level.h"
#include "core/world_object.h"
#include "enemies/enemy_missile.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/player_shots.h"
#include "weapons_effects/shot_effects.h"

namespace {
constexpr float k_Half_Pi = 1.5707964f;
constexpr float k_Degrees_Per_Radian = 57.29578f;
}  // namespace

bool IsAimedAt(float target_angle, float angle, int window) {
    // Headings drift by whole turns as units keep turning the short way: only the part of the gap
    // within one turn counts, still truncated to whole degrees.
    const float gap = std::fmod(std::fabs((target_angle - angle) * k_Degrees_Per_Radian), 360.0f);
    const int error = static_cast<int>(gap);
    return error < window || error > 360 - window;
}

Npc_Weapon::Npc_Weapon(const std::string& key_in, World_Object* owner_in, Game* game)
    : Weapon_Base(key_in, owner_in) {
    LoadWeaponData(key, game);
}

void Npc_Weapon::LoadWeaponData(const std::string& key_in, Game* game) {
    // Easy (and a settings file that names neither) plays the record as it stands.
    if (const Weapon_Data* record = LoadRecord(key_in, game)) {
        damage = ApplyDifficultyToDamage(record->damage, game->settings.hard, game->stats);
    }
}

void Npc_Weapon::Update(float dt, Engine* engine, Game* game) {
    if (Step(dt)) {
        Fire(engine, game);
    }
}

void Npc_Weapon::Fire(Engine* engine, Game* game) {
    if (type != "<Projectile>" || game == nullptr || game->level == nullptr) {
        return;
    }
    World_Object* shooter = owner.Get();
    if (aim == "<Homing>") {
        // At the target where it is now, without lead; a weapon left without a target keeps its aim.
        if (const World_Object* aimed = target.Get(); aimed != nullptr && shooter != nullptr) {
            angle = World_Object::AngleTo(muzzle_x, muzzle_y, aimed->x, aimed->y) - k_Half_Pi;
        }
    } else if (aim == "<Direct>") {
        if (shooter != nullptr) {
            angle = shooter->angle;
        }
    }
    std::unique_ptr<World_Object> shot;
    float flash_scale = 0.2f;
    if (kind == "<Green_Laser>") {
        shot = std::make_unique<Green_Laser>(muzzle_x, muzzle_y, damage, speed, angle, shooter, engine, game);
    } else if (kind == "<Red_Laser>") {
        shot = std::make_unique<Red_Laser>(muzzle_x, muzzle_y, damage, speed, angle, shooter, engine, game);
    } else if (kind == "<Emp_Ball>") {
        shot = std::make_unique<Emp_Ball>(muzzle_x, muzzle_y, damage, speed, angle, shooter, engine, game);
        flash_scale = 0.4f;
    } else if (kind == "<Enemy_Missile>") {
        shot =
            std::make_unique<Enemy_Missile>(muzzle_x, muzzle_y, damage, speed, angle, shooter, engine, game);
        flash_scale = 0.4f;
    } else {
        return;
    }
    game->level->AddObject(std::move(shot));
    AddMuzzleFlash(muzzle_x, muzzle_y, flash_scale, game);
}
