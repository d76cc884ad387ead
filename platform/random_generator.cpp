#include "platform/random_generator.h"

#include <algorithm>

int Random_Generator::Int(int min, int max) {
    if (min > max) std::swap(min, max);
    // The span of the full int range is 2^32, so it always fits in 64 bits.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min) + 1;
    // Reject the few lowest outputs so that every value is equally likely.
    const uint64_t threshold = (0 - span) % span;
    uint64_t r = Next();
    while (r < threshold) r = Next();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float Random_Generator::Float(float min, float max) {
    const double t = static_cast<double>(Next() >> 40) * (1.0 / 16777216.0);  // [0, 1)
    const double value = min + t * (static_cast<double>(max) - min);
    // Rounding to float may step just past a bound.
    return std::clamp(static_cast<float>(value), std::min(min, max), std::max(min, max));
}
