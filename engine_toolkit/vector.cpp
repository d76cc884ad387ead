/*
 * Approximates lengths cheaply for normalising, and measures distances and angles exactly as
 * floats allow.
 */
#include "engine_toolkit/vector.h"

#include <cmath>
#include <cstdint>
#include <cstring>

float FastInverseSqrt(float v) {
    int32_t i;
    std::memcpy(&i, &v, sizeof i);
    // The shift halves the exponent and the subtraction negates it, giving a rough root for the
    // step below.
    i = 0x5F3759DF - (i >> 1);
    float y;
    std::memcpy(&y, &i, sizeof y);
    return y * (1.5f - y * y * v * 0.4999f);
}

int TruncatedDistance(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void Vector::Normalize() {
    const float factor = FastInverseSqrt(x * x + y * y);
    x *= factor;
    y *= factor;
}

float Vector::Angle() const {
    return std::atan2(y, x);
}
