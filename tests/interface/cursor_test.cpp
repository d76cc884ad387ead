/*
 * Feeds frames to a Cursor by hand and reads what it drew from the quads left on the fake engine.
 * The three cursor sprites differ in width, so a frame becomes a short string of letters that a
 * test compares with the expected one. What the cursor finds under the pointer is checked through
 * the flags it raises on the game. Game and level state set by one step stays for the next, so the
 * order of steps inside a test matters.
 */
#include "interface/cursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/level.h"
#include "core/world_object.h"
#include "tests/interface/hud_fixture.h"

namespace {

// The kind is the same for the base, the turret and the generator, so a different marker for the
// same box comes from the tag.
class Pointed_Object : public World_Object {
public:
    Pointed_Object(std::string object_tag, float x1, float y1, float x2, float y2)
        : World_Object(Object_Kind::Player_Unit, std::move(object_tag)) {
        bounding_box = Rect(x1, y1, x2, y2);
    }
};

}  // namespace

class Cursor_Test : public Hud_Fixture {
protected:
    void SetUp() override {
        Hud_Fixture::SetUp();
        // Sizes tell the drawn sprites apart: arrow 10, hover 20, crosshair 30.
        engine.Add_File("TResources/Resource_Scripts/cursor.txt",
                        "Sprite \"object_sprite\" { rect = 0, 0, 10, 10 }\n"
                        "Sprite \"object_mouseover_sprite\" { rect = 0, 0, 20, 20 }\n"
                        "Sprite \"object_cross_sprite\" { rect = 0, 0, 30, 30 }\n");
        Make_Hud_Game();
        cursor = std::make_unique<Cursor>("<Cursor>", game.get());
        // Past its fade-in.
        for (int i = 0; i < 20; ++i) {
            cursor->Update(At(0.1f));
        }
        engine.Set_Mouse(500, 400);
    }

    void Start_Level() {
        game->level = std::make_unique<Level>(1, game.get(), &engine);
        game->level_running = true;
    }

    // One frame as the Game runs it: flags cleared, the cursor updated, then drawn. Returns what was
    // drawn: 'a' arrow, 'h' hover, 'r' red hover, 'c' crosshair.
    std::string Frame_Drawn() {
        // These two flags are cleared for each frame, but pointer_over_element is not: a test that
        // sets it has to clear it again itself.
        game->pointer_over_own_unit = false;
        game->pointer_over_hackable_turret = false;
        Frame frame = At(0.016f);
        cursor->Update(frame);
        engine.quads.clear();
        cursor->Render(frame);
        std::string drawn;
        for (const Quad& quad : engine.quads) {
            // The limits 15 and 25 lie between the widths 10, 20 and 30. A 30 px sprite at scale
            // 0.7 is 21 px and would read as 'h', so the letters can't be relied on while firing.
            const float size = quad.v[1].x - quad.v[0].x;
            const bool red = (quad.v[0].col & 0xFFFFFFu) == Cursor::k_Hack_Colour;
            drawn += size < 15 ? 'a' : size < 25 ? (red ? 'r' : 'h') : 'c';
        }
        return drawn;
    }

    std::unique_ptr<Cursor> cursor;
};

TEST_F(Cursor_Test, DrawsTheMarkerThatFitsWhatIsUnderThePointer) {
    EXPECT_EQ(Frame_Drawn(), "a") << "menu";

    Start_Level();
    EXPECT_EQ(Frame_Drawn(), "c") << "bare field";

    game->level->AddObject(std::make_unique<Pointed_Object>("<Player_Base>", 450, 350, 550, 450));
    EXPECT_EQ(Frame_Drawn(), "hh") << "over the base";
    EXPECT_TRUE(game->pointer_over_own_unit);

    game->pointer_over_element = true;
    EXPECT_EQ(Frame_Drawn(), "a") << "over a panel: nothing under it is looked at";
    EXPECT_FALSE(game->pointer_over_own_unit);
    game->pointer_over_element = false;

    game->paused = true;
    EXPECT_EQ(Frame_Drawn(), "a") << "paused";
    game->paused = false;

    // The two frames that follow take 0.032 s, well inside the 0.5 s hold-off. The pointer then
    // stays at 100, 100, off the base, for the rest of the test.
    game->fire_hold_off = 0.5f;
    EXPECT_EQ(Frame_Drawn(), "") << "hold-off over the base";
    engine.Set_Mouse(100, 100);
    EXPECT_EQ(Frame_Drawn(), "") << "hold-off over the field";
    game->fire_hold_off = 0;

    game->arrange_phase = true;
    EXPECT_EQ(Frame_Drawn(), "a") << "arrange phase";
    game->arrange_phase = false;

    game->level->won = true;
    EXPECT_EQ(Frame_Drawn(), "") << "won, over the field";
}

TEST_F(Cursor_Test, MarksEnemyTurretsInRedOnlyWithTheHackingDevice) {
    Start_Level();
    auto turret = std::make_unique<Pointed_Object>("<Enemy_Turret>", 450, 350, 550, 450);
    game->level->AddObject(std::move(turret));
    EXPECT_EQ(Frame_Drawn(), "c");
    EXPECT_FALSE(game->pointer_over_hackable_turret);

    game->level->hacking_device = true;
    EXPECT_EQ(Frame_Drawn(), "rrrrr");
    EXPECT_TRUE(game->pointer_over_hackable_turret);

    // With a unit under the pointer as well, both markers and no crosshair.
    game->level->AddObject(std::make_unique<Pointed_Object>("<Generator>", 490, 390, 510, 410));
    // The generator's two quads come ahead of the turret's five, although the turret was added
    // first.
    EXPECT_EQ(Frame_Drawn(), "hhrrrrr");
}

TEST_F(Cursor_Test, TheCrosshairShrinksWhileFiringAndShakesAndComesBackWhenReleased) {
    Start_Level();
    engine.Press_Key(KEY_LBUTTON);
    // 150 frames of 0.016 s are 2.4 s of firing, enough to settle at 0.7.
    for (int i = 0; i < 150; ++i) {
        Frame_Drawn();
    }
    EXPECT_NEAR(cursor->crosshair_scale, 0.7f, 0.005f);
    EXPECT_GE(cursor->jx1, 1.0f);
    EXPECT_LE(cursor->jx1, 6.0f);
    // It stops at 0.7.
    for (int i = 0; i < 100; ++i) {
        Frame_Drawn();
    }
    EXPECT_NEAR(cursor->crosshair_scale, 0.7f, 0.005f);

    engine.Release_Key(KEY_LBUTTON);
    // The missing 0.3 of scale must not be fully regained after 15 frames (0.24 s) but must be
    // after 20 (0.32 s).
    for (int i = 0; i < 15; ++i) {
        Frame_Drawn();
    }
    EXPECT_LT(cursor->crosshair_scale, 1.0f);
    for (int i = 0; i < 5; ++i) {
        Frame_Drawn();
    }
    EXPECT_FLOAT_EQ(cursor->crosshair_scale, 1.0f);
    EXPECT_FLOAT_EQ(cursor->jx1, 0.0f);
}
