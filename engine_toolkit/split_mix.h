#pragma once
// SplitMix64, the one random sequence of the engine and the build tools: a 64-bit counter stepped
// by the golden-ratio constant, each output scrambled by two xor-shift-multiply rounds. Every seed
// is usable and a seed always gives the same numbers on every platform, which the engine's seeded
// runs and the tools' byte-identical data set both depend on. Never change the constants.

#include <cstdint>

class Split_Mix {
public:
    explicit Split_Mix(uint64_t seed = 0) : state_(seed) {}

    void Seed(uint64_t seed) { state_ = seed; }

    uint64_t Next() {
        state_ += 0x9E3779B97F4A7C15ull;
        uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // The top 53 bits as a double in [0, 1): every value a double can hold exactly.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    uint64_t state_;
};
