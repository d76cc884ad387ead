#pragma once
// A Game on the fake engine with the resource scripts the screens read: one font in which every
// printable character is 10 px wide and 20 px high, so a caption's width is 10 px per character,
// plates and highlights of known sizes, and the sounds the screens play.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "harness/harness_texts.h"
#include "tests/support/game_fixture.h"

class Screen_Fixture : public Game_Fixture {
protected:
    static constexpr float k_Char_Width = 10.0f;
    static constexpr float k_Font_Height = 20.0f;

    void SetUp() override {
        Game_Fixture::SetUp();
        // The screens write the settings and progress files into the working directory.
        char name[] = "/tmp/starvault-screens-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        Add_Game_Data();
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
        std::string music;
        for (const char* track : {"main_menu_theme", "options_ambience", "briefing_ambience"}) {
            music += std::string("Stream \"") + track + "\" { filename = \"" + track + ".ogg\" }\n";
            engine.Add_File(std::string(track) + ".ogg", "OggS");
        }
        engine.Add_File("TResources/Resource_Scripts/music.txt", music);
    }

    void TearDown() override {
        Game_Fixture::TearDown();
        std::filesystem::current_path(previous_dir_);
        std::filesystem::remove_all(dir_);
    }

    // A catalogue with the tiered hit-point chain and a locked turret upgrade, and 33 survival
    // points on the last stats line.
    void Add_Game_Data() {
        engine.Add_File(k_Game_Data_Script,
                        "Resource \"stats\" { filename = \"stats.txt\" }\n"
                        "Resource \"upgrade_items\" { filename = \"items.txt\" }\n");
        std::string stats;
        for (int line = 1; line <= k_Stats_Line_Count; ++line) {
            const int value = line == 1 ? 25 : line == k_Stats_Line_Count ? 33 : 0;
            stats += "v ( " + std::to_string(value) + " )\n";
        }
        engine.Add_File("stats.txt", stats);
        engine.Add_File("items.txt",
                        "Item ( Base <HP_Upgrade> Hull Plating hp_upgrade_sprite 10 1 0 )\n"
                        "Item ( Base <HP_Upgrade_2> Hull Plating hp_upgrade_sprite 20 1 0 )\n"
                        "Item ( Turret <Laser_Turret_Upgrade> Laser Laser hp_upgrade_sprite 30 1 0 )\n");
    }
    Upgrade_Item* Item(const std::string& tag) const {
        for (const auto& item : game->upgrade_items) {
            if (item->tag == tag) return item.get();
        }
        return nullptr;
    }

    std::vector<std::string> Texts() const { return Harness_Texts(*game); }
    // The first element of that class (and tag, when given).
    template <class T>
    T* Find(const std::string& tag = {}) const {
        for (const std::unique_ptr<Window>& element : game->elements) {
            if (auto* found = dynamic_cast<T*>(element.get()); found && (tag.empty() || found->tag == tag)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (const std::unique_ptr<Window>& element : game->elements)
            n += dynamic_cast<T*>(element.get()) != nullptr;
        return n;
    }
    Window* With_Text(const std::string& text) const { return Harness_Find_Text(*game, text); }
    // A click on the middle of the element's mouse box.
    void Click_On(const Window* element) {
        ASSERT_NE(element, nullptr);
        Click_At((element->mouse_rect.x1 + element->mouse_rect.x2) / 2,
                 (element->mouse_rect.y1 + element->mouse_rect.y2) / 2);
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
    // Every sound played so far has ended, so each channel is idle again.
    void Finish_Sounds() {
        for (const Fake_Engine::Played& p : engine.played) engine.Finish_Channel(p.channel);
    }
    int Count_Played(const std::string& file) const {
        int n = 0;
        for (const std::string& name : Sounds_Played()) {
            n += name == file;
        }
        return n;
    }

    // Whether the element still lives: a weak reference taken while it did, since a new element
    // may come to live at a freed one's address.
    static bool Has(const Object_Ref<Window>& element) { return element.Get() != nullptr; }
    // A raw pointer may already be freed, and making a reference from it would read it: hold an
    // Object_Ref taken while the element lived.
    static bool Has(const Window* element) = delete;
    template <class T>
    T* Add(std::unique_ptr<T> element) {
        T* raw = element.get();
        game->AddElement(std::move(element));
        return raw;
    }

private:
    std::string dir_;
    std::filesystem::path previous_dir_;
};
