#include "engine_toolkit/rect.h"

#include <algorithm>
#include <cmath>

void Rect::Encapsulate(float x, float y) {
    if (clean) {
        x1 = x2 = x;
        y1 = y2 = y;
        clean = false;
        return;
    }
    x1 = std::min(x1, x);
    x2 = std::max(x2, x);
    y1 = std::min(y1, y);
    y2 = std::max(y2, y);
}

bool Rect::Intersects(const Rect* other) const {
    // A box never set would stand at the origin and catch everything that covers it.
    if (clean || other->clean) {
        return false;
    }
    // Twice the distance of the centres against the sum of the sizes, per axis.
    return std::fabs(x1 + x2 - other->x1 - other->x2) < (x2 - x1) + (other->x2 - other->x1) &&
           std::fabs(y1 + y2 - other->y1 - other->y2) < (y2 - y1) + (other->y2 - other->y1);
}
