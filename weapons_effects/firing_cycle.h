#pragma once
// The reload, burst count and burst delay that both weapon classes run. A weapon has no clock of its
// own: its timers move only in the frames in which its owner runs it.

#include <string>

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

struct Weapon_Data;
class Game;

// The record a weapon of this key loads: the last of the running level's records with exactly that
// key, so a later record overrides an earlier one. Null without a level or a record.
const Weapon_Data* FindLastWeaponRecord(const std::string& key, const Game* game);
