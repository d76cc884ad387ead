#include "player/register_kinds.h"

#include <memory>

#include "core/game.h"
#include "core/place_point.h"
#include "core/spawn_table.h"
#include "interface/unit_bar.h"
#include "player/generator.h"
#include "player/player_turret.h"

void RegisterPlayerKinds() {
    // The grid builds what the button being placed stands for.
    Placement_Table().placed_unit = [](Game* game) {
        Unit_Button* button = game->unit_button_being_placed.Get();
        return button != nullptr ? Placed_Unit{button, button->unit_tag} : Placed_Unit{};
    };
    // What a click on a free cell builds, by the unit tag of the button.
    Spawn_Kinds().Register(Player_Turret::k_Tag,
                           [](const Spawn_Request& request, Game* game, Engine* engine) {
                               return std::unique_ptr<World_Object>(
                                   std::make_unique<Player_Turret>(request.x, request.y, game, engine));
                           });
    Spawn_Kinds().Register(Generator::k_Tag, [](const Spawn_Request& request, Game* game, Engine* engine) {
        return std::unique_ptr<World_Object>(std::make_unique<Generator>(request.x, request.y, game, engine));
    });
}
