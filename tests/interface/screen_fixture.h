#pragma once
// A Game on the fake engine with the resource scripts the screens read: one font in which every
// printable character is 10 px wide and 20 px high, so a caption's width is 10 px per character,
// plates and highlights of known sizes, and the sounds the screens play.

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "tests/core/game_fixture.h"

class Screen_Fixture : public Game_Fixture {
protected:
    static constexpr float k_Char_Width = 10.0f;
    static constexpr float k_Font_Height = 20.0f;

    void SetUp() override {
        Game_Fixture::SetUp();
        std::string font = "[BITMAPFONT]\nBitmap = glyphs.png\n";
        for (int code = 0x20; code < 0x7F; ++code) {
            char line[64];
            std::snprintf(line, sizeof line, "Char = %X, 0, 0, 10, 20, 0, 0\n", code);
            font += line;
        }
        engine.Add_Texture("glyphs.png", 256, 256);
        engine.Add_Texture("art.png", 2048, 2048);
        engine.Add_File("glyphs.fnt", font);
        const std::string fonts =
            "Font \"font_big\" { filename = \"glyphs.fnt\" }\n"
            "Font \"font_normal\" { filename = \"glyphs.fnt\" }\n"
            "Font \"font_small\" { filename = \"glyphs.fnt\" }\n";
        engine.Add_File(k_Interface_Script,
                        fonts + "Texture \"text_ani_texture\" { filename = \"art.png\" }\n");
        engine.Add_File("TResources/Resource_Scripts/popup_message.txt", fonts);
        engine.Add_File("TResources/Resource_Scripts/menu_item.txt",
                        fonts +
                            "Sprite \"object_mouseover_sprite\" { texture = \"art.png\" rect = 0, 0, 380, 48 "
                            "hotspot = 190, 24 }\n");
        engine.Add_File(
            "TResources/Resource_Scripts/window_button.txt",
            fonts +
                "Sprite \"object_sprite\" { texture = \"art.png\" rect = 0, 0, 200, 40 "
                "hotspot = 100, 20 }\n"
                "Sprite \"object_mouseover_sprite\" { texture = \"art.png\" rect = 0, 40, 160, 40 "
                "hotspot = 80, 20 }\n");
        engine.Add_File("TResources/Resource_Scripts/logo.txt",
                        "Sprite \"object_sprite\" { texture = \"art.png\" rect = 0, 0, 900, 340 "
                        "hotspot = 450, 170 }\n");
        engine.Add_File("TResources/Resource_Scripts/new_game_confirmation.txt",
                        "Sprite \"object_sprite\" { texture = \"art.png\" rect = 0, 0, 628, 308 "
                        "hotspot = 314, 154 }\n");
        std::string backgrounds =
            "Sprite \"bg_main_menu_sprite\" { texture = \"art.png\" rect = 0, 0, 1944, 1080 "
            "hotspot = 1944, 540 }\n"
            "Sprite \"bg_briefing_sprite\" { texture = \"art.png\" rect = 0, 0, 1944, 1080 "
            "hotspot = 972, 540 }\n";
        for (int level = 1; level <= 25; ++level) {
            backgrounds += "Sprite \"level_" + std::to_string(level) +
                           "_sprite\" { texture = \"art.png\" rect = 0, 0, 1944, 1080 hotspot = 972, 540 }\n";
        }
        engine.Add_File("TResources/Resource_Scripts/static_bg.txt", backgrounds);
        std::string sounds;
        for (const char* sound :
             {"menu_item", "unit_button_mouseover", "menu_click", "message", "logo_sound"}) {
            sounds += std::string("Sound \"") + sound + "\" { filename = \"" + sound + ".wav\" }\n";
            engine.Add_File(std::string(sound) + ".wav", "RIFF");
        }
        engine.Add_File(k_Sound_Script, sounds);
    }

    // Runs whole frames of the Game at a fixed frame time.
    void Run(float seconds, float dt = 0.01f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            Step(dt);
        }
    }
    void Step(float dt = 0.01f) {
        game->Update(&engine, dt);
        engine.Next_Frame();
    }
    // A left click in the next frame at (x, y).
    void Click_At(float x, float y, float dt = 0.01f) {
        engine.Set_Mouse(x, y);
        engine.Press_Key(KEY_LBUTTON);
        Step(dt);
        engine.Release_Key(KEY_LBUTTON);
    }

    // Names of the effects played, in order.
    std::vector<std::string> Sounds_Played() const {
        std::vector<std::string> names;
        for (const Fake_Engine::Played& p : engine.played) {
            if (p.effect != 0) {
                names.push_back(engine.Effect_Name(p.effect));
            }
        }
        return names;
    }
    int Count_Played(const std::string& file) const {
        int n = 0;
        for (const std::string& name : Sounds_Played()) {
            n += name == file;
        }
        return n;
    }

    bool Has(const Window* element) const {
        for (const std::unique_ptr<Window>& e : game->elements) {
            if (e.get() == element) {
                return true;
            }
        }
        return false;
    }
    template <class T>
    T* Add(std::unique_ptr<T> element) {
        T* raw = element.get();
        game->AddElement(std::move(element));
        return raw;
    }
};
