/*
 * Pins down the arithmetic and state rules of World_Object: turning toward an angle, whole-number
 * distance, the angle between two points, the pointer test on the bounding box, and when an object
 * counts as out of play. The turning, distance and angle checks call static functions and need
 * neither an object nor an engine. The pointer and inactivity checks build a fresh object for each
 * case, and the pointer one also takes a fake engine to supply the mouse position. Tables of cases
 * feed the parameterised tests, so a new edge case is one more row.
 */
#include "core/world_object.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/fake_engine.h"

namespace {

constexpr float k_Pi = 3.14159265f;

// A step covers dt / turn_time of the shortest gap, and at most the whole of it. PlainUp takes
// 0.25 / 2 = 0.125 of a gap of 2, so -1 becomes -0.75.
struct Turn_Case {
    const char* name;
    float dt, turn_time, current, target, expected;
};

class TurnToward_Test : public testing::TestWithParam<Turn_Case> {};

TEST_P(TurnToward_Test, ClosesTheGapTheShortWay) {
    const Turn_Case& c = GetParam();
    EXPECT_NEAR(World_Object::TurnToward(c.dt, c.turn_time, c.current, c.target), c.expected, 1e-4f);
}

// 2 pi - 6 = 0.2831853: the short way between 3.0 and -3.0.
constexpr float k_Short_Gap = 2.0f * k_Pi - 6.0f;

// The result stays on the turn of current and is not wrapped: a tenth of the way from 3.0 toward
// -3.0 is 3.0283, not far below pi but still counted upward. The target only matters up to full
// turns, so -6 pi acts as 0 and 0.5 halves to 0.25. The names end up in the test names, so they
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    World_Object, TurnToward_Test,
    testing::Values(Turn_Case{"AcrossPiUpward", 0.1f, 1.0f, 3.0f, -3.0f, 3.0f + 0.1f * k_Short_Gap},
                    Turn_Case{"AcrossPiDownward", 0.1f, 1.0f, -3.0f, 3.0f, -3.0f - 0.1f * k_Short_Gap},
                    Turn_Case{"PlainDown", 0.5f, 1.0f, 1.0f, 0.0f, 0.5f},
                    Turn_Case{"PlainUp", 0.25f, 2.0f, -1.0f, 1.0f, -0.75f},
                    Turn_Case{"OnTarget", 0.1f, 1.0f, 0.7f, 0.7f, 0.7f},
                    // After the pointer has circled a turret twice its angle is two turns on.
                    Turn_Case{"CurrentTwoTurnsOn", 0.1f, 1.0f, 3.0f + 4.0f * k_Pi, -3.0f,
                              3.0f + 4.0f * k_Pi + 0.1f * k_Short_Gap},
                    Turn_Case{"TargetThreeTurnsBack", 0.5f, 1.0f, 0.5f, -6.0f * k_Pi, 0.25f},
                    // One long frame lands on the target and does not overshoot it.
                    Turn_Case{"LongFrame", 3.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                    Turn_Case{"LongFrameAcrossPi", 5.0f, 1.0f, 3.0f, -3.0f, 3.0f + k_Short_Gap},
                    Turn_Case{"ZeroTurnTimeTurnsAtOnce", 0.016f, 0.0f, 1.0f, -0.5f, -0.5f},
                    Turn_Case{"NegativeTurnTimeTurnsAtOnce", 0.016f, -2.0f, 1.0f, 2.0f, 2.0f}),
    [](const testing::TestParamInfo<Turn_Case>& info) { return info.param.name; });

TEST(World_Object, TurningEveryFrameSettlesOnTheTarget) {
    float angle = 3.0f;
    for (int frame = 0; frame < 600; ++frame) {
        // Each call closes (1/60) / 0.5 = 1/30 of what is left, so the steps shrink as the angle
        // nears the target. After 600 frames about (29/30)^600 of the 0.283 gap remains, far below
        // the tolerance.
        angle = World_Object::TurnToward(1.0f / 60.0f, 0.5f, angle, -3.0f);
    }
    // It went up across pi, so it rests one turn above the target.
    EXPECT_NEAR(angle, -3.0f + 2.0f * k_Pi, 1e-4f);
}

TEST(World_Object, DistanceIsTruncatedTowardZero) {
    EXPECT_EQ(World_Object::Distance(0, 0, 3, 4), 5);
    EXPECT_EQ(World_Object::Distance(3, 4, 0, 0), 5);
    EXPECT_EQ(World_Object::Distance(0, 0, 1, 1), 1);
    // A gap of 0.9 must give 0, where rounding to the nearest would give 1.
    EXPECT_EQ(World_Object::Distance(10, 10, 9.1f, 10), 0);
    EXPECT_EQ(World_Object::Distance(-2, -2, -2, -2), 0);
}

TEST(World_Object, AngleToMeasuresFromPositiveX) {
    EXPECT_NEAR(World_Object::AngleTo(0, 0, 0, 10), k_Pi / 2, 1e-5f);
    EXPECT_NEAR(World_Object::AngleTo(0, 0, 0, -3), -k_Pi / 2, 1e-5f);
    EXPECT_NEAR(World_Object::AngleTo(0, 0, -5, 0), k_Pi, 1e-5f);
    EXPECT_NEAR(World_Object::AngleTo(1, 1, 4, 4), k_Pi / 4, 1e-5f);
    // Coinciding points have no direction, so the result is fixed at exactly zero and compared
    // without a tolerance.
    EXPECT_EQ(World_Object::AngleTo(7, 7, 7, 7), 0.0f);
}

struct Pointer_Case {
    float x, y;
    bool over;
};

class World_Object_Mouse_Test : public testing::TestWithParam<Pointer_Case> {};

TEST_P(World_Object_Mouse_Test, OnlyTheInsideOfTheBoxCounts) {
    Fake_Engine fake;
    World_Object object(Object_Kind::Other);
    object.bounding_box = Rect(10, 20, 30, 40);
    fake.Set_Mouse(GetParam().x, GetParam().y);
    EXPECT_EQ(object.IsMouseOver(&fake), GetParam().over);
}

// The edges themselves are outside: x must lie strictly between 10 and 30, and y between 20 and
// 40. Each failing row keeps its other coordinate inside, so a single comparison decides it.
INSTANTIATE_TEST_SUITE_P(Edges, World_Object_Mouse_Test,
                         testing::Values(Pointer_Case{20, 30, true}, Pointer_Case{10.01f, 20.01f, true},
                                         Pointer_Case{29.99f, 39.99f, true}, Pointer_Case{10, 30, false},
                                         Pointer_Case{30, 30, false}, Pointer_Case{20, 20, false},
                                         Pointer_Case{20, 40, false}, Pointer_Case{5, 30, false},
                                         Pointer_Case{20, 45, false}));

struct Inactive_Case {
    const char* name;
    float hit_points;
    bool appearing, leaving, dying;
    bool dead;
};

class IsDeadOrInactive_Test : public testing::TestWithParam<Inactive_Case> {};

TEST_P(IsDeadOrInactive_Test, CountsOnlyActiveLivingObjects) {
    const Inactive_Case& c = GetParam();
    World_Object object(Object_Kind::Enemy, "<Fighter>");
    object.hit_points = c.hit_points;
    object.appearing = c.appearing;
    object.leaving = c.leaving;
    object.dying = c.dying;
    EXPECT_EQ(object.IsDeadOrInactive(), c.dead);
}

// Each failing row has one cause. Zero hit points already count as dead, and the three flag rows
// keep 5 hit points so that the flag alone decides.
INSTANTIATE_TEST_SUITE_P(World_Object, IsDeadOrInactive_Test,
                         testing::Values(Inactive_Case{"Alive", 5, false, false, false, false},
                                         Inactive_Case{"NoHitPoints", 0, false, false, false, true},
                                         Inactive_Case{"Overkilled", -3, false, false, false, true},
                                         Inactive_Case{"Appearing", 5, true, false, false, true},
                                         Inactive_Case{"Leaving", 5, false, true, false, true},
                                         Inactive_Case{"Dying", 5, false, false, true, true}),
                         [](const testing::TestParamInfo<Inactive_Case>& info) { return info.param.name; });

}  // namespace
