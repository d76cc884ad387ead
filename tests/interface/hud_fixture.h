#pragma once
// A Game on the fake engine whose interface script declares the sprites the head-up elements draw,
// with a frame maker for driving elements by hand.

#include <string>

#include "core/game.h"
#include "tests/core/game_fixture.h"

class Hud_Fixture : public Game_Fixture {
protected:
    // Sprites 16 px square unless the test declares its own script first.
    Game* Make_Hud_Game(int width = 1024, int height = 768, int full_cell_charge = 51) {
        engine.Add_File(k_Interface_Script,
                        "Sprite \"energy_cell_sprite\" { rect = 0, 0, 16, 16 }\n"
                        "Sprite \"energy_cell_empty_sprite\" { rect = 0, 0, 16, 16 }\n"
                        "Sprite \"energy_cell_template_sprite\" { rect = 0, 0, 16, 16 }\n"
                        "Sprite \"u_arrow_sprite\" { rect = 0, 0, 16, 16 }\n" +
                            extra_interface);
        Make_Game(width, height);
        game->stats.full_cell_charge = full_cell_charge;
        return game.get();
    }

    Frame At(float dt) { return game->MakeFrame(&engine, dt); }

    std::string extra_interface;  // more declarations for the interface script
};
