/*
 * Runs the result screen of a lost level. Open shows the background, panel and buttons, clears the
 * battlefield and rebuilds the upgrades, but keeps the level object until a button is picked. Act
 * sends both choices through EndLevel before it adds the briefing or the main menu. The panel
 * reuses the fade and the statistics rows of the won-level screen and supplies only its own title
 * and bottom line.
 */
#include "interface/level_fail.h"

#include <cmath>
#include <memory>

#include "core/game.h"
#include "core/level.h"
#include "core/music_player.h"
#include "core/screen_hooks.h"
#include "core/tags.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/briefing.h"
#include "interface/level_complete.h"
#include "interface/menu_item.h"
#include "interface/progress_file.h"
#include "interface/text_label.h"

namespace {

constexpr const char* k_Stats_Script = "TResources/Resource_Scripts/level_fail_stats.txt";
constexpr int k_Background_Index = 100;
constexpr float k_Background_Close_Delay = 0.8f;
constexpr float k_Stats_Appear_Delay = 1.0f;
constexpr float k_Stats_Close_Delay = 0.5f;
constexpr float k_Next_Screen_Appear_Delay = 1.5f;

}  // namespace

Level_Fail::Level_Fail(int level_id, const std::string& tag, float appear_delay, float close_delay, Game*,
                       Engine*)
    : Screen_Controller(tag, appear_delay, close_delay), level_id_(level_id) {}

void Level_Fail::Open(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    if (Music_Player* music = game->music_player.Get()) {
        music->Play("level_fail", game, engine);
    }
    Open_Static_Background(game, engine, k_Background_Index, 0.0f, k_Background_Close_Delay, tag);
    // The panel reads the Game's statistics each time it draws, so they are not cleared here but
    // in EndLevel.
    game->AddElement(std::make_unique<Level_Fail_Stats>(game->screen_width / 2, game->screen_height / 2,
                                                        k_Stats_Appear_Delay, k_Stats_Close_Delay, tag,
                                                        game));
    if (game->settings.english_flag) {
        main_menu_button_ = AddMenuItem(game, 110, "MAin Menu", 2.0f, 0.1f);
        retry_button_ = AddMenuItem(game, 60, "Try AgAin", 2.2f, 0.2f);
    }
    if (game->level) {
        game->level->DestroyAllObjects();
        // The level stays until a button is picked, but nothing shows it again: its sheets go now,
        // before this screen's pictures are first drawn (and decoded) in their place.
        game->level->ReleaseArt();
    }
    game->placement_grid.clear();
    // The catalogue is emptied and loaded afresh before the progress is laid over it, so unlocks
    // made since the last save do not survive the loss. At level 1 the fresh catalogue is used as
    // it is.
    game->upgrade_items.clear();
    game->LoadUpgradeItems(engine);
    if (game->settings.current_level > 1) {
        LoadProgress(game, engine);
    }
    game->level_running = false;
}

void Level_Fail::LoadProgress(Game* game, Engine* engine) {
    Load_Progress(engine, game);
}

// Must run before the next screen is prepared, so that the briefing or the menu starts without the
// old level and with zeroed statistics.
void Level_Fail::EndLevel(Game* game) {
    game->level.reset();
    game->ClearLevelStats();
    game->CloseByTag(tag);
}

void Level_Fail::Act(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // At most one way out per frame.
    if (Menu_Item* retry = retry_button_.Get(); retry != nullptr && retry->IsPressed()) {
        retry->clicked = false;
        EndLevel(game);
        // Open may have loaded campaign progress over the catalogue, so survival unlocks
        // everything again and sets its points outright instead of adding to them. A campaign
        // retry keeps what Open restored.
        if (level_id_ == k_Survival_Level_Id) {
            // A retried survival run starts as a fresh one from the main menu does.
            game->UnlockAllUpgradeItems(engine);
            game->upgrade_points = game->stats.survival_upgrade_points;
        }
        // Uses the id of the failed level and not current_level, which follows the campaign and
        // would send a survival player to the wrong level.
        game->AddElement(std::make_unique<Start_Game>(level_id_, k_Tag_Start_Game, k_Next_Screen_Appear_Delay,
                                                      0.0f, game, engine));
        Play_Menu_Click(engine, game);
        return;
    }
    if (Menu_Item* menu = main_menu_button_.Get(); menu != nullptr && menu->IsPressed()) {
        menu->clicked = false;
        EndLevel(game);
        Return_To_Main_Menu(engine, game);
        Play_Menu_Click(engine, game);
    }
}

Level_Fail_Stats::Level_Fail_Stats(float x, float y, float appear_delay, float close_delay,
                                   const std::string& tag, Game* game)
    : Stats_Panel(k_Stats_Script, x, y, appear_delay, close_delay, tag, game) {}

void Level_Fail_Stats::RenderTexts(const Frame& frame) {
    if (!frame.game->settings.english_flag) {
        return;
    }
    Render_Level_Stats(font, x_, y_, alpha, frame.game);
    // Back to white, because the statistics rows leave the font in the value colour.
    font->SetColor(Screen_Colour(alpha, 0xFFFFFF));
    Bitmap_Font::PrintFormatted(font, x_, y_ + 110, k_Text_Centre, "try one more time ?");
}

// Called once by Stats_Panel::Update when the fade-in ends. The label sits 60 above the first
// statistics row, at y - 160 against y - 100, and its tag makes it close with the panel.
void Level_Fail_Stats::AddTitle(Game* game) {
    game->AddElement(std::make_unique<Text_Label>(x_, y_ - 160, "Level FAiled", "font_big", 255, 200, 200,
                                                  0.0f, 0.0f, tag, game));
}
