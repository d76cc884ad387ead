/*
 * Builds a snapshot of the game for one frame. ReadScreen copies the plain state first, then
 * passes the same Screen_View through ReadElements for the interface, ReadCells for the placement
 * grid and ReadWorld for the objects in play. Lists of things to press take only elements that
 * accept a click at that moment, while interface_boxes also gathers areas that are merely covered.
 * Button, Base and Find later search the finished lists without going back to the game.
 */
#include "bot/screen_view.h"

#include <memory>

#include "bonuses_upgrades/upgrade_item_box.h"
#include "bonuses_upgrades/upgrade_panel.h"
#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "core/upgrade_item.h"
#include "core/world_object.h"
#include "enemies/boss_krollmox2.h"
#include "enemies/enemy_turret.h"
#include "interface/briefing.h"
#include "interface/energy_cell.h"
#include "interface/game_complete.h"
#include "interface/game_panels.h"
#include "interface/level_complete.h"
#include "interface/level_fail.h"
#include "interface/main_menu.h"
#include "interface/new_item_info.h"
#include "interface/text_button.h"
#include "interface/unit_bar.h"
#include "player/player_turret.h"
#include "weapons_effects/turret_weapon.h"

namespace {

// A closing panel with one of these tags sets unit_panel_closing; an open one leaves no mark
// through this list.
constexpr const char* k_Unit_Panel_Tags[] = {
    "<Base_Upgrade_Panel>", "<Turret_Upgrade_Panel>", "<Generator_Upgrade_Panel>",
    "<Base_Control_Panel>", "<Turret_Control_Panel>", "<Generator_Control_Panel>",
};

Seen_Box BoxOf(const Rect& rect) {
    return Seen_Box{rect.x1, rect.y1, rect.x2, rect.y2};
}

// Packs the spawn number into the high half and the slot into the low half, so two objects that
// used the same slot under different spawn numbers get different ids. Spawn 3 in slot 5 gives 3 *
// 2^32 + 5 = 12884901893. The cast must come before the shift, or a 32-bit spawn would be shifted
// by its full width.
uint64_t IdOf(const Tracked_Object& object) {
    const Object_Id id = object.Id();
    return (static_cast<uint64_t>(id.spawn) << 32) | id.slot;
}

bool HasArea(const Rect& rect) {
    return rect.x2 > rect.x1 && rect.y2 > rect.y1;
}

// Idle and shown: what a click lands on.
bool TakesClicks(const Window& element) {
    return !element.appearing && !element.closing && !element.hidden && HasArea(element.mouse_rect);
}

Seen_Kind KindOf(Object_Kind kind) {
    switch (kind) {
        case Object_Kind::Enemy:
            return Seen_Kind::Enemy;
        case Object_Kind::Player_Unit:
            return Seen_Kind::Own_Unit;
        case Object_Kind::Bonus:
            return Seen_Kind::Bonus;
        default:
            return Seen_Kind::Other;
    }
}

void ReadElements(const Game& game, Screen_View* view) {
    for (const std::unique_ptr<Window>& element : game.elements) {
        const std::string& tag = element->tag;
        // The flags are gathered with |=, so an element with another tag does not clear what an
        // earlier one set.
        view->complete_screen |= tag == k_Tag_Level_Complete;
        view->fail_screen |= tag == k_Tag_Level_Fail;
        view->game_complete_screen |= tag == k_Tag_Game_Complete;
        view->briefing |= tag == k_Tag_Briefing;
        view->new_item_pages |= tag == k_Tag_New_Item_Info;
        // A main menu on its way out no longer counts, unlike the screens above, which count while
        // they close too.
        view->main_menu |= tag == k_Tag_Main_Menu && !element->closing;
        for (const char* panel : k_Unit_Panel_Tags) {
            if (tag == panel && element->closing) {
                view->unit_panel_closing = true;
            }
        }
        if (const auto* button = dynamic_cast<const Text_Button*>(element.get())) {
            if (TakesClicks(*button) && !button->caption.empty()) {
                view->buttons.push_back(Seen_Button{button->caption, BoxOf(button->mouse_rect)});
                view->interface_boxes.push_back(BoxOf(button->mouse_rect));
            }
        }
        if (dynamic_cast<const Game_Bar*>(element.get()) != nullptr && HasArea(element->mouse_rect)) {
            view->interface_boxes.push_back(BoxOf(element->mouse_rect));
        }
        if (const auto* panel = dynamic_cast<const Upgrade_Panel*>(element.get())) {
            if (panel->closing) {
                view->unit_panel_closing = true;
                // A closing panel is reported only as closing: its unit and boxes stay out of the
                // view, so nothing is picked from it.
                continue;
            }
            view->upgrade_panel_open = true;
            // The handle can come back null; upgrade_panel_unit then keeps its default although
            // the panel counts as open.
            if (const World_Object* unit = panel->unit.Get()) {
                view->upgrade_panel_unit = IdOf(*unit);
            }
            for (const std::unique_ptr<Upgrade_Item_Box>& box : panel->boxes) {
                if (box->item == nullptr || !TakesClicks(*box)) {
                    continue;
                }
                // Locked, installed and unaffordable items are listed as well, with their state
                // beside them, so the reader of the view has to check it before choosing.
                view->upgrade_boxes.push_back(Seen_Upgrade_Box{box->item->tag, BoxOf(box->mouse_rect),
                                                               box->item->cost, box->item->locked,
                                                               box->installed, box->IsAvailable(game)});
            }
        }
    }
    if (const Unit_Bar* bar = game.unit_bar.Get()) {
        for (const std::unique_ptr<Unit_Button>& button : bar->buttons) {
            // Counts buttons that cannot be clicked yet, such as one still appearing, so
            // unit_buttons_left may exceed the size of unit_buttons.
            if (!button->closing) {
                ++view->unit_buttons_left;
            }
            if (TakesClicks(*button)) {
                view->unit_buttons.push_back(Seen_Unit_Button{button->unit_tag, BoxOf(button->mouse_rect)});
            }
            // The area is recorded even when the button takes no click, because it still covers
            // that part of the screen.
            if (HasArea(button->mouse_rect)) {
                view->interface_boxes.push_back(BoxOf(button->mouse_rect));
            }
        }
    }
}

void ReadCells(const Game& game, Screen_View* view) {
    if (!game.placement_mode) {
        return;
    }
    for (const std::unique_ptr<Place_Point>& cell : game.placement_grid) {
        // Outside placement mode the list stays empty; within it, a cell counts as free only once
        // it is untaken, shown and done appearing.
        if (!cell->taken && cell->shown && !cell->appearing && HasArea(cell->mouse_rect)) {
            view->free_cells.push_back(Seen_Cell{cell->x, cell->y, BoxOf(cell->mouse_rect)});
        }
    }
}

void ReadWorld(const Game& game, Screen_View* view) {
    const Level* level = game.level.get();
    if (level == nullptr || !game.level_running) {
        return;
    }
    for (const std::unique_ptr<World_Object>& object : level->world) {
        const Seen_Kind kind = KindOf(object->kind);
        // Asteroids are the one sort of Other that is kept; shots, effects and the rest are
        // dropped here.
        if (kind == Seen_Kind::Other && object->tag != "<Asteroid>") {
            continue;
        }
        Seen_Object seen;
        seen.id = IdOf(*object);
        seen.kind = kind;
        seen.tag = object->tag;
        seen.x = object->x;
        seen.y = object->y;
        seen.hit_points = object->hit_points;
        seen.max_hit_points = object->max_hit_points;
        seen.box = BoxOf(object->bounding_box);
        // Dead objects still in the world are listed too, so a reader must look at this flag
        // rather than at mere presence.
        seen.alive = !object->IsDead();
        seen.disabled = object->disabled;
        seen.hackable = level->hacking_device && dynamic_cast<const Enemy_Turret*>(object.get()) != nullptr;
        if (const auto* boss = dynamic_cast<const Boss_Krollmox2*>(object.get())) {
            seen.shielded = boss->shield_up;
        }
        // The charge is a share of a full cell, for example 30 of 120 gives 0.25. Without a last
        // cell, or with a full charge of 0 or less, the field keeps its default and no division
        // takes place.
        if (const Energy_Cell* last = object->last_cell.Get();
            last != nullptr && game.stats.full_cell_charge > 0) {
            seen.last_cell_charge =
                static_cast<float>(last->energy) / static_cast<float>(game.stats.full_cell_charge);
        }
        if (kind == Seen_Kind::Own_Unit) {
            // UpgradesOf wants a mutable object, hence the cast; only the size of the list is
            // read, so the game stays unchanged.
            if (const auto* upgrades =
                    Upgrade_Item_Box::UpgradesOf(const_cast<World_Object*>(object.get()))) {
                seen.upgrades = static_cast<int>(upgrades->size());
            }
            seen.upgrade_slots = object->upgrade_slots;
            if (const auto* turret = dynamic_cast<const Player_Turret*>(object.get());
                turret != nullptr && turret->weapon_1) {
                // One value serves the whole view: each armed turret overwrites it, and the last
                // one in world order stays.
                view->laser_speed = turret->weapon_1->speed;
            }
        }
        view->objects.push_back(seen);
    }
}

}  // namespace

// The caption must match exactly, letter case included; of several equal captions the first wins.
// The pointer leads into the view's own list, so it is good only while the view lives and that
// list is unchanged.
const Seen_Button* Screen_View::Button(const std::string& caption) const {
    for (const Seen_Button& button : buttons) {
        if (button.caption == caption) {
            return &button;
        }
    }
    return nullptr;
}

// Null when no base was listed, as happens whenever no level is running.
const Seen_Object* Screen_View::Base() const {
    for (const Seen_Object& object : objects) {
        if (object.tag == "<Player_Base>") {
            return &object;
        }
    }
    return nullptr;
}

const Seen_Object* Screen_View::Find(uint64_t id) const {
    for (const Seen_Object& object : objects) {
        if (object.id == id) {
            return &object;
        }
    }
    return nullptr;
}

Screen_View ReadScreen(const Game& game) {
    Screen_View view;
    view.screen_width = game.screen_width;
    view.screen_height = game.screen_height;
    // Both conditions are needed: the block below dereferences the level, and without a running
    // one its fields keep their defaults.
    view.level_running = game.level_running && game.level != nullptr;
    view.arrange_phase = view.level_running && game.arrange_phase;
    if (view.level_running) {
        const Level& level = *game.level;
        view.level_won = level.won;
        view.level_failed = level.failed;
        view.level_id = level.id;
        view.hacking_device = level.hacking_device;
        // A pause, a win or a loss turns this off just as the arrange phase does, so false does
        // not mean the waves are yet to come.
        view.waves_running = !game.arrange_phase && !level.won && !level.failed && !game.paused;
    }
    view.placement_mode = game.placement_mode;
    if (const Unit_Button* placing = game.unit_button_being_placed.Get()) {
        view.placing_unit_tag = placing->unit_tag;
    }
    view.modal_open = game.modal_window_open;
    // An open modal window hides the offer even while unlocked items remain.
    view.upgrades_on_offer = game.upgrade_phase && !game.modal_window_open && game.HasUnlockedUpgradeItem();
    view.energy_cells = game.stats.energy_cells;
    view.max_energy_cells = game.stats.max_energy_cells;
    view.upgrade_points = game.upgrade_points;
    view.score = game.level_score;
    view.kills = game.level_kills;
    view.level_time = game.level_time;
    view.shots = game.shots;
    view.hits = game.hits;
    ReadElements(game, &view);
    ReadCells(game, &view);
    ReadWorld(game, &view);
    return view;
}
