#pragma once
// A Game on the fake engine whose interface script declares the sprites the head-up elements draw,
// with a frame maker for driving elements by hand.

#include <string>

#include "core/game.h"
#include "tests/core/game_fixture.h"

class Hud_Fixture : public Game_Fixture {
protected:
    // Sprites square: a cell 16 px, an empty slot 15, a locked slot 14, the rest 16; the sounds the interface
    // plays are loaded.
    Game* Make_Hud_Game(int width = 1024, int height = 768, int full_cell_charge = 51) {
        engine.Add_File(k_Interface_Script,
                        "Sprite \"energy_cell_sprite\" { rect = 0, 0, 16, 16 }\n"
                        "Sprite \"energy_cell_empty_sprite\" { rect = 0, 0, 15, 15 }\n"
                        "Sprite \"energy_cell_template_sprite\" { rect = 0, 0, 14, 14 }\n"
                        "Sprite \"u_arrow_sprite\" { rect = 0, 0, 16, 16 }\n" +
                            extra_interface);
        std::string sounds;
        for (const char* name :
             {"arrow", "menu_click", "unit_button_mouseover", "volume_sample", "message"}) {
            sounds += std::string("Sound \"") + name + "\" { filename = \"" + name + ".wav\" }\n";
            engine.Add_File(std::string(name) + ".wav", "RIFF");
        }
        engine.Add_File(k_Sound_Script, sounds);
        Make_Game(width, height);
        game->stats.full_cell_charge = full_cell_charge;
        return game.get();
    }

    Frame At(float dt) { return game->MakeFrame(&engine, dt); }

    std::string extra_interface;  // more declarations for the interface script
};
