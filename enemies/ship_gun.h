#pragma once
// A ship's gun: the enemy weapon of one weapon record, fired from a muzzle the ship places each
// frame. The weapon's reload and burst timers run only in the frames in which the ship fires.

#include <memory>
#include <string>

#include "core/frame.h"

class Npc_Weapon;
class World_Object;

class Ship_Gun {
public:
    Ship_Gun(const std::string& weapon_key, World_Object* owner, Game* game);
    ~Ship_Gun();
    Ship_Gun(const Ship_Gun&) = delete;
    Ship_Gun& operator=(const Ship_Gun&) = delete;

    // What homing shots aim at; null lets go.
    void SetTarget(World_Object* target);
    // Muzzle at the point, the trigger pulled once the reload is done, then one step of the weapon.
    void Fire(float muzzle_x, float muzzle_y, const Frame& frame);

    int fired_frames = 0;  // frames in which the ship ran this gun

private:
    std::unique_ptr<Npc_Weapon> weapon_;
};
