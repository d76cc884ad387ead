#pragma once
// Scripted screens for the bot's planners: a 1024x768 field with the base in the middle and
// whatever units, enemies, bonuses, cells and buttons a test adds.

#include <string>

#include "bot/screen_view.h"

inline Seen_Box BoxAround(float x, float y, float half) {
    return Seen_Box{x - half, y - half, x + half, y + half};
}

inline Seen_Object& AddObject(Screen_View* view, uint64_t id, Seen_Kind kind, const std::string& tag, float x,
                              float y, float half = 20.0f) {
    Seen_Object object;
    object.id = id;
    object.kind = kind;
    object.tag = tag;
    object.x = x;
    object.y = y;
    object.hit_points = object.max_hit_points = 10;
    object.box = BoxAround(x, y, half);
    view->objects.push_back(object);
    return view->objects.back();
}

// The waves running with the base (id 1, 60 px either side) in the middle and three turrets.
inline Screen_View BattleView() {
    Screen_View view;
    view.screen_width = 1024;
    view.screen_height = 768;
    view.level_running = true;
    view.waves_running = true;
    view.level_id = 1;
    view.energy_cells = 5;
    view.max_energy_cells = 10;
    view.laser_speed = 600;
    AddObject(&view, 1, Seen_Kind::Own_Unit, "<Player_Base>", 512, 384, 60);
    AddObject(&view, 2, Seen_Kind::Own_Unit, "<Player_Turret>", 352, 384);
    AddObject(&view, 3, Seen_Kind::Own_Unit, "<Player_Turret>", 672, 384);
    AddObject(&view, 4, Seen_Kind::Own_Unit, "<Player_Turret>", 512, 544);
    return view;
}

// The grid's cells around the base, as the game lays them out at 1024x768, minus those under it.
inline void AddFreeCells(Screen_View* view) {
    for (int row = 0; row < 10; ++row) {
        for (int column = 0; column < 14; ++column) {
            const float x = 96.0f + 64.0f * static_cast<float>(column);
            const float y = 96.0f + 64.0f * static_cast<float>(row);
            if (x > 412 && x < 612 && y > 284 && y < 484) continue;
            view->free_cells.push_back(Seen_Cell{x, y, BoxAround(x, y, 30)});
        }
    }
}
