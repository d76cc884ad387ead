#pragma once
// The briefing that opens every level: the level's title, wave count, text and a row of pictures
// from its section of the level script. "next" builds the level and opens the arrange phase.

#include <memory>
#include <string>
#include <vector>

#include "core/level.h"
#include "core/object_ref.h"
#include "core/window.h"
#include "interface/main_menu.h"
#include "interface/pictures_ahead.h"
#include "interface/screen_controller.h"

class Menu_Item;
class Resource_Manager;
struct Level_Section;

// The section of a level number. The faults of the screens' lines go to the engine's log when one
// is given; the level load logs the rest. False, with a log line, when the level has no section or
// the script does not hold it.
bool Read_Level_Section_Of(int level_number, Engine* engine, Level_Section* out);

// The briefing screen's controller.
class Start_Game : public Screen_Controller {
public:
    // level_number: 1 to 25 for the campaign, 1000 for survival.
    Start_Game(int level_number, const std::string& tag, float appear_delay, float close_delay, Game* game,
               Engine* engine);
    ~Start_Game() override;

private:
    void Open(const Frame& frame) override;
    void Act(const Frame& frame) override;
    // Builds the grid and the level and opens the arrange phase.
    void StartLevel(Engine* engine, Game* game);

    // Behind the briefing, the sheets the level can show are decoded from its section's lines, with
    // the level's background and new-item pages, and held until the level and its arrange phase
    // hold their own.
    void PrepareLevelArt(Game* game, Engine* engine);

    int level_number_;
    Pictures_Ahead briefing_pictures_;  // asked for while the screen before closes
    std::unique_ptr<Resource_Manager> level_art_manager_;
    Level_Sprites level_art_;
    Pictures_Ahead arrange_pictures_;  // the level's background and new-item pages
    bool level_art_asked_ = false;
    Object_Ref<Menu_Item> next_button_;
    Object_Ref<Menu_Item> main_menu_button_;
};

// One picture of the briefing's row, with its caption.
class Briefing_Item : public Window {
public:
    // font_name: "font_small" draws in the Game's "font_small2", "font_normal" in "font_normal".
    Briefing_Item(float x, float y, const std::string& caption, const std::string& sprite_name,
                  const std::string& font_name, int value1, int value2, int value3, float appear_delay,
                  float close_delay, const std::string& tag, Game* game);
    ~Briefing_Item() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    float x, y;
    std::string item_caption;  // at most 50 characters
};

class Briefing : public Window {
public:
    Briefing(int level_number, float x, float y, float appear_delay, float close_delay,
             const std::string& tag, Game* game);
    ~Briefing() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

    // Reads the title, wave count, text and pictures of the level's section (texts on only).
    void LoadBriefing(int level_number, Game* game);

    float x, y;
    int level_number;
    std::string title;          // at most 99 characters
    std::string briefing_text;  // at most 499 characters
    int wave_count = 0;
    std::vector<std::unique_ptr<Briefing_Item>> items;

private:
    void AddTexts(Game* game);
    void UpdateItems(const Frame& frame);
};
