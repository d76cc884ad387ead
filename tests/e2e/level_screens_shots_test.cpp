// The level screens on the real engine and the generated data set, headless: each screen is opened
// on its own, run for a while and saved as a picture under <build>/shots/ for the eye.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/level.h"
#include "core/screen_hooks.h"
#include "core/tags.h"
#include "harness/harness_game.h"
#include "harness/harness_settings.h"
#include "interface/arrange_phase.h"
#include "interface/briefing.h"
#include "interface/game_complete.h"
#include "interface/level_complete.h"
#include "interface/level_fail.h"
#include "interface/new_item_info.h"
#include "tests/support/blocked_name.h"

namespace {

// Opens game screens one at a time in a headless game, plays each for a set time and saves its
// last frame as a picture. Each test hands Shoot a function that adds its screen to the running
// game; Shoot calls it on frame 0, after clearing the elements. The texts are then looked up in
// the live game with Shows, so they describe the state the last frame left, not the picture. One
// game serves all the shots of a test, so settings and statistics carry over from one Shoot to the
// next.
class Level_Screens_Shots : public ::testing::Test {
protected:
    void SetUp() override {
        Settings settings = Harness_Settings();
        settings.screen_width = 1024;
        settings.screen_height = 768;
        settings.windowed = true;
        settings.sound_on = false;
        settings.music_on = false;
        settings.current_level = 2;
        // A fatal failure here makes gtest skip the test body, so no shot is tried on a game that
        // did not start.
        ASSERT_TRUE(run_.Start(settings)) << run_.Error();
    }

    // Opens the screen alone on the first frame, plays `seconds` and saves the last frame.
    void Shoot(const std::string& name, float seconds, const std::function<void(Game*, Engine*)>& open) {
        const std::string path = Harness_Game::Shot_Path(name + ".png");
        // A picture left by an earlier run would otherwise satisfy the existence check at the end.
        std::filesystem::remove(path);
        // The cast drops a part frame. With a step of 0.25 s, 4.5 s would give 18, and the run
        // below asks for 19 frames, numbered 0 to 18, so that the saving frame is reached.
        const int frames = static_cast<int>(seconds / Harness_Game::k_Frame_Time);
        run_.Run(frames + 1, [&](Harness_Game& h) {
            if (h.Frame() == 0) {
                // Clearing must come before open, or it would drop the screen just added; it also
                // removes what the previous shot left.
                h.game()->elements.Clear();
                open(h.game(), h.engine());
            }
            if (h.Frame() == frames) {
                h.Save_Frame(path);
                return true;
            }
            return false;
        });
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    bool Shows(const std::string& text) const { return Harness_Find_Text(*run_.game(), text) != nullptr; }
    void Play_Statistics() {
        Game* game = run_.game();
        game->level_score = 4350;
        game->level_kills = 57;
        game->accuracy = 71.4f;
        game->level_time = 312.6f;
        game->settings.total_score = 48210;
        game->settings.total_enemies_killed = 911;
        game->settings.total_game_time = 5125.9f;
    }

    // gtest builds a new fixture for each test, so changes to the game's settings end with the
    // test.
    Harness_Game run_;
};

}  // namespace

TEST_F(Level_Screens_Shots, BriefingAndArrangePhase) {
    Shoot("briefing", 4.5f, [](Game* game, Engine* engine) {
        game->AddElement(std::make_unique<Start_Game>(1, k_Tag_Start_Game, 0.0f, 0.0f, game, engine));
    });
    EXPECT_TRUE(Shows("Level 1"));
    EXPECT_TRUE(Shows("next"));

    Shoot("new_item_page", 2.5f, [](Game* game, Engine* engine) {
        game->BuildPlacementGrid(engine);
        // The arrange phase is given only the game, so the grid and the loaded level are put there
        // before it is added.
        game->level = std::make_unique<Level>(1, game, engine);
        game->level->Load("level_1", game, engine);
        game->AddElement(
            std::make_unique<Level_Start_Arrange>(1, k_Tag_Level_Start_Arrange, 0.0f, 0.0f, game));
    });
    // The test never adds this page itself: it has to be opened by the game's own code.
    EXPECT_TRUE(run_.game()->HasElement(k_Tag_New_Item_Info));
}

TEST_F(Level_Screens_Shots, LevelCompleteAndFailed) {
    Play_Statistics();
    Shoot("level_complete", 3.0f, [](Game* game, Engine* engine) {
        Open_Level_Complete(game, engine, k_Tag_Level_Complete, 2, 0.0f, 0.0f);
    });
    EXPECT_TRUE(Shows("Level Complete"));
    EXPECT_TRUE(Shows("next Level"));

    // Filled in again so that the second screen's figures don't depend on what the first did to
    // them.
    Play_Statistics();
    Shoot("level_failed", 3.0f,
          [](Game* game, Engine* engine) { Open_Level_Fail(game, engine, 2, k_Tag_Level_Fail, 0.0f, 0.0f); });
    EXPECT_TRUE(Shows("Level FAiled"));
    EXPECT_TRUE(Shows("Try AgAin"));
}

// A level end whose save fails says so over the screen that follows, in the game's own look.
TEST_F(Level_Screens_Shots, AFailedSaveIsShownOverTheNextScreen) {
    // The folder refuses the progress file's temporary, as a full disk would.
    Block_Name("p9.px.tmp");
    Shoot("save_failed", 3.5f, [](Game* game, Engine* engine) {
        // The save runs before the next screen is added, and its message must still be up on the
        // last frame, 3.5 seconds on.
        Level_Complete::SaveProgress(game, engine);
        game->AddElement(std::make_unique<Start_Game>(2, k_Tag_Start_Game, 0.0f, 0.0f, game, engine));
    });
    EXPECT_TRUE(Shows("progress could not be saved"));
    EXPECT_TRUE(Shows("Level 2"));
    // The checks above are EXPECT, which carry on after a failure, so a missing text still leaves
    // the name unblocked.
    Unblock_Name("p9.px.tmp");
}

TEST_F(Level_Screens_Shots, GameComplete) {
    Play_Statistics();
    const auto open = [](Game* game, Engine* engine) {
        game->AddElement(std::make_unique<Game_Complete>(k_Tag_Game_Complete, 0.0f, 0.0f, game, engine));
    };
    Shoot("game_complete_first", 9.5f, open);
    EXPECT_TRUE(Shows("you complete All levels!"));

    // The same opener runs twice with this flag set in between, and the closing words are expected
    // to differ.
    run_.game()->settings.campaign_completed = true;
    Shoot("game_complete_repeat", 9.5f, open);
    EXPECT_TRUE(Shows("you Are the best!"));

    Shoot("game_complete_stats", 1.0f, [](Game* game, Engine*) {
        // 512 and 384 are half of the 1024 by 768 chosen in SetUp.
        game->AddElement(
            std::make_unique<Game_Complete_Stats>(512, 384, 0.0f, 0.0f, k_Tag_Game_Complete, game));
    });
    EXPECT_TRUE(Shows("Total game stats"));
}
