/*
 * Builds a bar of unit buttons from the unit list in a level script and drives it frame by frame
 * on a fake engine. Level_Section puts the script text in place, Make_Bar hands a bar to the game,
 * and Settle or Step then call the bar's Update and Render directly, without a whole Game frame.
 * The script therefore has to be there before the bar is constructed, since the constructor reads
 * it. Bar and buttons also talk through the game's placement_mode, modal_window_open,
 * pointer_over_element and unit_button_being_placed, which the tests set and check.
 */
#include "interface/unit_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "core/level.h"
#include "tests/interface/hud_fixture.h"

namespace {

// A section with the header lines and the two counted blocks before the unit list.
std::string SectionWithUnits(const std::string& count_line, const std::string& unit_lines) {
    // The count line and the unit lines are separate arguments so that a test can make them
    // disagree. Every unit line must bring its own newline, because the closing bracket is
    // appended straight after the last one.
    return "Level ( 1 Test 1 1 1 )\nBriefing ( below )\nText ( hello )\n"
           "Pictures ( 0 )\n{\n}\nNew_Items ( 1 )\n{\nPage ( a b c d )\n}\n" +
           count_line + "\n{\n" + unit_lines + "}\nAsteroids ( 0 )\n{\n}\nWaves ( 0 )\n{\n}\n";
}

}  // namespace

class Unit_Bar_Test : public Hud_Fixture {
protected:
    void SetUp() override {
        Hud_Fixture::SetUp();
        for (const char* script : {"turret_button.txt", "generator_button.txt", "mine_button.txt"}) {
            // The hotspot 27, 27 is the middle of the 54 px sprite, so a button is drawn centred
            // on its x and y.
            engine.Add_File(std::string("TResources/Resource_Scripts/") + script,
                            "Sprite \"object_sprite\" { rect = 0, 0, 54, 54 hotspot = 27, 27 }\n"
                            "Sprite \"object_mouseover_sprite\" { rect = 0, 0, 54, 54 hotspot = 27, 27 }\n");
        }
        Make_Hud_Game();
    }

    // The bars here are built for level 1, whose section is found by the resource name "level_1".
    // Calling this again puts a new text under the same names.
    void Level_Section(const std::string& text) {
        engine.Add_File(k_Level_Script, "Resource \"level_1\" { filename = \"l1.txt\" }\n");
        engine.Add_File("l1.txt", text);
    }

    // The bar as the arrange phase builds it, already past its own delay.
    Unit_Bar* Make_Bar() {
        // The game owns the bar after AddElement. The returned pointer is only for looking at it
        // and driving it, and lasts as long as the game keeps the element.
        auto bar =
            std::make_unique<Unit_Bar>(1, 52.0f, 33.0f, 0.0f, 0.0f, "<Game_Panel>", game.get(), &engine);
        Unit_Bar* kept = bar.get();
        game->AddElement(std::move(bar));
        return kept;
    }

    // Runs the bar's frames until every button has faded in.
    void Settle(Unit_Bar* bar, float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) {
            Frame frame = At(0.1f);
            bar->Update(frame);
            bar->Render(frame);
        }
    }

    void Step(Unit_Bar* bar) {
        // The bar raises this flag when the pointer is on a button but the tests also need to see
        // it stay down, so each step starts with it cleared.
        game->pointer_over_element = false;
        Frame frame = At(0.016f);
        bar->Update(frame);
        bar->Render(frame);
        engine.Next_Frame();
    }
};

// The unknown tag makes no button, yet its line still counts for the delay: <Generator> is on the
// third line, so it waits 2 x 0.3 = 0.6 s. Its place follows the buttons really made, so it stands
// second, at 52 + 56 = 108.
TEST_F(Unit_Bar_Test, MakesButtonsForKnownUnitTagsOnlyStaggeredByListLine) {
    Level_Section(SectionWithUnits(
        "Units ( 3 )", "Unit ( <Player_Turret> )\nUnit ( <Death_Star> )\nUnit ( <Generator> )\n"));
    Unit_Bar* bar = Make_Bar();
    ASSERT_EQ(bar->Count(), 2);
    EXPECT_EQ(bar->buttons[0]->unit_tag, "<Player_Turret>");
    EXPECT_EQ(bar->buttons[1]->unit_tag, "<Generator>");
    EXPECT_FLOAT_EQ(bar->buttons[0]->appear_delay, 0.0f);
    EXPECT_FLOAT_EQ(bar->buttons[1]->appear_delay, 0.6f);

    Settle(bar, 2.0f);
    EXPECT_FLOAT_EQ(bar->buttons[0]->x, 52.0f);
    EXPECT_FLOAT_EQ(bar->buttons[1]->x, 108.0f);
    EXPECT_FLOAT_EQ(bar->buttons[1]->y, 33.0f);
    EXPECT_FLOAT_EQ(bar->buttons[1]->alpha, 255.0f);
    // Each arrival plays the arrow sound once.
    int arrows = 0;
    for (const auto& played : engine.played) {
        arrows += played.effect == game->sounds.arrow ? 1 : 0;
    }
    // A handle of zero would mean the sound was never loaded, and the count could then match other
    // unloaded sounds.
    ASSERT_NE(game->sounds.arrow, 0u);
    EXPECT_EQ(arrows, 2);
    // And leaves an arrow ring 50 px below itself.
    int rings = 0;
    for (const auto& element : game->elements) {
        rings += element->tag == "<Click_Effect>" ? 1 : 0;
    }
    EXPECT_EQ(rings, 2);

    // The used button fades out and the next one takes its place on the following frame.
    bar->buttons[0]->Close(game.get());
    // Long enough for the closed button to fade and be dropped from the bar, after which
    // <Generator> moves from 108 to 52 and becomes buttons[0].
    Settle(bar, 1.0f);
    ASSERT_EQ(bar->Count(), 1);
    EXPECT_FLOAT_EQ(bar->buttons[0]->x, 52.0f);
    EXPECT_EQ(bar->buttons[0]->unit_tag, "<Generator>");
}

TEST_F(Unit_Bar_Test, AButtonStartsPlacementAndARightClickCancelsIt) {
    Level_Section(SectionWithUnits("Units ( 2 )", "Unit ( <Player_Turret> )\nUnit ( <Player_Mine> )\n"));
    Unit_Bar* bar = Make_Bar();
    Settle(bar, 2.0f);
    Unit_Button* turret = bar->buttons[0].get();
    Unit_Button* mine = bar->buttons[1].get();

    // A modal window keeps the pointer and the click from the bar.
    game->modal_window_open = true;
    engine.Set_Mouse(52, 33);
    engine.Press_Key(KEY_LBUTTON);
    Step(bar);
    EXPECT_FALSE(game->pointer_over_element);
    EXPECT_FALSE(game->placement_mode);
    EXPECT_FALSE(turret->hovered);

    game->modal_window_open = false;
    // The pointer has not moved since the modal check, so the flag alone decides between an
    // ignored click and a started placement.
    engine.Press_Key(KEY_LBUTTON);
    Step(bar);
    EXPECT_TRUE(game->pointer_over_element);
    EXPECT_TRUE(game->placement_mode);
    EXPECT_EQ(game->unit_button_being_placed.Get(), turret);
    EXPECT_FLOAT_EQ(turret->highlight, 255.0f);

    // A second button ignores the pointer while placing.
    engine.Set_Mouse(108, 33);
    engine.Press_Key(KEY_LBUTTON);
    Step(bar);
    EXPECT_EQ(game->unit_button_being_placed.Get(), turret);
    EXPECT_FALSE(game->pointer_over_element);
    // The button being placed keeps its full glow although the pointer has left it.
    EXPECT_FLOAT_EQ(turret->highlight, 255.0f);

    engine.Set_Mouse(600, 400);
    engine.Press_Key(KEY_RBUTTON);
    Step(bar);
    EXPECT_FALSE(game->placement_mode);
    EXPECT_EQ(game->unit_button_being_placed.Get(), nullptr);
    EXPECT_EQ(bar->Count(), 2);
    // Back to idle, the glow fades as the pointer is elsewhere.
    Step(bar);
    Step(bar);
    // Two frames of 0.016 s only begin the fade, so the check asks for less than full and not for
    // zero.
    EXPECT_LT(turret->highlight, 255.0f);
    EXPECT_FLOAT_EQ(mine->highlight, 0.0f);
}

TEST_F(Unit_Bar_Test, UntrustworthyUnitBlocksMakeNoMoreButtonsThanLinesAndNeverCrash) {
    struct Case {
        const char* name;
        std::string section;
        int buttons;
    };
    // The smaller of the count and the lines present decides: 40 against one line gives 1, and 1
    // against two lines gives 1. A negative count gives none, and a tag that runs into its bracket
    // is not recognised as a known one.
    const Case cases[] = {
        {"count above the lines", SectionWithUnits("Units ( 40 )", "Unit ( <Player_Turret> )\n"), 1},
        {"count below the lines",
         SectionWithUnits("Units ( 1 )", "Unit ( <Player_Turret> )\nUnit ( <Generator> )\n"), 1},
        {"negative count", SectionWithUnits("Units ( -5 )", "Unit ( <Player_Turret> )\n"), 0},
        {"no space before the bracket", SectionWithUnits("Units ( 1 )", "Unit ( <Player_Turret>)\n"), 0},
        {"cut off after the header", "Level ( 1 Test 1 1 1 )\nBriefing ( below )\n", 0},
        {"empty section", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level_Section(c.section);
        // This bar never enters the game's list, since the number of buttons is settled by the
        // constructor alone.
        Unit_Bar bar(1, 0, 0, 0, 0, "<Game_Panel>", game.get(), &engine);
        EXPECT_EQ(bar.Count(), c.buttons);
    }
    Unit_Bar unknown_level(77, 0, 0, 0, 0, "<Game_Panel>", game.get(), &engine);
    EXPECT_EQ(unknown_level.Count(), 0);
}

TEST_F(Unit_Bar_Test, AnAppendedButtonTakesTheNextPlaceAndTheBarLeavesAfterItsButtons) {
    Level_Section(SectionWithUnits("Units ( 1 )", "Unit ( <Player_Turret> )\n"));
    Unit_Bar* bar = Make_Bar();
    Settle(bar, 1.0f);
    // The button is handed over at the bar's own position, and the bar moves it to the next free
    // place, 52 + 56 = 108, within a single step.
    bar->AppendButton(
        std::make_unique<Unit_Button>(bar->x, bar->y, "<Generator>", 0.0f, 0.0f, "", game.get(), &engine));
    Step(bar);
    EXPECT_FLOAT_EQ(bar->buttons[1]->x, 108.0f);
    EXPECT_GT(bar->buttons[1]->alpha, 0.0f);

    bar->Close(game.get());
    EXPECT_FLOAT_EQ(bar->buttons[0]->highlight, 255.0f);
    bool gone = false;
    // Update returns false once the bar is finished, which must not happen before its last button
    // is gone. The loop allows 100 x 0.1 = 10 s. As the test calls Update itself, the game still
    // owns the bar and Count can be read afterwards.
    for (int frame = 0; frame < 100 && !gone; ++frame) {
        gone = !bar->Update(At(0.1f));
    }
    EXPECT_TRUE(gone);
    EXPECT_EQ(bar->Count(), 0);
}
