/*
 * Runs the part of a level in which the player places units, up to the start of the waves. Open
 * raises the arrange and upgrade flags and adds the panels, hints, base and new-item pages. Act
 * then polls the unit bar, offers the start button when the bar is empty, and hands a press to
 * StartWaves, which closes the controller, changes the music and adds the wave panels. The bar and
 * the button are kept as references that are tested for null at each use.
 */
#include "interface/arrange_phase.h"

#include <cmath>
#include <memory>

#include "bonuses_upgrades/bonus_bar.h"
#include "core/game.h"
#include "core/level.h"
#include "core/music_player.h"
#include "core/screen_hooks.h"
#include "core/tags.h"
#include "interface/energy_panel.h"
#include "interface/game_panels.h"
#include "interface/menu_item.h"
#include "interface/new_item_info.h"
#include "interface/text_label.h"
#include "interface/unit_bar.h"
#include "player/player_base.h"

namespace {

constexpr float k_Fire_Hold_Off = 1.0f;
constexpr int k_Theme_Count = 4;
constexpr int k_Levels_Per_Theme = 5;

}  // namespace

Level_Start_Arrange::Level_Start_Arrange(int level_number, const std::string& tag, float appear_delay,
                                         float close_delay, Game* game, Engine* engine)
    : Screen_Controller(tag, appear_delay, close_delay),
      level_number_(level_number),
      new_item_pictures_(Prepare_New_Item_Pictures(level_number, game, engine)) {}

// Survival is recognised by level_number, but the campaign theme comes from current_level. Levels
// 1 to 5 give theme 1, level 6 gives (6 - 1) / 5 + 1 = 2 and level 20 gives 19 / 5 + 1 = 4. Level
// 21 and up draw at random, and zero or less keeps theme 1.
std::string Level_Start_Arrange::LevelTheme(int level_number, int current_level, Engine* engine) {
    int theme = 1;
    if (level_number == k_Survival_Level_Id || current_level > k_Theme_Count * k_Levels_Per_Theme) {
        theme = engine->Random_Int(1, k_Theme_Count);
    } else if (current_level > 0) {
        theme = (current_level - 1) / k_Levels_Per_Theme + 1;
    }
    return "ingame_theme" + std::to_string(theme);
}

void Level_Start_Arrange::Act(const Frame& frame) {
    Game* game = frame.game;
    // The button reference also records that the button was offered, so no second one is added
    // while it lives.
    if (!start_button_ && !UnitsLeftToPlace()) {
        if (game->settings.english_flag) {
            start_button_ = AddMenuItem(game, 60, "stArt gAme", 0.0f, 0.2f);
        }
        game->CloseByTag(k_Tag_Hint_Message);
    }
    if (Menu_Item* start = start_button_.Get(); start != nullptr && start->IsPressed()) {
        // The click is used up before the waves start, so the same press is not acted on twice.
        start->clicked = false;
        StartWaves(frame);
    }
}

void Level_Start_Arrange::Leave(Game* game) {
    // Counterpart of the flag raised in Open. arrange_phase is cleared separately, in StartWaves.
    game->upgrade_phase = false;
}

void Level_Start_Arrange::Open(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    const int w = game->screen_width;
    const int h = game->screen_height;
    game->level_running = true;
    game->upgrade_phase = true;
    if (Music_Player* music = game->music_player.Get()) {
        music->Play("place_units_ambience", game, engine);
    }
    game->arrange_phase = true;
    // Sets unit_bar_, which Act depends on: with no bar, UnitsLeftToPlace answers false and the
    // start button would be offered at once.
    AddHeadUpPanels(frame);
    // The three hints share one tag, so Act can close them with one call. On a 1024-wide screen w
    // / 2 is 512, which puts them at x 72, 687 and 142.
    if (game->settings.english_flag) {
        Open_Popup_Message(game, engine, static_cast<float>(w / 2 - 440), 65.0f, "units", "font_normal", 3.0f,
                           255, 255, 255, 5.0f, 0.0f, k_Tag_Hint_Message);
        Open_Popup_Message(game, engine, static_cast<float>(w / 2 + 175), 65.0f, "energy", "font_normal",
                           3.0f, 255, 255, 255, 5.2f, 0.0f, k_Tag_Hint_Message);
        game->AddElement(std::make_unique<Text_Label>(static_cast<float>(w / 2 - 370), 65.0f, "PlAce Units!",
                                                      "font_normal", 255, 255, 255, 9.0f, 0.0f,
                                                      k_Tag_Hint_Message, game));
    }
    // Needs game->level to exist already, as its upgrade slots go into the base. Without a level
    // no base is placed.
    PlaceBase(frame, static_cast<float>(w / 2), static_cast<float>(h / 2));
    LoadNewItemPages(level_number_, game);
    if (!game->new_item_pages.empty()) {
        game->AddElement(std::make_unique<New_Item_Info>(static_cast<float>(w / 2), static_cast<float>(h / 2),
                                                         0.0f, 0.0f, k_Tag_New_Item_Info, game));
    }
    new_item_pictures_.Clear();  // the pages hold their own now
    // Play begins here: nothing it shows or plays is to be decoded in its frames.
    engine->Resource_WaitPrepared();
}

void Level_Start_Arrange::StartWaves(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // This closes the controller itself, yet the lines below still use its members, so they rely
    // on the object staying alive until the function returns.
    game->CloseByTag(tag);
    if (Music_Player* music = game->music_player.Get()) {
        music->Play(LevelTheme(level_number_, game->settings.current_level, engine), game, engine);
    }
    // Upgrade panels the player left open while arranging do not stay up into the waves.
    game->CloseByTag(k_Tag_Base_Upgrade_Panel);
    game->CloseByTag(k_Tag_Generator_Upgrade_Panel);
    game->CloseByTag(k_Tag_Turret_Upgrade_Panel);
    AddWavePanels(frame);
    if (game->settings.english_flag) {
        Open_Popup_Message(game, engine, static_cast<float>(game->screen_width / 2), 70.0f, "wAve 1",
                           "font_big", 4.0f, 255, 255, 255, 1.0f, 0.0f, k_Tag_Message);
    }
    game->arrange_phase = false;
    game->fire_hold_off = k_Fire_Hold_Off;
    Play_Menu_Click(engine, game);
}

void Level_Start_Arrange::AddHeadUpPanels(const Frame& frame) {
    Game* game = frame.game;
    const float centre = static_cast<float>(game->screen_width / 2);
    game->AddElement(std::make_unique<Game_Bar>(centre, -36.0f, 20.0f, 0.0f, 0.5f, k_Tag_Game_Panel, game));
    game->AddElement(std::make_unique<Energy_Panel>(centre + 130, 33.0f, 1.5f, 0.0f, k_Tag_Energy_Panel,
                                                    frame.engine, game));
    game->AddElement(std::make_unique<Score_Panel>(centre, 14.0f, 1.3f, 0.0f, k_Tag_Game_Panel, game));
    auto bar = std::make_unique<Unit_Bar>(level_number_, static_cast<float>(game->screen_width / 2 - 460),
                                          33.0f, 1.0f, 0.0f, k_Tag_Game_Panel, game, frame.engine);
    // The element list takes ownership of the bar. The cast relies on AddElement returning the
    // same element it was given, and both the controller and the Game then refer to it.
    Unit_Bar* added = static_cast<Unit_Bar*>(game->AddElement(std::move(bar)));
    unit_bar_ = added;
    game->unit_bar = added;
}

void Level_Start_Arrange::PlaceBase(const Frame& frame, float x, float y) {
    Game* game = frame.game;
    if (!game->level) {
        return;
    }
    // The level owns the base, unlike the panels, which belong to the Game's element list.
    game->level->AddObject(
        std::make_unique<Player_Base>(x, y, game->level->base_upgrade_slots, game, frame.engine));
}

bool Level_Start_Arrange::UnitsLeftToPlace() const {
    const Unit_Bar* bar = unit_bar_.Get();
    // A bar that is gone counts as empty, so its loss cannot keep the start button from appearing.
    return bar != nullptr && bar->Count() > 0;
}

void Level_Start_Arrange::AddWavePanels(const Frame& frame) {
    Game* game = frame.game;
    // On a 1024 by 768 screen the bonus column stands at x 984, and the progress panel is created
    // at y 784, below the bottom edge.
    auto column = std::make_unique<Bonus_Bar>(static_cast<float>(game->screen_width - 40), 100.0f, 0.0f, 0.0f,
                                              k_Tag_Game_Panel, game);
    game->bonus_bar = static_cast<Bonus_Bar*>(game->AddElement(std::move(column)));
    game->AddElement(std::make_unique<Level_Progress_Panel>(static_cast<float>(game->screen_width / 2),
                                                            static_cast<float>(game->screen_height + 16),
                                                            20.0f, 0.0f, 0.5f, k_Tag_Game_Panel, game));
}

void Level_Start_Arrange::LoadNewItemPages(int level_number, Game* game) {
    Load_New_Item_Pages(level_number, game);
}
