// The shared generator gives the published SplitMix64 sequence: the engine's seeded runs and the
// generated data set both change if it ever drifts.

#include "engine_toolkit/split_mix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(Split_Mix_Test, GivesTheReferenceSequence) {
    // The reference outputs for seed 1234567.
    const std::vector<uint64_t> expected = {6457827717110365317ull, 3203168211198807973ull,
                                            9817491932198370423ull, 4593380528125082431ull,
                                            16408922859458223821ull};
    Split_Mix mix(1234567);
    std::vector<uint64_t> got;
    for (size_t i = 0; i < expected.size(); ++i) got.push_back(mix.Next());
    EXPECT_EQ(got, expected);

    // Seeding again starts the same sequence over.
    mix.Seed(1234567);
    EXPECT_EQ(mix.Next(), expected[0]);
}
