/*
 * Wraps one Npc_Weapon, so that a ship can place, trigger and step it with one call.
 */
#include "enemies/ship_gun.h"

#include "core/world_object.h"
#include "weapons_effects/npc_weapon.h"

Ship_Gun::Ship_Gun(const std::string& weapon_key, World_Object* owner, Game* game)
    : weapon_(std::make_unique<Npc_Weapon>(weapon_key, owner, game)) {}

// Defined here because unique_ptr needs the whole Npc_Weapon type to delete it.
Ship_Gun::~Ship_Gun() = default;

void Ship_Gun::SetTarget(World_Object* target) {
    weapon_->target = target;
}

void Ship_Gun::Fire(float muzzle_x, float muzzle_y, const Frame& frame) {
    // Muzzle and trigger are set before Update so that this step sees them.
    weapon_->muzzle_x = muzzle_x;
    weapon_->muzzle_y = muzzle_y;
    if (weapon_->ready) {
        weapon_->trigger = true;
    }
    weapon_->Update(frame.dt, frame.engine, frame.game);
    ++fired_frames;
}
