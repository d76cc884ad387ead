#pragma once
// The screen fixture with what the level screens read besides: a level script whose sections the
// tests write, the panel and picture scripts, the sounds of the pages, and a grid-sized cell.

#include <map>
#include <string>
#include <vector>

#include "core/level.h"
#include "interface/menu_item.h"
#include "interface/text_label.h"
#include "tests/interface/screen_fixture.h"

class Level_Screens_Fixture : public Screen_Fixture {
protected:
    void SetUp() override {
        Screen_Fixture::SetUp();
        const std::string panel =
            "Sprite \"object_sprite\" { texture = \"art.png\" rect = 0, 0, 600, 400 hotspot = 300, 200 }\n";
        for (const char* script : {"briefing", "new_item_info", "level_complete_stats", "level_fail_stats",
                                   "game_complete_stats", "congratulation"}) {
            engine.Add_File(std::string("TResources/Resource_Scripts/") + script + ".txt", panel);
        }
        const std::string pictures =
            "Sprite \"turret_pic\" { texture = \"art.png\" rect = 0, 0, 128, 128 hotspot = 64, 64 }\n"
            "Sprite \"wall_pic\" { texture = \"art.png\" rect = 0, 0, 128, 128 hotspot = 64, 64 }\n";
        engine.Add_File("TResources/Resource_Scripts/briefing_pics.txt", pictures);
        engine.Add_File("TResources/Resource_Scripts/new_item_pics.txt", pictures);
        std::string sounds;
        for (const char* sound :
             {"menu_item", "unit_button_mouseover", "menu_click", "message", "message3", "arrow"}) {
            sounds += std::string("Sound \"") + sound + "\" { filename = \"" + sound + ".wav\" }\n";
            engine.Add_File(std::string(sound) + ".wav", "RIFF");
        }
        engine.Add_File(k_Sound_Script, sounds);
        // A catalogue with one tiered chain, all locked.
        engine.Add_File(k_Game_Data_Script, "Resource \"upgrade_items\" { filename = \"items.txt\" }\n");
        engine.Add_File(
            "items.txt",
            "Item ( <Base> <Base_Magnet_Mines_Upgrade> Mines Lays_mines. turret_pic 10 1 0 )\n"
            "Item ( <Base> <Base_Magnet_Mines_Upgrade_2> Mines_2 More_mines. turret_pic 20 1 0 )\n"
            "Item ( <Turret> <Turret_Agility_Upgrade> Agility Turns_fast. turret_pic 5 1 0 )\n");
    }

    // The catalogue item with that tag, or null.
    Upgrade_Item* Item(const std::string& tag) const {
        for (const std::unique_ptr<Upgrade_Item>& item : game->upgrade_items) {
            if (item->tag == tag) {
                return item.get();
            }
        }
        return nullptr;
    }

    // The section `name` of the level script; every section written so far stays declared.
    void Add_Section(const std::string& name, const std::string& text) {
        sections_[name] = text;
        std::string script;
        for (const auto& [section, body] : sections_) {
            script += "Resource \"" + section + "\" { filename = \"levels/" + section + ".txt\" }\n";
            engine.Add_File("levels/" + section + ".txt", body);
        }
        engine.Add_File(k_Level_Script, script);
    }

    // A section with the given picture and page lines, an empty unit list and no waves.
    static std::string Section(int id, const std::string& title, const std::vector<std::string>& pictures,
                               const std::vector<std::string>& pages = {}, int units = 0) {
        std::string text = "Level ( " + std::to_string(id) + " " + title + " 2 1 3 )\nBriefing ( below )\n" +
                           "Text ( Hold_the_line. )\nPictures ( " + std::to_string(pictures.size()) +
                           " )\n{\n";
        for (const std::string& line : pictures) text += line + "\n";
        text += "}\nNew_Items ( " + std::to_string(pages.size()) + " )\n{\n";
        for (const std::string& line : pages) text += line + "\n";
        text += "}\nUnits ( " + std::to_string(units) + " )\n{\n";
        for (int i = 0; i < units; ++i) text += "Unit ( <Player_Turret> )\n";
        text += "}\nAsteroids ( 0 )\n{\n}\nWaves ( 0 )\n{\n}\n";
        return text;
    }

    Game* Make_Level_Game() {
        Make_Game();
        game->stats.level_count = 25;
        game->stats.cell_size = 64.0f;
        return game.get();
    }

    // The first element of that class (and caption or text, when given), or null.
    template <class T>
    T* Find(const std::string& text = {}) const {
        for (const std::unique_ptr<Window>& element : game->elements) {
            T* found = dynamic_cast<T*>(element.get());
            if (found != nullptr && (text.empty() || Text_Of(found) == text)) {
                return found;
            }
        }
        return nullptr;
    }

    // Texts of the labels and captions of the buttons in the element list, in list order, each
    // with its tag, for the tests of what the screens say.
    std::vector<std::string> Shown_Texts() const {
        std::vector<std::string> texts;
        for (const std::unique_ptr<Window>& element : game->elements) {
            if (element->closing) {
                continue;
            }
            if (auto* label = dynamic_cast<Text_Label*>(element.get())) {
                texts.push_back(label->text);
            } else if (auto* button = dynamic_cast<Text_Button*>(element.get())) {
                texts.push_back(button->caption);
            }
        }
        return texts;
    }

    // Waits for the button to finish appearing, clicks it and waits out the press.
    void Press(Text_Button* button) {
        ASSERT_NE(button, nullptr);
        for (int i = 0; i < 1000 && button->appearing; ++i) {
            Step();
        }
        Step();
        Click_At((button->mouse_rect.x1 + button->mouse_rect.x2) / 2, button->y + k_Font_Height / 2);
        Run(0.15f);
    }
    // The menu item with that caption, pressed.
    void Press(const std::string& caption) {
        Menu_Item* item = Find<Menu_Item>(caption);
        ASSERT_NE(item, nullptr) << caption;
        Press(item);
    }

private:
    static std::string Text_Of(const Window* element) {
        if (auto* label = dynamic_cast<const Text_Label*>(element)) {
            return label->text;
        }
        return element->caption;
    }

    std::map<std::string, std::string> sections_;
};
