#pragma once
// The reload, burst count and burst delay that both weapon classes run. A weapon has no clock of its
// own: its timers move only in the frames in which its owner runs it.

#include <string>

#include "core/object_ref.h"

class Game;
class World_Object;
struct Weapon_Data;

struct Firing_Cycle {
    // One step; true when a shot is due in this frame. The shot counts as fired whether or not the
    // weapon makes anything of it.
    bool Step(float dt);

    bool ready = false;    // the reload timer was 0 at the start of the last step
    bool trigger = false;  // set by the owner, cleared when a burst is complete
    float reload_time = 0;
    int burst_count = 0;
    int shots_fired = 0;  // in the current burst
    float burst_delay = 0;
    float burst_timer = 0;
    float reload_timer = 0;
};

// The record a weapon of this key loads: the last of the running level's records with exactly that
// key, so a later record overrides an earlier one. Null without a level or a record.
const Weapon_Data* FindLastWeaponRecord(const std::string& key, const Game* game);

// What both weapons keep besides the cycle: where the shots leave, the record's texts and numbers,
// and the unit that owns the weapon.
struct Weapon_Base : Firing_Cycle {
    Weapon_Base(const std::string& key, World_Object* owner);
    // Copies the key's record as stored and returns it; null, leaving everything at 0 and the texts
    // empty, when there is none.
    const Weapon_Data* LoadRecord(const std::string& key, const Game* game);

    float muzzle_x = 0, muzzle_y = 0;
    std::string key;
    std::string kind, type, aim;  // the record's projectile kind, weapon type and aim mode
    Object_Ref<> owner;
    float damage = 0;
    float speed = 0;  // handed to every projectile
};
