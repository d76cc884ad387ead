#pragma once
// A weapon record as a level's data gives it: single shots of one projectile kind.

#include <memory>
#include <string>

#include "data_format/game_data_format.h"

inline std::unique_ptr<Weapon_Data> Fixture_Weapon(const std::string& key, const std::string& projectile,
                                                   const std::string& aim, float damage, float reload,
                                                   float speed) {
    auto weapon = std::make_unique<Weapon_Data>(key);
    weapon->projectile_kind = projectile;
    weapon->weapon_type = "<Projectile>";
    weapon->aim_mode = aim;
    weapon->damage = damage;
    weapon->reload = reload;
    weapon->speed = speed;
    weapon->burst_count = 1;
    return weapon;
}
