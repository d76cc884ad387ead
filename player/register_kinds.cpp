#include "player/register_kinds.h"

#include "core/game.h"
#include "core/place_point.h"
#include "interface/unit_bar.h"

void RegisterPlayerKinds() {
    // The grid builds what the button being placed stands for.
    Placement_Table().placed_unit = [](Game* game) {
        Unit_Button* button = game->unit_button_being_placed.Get();
        return button != nullptr ? Placed_Unit{button, button->unit_tag} : Placed_Unit{};
    };
}
