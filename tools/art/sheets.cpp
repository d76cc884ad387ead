#include "tools/art/sheets.h"

const std::vector<Sheet>& All_Sheets() {
    static const std::vector<Sheet> sheets = {
        {"shots_effects", Build_Shots_Effects_Sheet},
        {"effect_animations", Build_Effect_Animations_Sheet},
        {"player_units", Build_Player_Units_Sheet},
        {"enemies", Build_Enemies_Sheet},
        {"bosses", Build_Bosses_Sheet},
        {"bonuses", Build_Bonuses_Sheet},
        // The interface's scripts; their names start with "interface", which keeps them out of the
        // book of level sprites the interface pictures redraw.
        {"interface", Build_Interface_Sheet},
        {"interface_unit_buttons", Build_Unit_Buttons_Sheet},
        {"interface_screens", Build_Screens_Sheet},
        {"interface_pictures", Build_Pictures_Sheet},
        {"interface_backgrounds", Build_Backgrounds_Sheet},
    };
    return sheets;
}
