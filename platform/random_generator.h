#pragma once
// The engine's one random generator: SplitMix64 (a 64-bit counter stepped by the golden-ratio
// constant, each output scrambled by two xor-shift-multiply rounds). Fast, good statistical
// quality, every seed is usable, and the same seed always gives the same numbers.

#include <cstdint>

class Random_Generator {
public:
    explicit Random_Generator(uint64_t seed = 0) : state_(seed) {}

    void Seed(uint64_t seed) { state_ = seed; }
    uint64_t Next();
    // Both ends included; the bounds may come in either order.
    int Int(int min, int max);
    // Lies between the bounds, which may come in either order.
    float Float(float min, float max);

private:
    uint64_t state_;
};
