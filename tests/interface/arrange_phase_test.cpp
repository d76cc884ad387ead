// The arrange phase: the flags it drives, when "stArt gAme" appears and what pressing it starts.

#include <gtest/gtest.h>

#include "bonuses_upgrades/bonus_bar.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "data_format/level_format.h"
#include "interface/arrange_phase.h"
#include "interface/new_item_info.h"
#include "interface/unit_bar.h"
#include "tests/interface/level_screens_fixture.h"

namespace {

// Opens the arrange controller on a level loaded from the test's own section, so a test decides
// how many units wait to be placed.
class Arrange_Phase_Test : public Level_Screens_Fixture {
protected:
    void SetUp() override {
        Level_Screens_Fixture::SetUp();
        engine.Add_File(
            "TResources/Resource_Scripts/turret_button.txt",
            "Sprite \"object_sprite\" { texture = \"art.png\" rect = 0, 0, 48, 48 hotspot = 24, 24 }\n");
    }
    // The game must be made and the level's section added before the call, since Load looks the
    // section up by LevelSectionName. The game owns the controller, so the returned pointer
    // dangles once the window is removed; a test that runs past that point keeps an Object_Ref.
    Level_Start_Arrange* Open_Arrange(int level) {
        game->level = std::make_unique<Level>(level, game.get(), &engine);
        game->level->Load(LevelSectionName(level), game.get(), &engine);
        return Add(
            std::make_unique<Level_Start_Arrange>(level, k_Tag_Level_Start_Arrange, 0.0f, 0.0f, game.get()));
    }
};

}  // namespace

TEST_F(Arrange_Phase_Test, AnEmptyUnitListOffersTheStartAtOnceAndClosesTheHints) {
    Fill_Screen_Table();
    Add_Section("level_2", Section(2, "T", {}));
    Make_Level_Game();
    Open_Arrange(2);
    Step();
    EXPECT_TRUE(game->level_running);
    EXPECT_TRUE(game->upgrade_phase);
    EXPECT_TRUE(game->arrange_phase);
    ASSERT_NE(game->unit_bar.Get(), nullptr);
    EXPECT_FALSE(game->HasElement(k_Tag_New_Item_Info));
    // The base stands in the middle with the level's upgrade slots.
    ASSERT_EQ(game->level->world.size(), 1u);
    // The size check above keeps begin() valid to dereference. 512, 384 is the middle of a 1024 by
    // 768 screen.
    const World_Object& base = **game->level->world.begin();
    EXPECT_EQ(base.tag, "<Player_Base>");
    EXPECT_FLOAT_EQ(base.x, 512);
    EXPECT_FLOAT_EQ(base.y, 384);
    // The two hint popups were opened (after the logo of the Game's start); the start button
    // closes them with the label.
    ASSERT_EQ(Opened_Names(), (std::vector<std::string>{"Logo", "Popup_Message", "Popup_Message"}));
    EXPECT_EQ(opened[1].text, "units");
    EXPECT_EQ(opened[1].x, 512 - 440);
    EXPECT_EQ(opened[2].text, "energy");
    EXPECT_EQ(opened[2].x, 512 + 175);
    // The label comes one frame after the bar and the popups. A closing popup may stay in the
    // element list for a while, so its flag is checked and not its absence.
    Step();
    ASSERT_NE(Find<Menu_Item>("stArt gAme"), nullptr);
    for (const std::unique_ptr<Window>& element : game->elements) {
        if (element->tag == "<nMessage>") {
            EXPECT_TRUE(element->closing);
        }
    }
}

TEST_F(Arrange_Phase_Test, TheStartWaitsForEveryUnitToBePlaced) {
    Add_Section("level_2", Section(2, "T", {}, {}, 2));
    Make_Level_Game();
    Open_Arrange(2);
    Run(2.0f);
    Unit_Bar* bar = game->unit_bar.Get();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->Count(), 2);
    EXPECT_EQ(Find<Menu_Item>("stArt gAme"), nullptr);
    // Emptying the bar by hand has the effect of placing both units: the next frame finds nothing
    // left to place and brings the label.
    bar->buttons.clear();
    Step();
    EXPECT_NE(Find<Menu_Item>("stArt gAme"), nullptr);
}

TEST_F(Arrange_Phase_Test, StartEndsTheArrangePhaseAndTheControllerGoesTheFrameAfter) {
    Fill_Screen_Table();
    Add_Section("level_2", Section(2, "T", {}));
    Make_Level_Game();
    auto* arrange = Open_Arrange(2);
    // The controller is deleted within this test, so its life is asked of the reference; the raw
    // pointer may be used just while Has says yes.
    const Object_Ref<Window> arrange_alive(arrange);
    for (const char* panel :
         {"<Base_Upgrade_Panel>", "<Generator_Upgrade_Panel>", "<Turret_Upgrade_Panel>"}) {
        Add_Probe(panel, 2, panel);
    }
    Run(0.1f);
    auto* start = Find<Menu_Item>("stArt gAme");
    ASSERT_NE(start, nullptr);
    // The click waits until the label has finished appearing. The limit of 1000 frames keeps the
    // test from hanging should that not happen.
    for (int i = 0; i < 1000 && start->appearing; ++i) {
        Step();
    }
    Click_At((start->mouse_rect.x1 + start->mouse_rect.x2) / 2, start->y + k_Font_Height / 2);
    // Acting waits for the press to end, then the controller closes with no delay.
    while (game->arrange_phase && Has(arrange_alive)) {
        Step();
    }
    // The two phases end a frame apart: arrange_phase drops once the press has acted, while
    // upgrade_phase holds until the last Step below, which removes the controller.
    EXPECT_FALSE(game->arrange_phase);
    EXPECT_FLOAT_EQ(game->fire_hold_off, 1.0f);
    EXPECT_TRUE(game->upgrade_phase);
    // The waves bring the column the timed bonuses stack in, at the right edge under the top bar.
    const Bonus_Bar* column = game->bonus_bar.Get();
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->tag, "<Game_Panel>");
    EXPECT_FLOAT_EQ(column->x, 1024 - 40);
    EXPECT_FLOAT_EQ(column->y, 100);
    ASSERT_TRUE(Has(arrange_alive));
    EXPECT_TRUE(arrange->closing);
    for (const std::unique_ptr<Window>& element : game->elements) {
        if (element->tag.find("Upgrade_Panel") != std::string::npos) {
            EXPECT_TRUE(element->closing) << element->tag;
        }
    }
    // Popups opened before the press are in the list too, so the wave title is looked for at its
    // end; back() needs a list that isn't empty.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back().text, "wAve 1");
    EXPECT_EQ(opened.back().font, "font_big");
    EXPECT_EQ(opened.back().tag, "<Message>");
    Step();
    EXPECT_FALSE(Has(arrange_alive));
    EXPECT_FALSE(game->upgrade_phase);
}

TEST_F(Arrange_Phase_Test, TheThemeFollowsTheCampaignLevel) {
    Make_Level_Game();
    struct Case {
        int level_number, current_level;
        std::vector<int> draws;
        const char* theme;
    };
    // In the rows up to level 20 the theme is fixed and nothing is scripted to be drawn. In the
    // other two the drawn number picks it: level 21 with a draw of 3 gives ingame_theme3, and
    // level 1000 with a draw of 2 gives ingame_theme2 even though its current_level is 1.
    const std::vector<Case> cases = {
        {1, 1, {}, "ingame_theme1"},     {5, 5, {}, "ingame_theme1"},   {6, 6, {}, "ingame_theme2"},
        {15, 15, {}, "ingame_theme3"},   {20, 20, {}, "ingame_theme4"}, {21, 21, {3}, "ingame_theme3"},
        {1000, 1, {2}, "ingame_theme2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level_number);
        engine.Script_Random_Int(c.draws);
        EXPECT_EQ(Level_Start_Arrange::LevelTheme(c.level_number, c.current_level, &engine), c.theme);
    }
}

TEST_F(Arrange_Phase_Test, TheNewItemWindowIsDrawnOverTheUnitBarsHintsAt1280x720) {
    // The hints' arrows on a texture of their own, so their quads can be told apart.
    engine.Add_Texture("arrows.png", 64, 64);
    engine.Add_File(k_Interface_Script,
                    "Font \"font_normal\" { filename = \"glyphs.fnt\" }\n"
                    "Texture \"arrows_texture\" { filename = \"arrows.png\" }\n"
                    "Sprite \"u_arrow_sprite\" { texture = \"arrows_texture\" rect = 0, 0, 16, 16 }\n"
                    "Sprite \"arrow_sprite\" { texture = \"arrows_texture\" rect = 0, 0, 16, 16 }\n");
    Add_Section("level_5", Section(5, "T", {}, {"Page ( <Unit> Gun_Turret Twin_lasers. turret_pic )"}, 3));
    Make_Game(1280, 720);
    game->stats.level_count = 25;
    game->stats.cell_size = 64.0f;
    Open_Arrange(5);
    // The buttons arrive on the bar one after another, each with its hint, while the window is open.
    Run(2.0f);
    ASSERT_TRUE(game->HasElement(k_Tag_New_Item_Info));
    ASSERT_TRUE(game->modal_window_open);

    // Quads are recorded in drawing order, so a higher index lies over a lower one. Clearing first
    // leaves the quads of a single frame; indexes from several frames would not tell what covers
    // what.
    engine.quads.clear();
    game->Render(&engine, 0.01f);
    std::vector<size_t> arrows;
    // Starts one past the last index to mean not found, which the assertion below catches. The
    // dimming is recognised by having no texture and a third corner at 1280, 720, the far corner
    // of the screen.
    size_t dim = engine.quads.size();
    for (size_t i = 0; i < engine.quads.size(); ++i) {
        const Quad& quad = engine.quads[i];
        if (engine.Texture_Name(quad.tex) == "arrows.png") {
            arrows.push_back(i);
        } else if (quad.tex == 0 && quad.v[2].x == 1280.0f && quad.v[2].y == 720.0f) {
            dim = i;
        }
    }
    ASSERT_GE(arrows.size(), 4u);  // two hints or more, each a glow and an arrow
    ASSERT_LT(dim, engine.quads.size());
    // The indexes were gathered in rising order, so the last arrow is the topmost and comparing it
    // covers the others.
    EXPECT_LT(arrows.back(), dim) << "a hint drawn over the dimming";
}
