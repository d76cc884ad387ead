/*
 * Connects the bonus code to two shared tables, so that code using them can get a bonus or a
 * unit's panel without naming the classes. One call fills the spawn entry and three panel hooks.
 * Two hooks build a panel for a unit, and the third goes back from a panel to its unit.
 */
#include "bonuses_upgrades/register_kinds.h"

#include <memory>

#include "bonuses_upgrades/bonus.h"
#include "bonuses_upgrades/upgrade_panel.h"
#include "core/spawn_table.h"
#include "interface/control_panel.h"
#include "player/unit_protocols.h"

void RegisterBonusKinds() {
    Spawn_Kinds().Register(
        k_Spawn_Bonus,
        [](const Spawn_Request& request, Game* game, Engine* engine) -> std::unique_ptr<World_Object> {
            return Bonus::Create(request.x, request.y, request.key, game, engine);
        });
    Unit_Panel_Hooks& panels = Unit_Panel_Table();
    panels.upgrade_panel = [](World_Object* unit, float x, float y, const std::string& tag, Game* game,
                              Engine* engine) -> std::unique_ptr<Window> {
        return std::make_unique<Upgrade_Panel>(unit, x, y, 0.0f, 0.0f, tag, game, engine);
    };
    // The control panel shows the units' installed upgrade icons during the waves.
    panels.control_panel = [](World_Object* unit, const std::string& tag, Game* game,
                              Engine*) -> std::unique_ptr<Window> {
        return std::make_unique<Control_Panel>(unit, 0.0f, 0.0f, tag, game);
    };
    // Tries the two panel classes in turn, so a window of another class gives null.
    panels.unit_of_panel = [](const Window& panel) -> const World_Object* {
        if (const auto* upgrade_panel = dynamic_cast<const Upgrade_Panel*>(&panel)) {
            return upgrade_panel->unit.Get();
        }
        if (const auto* control_panel = dynamic_cast<const Control_Panel*>(&panel)) {
            return control_panel->unit.Get();
        }
        return nullptr;
    };
}
