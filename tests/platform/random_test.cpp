// The engine's random numbers: inclusive integer ranges, bounds in either order, floats between
// their bounds, and a seed that repeats a run.

#include <climits>
#include <set>
#include <vector>

#include "platform/random_generator.h"
#include "tests/platform/engine_fixture.h"

// Draws many values from generators with constant seeds and checks their range, spread and
// repeatability, first on Random_Generator alone, then through the engine. The spread checks are
// statistical: they count distinct values or draws on each side of a middle, with limits set far
// from the expected counts. The engine test installs its seed through Harness_Options before it
// compares two sequences.
TEST(Random_Generator_Test, IntIsInclusiveAndSafeWithBoundsReversed) {
    const struct {
        int min, max;
    } cases[] = {{1, 3},
                 {3, 1},
                 {0, 0},
                 {5, 4},
                 {-2, 2},
                 {2, -2},
                 {0, -1},
                 {INT_MAX - 1, INT_MAX},
                 {INT_MIN, INT_MIN + 2}};
    Random_Generator random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        const int low = std::min(c.min, c.max), high = std::max(c.min, c.max);
        std::set<int> seen;
        // The widest case, -2..2, has five values, so 500 even draws miss one with a chance of
        // about 5 * 0.8^500, practically nil.
        for (int i = 0; i < 500; ++i) {
            const int value = random.Int(c.min, c.max);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            seen.insert(value);
        }
        // Small ranges: every value shows up, both ends included.
        EXPECT_EQ(seen.size(), static_cast<size_t>(static_cast<long long>(high) - low + 1));
    }
}

TEST(Random_Generator_Test, FullIntRangeSpreadsOverBothSigns) {
    Random_Generator random(11);
    int negative = 0, positive = 0;
    for (int i = 0; i < 1000; ++i) {
        // This range holds 2^32 values, so its width fits neither int nor a 32-bit unsigned.
        const int value = random.Int(INT_MIN, INT_MAX);
        negative += value < 0;
        positive += value > 0;
    }
    // About 500 of each sign are expected, with a deviation near 16, so 400 leaves ample room for
    // chance.
    EXPECT_GT(negative, 400);
    EXPECT_GT(positive, 400);
}

TEST(Random_Generator_Test, FloatLiesBetweenBoundsInEitherOrder) {
    const struct {
        float min, max;
    } cases[] = {{0, 1}, {1, 0}, {2.5f, -1}, {3, 3}, {-5, -2}, {-1e-6f, 1e-6f}, {0, 1e9f}};
    Random_Generator random(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        const float low = std::min(c.min, c.max), high = std::max(c.min, c.max);
        // For {2.5f, -1} the middle is 0.75; a value exactly on it counts for neither half.
        const float middle = low + (high - low) / 2;
        int below = 0, above = 0;
        for (int i = 0; i < 500; ++i) {
            const float value = random.Float(c.min, c.max);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            below += value < middle;
            above += value > middle;
        }
        // With equal bounds, as in {3, 3}, every draw is the middle itself and both counts stay 0.
        if (low < high) {
            EXPECT_GT(below, 150);
            EXPECT_GT(above, 150);
        }
    }
}

TEST(Random_Generator_Test, SameSeedSameNumbers) {
    Random_Generator first(42), second(42), other(43);
    std::vector<uint64_t> a, b, c;
    for (int i = 0; i < 20; ++i) {
        a.push_back(first.Next());
        b.push_back(second.Next());
        c.push_back(other.Next());
    }
    EXPECT_EQ(a, b);
    // One differing number among the 20 is enough here.
    EXPECT_NE(a, c);
}

class Engine_Random_Test : public Engine_Fixture {};

TEST_F(Engine_Random_Test, EngineRangesAndHarnessSeed) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int value = engine->Random_Int(5, 1);
        ASSERT_GE(value, 1);
        ASSERT_LE(value, 5);
        seen.insert(value);
        const float fraction = engine->Random_Float(2.0f, -1.0f);
        ASSERT_GE(fraction, -1.0f);
        ASSERT_LE(fraction, 2.0f);
    }
    EXPECT_EQ(seen.size(), 5u);

    Harness_Options options;
    options.use_seed = true;
    options.seed = 1234;
    Sdl_Engine::Harness_Install(options);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(engine->Random_Int(0, 1000));
    // Installing the same options again restarts the sequence; without it the next draws would be
    // numbers 21 to 40, not a repeat of the first 20.
    Sdl_Engine::Harness_Install(options);
    std::vector<int> again;
    for (int i = 0; i < 20; ++i) again.push_back(engine->Random_Int(0, 1000));
    EXPECT_EQ(first, again);
}
