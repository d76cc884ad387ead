/*
 * Decides in which frames a weapon fires and fills in the numbers that decision needs from the
 * level's records. LoadRecord has to find a record before Step can fire: with the initial burst
 * count of 0, Step never returns true.
 */
#include "weapons_effects/firing_cycle.h"

bool Firing_Cycle::Step(float dt) {
    ready = reload_timer == 0;
    if (!ready) {
        // The frame that brings the timer to 0 still returns false; the next step is the first
        // that can fire.
        reload_timer -= dt;
        if (reload_timer <= 0) {
            reload_timer = 0;
        }
        return false;
    }
    if (!trigger || shots_fired >= burst_count) {
        return false;
    }
    if (burst_timer > 0) {
        burst_timer -= dt;
        return false;
    }
    // Set after the last shot of a burst too, so the next burst waits for the reload and then this
    // delay, which counts down only while the trigger is set.
    burst_timer = burst_delay;
    if (++shots_fired >= burst_count) {
        reload_timer = reload_time;
        trigger = false;
        shots_fired = 0;
    }
    return true;
}

#include "core/game.h"
#include "core/level.h"
#include "core/world_object.h"

const Weapon_Data* FindLastWeaponRecord(const std::string& key, const Game* game) {
    if (game == nullptr || game->level == nullptr) {
        return nullptr;
    }
    const Weapon_Data* found = nullptr;
    // Runs to the end of the list, since stopping at the first match would return an overridden
    // record. The level keeps ownership of the result.
    for (const auto& record : game->level->weapon_data) {
        if (record->key == key) {
            found = record.get();
        }
    }
    return found;
}

Weapon_Base::Weapon_Base(const std::string& key_in, World_Object* owner_in) : key(key_in), owner(owner_in) {}

const Weapon_Data* Weapon_Base::LoadRecord(const std::string& key_in, const Game* game) {
    const Weapon_Data* record = FindLastWeaponRecord(key_in, game);
    if (record == nullptr) {
        return nullptr;
    }
    kind = record->projectile_kind;
    type = record->weapon_type;
    aim = record->aim_mode;
    damage = record->damage;
    reload_time = record->reload;
    speed = record->speed;
    burst_count = record->burst_count;
    burst_delay = record->burst_delay;
    return record;
}
