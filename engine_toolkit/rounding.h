#pragma once
// The toolkit's rounding: to the nearest whole number, halves to the even neighbour (the default
// floating-point rounding mode). Kept inside a range that int64 arithmetic on the result cannot
// overflow, and a NaN reads as 0, so sizes and colours from data files stay harmless.

#include <cmath>
#include <cstdint>

inline int64_t RoundToWhole(float value) {
    constexpr float k_Limit = 1e15f;
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= -k_Limit) {
        return -static_cast<int64_t>(k_Limit);
    }
    if (value >= k_Limit) {
        return static_cast<int64_t>(k_Limit);
    }
    return static_cast<int64_t>(std::nearbyint(value));
}
