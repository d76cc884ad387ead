// How far beyond the screen a ball flies before it is removed: a plasma ball 500 px beyond any
// edge, an EMP ball 200 px; a pixel short of the margin it stays.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/weapons_effects/shot_fixture.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/player_shots.h"

namespace {

// Places one ball near a screen edge, runs a single world step and asks whether the ball is still
// in the world. The table drives both ball types through the same body, with positions one pixel
// to either side of the margin. The exact margin itself is not tried.
enum class Ball { Plasma, Emp };

struct Margin_Case {
    const char* name;
    Ball ball;
    float x, y;
    bool stays;
};

class Far_Margin : public Shot_Fixture, public ::testing::WithParamInterface<Margin_Case> {};

TEST_P(Far_Margin, TheBallStaysWithinItsMarginAndGoesBeyondIt) {
    const Margin_Case& c = GetParam();
    // The table's right and bottom positions are written from these sizes, so another screen size
    // would shift the distances being tested.
    ASSERT_EQ(game->screen_width, 1024);
    ASSERT_EQ(game->screen_height, 768);
    World_Object* ball = nullptr;
    if (c.ball == Ball::Plasma) {
        ball = Add(std::make_unique<Plasma_Ball>(c.x, c.y, 1, 0, 0, nullptr, &engine, game.get()));
    } else {
        ball = Add(std::make_unique<Emp_Ball>(c.x, c.y, 1, 0, 0, nullptr, &engine, game.get()));
    }
    Step();
    // The step may have removed the ball, so from here the raw pointer is handed to the lookup and
    // not read through.
    EXPECT_EQ(InWorld(ball), c.stays);
}

// Each case pushes one coordinate outside and leaves the other at 300, which lies inside both 1024
// and 768, so a single edge decides. On the right a plasma ball at 1523 stays and one at 1525
// goes. At 300 px out the two types differ: 300 is less than 500 but more than 200. The last
// argument turns the name field into the test's name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Edges, Far_Margin,
    ::testing::Values(Margin_Case{"PlasmaLeftInside", Ball::Plasma, -499, 300, true},
                      Margin_Case{"PlasmaLeftBeyond", Ball::Plasma, -501, 300, false},
                      Margin_Case{"PlasmaRightInside", Ball::Plasma, 1024 + 499, 300, true},
                      Margin_Case{"PlasmaRightBeyond", Ball::Plasma, 1024 + 501, 300, false},
                      Margin_Case{"PlasmaTopInside", Ball::Plasma, 300, -499, true},
                      Margin_Case{"PlasmaTopBeyond", Ball::Plasma, 300, -501, false},
                      Margin_Case{"PlasmaBottomInside", Ball::Plasma, 300, 768 + 499, true},
                      Margin_Case{"PlasmaBottomBeyond", Ball::Plasma, 300, 768 + 501, false},
                      // Between the two margins: only the plasma ball is still there.
                      Margin_Case{"PlasmaAtThreeHundred", Ball::Plasma, 300, -300, true},
                      Margin_Case{"EmpAtThreeHundred", Ball::Emp, 300, -300, false},
                      Margin_Case{"EmpLeftInside", Ball::Emp, -199, 300, true},
                      Margin_Case{"EmpLeftBeyond", Ball::Emp, -201, 300, false},
                      Margin_Case{"EmpRightInside", Ball::Emp, 1024 + 199, 300, true},
                      Margin_Case{"EmpRightBeyond", Ball::Emp, 1024 + 201, 300, false},
                      Margin_Case{"EmpTopInside", Ball::Emp, 300, -199, true},
                      Margin_Case{"EmpTopBeyond", Ball::Emp, 300, -201, false},
                      Margin_Case{"EmpBottomInside", Ball::Emp, 300, 768 + 199, true},
                      Margin_Case{"EmpBottomBeyond", Ball::Emp, 300, 768 + 201, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
