/*
 * Draws and updates a unit's markers for as long as the level is being played and the unit lives.
 * Render sets each marker's place from the unit's current position just before drawing it, so the
 * icons follow the unit. The unit is looked up anew on each call because it can be destroyed
 * between frames; its loss makes Update start the close that a later Update completes by returning
 * false.
 */
#include "interface/control_panel.h"

#include <utility>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "interface/hud_common.h"

namespace {

// The null test has to stand before the won and failed flags, which are read through the pointer.
bool LevelInPlay(const Game& game) {
    return game.level_running && game.level != nullptr && !game.level->won && !game.level->failed;
}
}  // namespace

Control_Panel::Control_Panel(World_Object* panel_unit, float appear, float close, std::string panel_tag,
                             Game*)
    : Window(std::move(panel_tag), appear, close, k_Element_Layer_Interface), unit(panel_unit) {}

Control_Panel::~Control_Panel() = default;

std::vector<Placed_Marker*> Control_Panel::Markers() const {
    World_Object* live = unit.Get();
    // A dynamic_cast of null gives null, so a destroyed unit and one that is not a Marker_Holder
    // both end as an empty list.
    Marker_Holder* holder = dynamic_cast<Marker_Holder*>(live);
    return holder != nullptr ? holder->InstalledMarkers() : std::vector<Placed_Marker*>{};
}

void Control_Panel::MarkerPlace(const std::string& unit_tag, float unit_x, float unit_y, size_t i, float* x,
                                float* y) {
    // With the base at (400, 300), markers 0, 1 and 2 stand at (550, 190), (550, 300) and (550,
    // 410). With another unit there, markers 0 and 1 stand at (510, 300) and (350, 300).
    const float index = static_cast<float>(i);
    if (unit_tag == k_Tag_Player_Base) {
        *x = unit_x + 150.0f;
        *y = unit_y - 110.0f + 110.0f * index;
    } else {
        *x = unit_x + 110.0f - 160.0f * index;
        *y = unit_y;
    }
}

void Control_Panel::Render(const Frame& frame) {
    if (!LevelInPlay(*frame.game)) {
        return;
    }
    World_Object* live = unit.Get();
    if (live == nullptr || live->IsDead()) {
        return;
    }
    const std::vector<Placed_Marker*> markers = Markers();
    for (size_t i = 0; i < markers.size(); ++i) {
        MarkerPlace(live->tag, live->x, live->y, i, &markers[i]->x, &markers[i]->y);
        markers[i]->Render(frame);
    }
}

bool Control_Panel::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (CountDownDelay(Delay_Phase::Appear, dt)) {
        appearing = false;
    }
    if (CountDownDelay(Delay_Phase::Close, dt)) {
        closing = false;
        return false;
    }
    Update_Hide_Show(*this, dt);
    if (appearing || closing || hidden || hide_request || show_request) {
        return true;
    }
    Game* game = frame.game;
    // The level's end, and the unit's death, take the panel with them; its markers go with the unit.
    World_Object* live = unit.Get();
    // Tested before the pause, so a panel whose unit has died starts to close even while the game
    // is paused.
    if (!LevelInPlay(*game) || live == nullptr || live->IsDead()) {
        Close(game);
        return true;
    }
    // No drone release or ship order can be clicked through the pause.
    if (game->paused) {
        return true;
    }
    for (Placed_Marker* marker : Markers()) {
        marker->Update(frame);
    }
    return true;
}

void Control_Panel::Close(Game*) {
    appearing = false;
    closing = true;
    highlight = 0;
    close_countdown = close_delay;
}
