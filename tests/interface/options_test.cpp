/*
 * Opens the options panel in a running game, presses its items and checks the panel, the global
 * settings and the settings file. A press marks an item as clicked, and the next game update
 * carries it out. Volume changes reach the globals at once, while a new difficulty stays on the
 * panel and in the saved file and leaves the flags in force alone. The tests set the globals
 * before they make the game, and a case that needs other values resets the game first.
 */
#include "interface/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "core/settings.h"
#include "harness/harness_temp_dir.h"
#include "interface/popup_message.h"
#include "tests/interface/hud_fixture.h"

namespace {

// A file that can't be opened gives an empty string, not an error, so a missing settings file
// shows up as a wrong line count.
std::string Read_File(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

class Options_Test : public Hud_Fixture {
protected:
    void SetUp() override {
        Hud_Fixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test writes settings
        // when the temporary directory could not be made.
        ASSERT_FALSE(scratch.Path().empty());
    }

    // The panel in the element list, past its fade-in, with its items faded in.
    Options_Window* Open_Panel() {
        // A game the test has already made is kept, with the screen size it chose.
        if (!game) {
            Make_Hud_Game();
        }
        // The game owns the window and panel only points to it, so after game.reset() the pointer
        // is stale until the next Open_Panel.
        panel = static_cast<Options_Window*>(game->AddElement(
            std::make_unique<Options_Window>(512, 384, 0.0f, 0.5f, "<Options>", game.get())));
        Run(2.0f);
        return panel;
    }

    // Updates while t is below seconds, so Run(0.05f) with the default step makes exactly one
    // update.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds; t += dt) {
            game->Update(&engine, dt);
            engine.Next_Frame();
        }
    }

    // Sets the flag directly, with no mouse or hit test, on the first element with that caption.
    // It returns straight after the update and does not go on with the loop, because the update
    // may change the list being walked.
    void Press(const std::string& caption) {
        for (const auto& element : game->elements) {
            if (element->caption == caption) {
                element->clicked = true;
                Run(0.05f);
                return;
            }
        }
        FAIL() << "no item " << caption;
    }

    int Popups(const std::string& tag) const {
        int count = 0;
        for (const auto& element : game->elements) {
            // The condition covers the tag and the closing flag together; an element on its way
            // out no longer counts.
            count += element->tag == tag && !element->closing ? 1 : 0;
        }
        return count;
    }

    // The settings file goes into the working directory, so each test gets a fresh one.
    Harness_Temp_Dir scratch;
    Options_Window* panel = nullptr;
};

TEST_F(Options_Test, TheSavedFileHoldsFourteenLinesAndReadsBackAsChosen) {
    struct Case {
        const char* name;
        bool english, easy, hard, windowed;
        bool read_hard;
    };
    // read_hard is what the file should say. It differs from a plain copy of the flags in the last
    // case, where neither is set and the file must still name a difficulty, easy.
    const Case cases[] = {
        {"english, easy, windowed", true, true, false, true, false},
        {"no language, hard, full screen", false, false, true, false, true},
        {"no difficulty at all plays easy", true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.reset();
        settings.difficulty_chosen = false;  // each case a fresh start
        english_flag = c.english;
        easy = c.easy;
        hard = c.hard;
        windowed = c.windowed;
        sound_volume = 70;
        music_volume = 30;
        current_level = 6;
        total_score = 4321;
        total_game_time = 99.6f;
        total_enemies_killed = 12;
        Make_Hud_Game(1280, 800);
        Options options("<Options>", 0.0f, 0.0f, game.get(), &engine);
        // This Options object stands outside the element list, so it is given the panel by hand
        // before it writes what was chosen there.
        options.panel = Open_Panel();
        ASSERT_TRUE(options.WriteSettings(game.get(), &engine));

        const std::string text = Read_File(k_Settings_File);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 14);
        Settings read = Default_Settings();
        ASSERT_TRUE(ReadSettings(k_Settings_File, &read));
        EXPECT_EQ(read.english_flag, c.english);
        EXPECT_EQ(read.hard, c.read_hard);
        EXPECT_EQ(read.easy, !c.read_hard);
        EXPECT_EQ(read.windowed, c.windowed);
        EXPECT_EQ(read.screen_width, 1280);
        EXPECT_EQ(read.screen_height, 800);
        EXPECT_EQ(read.sound_volume, 70);
        EXPECT_EQ(read.music_volume, 30);
        EXPECT_EQ(read.current_level, 6);
        EXPECT_EQ(read.total_score, 4321);
        EXPECT_EQ(read.total_enemies_killed, 12);
        EXPECT_FALSE(read.first_launch);
    }
}

TEST_F(Options_Test, ADifficultyAndSizeChosenHereSurviveTheGamesLaterSaves) {
    // A finished campaign and level 1 are both needed, or the press on Difficulty would be refused
    // and the panel would stay on easy.
    campaign_completed = true;
    current_level = 1;
    Open_Panel();
    Press("Difficulty");
    EXPECT_TRUE(panel->hard);
    EXPECT_TRUE(easy) << "the difficulty in force stays until the next start";
    Press("Resolution");
    Options options("<Options>", 0.0f, 0.0f, game.get(), &engine);
    options.panel = panel;
    ASSERT_TRUE(options.WriteSettings(game.get(), &engine));

    // A level-end save later in the same run.
    ASSERT_TRUE(game->SaveSettings(&engine));
    Settings read = Default_Settings();
    ASSERT_TRUE(ReadSettings(k_Settings_File, &read));
    EXPECT_TRUE(read.hard);
    EXPECT_EQ(read.screen_width, 1920);
    EXPECT_EQ(read.screen_height, 1080);
}

TEST_F(Options_Test, SixteenResolutionPressesComeBackAndAnUnknownSizeOnlyAsksForARestart) {
    Make_Hud_Game(1440, 1000);  // matched by width alone
    Open_Panel();
    // Width 1440 finds the row although the height differs, and the panel takes that row's height,
    // 900, in place of the game's 1000.
    EXPECT_EQ(panel->resolution_row, 5);
    EXPECT_FLOAT_EQ(panel->chosen_height, 900.0f);
    Press("Resolution");
    EXPECT_EQ(settings.screen_width, 1400);
    EXPECT_EQ(settings.screen_height, 1050);
    // Starts at 1 because one press was made above: 1 + 15 = 16 presses, which lead back to row 5.
    for (int i = 1; i < 16; ++i) {
        Press("Resolution");
    }
    EXPECT_EQ(panel->resolution_row, 5);
    EXPECT_EQ(settings.screen_width, 1440);

    game.reset();
    Make_Hud_Game(1500, 1000);
    Open_Panel();
    // No row has width 1500. The press below then has no row to step from, so row and size stay as
    // they are and only the changed flag is set, which is enough for the notice on closing.
    EXPECT_EQ(panel->resolution_row, -1);
    Press("Resolution");
    EXPECT_EQ(panel->resolution_row, -1);
    EXPECT_EQ(settings.screen_width, 1500);
    EXPECT_TRUE(panel->resolution_changed);
    // Turns null when the window is destroyed, whereas panel would be left dangling after the run
    // below.
    const Object_Ref<Options_Window> gone = panel;
    panel->Close(game.get());
    Run(1.0f);
    EXPECT_EQ(gone.Get(), nullptr);
    const auto* notice = static_cast<const Popup_Message*>(game->FindElement("<nMessage>"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text, "restArt gAme to mAke chAnges");
}

TEST_F(Options_Test, TheDifficultyTogglesOnlyAfterTheCampaignAndAtLevelOne) {
    struct Case {
        const char* name;
        bool completed;
        int level;
        bool toggles;
        const char* refusal;
    };
    // Both conditions must hold for a toggle. A null refusal means that no popup is expected.
    const Case cases[] = {
        {"not completed", false, 1, false, "to unlock hArd mode you must complete All levels"},
        {"completed, level 3", true, 3, false, "you cAn chAnge difficulty only at level 1"},
        {"completed, level 1", true, 1, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game.reset();
        campaign_completed = c.completed;
        current_level = c.level;
        Make_Hud_Game();
        Open_Panel();
        Press("Difficulty");
        // The panel starts on easy, so after one press hard is true exactly when the toggle was
        // allowed.
        EXPECT_EQ(panel->hard, c.toggles);
        EXPECT_EQ(Popups("<dMessage>"), c.refusal != nullptr ? 1 : 0);
        if (c.refusal != nullptr) {
            const auto* popup = static_cast<const Popup_Message*>(game->FindElement("<dMessage>"));
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->text, c.refusal);
            Press("Difficulty");
            EXPECT_EQ(Popups("<dMessage>"), 1) << "one refusal at a time";
        } else {
            // A second press goes back to easy, so the choice can be undone before the panel
            // closes.
            Press("Difficulty");
            EXPECT_TRUE(panel->easy);
        }
        // Holds for refused and allowed presses alike: the flags in force don't follow the panel.
        EXPECT_TRUE(easy);
        EXPECT_FALSE(hard);
    }
}

TEST_F(Options_Test, VolumesStepByTenAndWrapWithTheSampleAtTheNewVolume) {
    // With sound off the sample is still expected at each step, so the user can hear the volume
    // being set.
    sound_on = false;
    sound_volume = 55;
    music_volume = 100;
    Make_Hud_Game();
    Open_Panel();
    // Steps of ten from 55 reach 95; the next would be 105, above 100, so it wraps to 10 and not
    // to the remainder 5. Music below goes from 100 to 10 the same way.
    for (int expected : {65, 75, 85, 95, 10}) {
        Press("Sound Volume");
        EXPECT_EQ(sound_volume, expected);
        EXPECT_EQ(engine.played.back().effect, game->sounds.volume_sample);
        EXPECT_EQ(engine.played.back().volume, expected);
        // Ends the sample before the next press, so that no press meets the previous one still
        // playing.
        engine.Finish_Channel(engine.played.back().channel);
    }
    Press("Music Volume");
    EXPECT_EQ(music_volume, 10);
}
