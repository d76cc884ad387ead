#pragma once
// The core's kind and hook tables, which the subsystems fill at start-up, emptied again: a test
// registers what it checks, and nothing of it reaches the next test. The unit panel table belongs
// to the player, whose fixtures empty it themselves.

#include "core/place_point.h"
#include "core/screen_hooks.h"
#include "core/spawn_table.h"

inline void Reset_Kind_Tables() {
    Spawn_Kinds().Clear();
    Screen_Table() = Screen_Hooks{};
    Placement_Table() = Placement_Hooks{};
}
