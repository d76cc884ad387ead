#pragma once
// The weapon of the units whose guns come from unit records: enemy ships, drones and turrets, the
// turrets mounted on ships and bosses, the friendly ships' turrets and the base drones. The owner
// places the muzzle, names the target, pulls the trigger while the weapon is ready and runs Update
// in the frames in which the weapon is to fire.
//
//   weapon->muzzle_x = ...; weapon->target = ship;
//   if (weapon->ready) weapon->trigger = true;
//   weapon->Update(dt, engine, game);

#include <string>

#include "core/object_ref.h"
#include "weapons_effects/firing_cycle.h"

class Engine;
class Game;
class World_Object;

// The aim test of every unit that fires only while it points at its target: the error in whole
// degrees, truncated, below `window` or above 360 - `window` (the same alignment a full turn away).
bool IsAimedAt(float target_angle, float angle, int window);

class Npc_Weapon : public Weapon_Base {
public:
    // The record of the key from the running level; the difficulty scales the damage. Without a
    // record the burst count stays 0 and the weapon never fires.
    Npc_Weapon(const std::string& key, World_Object* owner, Game* game);

    void LoadWeaponData(const std::string& key, Game* game);
    // One step of the firing cycle; a due shot is aimed and added to the world with its flash.
    void Update(float dt, Engine* engine, Game* game);

    // The owner of a ship-mounted turret's weapon is the hull.
    Object_Ref<> target;  // what a "<Homing>" shot aims at
    float angle = 0;      // of the last shot

private:
    void Fire(Engine* engine, Game* game);
};
