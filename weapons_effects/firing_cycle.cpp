#include "weapons_effects/firing_cycle.h"

bool Firing_Cycle::Step(float dt) {
    ready = reload_timer == 0;
    if (!ready) {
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

const Weapon_Data* FindLastWeaponRecord(const std::string& key, const Game* game) {
    if (game == nullptr || game->level == nullptr) {
        return nullptr;
    }
    const Weapon_Data* found = nullptr;
    for (const auto& record : game->level->weapon_data) {
        if (record->key == key) {
            found = record.get();
        }
    }
    return found;
}
