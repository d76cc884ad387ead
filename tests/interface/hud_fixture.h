#pragma once
// A Game on the fake engine whose scripts declare what the head-up elements draw: square sprites
// of told-apart sizes, one glyph font (every character 10 x 20 px) under each font name, and the
// sounds the interface plays. Frames are made by hand, so each test drives only its element.

#include <cstdio>
#include <string>

#include "core/game.h"
#include "tests/support/game_fixture.h"

class Hud_Fixture : public Game_Fixture {
protected:
    static constexpr float k_Glyph_Width = 10.0f;

    // Sprites: a cell 16 px, an empty slot 15, a locked slot 14, the arrows 16.
    Game* Make_Hud_Game(int width = 1024, int height = 768, int full_cell_charge = 51) {
        std::string glyphs = "[BITMAPFONT]\nBitmap = glyphs.png\n";
        for (int code = 0x20; code < 0x7F; ++code) {
            char line[64];
            std::snprintf(line, sizeof line, "Char = %X, 0, 0, 10, 20, 0, 0\n", code);
            glyphs += line;
        }
        engine.Add_Texture("glyphs.png", 256, 256);
        engine.Add_File("glyphs.fnt", glyphs);
        std::string fonts;
        for (const char* name : {"font_big", "font_normal", "font_small", "font_normal_sh"}) {
            fonts += std::string("Font \"") + name + "\" { filename = \"glyphs.fnt\" }\n";
        }
        engine.Add_File(k_Interface_Script,
                        fonts +
                            "Sprite \"energy_cell_sprite\" { rect = 0, 0, 16, 16 }\n"
                            "Sprite \"energy_cell_empty_sprite\" { rect = 0, 0, 15, 15 }\n"
                            "Sprite \"energy_cell_template_sprite\" { rect = 0, 0, 14, 14 }\n"
                            "Sprite \"u_arrow_sprite\" { rect = 0, 0, 16, 16 }\n"
                            "Sprite \"arrow_sprite\" { rect = 0, 0, 16, 16 }\n");
        engine.Add_File("TResources/Resource_Scripts/score_panel.txt", fonts);
        engine.Add_File("TResources/Resource_Scripts/menu_item.txt", fonts);
        engine.Add_File("TResources/Resource_Scripts/popup_message.txt", fonts);
        std::string sounds;
        for (const char* name :
             {"arrow", "menu_click", "menu_item", "unit_button_mouseover", "volume_sample", "message"}) {
            sounds += std::string("Sound \"") + name + "\" { filename = \"" + name + ".wav\" }\n";
            engine.Add_File(std::string(name) + ".wav", "RIFF");
        }
        engine.Add_File(k_Sound_Script, sounds);
        Make_Game(width, height);
        game->stats.full_cell_charge = full_cell_charge;
        return game.get();
    }

    Frame At(float dt) { return game->MakeFrame(&engine, dt); }

    // The glyph quads drawn so far, as the count of characters printed.
    size_t Glyphs_Drawn() const {
        size_t glyphs = 0;
        for (const Quad& quad : engine.quads) {
            glyphs += engine.Texture_Name(quad.tex) == "glyphs.png" ? 1 : 0;
        }
        return glyphs;
    }
};
