#pragma once
// The engine's one random generator: SplitMix64 (engine_toolkit/split_mix.h), shared with the build
// tools. Fast, good statistical quality, every seed is usable, and the same seed always gives the
// same numbers.

#include <cstdint>

#include "engine_toolkit/split_mix.h"

class Random_Generator {
public:
    explicit Random_Generator(uint64_t seed = 0) : mix_(seed) {}

    void Seed(uint64_t seed) { mix_.Seed(seed); }
    uint64_t Next() { return mix_.Next(); }
    // Both ends included; the bounds may come in either order.
    int Int(int min, int max);
    // Lies between the bounds, which may come in either order.
    float Float(float min, float max);

private:
    Split_Mix mix_;
};
