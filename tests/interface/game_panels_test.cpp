/*
 * Exercises the sliding bars at the screen edges and the score text by updating each element
 * directly, without the game's own loop. The bars slide in, take the pointer once they are in
 * place, and slide out after Close until Update returns false. The progress panel takes its fill
 * from the level's clock during Update and draws it in Render, so a changed clock needs an update
 * before it shows. The score panel picks its text from the game's phase at the moment it is drawn.
 */
#include "interface/game_panels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/level.h"
#include "core/upgrade_item.h"
#include "tests/interface/hud_fixture.h"

class Game_Panels_Test : public Hud_Fixture {
protected:
    void SetUp() override {
        Hud_Fixture::SetUp();
        // A 60 px bar whose hotspot sits at its centre; the progress frame 48 px, the fill 782 x 14.
        engine.Add_Texture("bar.png", 1024, 128);
        engine.Add_File("TResources/Resource_Scripts/game_bar.txt",
                        "Sprite \"object_sprite\" { texture = \"bar.png\" rect = 0, 0, 1000, 60 "
                        "hotspot = 500, 30 }\n");
        engine.Add_File("TResources/Resource_Scripts/level_progress_panel.txt",
                        "Sprite \"object_sprite\" { texture = \"bar.png\" rect = 0, 16, 1000, 48 "
                        "hotspot = 500, 24 }\n"
                        "Sprite \"object_mouseover_sprite\" { texture = \"bar.png\" rect = 0, 0, 782, 14 "
                        "hotspot = 0, 7 }\n");
        Make_Hud_Game();
    }

    // Frames of dt until the element leaves or the time runs out; false once it left.
    template <class Element>
    bool Run(Element& element, float seconds, float dt) {
        for (float t = 0; t < seconds; t += dt) {
            // Cleared before each update, so that after the run the flag tells about the last
            // frame alone.
            game->pointer_over_element = false;
            if (!element.Update(At(dt))) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(Game_Panels_Test, TheTopBarSlidesIntoPlaceAndOutAgainWhateverTheFrameLength) {
    // At 3 s a frame the slide in gets two updates and the slide out at most three, so one long
    // step has to stop at the end position instead of running past it.
    for (float dt : {1.0f / 60.0f, 0.25f, 0.7f, 3.0f}) {
        SCOPED_TRACE(dt);
        Game_Bar bar(512, -36, 20, 0.0f, 0.5f, "<Game_Panel>", game.get());
        // The bar's 60 px height plus the 20 passed in, which takes y from -36 to 44.
        EXPECT_EQ(bar.slide_distance, 80);
        EXPECT_TRUE(Run(bar, 6.0f, dt));
        EXPECT_NEAR(bar.y, 44.0f, 1.0f);
        EXPECT_FALSE(bar.appearing);

        bar.Close(game.get());
        EXPECT_FALSE(Run(bar, 8.0f, dt)) << "a closing bar always leaves";
        EXPECT_NEAR(bar.y, -36.0f, 1.0f);
    }
}

TEST_F(Game_Panels_Test, ABarInPlaceKeepsItsClickFromTheWorld) {
    Game_Bar bar(512, -36, 20, 0.0f, 0.5f, "<Game_Panel>", game.get());
    // In place at y 44 the 60 px bar covers 14 to 74, so a pointer at 30 is on it and one at 300
    // is not.
    engine.Set_Mouse(512, 30);
    game->pointer_over_element = false;
    bar.Update(At(0.1f));
    EXPECT_FALSE(game->pointer_over_element) << "still sliding";
    Run(bar, 6.0f, 0.05f);
    game->pointer_over_element = false;
    bar.Update(At(0.016f));
    EXPECT_TRUE(game->pointer_over_element);
    engine.Set_Mouse(512, 300);
    game->pointer_over_element = false;
    bar.Update(At(0.016f));
    EXPECT_FALSE(game->pointer_over_element);
}

TEST_F(Game_Panels_Test, TheProgressFillFollowsTheLevelClockAndANullLevelTimeGivesNoFill) {
    // Half of the 782 px fill. A total of zero must give 0 before any division, as 0 / 0 is not a
    // number and 5 / 0 is infinite.
    EXPECT_FLOAT_EQ(Level_Progress_Panel::FillWidth(60.0f, 120.0f), 391.0f);
    EXPECT_FLOAT_EQ(Level_Progress_Panel::FillWidth(0.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Level_Progress_Panel::FillWidth(5.0f, 0.0f), 0.0f);

    game->level = std::make_unique<Level>(1, game.get(), &engine);
    game->level_running = true;
    game->level->progress_total = 120.0f;
    Level_Progress_Panel panel(512, 768 + 16, 20, 0.0f, 0.5f, "<Game_Panel>", game.get());
    EXPECT_FLOAT_EQ(panel.alpha, 255.0f);
    Run(panel, 6.0f, 0.05f);
    // The 48 px frame plus 20 makes a slide of 68, upwards from 784 to 716.
    EXPECT_NEAR(panel.y, 768.0f + 16.0f - 68.0f, 1.0f);
    game->level->progress_elapsed = 60.0f;
    panel.Update(At(0.016f));
    EXPECT_FLOAT_EQ(panel.fill_width, 391.0f);

    engine.quads.clear();
    panel.Render(At(0.016f));
    bool fill_drawn = false;
    for (const Quad& quad : engine.quads) {
        // The fill is recognised by its width of 391 px, which no other sprite here has. Its
        // hotspot is on its left edge, so x is where it begins.
        if (quad.v[1].x - quad.v[0].x == 391.0f) {
            fill_drawn = true;
            EXPECT_FLOAT_EQ(quad.v[0].x, 512.0f - 280.0f);
        }
    }
    EXPECT_TRUE(fill_drawn);
    // The test font has a glyph for the space as well, so the count is the full length of the
    // text.
    EXPECT_EQ(Glyphs_Drawn(), std::string("level progress").size());

    game->level->progress_total = 0.0f;
    panel.Update(At(0.016f));
    EXPECT_FLOAT_EQ(panel.fill_width, 0.0f);
}

TEST_F(Game_Panels_Test, TheScorePanelPrintsTheScoreOrTheUpgradePointsAndNothingWithTextsOff) {
    Score_Panel panel(512, 14, 0.0f, 0.0f, "<Game_Panel>", game.get());
    panel.Update(At(1.0f));
    game->level_score = 1234;

    auto glyphs = [&] {
        engine.quads.clear();
        panel.Render(At(0.016f));
        return Glyphs_Drawn();
    };
    EXPECT_EQ(glyphs(), std::string("score 1234").size());

    game->upgrade_phase = true;
    game->upgrade_points = 7;
    game->upgrade_items.push_back(std::make_unique<Upgrade_Item>("<HP_Upgrade>", "k", "n", "d", "p", 1, true,
                                                                 false, game.get(), &engine));
    EXPECT_EQ(glyphs(), 0u) << "every item locked";
    game->upgrade_items[0]->locked = false;
    EXPECT_EQ(glyphs(), std::string("upgrAde points 7").size());
    // The upgrade text stands 80 px above the bottom of the screen, although the panel itself was
    // made at y 14.
    EXPECT_FLOAT_EQ(engine.quads[0].v[0].y, 768.0f - 80.0f);

    english_flag = false;
    EXPECT_EQ(glyphs(), 0u);
    // Outside the upgrade phase the score would be printed, so this shows that the flag silences
    // both texts.
    game->upgrade_phase = false;
    EXPECT_EQ(glyphs(), 0u);
}
