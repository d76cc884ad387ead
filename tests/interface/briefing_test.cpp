// The briefing: what it reads from the level's section, how it lays out its pictures, and what
// "next" builds.

#include <gtest/gtest.h>

#include "core/level.h"
#include "core/tags.h"
#include "data_format/level_format.h"
#include "interface/arrange_phase.h"
#include "interface/briefing.h"
#include "interface/game_complete.h"
#include "tests/interface/level_screens_fixture.h"

namespace {

class Briefing_Test : public Level_Screens_Fixture {
protected:
    // Opens the panel directly, without the Start_Game window that later tests go through. The
    // section must be added and the game made first; the game owns the panel.
    Briefing* Open_Briefing(int level) {
        return Add(std::make_unique<Briefing>(level, 512, 384, 0.0f, 0.8f, k_Tag_Briefing, game.get()));
    }
};

}  // namespace

TEST_F(Briefing_Test, PicturesStandInOneCentredRowAndFadeInOneAfterAnother) {
    Add_Section("level_7", Section(7, "Dark_Rim",
                                   {"Picture ( Gun_Turret turret_pic 0 0 0 )",
                                    "Picture ( Wall wall_pic 0 0 0 )", "Picture ( Odd unknown_pic 0 0 0 )"}));
    Make_Level_Game();
    Briefing* briefing = Open_Briefing(7);
    const Object_Ref<Window> briefing_alive(briefing);
    ASSERT_EQ(briefing->items.size(), 3u);
    // Neighbours stand 152 apart around the panel's centre at 512, so three pictures fall at 360,
    // 512 and 664. The appear delay starts at 0.5 s and grows by 0.05 s a picture.
    const float xs[] = {512 - 152, 512, 512 + 152};
    const float delays[] = {0.5f, 0.55f, 0.6f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(briefing->items[i]->x, xs[i]);
        EXPECT_FLOAT_EQ(briefing->items[i]->y, 484);
        EXPECT_FLOAT_EQ(briefing->items[i]->appear_delay, delays[i]);
    }
    // Underscores in the section's words are shown as spaces, as in the title "Dark Rim" below.
    EXPECT_EQ(briefing->items[0]->item_caption, "Gun Turret");
    EXPECT_NE(briefing->items[0]->sprite, nullptr);
    // An undeclared picture leaves the caption alone.
    EXPECT_EQ(briefing->items[2]->sprite, nullptr);

    // The items wait for the panel: nothing of them shows before it is fully in.
    Run(0.5f);
    EXPECT_TRUE(briefing->appearing);
    EXPECT_EQ(briefing->items[0]->alpha, 0.0f);
    Run(0.1f);
    ASSERT_FALSE(briefing->appearing);
    EXPECT_EQ(Shown_Texts(),
              (std::vector<std::string>{"Dark Rim", "Level 7", "AttAck WAves 0", "Hold the line."}));
    // The items' delays count from the moment the panel is in, which falls between 0.5 and 0.6 s.
    // Half a second after the last check the first picture, with a delay of 0.5 s, has begun to
    // show, while the third, with 0.6 s, has not.
    Run(0.5f);
    EXPECT_GT(briefing->items[0]->alpha, 0.0f);
    EXPECT_EQ(briefing->items[2]->alpha, 0.0f);

    // Closing takes the pictures along before the panel goes.
    briefing->Close(game.get());
    Run(0.5f);
    EXPECT_TRUE(briefing->items.empty());
    EXPECT_TRUE(Has(briefing_alive));
    Run(1.0f);
    EXPECT_FALSE(Has(briefing_alive));
}

TEST_F(Briefing_Test, TheLevelLineAndWhatABadSectionShows) {
    struct Case {
        const char* name;
        int level;
        std::string text;
        size_t pictures;
        std::string level_line;
    };
    // Written out by hand instead of with Section, so that the picture count can disagree with the
    // lines that follow it.
    const std::string pictures_head = "Level ( 3 T 1 1 1 )\nB ( x )\nText ( t )\n";
    // The count in the section is no more than a claim: 999999 with one line between the braces
    // gives one picture. The 400-letter caption must come out at 50 characters or fewer, and a
    // section that stops after its first line must still give four texts with the level line
    // second.
    const std::vector<Case> cases = {
        {"survival", 1000, Section(1000, "Endless", {}), 0, "SpeciAl level"},
        {"no pictures", 3, Section(3, "T", {}), 0, "Level 3"},
        {"a count far above the lines", 3, pictures_head + "P ( 999999 )\n{\nP ( a turret_pic 0 0 0 )\n}\n",
         1, "Level 3"},
        {"an overlong caption", 3,
         pictures_head + "P ( 1 )\n{\nP ( " + std::string(400, 'c') + " turret_pic 0 0 0 )\n}\n", 1,
         "Level 3"},
        {"a cut-off section", 3, "Level ( 3 T 1 1 1 )\n", 0, "Level 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Add_Section(LevelSectionName(c.level), c.text);
        Make_Level_Game();
        Briefing* briefing = Open_Briefing(c.level);
        EXPECT_EQ(briefing->items.size(), c.pictures);
        for (const auto& item : briefing->items) {
            EXPECT_LE(item->item_caption.size(), 50u);
        }
        Run(0.6f);
        const std::vector<std::string> texts = Shown_Texts();
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[1], c.level_line);
        // Drops the game and its windows before the next round makes another; the briefing pointer
        // is dead from here.
        game.reset();
    }
}

TEST_F(Briefing_Test, WithoutTextsOnlyThePanelShows) {
    Add_Section("level_2", Section(2, "T", {"Picture ( A turret_pic 0 0 0 )"}));
    english_flag = false;
    Make_Level_Game();
    Add(std::make_unique<Start_Game>(2, k_Tag_Start_Game, 0.0f, 0.0f, game.get(), &engine));
    // Five seconds go far beyond the time the panel and its pictures take to appear in the first
    // test, so a text still missing is not just late.
    Run(5.0f);
    EXPECT_NE(Find<Briefing>(), nullptr);
    EXPECT_TRUE(Find<Briefing>()->items.empty());
    EXPECT_TRUE(Shown_Texts().empty());
}

TEST_F(Briefing_Test, NextBuildsTheLevelAndOpensTheArrangePhase) {
    struct Case {
        int level;
        int id;
        bool survival;
    };
    for (const Case& c : {Case{1, 1, false}, Case{25, 25, false}, Case{1000, 1000, true}}) {
        SCOPED_TRACE(c.level);
        Add_Section(LevelSectionName(c.level), Section(c.id, "T", {}));
        Make_Level_Game();
        // Set to the opposite of the expected value, so the check below fails unless starting the
        // level writes the flag. The cell counts 3 and 14 serve the same end, as both must become
        // 10.
        game->survival_level = !c.survival;
        game->stats.energy_cells = 3;
        game->stats.max_energy_cells = 14;
        Add(std::make_unique<Start_Game>(c.level, k_Tag_Start_Game, 1.5f, 0.0f, game.get(), &engine));
        // Goes past the 1.5 s given to Start_Game. No level exists yet at this point, which shows
        // that it is the press that builds it.
        Run(1.6f);
        EXPECT_EQ(game->level, nullptr);
        Press("next");
        ASSERT_NE(game->level, nullptr);
        EXPECT_EQ(game->level->id, c.id);
        EXPECT_EQ(game->survival_level, c.survival);
        EXPECT_FALSE(game->placement_grid.empty());
        EXPECT_EQ(game->stats.energy_cells, 10);
        EXPECT_EQ(game->stats.max_energy_cells, 10);
        EXPECT_TRUE(game->HasElement(k_Tag_Level_Start_Arrange));
        // The panel keeps its 0.8 s close delay, then fades.
        Run(1.1f);
        EXPECT_FALSE(game->HasElement(k_Tag_Start_Game));
        EXPECT_FALSE(game->HasElement(k_Tag_Briefing));
        EXPECT_EQ(Count_Played("menu_click.wav"), 1);
        game.reset();
    }
}

TEST_F(Briefing_Test, MainMenuLeavesWithoutALevel) {
    Add_Section("level_4", Section(4, "T", {}));
    Make_Level_Game();
    Add(std::make_unique<Start_Game>(4, k_Tag_Start_Game, 0.0f, 0.0f, game.get(), &engine));
    Step();
    Press("mAin Menu");
    EXPECT_EQ(game->level, nullptr);
    EXPECT_TRUE(game->HasElement("<Main_Menu>"));
    Run(1.1f);
    EXPECT_FALSE(game->HasElement(k_Tag_Start_Game));
    EXPECT_FALSE(game->HasElement(k_Tag_Briefing));
}

TEST_F(Briefing_Test, ALevelPastTheLastOneShowsTheEndOfTheCampaign) {
    Make_Level_Game();
    // No section is added for level 26, one past the 25 that still starts in the test of "next",
    // so the end screen does not depend on section data.
    Add(std::make_unique<Start_Game>(26, k_Tag_Start_Game, 0.0f, 0.0f, game.get(), &engine));
    Run(0.5f);
    EXPECT_TRUE(game->HasElement(k_Tag_Game_Complete));
    EXPECT_EQ(Find<Briefing>(), nullptr);
    EXPECT_FALSE(game->HasElement(k_Tag_Start_Game));
}
