// The level-complete, level-failed and game-complete screens: what each offers, what its ways out
// add up and write, and what it says.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/level.h"
#include "core/settings.h"
#include "core/tags.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"
#include "engine_toolkit/sprite.h"
#include "harness/harness_temp_dir.h"
#include "interface/game_complete.h"
#include "interface/level_complete.h"
#include "interface/level_fail.h"
#include "tests/interface/level_screens_fixture.h"
#include "tests/support/blocked_name.h"
#include "tests/support/file_text.h"

namespace {

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

class Level_Result_Test : public Level_Screens_Fixture {
protected:
    // A won or lost level in the middle of its run, with its statistics.
    void Play_Level(int id) {
        Make_Level_Game();
        game->level = std::make_unique<Level>(id, game.get(), &engine);
        game->level->id = id;
        game->level_running = true;
        game->BuildPlacementGrid(&engine);
        // Chosen so that the sums are easy to tell: 5000 + 1200 = 6200, 100 + 31 = 131 and 600 +
        // 90.4 = 690.4. The totals are not part of the game object and outlive it, so they are set
        // anew for each case.
        game->level_score = 1200;
        game->level_kills = 31;
        game->level_time = 90.4f;
        game->accuracy = 66.6f;
        game->shots = 9;
        game->hits = 6;
        total_score = 5000;
        total_enemies_killed = 100;
        total_game_time = 600;
    }
    // The number is that of the level reached, not of the one played: the campaign cases play
    // level 3 and open the screen with 4. Survival passes 1000.
    Level_Complete* Open_Complete(int level_number) {
        return Add(std::make_unique<Level_Complete>(k_Tag_Level_Complete, level_number, 0.0f, 0.0f,
                                                    game.get(), &engine));
    }
    // Unlike Open_Complete, this takes the id of the level that was lost.
    Level_Fail* Open_Fail(int level_id) {
        return Add(std::make_unique<Level_Fail>(level_id, k_Tag_Level_Fail, 0.0f, 0.0f, game.get(), &engine));
    }
    // Keeps the order of the element list and leaves out labels and items already closing, so the
    // tests can compare the buttons on offer as one list.
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const std::unique_ptr<Window>& element : game->elements) {
            if (dynamic_cast<Menu_Item*>(element.get()) != nullptr && !element->closing) {
                captions.push_back(element->caption);
            }
        }
        return captions;
    }
    // Starts from the defaults and not from the running game's values, so a live total can't be
    // mistaken for a saved one.
    Settings Saved() const {
        Settings saved = Default_Settings();
        ReadSettings(k_Settings_File, &saved);
        return saved;
    }

    Harness_Temp_Dir dir_;
};

}  // namespace

TEST_F(Level_Result_Test, TimesShowWholeMinutesAndSeconds) {
    struct Case {
        float seconds;
        const char* shown;
    };
    for (const Case& c :
         {Case{90.4f, "1 min 30 sec"}, Case{59.9f, "0 min 59 sec"}, Case{125.7f, "2 min 5 sec"},
          Case{725.9f, "12 min 5 sec"}, Case{0.0f, "0 min 0 sec"}, Case{-3.0f, "0 min 0 sec"},
          Case{1e30f, "35791394 min 7 sec"}}) {
        // Fractions are cut, not rounded, so 59.9 shows 59 seconds, and negative times count as 0.
        // The huge time is held at the largest int, 2147483647, which is 35791394 minutes and 7
        // seconds.
        EXPECT_EQ(Format_Minutes_Seconds(c.seconds), c.shown) << c.seconds;
    }
}

TEST_F(Level_Result_Test, TheFirstFrameClearsTheBattlefieldAndOffersTheWaysOnForTheLevelWon) {
    struct Case {
        const char* name;
        int level_number;
        int current_level;
        std::vector<std::string> captions;
        const char* title;
    };
    // Level 26 is the last of the campaign, and from there on the one way out is next. Survival's
    // 1000 is above 26 too, so it has to be told apart before the end of the campaign is looked
    // for.
    const std::vector<Case> cases = {
        {"campaign", 4, 4, {"mAin Menu", "next Level"}, "Level Complete"},
        {"last level", 26, 26, {"next"}, "LAst Level Complete!"},
        // Only a damaged settings file can get here; the campaign still ends instead of locking up.
        {"past the end", 30, 30, {"next"}, "LAst Level Complete!"},
        {"survival", 1000, 7, {"main Menu"}, "SurvivAl Mode Complete!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play_Level(3);
        current_level = c.current_level;
        // An element under the tag of the battlefield, to see that the screen closes what belongs
        // to the level.
        Add_Probe("in the world", 2, "<Game>");
        Open_Complete(c.level_number);
        // A single frame: the level and the grid must be gone, and the probe closing but still in
        // the list, before the screen has offered anything.
        Step();
        EXPECT_EQ(game->level, nullptr);
        EXPECT_TRUE(game->placement_grid.empty());
        EXPECT_FALSE(game->level_running);
        EXPECT_TRUE(game->FindElement("<Game>")->closing);
        Run(3.0f);
        EXPECT_EQ(Captions(), c.captions);
        EXPECT_NE(Find<Text_Label>(c.title), nullptr);
        // The next case builds its own game, so nothing of this one's elements or level carries
        // over.
        game.reset();
    }
}

TEST_F(Level_Result_Test, TheCompleteScreensBackgroundAndPanelAreAskedForAhead) {
    engine.Add_File("TResources/Resource_Scripts/static_bg.txt",
                    "Sprite \"bg_briefing_sprite\" { texture = \"briefing_bg.png\" rect = 0, 0, 1944, 1080 "
                    "hotspot = 972, 540 }\n");
    engine.Add_File(
        "TResources/Resource_Scripts/level_complete_stats.txt",
        "Sprite \"object_sprite\" { texture = \"stats.png\" rect = 0, 0, 600, 400 hotspot = 300, 200 }\n");
    engine.Add_Texture("briefing_bg.png", 1944, 1080);
    engine.Add_Texture("stats.png", 600, 400);
    // Emptied after the textures are added, so that the list holds just what the call below asks
    // for, the background first and then the panel.
    engine.prepared_textures.clear();
    const std::shared_ptr<void> pictures = Prepare_Level_Complete_Pictures_Ahead(&engine);
    EXPECT_NE(pictures, nullptr);
    EXPECT_EQ(engine.prepared_textures, (std::vector<std::string>{"briefing_bg.png", "stats.png"}));
}

TEST_F(Level_Result_Test, EveryWayOutAddsTheLevelToTheTotalsOnceAndSaves) {
    struct Case {
        const char* name;
        int level_number, current_level;
        const char* button;
        const char* next_screen;
        // The progress file is written only while the campaign goes on. After the last level and
        // after survival the settings are saved alone.
        bool progress_written;
    };
    const std::vector<Case> cases = {
        {"next level", 4, 4, "next Level", "<Start_Game>", true},
        {"campaign main menu", 4, 4, "mAin Menu", "<Main_Menu>", true},
        {"after the last level", 26, 26, "next", "<Game_Complete>", false},
        {"survival main menu", 1000, 4, "main Menu", "<Main_Menu>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory, so files left by the case before would make the checks
        // for written files meaningless.
        std::filesystem::remove("p9.px");
        std::filesystem::remove(k_Settings_File);
        Play_Level(3);
        current_level = c.current_level;
        game->upgrade_points = 77;
        Open_Complete(c.level_number);
        Run(3.0f);
        // Opening the screen saves nothing; that waits for a button.
        EXPECT_FALSE(Exists(k_Settings_File));
        Press(c.button);
        // The files are written behind the frame; the game's own wait brings them to the disk.
        game->FinishSaves();
        EXPECT_EQ(total_score, 6200);
        EXPECT_EQ(total_enemies_killed, 131);
        EXPECT_FLOAT_EQ(total_game_time, 690.4f);
        // The level's own numbers go back to zero once they are in the totals, so adding them
        // again would change nothing.
        EXPECT_EQ(game->level_score, 0);
        EXPECT_EQ(game->level_kills, 0);
        EXPECT_EQ(game->level_time, 0.0f);
        EXPECT_EQ(game->shots, 0.0f);
        EXPECT_EQ(Saved().total_score, 6200);
        EXPECT_EQ(Exists("p9.px"), c.progress_written);
        if (c.progress_written) {
            std::ifstream progress("p9.px");
            std::string line;
            std::getline(progress, line);
            // The line has to start with the 77 upgrade points; rfind with position 0 matches at
            // the start or not at all.
            EXPECT_EQ(line.rfind("<Unlocks> 77 ", 0), 0u) << line;
        }
        // A finished save leaves no temporary file behind for either name.
        EXPECT_FALSE(Exists("p9.px.tmp"));
        EXPECT_FALSE(Exists("setup.px.tmp"));
        EXPECT_TRUE(game->HasElement(c.next_screen));
        EXPECT_EQ(Count_Played("menu_click.wav"), 1);
        // Nothing is added a second time while the screen fades out.
        Run(2.0f);
        EXPECT_FALSE(game->HasElement(k_Tag_Level_Complete));
        // A second addition would show as 7400.
        EXPECT_EQ(total_score, 6200);
        game.reset();
    }
}

// The level reached and the points won go as one save: when the progress file can't be written (a
// full disk answers the same way), or the copy of a progress file that read only in part can't be
// kept before it, the settings file stays a level behind with it, the player is told, and the next
// press saves both.
TEST_F(Level_Result_Test, TheLevelReachedIsNeverSavedWithoutItsPoints) {
    struct Case {
        const char* obstacle;  // blocked: no file can be made there
        const char* progress;
    };
    // In the first case the progress file can't be written at all. In the second, 1x is not a
    // number, so the file reads only in part and must be copied aside first, and it is the copy
    // that fails.
    const Case cases[] = {
        {"p9.px.tmp", "<Unlocks> 40 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"},
        {"p9.px.bad.tmp", "<Unlocks> 40 1 1 1x 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"},
    };
    for (const Case& c : cases) {
        for (const char* button : {"next Level", "mAin Menu"}) {
            SCOPED_TRACE(std::string(c.obstacle) + ", " + button);
            Play_Level(3);
            current_level = 3;
            // A complete older save, level 3 with 5000 points, is put on the disk before the name
            // is blocked, so there is something that must stay as it was.
            ASSERT_TRUE(WriteSettings(k_Settings_File, settings));
            std::ofstream("p9.px") << c.progress;
            current_level = 4;
            game->upgrade_points = 77;
            Fill_Screen_Table();
            Block_Name(c.obstacle);
            Open_Complete(4);
            Run(3.0f);
            Press(button);
            game->FinishSaves();
            // How the save went is known once it has finished, so a frame is run after the wait
            // and before the message is looked for.
            game->Update(&engine, 0.01f);
            EXPECT_EQ(Saved().current_level, 3) << "the settings file waits for the points";
            EXPECT_EQ(Saved().total_score, 5000);
            // The old progress file must be left exactly as it was, with its damaged entry in the
            // second case.
            EXPECT_EQ(Read_Test_File("p9.px"), c.progress);
            // A save that failed must not leave a temporary settings file or a journal either.
            EXPECT_FALSE(Exists("setup.px.tmp"));
            EXPECT_FALSE(Exists(k_Save_Journal));
            ASSERT_FALSE(opened.empty());
            EXPECT_EQ(opened.back().tag, k_Tag_Save_Message);
            EXPECT_EQ(opened.back().text, "progress could not be saved");

            Unblock_Name(c.obstacle);
            // Saves directly, as the press above has been used up. That press already added the
            // 1200 points, so this writes 6200 and must not add them again.
            Level_Complete::SaveProgress(game.get(), &engine);
            game->FinishSaves();
            EXPECT_EQ(Saved().current_level, 4);
            EXPECT_EQ(Saved().total_score, 6200);
            EXPECT_EQ(Read_Test_File("p9.px").rfind("<Unlocks> 77 ", 0), 0u);
            game.reset();
            // The four rounds of two obstacles and two buttons share a directory, so the bad
            // copies kept in one are removed before the next.
            for (int n = 0; n < k_Kept_Bad_Copies; ++n) std::filesystem::remove(Bad_Copy_Path("p9.px", n));
        }
    }
}

TEST_F(Level_Result_Test, ALostLevelResetsTheUpgradesToTheSavedProgress) {
    // The second mines tier and 55 points saved.
    std::ofstream("p9.px") << "<Unlocks> 55 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0\n";
    struct Case {
        int current_level;
        int points;
        // The two go opposite ways: once the second mines tier is unlocked the first is hidden,
        // and while the second is locked the first stays in view.
        bool tier_2_locked, tier_1_hidden;
    };
    // At level 1 the file is not read and the points of the failed attempt stay.
    for (const Case& c : {Case{1, 40, true, false}, Case{3, 55, false, true}}) {
        SCOPED_TRACE(c.current_level);
        Play_Level(c.current_level);
        current_level = c.current_level;
        // The points of the lost attempt. From level 3 they give way to the 55 in the file.
        game->upgrade_points = 40;
        ASSERT_NE(Item("<Turret_Agility_Upgrade>"), nullptr);
        Item("<Turret_Agility_Upgrade>")->locked = false;  // unlocked during the lost level
        Open_Fail(c.current_level);
        Step();
        EXPECT_FALSE(game->level_running);
        EXPECT_NE(game->level, nullptr);  // until a button is pressed
        EXPECT_TRUE(game->placement_grid.empty());
        EXPECT_EQ(game->upgrade_points, c.points);
        // Locked again in both cases, so the unlock is undone even at level 1, where no file is
        // read.
        EXPECT_TRUE(Item("<Turret_Agility_Upgrade>")->locked);
        EXPECT_EQ(Item("<Base_Magnet_Mines_Upgrade_2>")->locked, c.tier_2_locked);
        EXPECT_EQ(Item("<Base_Magnet_Mines_Upgrade>")->hidden, c.tier_1_hidden);
        Run(3.0f);
        EXPECT_EQ(Captions(), (std::vector<std::string>{"MAin Menu", "Try AgAin"}));
        EXPECT_NE(Find<Text_Label>("Level FAiled"), nullptr);
        game.reset();
    }
}

TEST_F(Level_Result_Test, ALostLevelGivesItsSheetsBackAndTheRetryLoadsThemAgain) {
    engine.Add_Texture("ships.png", 1024, 1024);
    engine.Add_File(k_Level_Sprite_Script,
                    "Texture \"ships_texture\" { filename = \"ships.png\" }\n"
                    "Sprite \"fighter_sprite\" { texture = \"ships_texture\" rect = 0, 0, 64, 64 }\n");
    Add_Section("level_3", Section(3, "T", {}));
    Play_Level(3);
    current_level = 3;
    const Sprite* fighter = game->level->level_sprites.GetSprite("fighter_sprite");
    ASSERT_NE(fighter, nullptr);
    // The handle is copied out now, because the sprite goes with the level's sprites on the fail
    // screen's first frame and must not be touched after that.
    const HTEXTURE sheet = fighter->GetTexture();
    ASSERT_EQ(engine.Texture_Name(sheet), "ships.png");
    // A frame drawn as the engine would draw it: each quad's texture must still be loaded then.
    int textured_quads = 0;
    // Update comes before Render, so a texture freed in the update and still drawn in the same
    // frame is caught here. Quads without a texture are passed over.
    auto frame = [&] {
        engine.quads.clear();
        Step();
        game->Render(&engine, 0.01f);
        for (const Quad& quad : engine.quads) {
            if (quad.tex != 0) {
                ++textured_quads;
                EXPECT_NE(engine.Texture_Name(quad.tex), "") << "a quad drawn with a freed texture";
            }
        }
    };

    Open_Fail(3);
    frame();
    ASSERT_NE(game->level, nullptr);  // kept until a button is pressed, but no longer drawn
    EXPECT_EQ(engine.Texture_Name(sheet), "");
    EXPECT_EQ(game->level->level_sprites.GetSprite("fighter_sprite"), nullptr);
    for (int i = 0; i < 300; ++i) {
        frame();
    }
    // Without this the check inside the frames would also pass if no textured quad had been drawn
    // at all.
    EXPECT_GT(textured_quads, 0);  // the screen's own pictures are drawn

    Press("Try AgAin");
    Run(1.6f);
    // Try AgAin leads to the start screen first; the new level is there only after that screen's
    // own next.
    Press("next");
    ASSERT_NE(game->level, nullptr);
    // Looked up afresh in the new level, as the earlier sprite belonged to the old one.
    const Sprite* again = game->level->level_sprites.GetSprite("fighter_sprite");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(engine.Texture_Name(again->GetTexture()), "ships.png");
}

TEST_F(Level_Result_Test, ALostLevelAddsNothingAndWritesNothing) {
    struct Case {
        const char* button;
        int level_id;
        const char* next_screen;
    };
    for (const Case& c : {Case{"Try AgAin", 3, "<Start_Game>"}, Case{"MAin Menu", 3, "<Main_Menu>"},
                          Case{"Try AgAin", 1000, "<Start_Game>"}}) {
        SCOPED_TRACE(c.button);
        // Both files are removed first, so finding either one after the press would mean that the
        // lost level wrote it.
        std::filesystem::remove(k_Settings_File);
        std::filesystem::remove("p9.px");
        Play_Level(c.level_id);
        current_level = 3;
        game->stats.survival_upgrade_points = 300;
        Open_Fail(c.level_id);
        Run(3.0f);
        Press(c.button);
        // The fail screen keeps the level until a button is pressed, and lets it go within that
        // press.
        EXPECT_EQ(game->level, nullptr);
        EXPECT_EQ(game->level_score, 0);
        EXPECT_EQ(total_score, 5000);
        EXPECT_FALSE(Exists(k_Settings_File));
        EXPECT_FALSE(Exists("p9.px"));
        EXPECT_TRUE(game->HasElement(c.next_screen));
        EXPECT_FALSE(game->unit_bar);
        // A retried survival run starts with everything unlocked, as a fresh one does.
        EXPECT_EQ(Item("<Turret_Agility_Upgrade>")->locked, c.level_id != 1000);
        // With no progress file the campaign falls back to 0 points, while survival takes its 300
        // from the stats.
        EXPECT_EQ(game->upgrade_points, c.level_id == 1000 ? 300 : 0);
        game.reset();
    }
}

TEST_F(Level_Result_Test, MainMenuAfterTheCampaignRecordsTheCompletion) {
    // The first completion sets the first flag, the second sets the other, and a third changes
    // neither. The flags are raised by the press, so the lines counted before it follow the old
    // values: 8 the first time, 3 later.
    struct Case {
        bool completed, twice;
        bool completed_after, twice_after;
        size_t congratulation_lines;
    };
    for (const Case& c : {Case{false, false, true, false, 8}, Case{true, false, true, true, 3},
                          Case{true, true, true, true, 3}}) {
        SCOPED_TRACE(std::to_string(c.completed) + std::to_string(c.twice));
        std::filesystem::remove(k_Settings_File);
        campaign_completed = c.completed;
        campaign_completed_twice = c.twice;
        current_level = 26;
        Make_Level_Game();
        Add(std::make_unique<Game_Complete>(k_Tag_Game_Complete, 0.0f, 0.0f, game.get(), &engine));
        Run(9.0f);
        size_t lines = 0;
        for (const std::unique_ptr<Window>& element : game->elements) {
            // Both the tag and the type must match, so an element that carries the tag but is no
            // label isn't counted. The result adds 1 or 0.
            lines +=
                element->tag == k_Tag_Congratulation && dynamic_cast<Text_Label*>(element.get()) != nullptr;
        }
        EXPECT_EQ(lines, c.congratulation_lines);
        Press("mAin menu");
        EXPECT_EQ(campaign_completed, c.completed_after);
        EXPECT_EQ(campaign_completed_twice, c.twice_after);
        // The campaign starts over at level 1, live and in the saved settings, but the progress
        // file is not written here.
        EXPECT_EQ(current_level, 1);
        const Settings saved = Saved();
        EXPECT_EQ(saved.campaign_completed, c.completed_after);
        EXPECT_EQ(saved.current_level, 1);
        EXPECT_TRUE(game->HasElement("<Main_Menu>"));
        EXPECT_FALSE(Exists("p9.px"));
        game.reset();
    }
}

TEST_F(Level_Result_Test, MyStatsSwapsTheCongratulationForTheTotals) {
    Make_Level_Game();
    Add(std::make_unique<Game_Complete>(k_Tag_Game_Complete, 0.0f, 0.0f, game.get(), &engine));
    // Nine seconds give the congratulation time to come up before the button is used.
    Run(9.0f);
    Press("my stAts");
    // Unlike the ways out of the complete screen, this button makes no click sound.
    EXPECT_EQ(Count_Played("menu_click.wav"), 0);
    Run(2.0f);
    EXPECT_FALSE(game->HasElement(k_Tag_Congratulation));
    EXPECT_NE(Find<Game_Complete_Stats>(), nullptr);
    // The button that brought the totals up is gone too, which leaves the main menu as the single
    // way on.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"mAin menu"}));
    EXPECT_NE(Find<Text_Label>("Total game stats"), nullptr);
}
