#pragma once
// The hub of the game: an invisible controller that starts the menu music, puts up the menu
// picture, resets the upgrade catalogue to the game data's and offers six items. Each item hands
// over to another screen or ends the game; a new game over a saved campaign asks first in the
// modal New_Game_Confirmation.

#include <array>
#include <memory>
#include <string>

#include "core/window.h"
#include "interface/menu_item.h"
#include "interface/pictures_ahead.h"
#include "interface/screen_controller.h"
#include "interface/window_button.h"

// What every screen handing over to the next gives it.
constexpr float k_Hand_Over_Appear_Delay = 1.5f;
constexpr int k_Survival_Level = 1000;

class Main_Menu : public Screen_Controller {
public:
    // Creators pass "<Main_Menu>", close delay 0 and appear delay 0 after the logo, 1.0 s after the
    // language choice, 1.5 s from every other screen.
    Main_Menu(std::string tag, float appear_delay, float close_delay, Game* game, Engine* engine);

    // "continue" and the level-failed screen read the progress file by the one rule.
    static void LoadProgress(Game* game, Engine* engine);
    // Back to a fresh campaign: the catalogue of the game data, no points, level 1, no totals and
    // no level statistics. Settings and the campaign flags stay; nothing is written here.
    static void ResetForNewGame(Engine* engine, Game* game);

    enum Item { k_New_Game, k_Continue, k_Survival, k_Options, k_Credits, k_Exit, k_Item_Count };
    std::array<Object_Ref<Menu_Item>, k_Item_Count> items;

private:
    void Open(const Frame& frame) override;
    // Acts on the first pressed item in the menu's order.
    void Act(const Frame& frame) override;
    void Perform(Item item, const Frame& frame);
    // Adds the next screen, then closes the menu, its items and picture and any refusal message.
    void HandOver(std::unique_ptr<Window> next, Game* game);

    // The menu's picture, decoded while the screen before it is still on, until the menu shows it.
    Pictures_Ahead picture_ahead_;
};

class New_Game_Confirmation : public Window {
public:
    // Sets the Game's modal flag at once; it is cleared when the window has faded out.
    New_Game_Confirmation(float x, float y, float appear_delay, float close_delay, std::string tag,
                          Game* game);

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    // The dim goes at once; the picture, texts and buttons fade out.
    void Close(Game* game) override;

    float x = 0, y = 0;
    Quad dim;  // the dim level is kept in highlight
    Object_Ref<Window_Button> yes, no;

private:
    void Appear(const Frame& frame);
};
