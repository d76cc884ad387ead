#include "enemies/ship_gun.h"

#include "core/world_object.h"

class Npc_Weapon {};

Ship_Gun::Ship_Gun(const std::string& weapon_key, World_Object* owner, Game* game) {
    (void)weapon_key, (void)owner, (void)game;
}

Ship_Gun::~Ship_Gun() = default;

void Ship_Gun::SetTarget(World_Object* target) {
    (void)target;
}

void Ship_Gun::Fire(float muzzle_x, float muzzle_y, const Frame& frame) {
    (void)muzzle_x, (void)muzzle_y, (void)frame;
    ++fired_frames;
}
