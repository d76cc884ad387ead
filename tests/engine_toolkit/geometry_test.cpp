/*
 * Pins down the numeric behaviour of boxes and vectors with small hand-worked inputs. Box tests
 * cover overlap and growth point by point, both of which depend on the clean flag that marks a box
 * without points. The inverse square root and normalising are held to a tolerance of 0.002, angles
 * to float precision.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine_toolkit/rect.h"
#include "engine_toolkit/vector.h"

namespace {

struct Intersect_Case {
    const char* name;
    Rect a, b;
    bool expected;
};

TEST(RectTest, IntersectsIsStrict) {
    // Corners are given as x1, y1, x2, y2. A line of no width can still overlap a box around it (0
    // < 5 < 10), but not itself, since 5 < 5 fails.
    const Intersect_Case cases[] = {
        {"overlap", Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), true},
        {"contained", Rect(0, 0, 10, 10), Rect(2, 2, 4, 4), true},
        {"shared vertical edge", Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), false},
        {"shared horizontal edge", Rect(0, 0, 10, 10), Rect(0, 10, 10, 20), false},
        {"shared corner", Rect(0, 0, 10, 10), Rect(10, 10, 20, 20), false},
        {"apart", Rect(0, 0, 10, 10), Rect(30, 0, 40, 10), false},
        {"overlap on x only", Rect(0, 0, 10, 10), Rect(5, 20, 15, 30), false},
        {"self", Rect(0, 0, 10, 10), Rect(0, 0, 10, 10), true},
        {"self without width", Rect(5, 0, 5, 10), Rect(5, 0, 5, 10), false},
        {"self without height", Rect(0, 5, 10, 5), Rect(0, 5, 10, 5), false},
        {"line through a box", Rect(5, -5, 5, 15), Rect(0, 0, 10, 10), true},
        {"never set, over the origin", Rect(), Rect(-10, -10, 10, 10), false},
        {"never set, itself", Rect(), Rect(), false},
    };
    for (const Intersect_Case& c : cases) {
        EXPECT_EQ(c.a.Intersects(&c.b), c.expected) << c.name;
        EXPECT_EQ(c.b.Intersects(&c.a), c.expected) << c.name << " (swapped)";
    }
}

TEST(RectTest, EncapsulateStartsAtTheFirstPointThenGrows) {
    Rect r;
    ASSERT_TRUE(r.clean);
    // Growing from zeroed edges instead would leave x1 and y2 at 0.
    r.Encapsulate(5, -3);
    EXPECT_FALSE(r.clean);
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y1, -3);
    EXPECT_EQ(r.y2, -3);

    r.Encapsulate(-2, 7);
    r.Encapsulate(1, 0);  // inside: changes nothing
    EXPECT_EQ(r.x1, -2);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y1, -3);
    EXPECT_EQ(r.y2, 7);
}

TEST(RectTest, EncapsulateOfACleanBoxIgnoresStaleEdges) {
    // If these edges counted, x2 and y2 would stay at 200.
    Rect r(100, 100, 200, 200);
    r.clean = true;
    r.Encapsulate(0, 0);
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.x2, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.y2, 0);
}

TEST(FastInverseSqrtTest, CloseButNotExact) {
    EXPECT_NE(FastInverseSqrt(4.0f), 0.5f);
    // The 0.4999 Newton step lands here; with 0.5 it would give 0.4991536.
    EXPECT_NEAR(FastInverseSqrt(4.0f), 0.4991987f, 1e-6f);
    // The error is divided by the exact result, so one bound serves results from about 0.009 up to
    // 100.
    for (const float v : {4.0f, 0.25f, 1.0f, 2.0f, 100.0f, 12345.0f, 1e-4f}) {
        const float exact = 1.0f / std::sqrt(v);
        EXPECT_LT(std::fabs(FastInverseSqrt(v) - exact) / exact, 0.002f) << v;
    }
}

TEST(VectorTest, NormalizeGivesAboutUnitLength) {
    Vector v(3, -4);
    v.Normalize();
    EXPECT_NEAR(v.x, 0.6f, 0.002f);
    EXPECT_NEAR(v.y, -0.8f, 0.002f);

    // Dividing by a zero length would give NaN, so exact zeros are demanded.
    Vector zero;
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
}

TEST(VectorTest, AngleIsAtan2OfYAndX) {
    // The row (-1, 0) needs the signs of both parts: a plain atan(y / x) would give 0, not pi.
    const struct {
        float x, y, angle;
    } cases[] = {
        {1, 0, 0.0f}, {0, 1, 1.5707964f}, {-1, 0, 3.1415927f}, {0, -2, -1.5707964f}, {1, 1, 0.7853982f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Vector(c.x, c.y).Angle(), c.angle) << c.x << ", " << c.y;
    }
}

}  // namespace
