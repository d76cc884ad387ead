#pragma once
// The screen after a lost level: it clears the battlefield, puts the upgrades back to the last
// saved progress, shows the level's statistics and offers the same level again or the main menu.
// A lost level adds nothing to the totals and writes no file.

#include <string>

#include "core/object_ref.h"
#include "core/window.h"
#include "interface/level_complete.h"
#include "interface/screen_controller.h"

class Menu_Item;

class Level_Fail : public Screen_Controller {
public:
    // level_id: the id of the failed level's header, 1000 for survival.
    Level_Fail(int level_id, const std::string& tag, float appear_delay, float close_delay, Game* game,
               Engine* engine);

    // The upgrade points and unlocks of the progress file, over the catalogue of the game data.
    static void LoadProgress(Game* game, Engine* engine);

private:
    void Open(const Frame& frame) override;
    void Act(const Frame& frame) override;
    // What both buttons do first: the level goes, its statistics are cleared, the screen closes.
    void EndLevel(Game* game);

    int level_id_;
    Object_Ref<Menu_Item> retry_button_;
    Object_Ref<Menu_Item> main_menu_button_;
};

class Level_Fail_Stats : public Stats_Panel {
public:
    Level_Fail_Stats(float x, float y, float appear_delay, float close_delay, const std::string& tag,
                     Game* game);

private:
    void RenderTexts(const Frame& frame) override;
    void AddTitle(Game* game) override;
};
