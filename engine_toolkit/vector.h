#pragma once
// Direction arithmetic of moving objects.

// About 1 / sqrt(v): the bit trick with one Newton step. The step uses 0.4999 rather than 0.5, so the
// result is close but never exact; callers rely on the game's numbers, not on the true root.
float FastInverseSqrt(float v);

// The distance between two points truncated toward zero: the one body of World_Object::Distance and
// Window::Distance.
int TruncatedDistance(float x1, float y1, float x2, float y2);

class Vector {
public:
    Vector() = default;
    Vector(float vx, float vy) : x(vx), y(vy) {}

    // Scales to about unit length with FastInverseSqrt; a zero vector stays zero.
    void Normalize();
    // atan2(y, x) in radians.
    float Angle() const;

    float x = 0, y = 0;
};
