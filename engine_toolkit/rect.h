#pragma once
// The collision and mouse box of every object.

class Rect {
public:
    // A clean box holds no point yet; the first Encapsulate sets all four edges.
    Rect() = default;
    Rect(float left, float top, float right, float bottom)
        : x1(left), y1(top), x2(right), y2(bottom), clean(false) {}

    // Grows the box to hold the point.
    void Encapsulate(float x, float y);
    // Strict overlap: boxes that only share an edge do not intersect, nor does a box with no area with
    // itself, nor a box that was never set with anything.
    bool Intersects(const Rect* other) const;

    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool clean = true;
};
