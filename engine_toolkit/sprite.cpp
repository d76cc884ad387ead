/*
 * Keeps one textured quad ready to draw. Colour, depth and texture coordinates are written into
 * the quad by the setters and stay there, while the corner positions are worked out afresh from
 * hotspot, size, scale and rotation on each draw. Drawing and bounds share the same corner
 * arithmetic. Flips exist twice, as swapped coordinates in the quad and as two flags, and the two
 * must change together.
 */
#include "engine_toolkit/sprite.h"

#include <cmath>
#include <utility>

Sprite::Sprite(Sprite_Texture texture, float x, float y, float w, float h)
    : engine_(Engine_Create(k_Engine_Version)),
      region_x_(x),
      region_y_(y),
      width_(w),
      height_(h),
      texture_missing_(texture.Missing()) {
    quad_.tex = texture.Handle();
    quad_.blend = BLEND_DEFAULT;
    if (quad_.tex != 0) {
        // A texture the engine reports as empty still counts as 1 by 1: no division by zero below.
        const int tw = engine_->Texture_GetWidth(quad_.tex, false);
        const int th = engine_->Texture_GetHeight(quad_.tex, false);
        texture_width_ = tw > 0 ? static_cast<float>(tw) : 1.0f;
        texture_height_ = th > 0 ? static_cast<float>(th) : 1.0f;
    }
    for (Vertex& v : quad_.v) {
        v.z = 0.5f;
        v.col = 0xFFFFFFFF;
    }
    // Needs the texture size read above, because it divides by it. The flip flags are still false
    // here, so the coordinates come out unflipped.
    ApplyTextureCoordinates(x, y, w, h);
}

// The copied quad already holds flipped coordinates, so the flags are copied beside it and no flip
// is applied again; doing so would undo it.
Sprite::Sprite(const Sprite& other)
    : engine_(Engine_Create(k_Engine_Version)),
      quad_(other.quad_),
      region_x_(other.region_x_),
      region_y_(other.region_y_),
      width_(other.width_),
      height_(other.height_),
      texture_width_(other.texture_width_),
      texture_height_(other.texture_height_),
      hotspot_x_(other.hotspot_x_),
      hotspot_y_(other.hotspot_y_),
      flip_x_(other.flip_x_),
      flip_y_(other.flip_y_),
      texture_missing_(other.texture_missing_) {}

Sprite& Sprite::operator=(const Sprite& other) {
    // Each sprite keeps its own engine reference; only the drawing state is copied.
    if (this != &other) {
        quad_ = other.quad_;
        region_x_ = other.region_x_;
        region_y_ = other.region_y_;
        width_ = other.width_;
        height_ = other.height_;
        texture_width_ = other.texture_width_;
        texture_height_ = other.texture_height_;
        hotspot_x_ = other.hotspot_x_;
        hotspot_y_ = other.hotspot_y_;
        flip_x_ = other.flip_x_;
        flip_y_ = other.flip_y_;
        texture_missing_ = other.texture_missing_;
    }
    return *this;
}

Sprite::~Sprite() {
    if (engine_ != nullptr) {
        engine_->Release();
    }
}

void Sprite::Corners(float x, float y, float rotation, float hscale, float vscale, float out_x[4],
                     float out_y[4]) const {
    // Corner offsets are measured from the hotspot, so that point lands exactly on (x, y) at any
    // scale. A 64 by 32 sprite with hotspot (32, 16) at scale 2 spans -64 to 64 across and -32 to
    // 32 down.
    const float left = -hotspot_x_ * hscale;
    const float top = -hotspot_y_ * vscale;
    const float right = (width_ - hotspot_x_) * hscale;
    const float bottom = (height_ - hotspot_y_) * vscale;
    const float cx[4] = {left, right, right, left};
    const float cy[4] = {top, top, bottom, bottom};
    // Rotation is in radians about the hotspot: a quarter turn takes the offset (10, 0) to (0,
    // 10). The unrotated case skips the sine and cosine.
    if (rotation != 0.0f) {
        const float c = std::cos(rotation);
        const float s = std::sin(rotation);
        for (int i = 0; i < 4; ++i) {
            out_x[i] = x + cx[i] * c - cy[i] * s;
            out_y[i] = y + cx[i] * s + cy[i] * c;
        }
    } else {
        for (int i = 0; i < 4; ++i) {
            out_x[i] = x + cx[i];
            out_y[i] = y + cy[i];
        }
    }
}

void Sprite::RenderTransformed(float x, float y, float rotation, float hscale, float vscale) {
    if (texture_missing_) {
        return;
    }
    if (vscale == 0.0f) {
        vscale = hscale;
    }
    float px[4], py[4];
    Corners(x, y, rotation, hscale, vscale, px, py);
    for (int i = 0; i < 4; ++i) {
        // Only the positions change here; everything else in the quad is left from the setters.
        quad_.v[i].x = px[i];
        quad_.v[i].y = py[i];
    }
    engine_->Gfx_RenderQuad(&quad_);
}

Rect* Sprite::GetTransformedBounds(float x, float y, float rotation, float hscale, float vscale,
                                   Rect* rect) const {
    float px[4], py[4];
    Corners(x, y, rotation, hscale, vscale, px, py);
    rect->clean = true;
    for (int i = 0; i < 4; ++i) {
        rect->Encapsulate(px[i], py[i]);
    }
    return rect;
}

void Sprite::SetColor(uint32_t color, int corner) {
    if (corner == -1) {
        for (Vertex& v : quad_.v) {
            v.col = color;
        }
    } else if (corner >= 0 && corner < 4) {
        quad_.v[corner].col = color;
    }
}

void Sprite::SetZ(float z, int corner) {
    if (corner == -1) {
        for (Vertex& v : quad_.v) {
            v.z = z;
        }
    } else if (corner >= 0 && corner < 4) {
        quad_.v[corner].z = z;
    }
}

uint32_t Sprite::GetColor(int corner) const {
    return quad_.v[corner >= 0 && corner < 4 ? corner : 0].col;
}

float Sprite::GetZ(int corner) const {
    return quad_.v[corner >= 0 && corner < 4 ? corner : 0].z;
}

// Moves u and v as a pair, so each corner keeps a matching point of the texture.
static void SwapTextureCoordinates(Vertex& a, Vertex& b) {
    std::swap(a.u, b.u);
    std::swap(a.v, b.v);
}

void Sprite::SetFlip(bool horizontal, bool vertical) {
    // The swap is its own inverse, so it runs only when the wanted flip differs from the current
    // one. Asking twice for the same flip swaps once, and asking for none swaps back.
    if (horizontal != flip_x_) {
        SwapTextureCoordinates(quad_.v[0], quad_.v[1]);
        SwapTextureCoordinates(quad_.v[3], quad_.v[2]);
        flip_x_ = !flip_x_;
    }
    if (vertical != flip_y_) {
        SwapTextureCoordinates(quad_.v[0], quad_.v[3]);
        SwapTextureCoordinates(quad_.v[1], quad_.v[2]);
        flip_y_ = !flip_y_;
    }
}

void Sprite::SetTextureRegion(float x, float y, float w, float h, bool adjust_size) {
    region_x_ = x;
    region_y_ = y;
    // Without this the old size stays and the new region is stretched over it: a 32 wide region on
    // a 64 wide sprite is drawn 64 wide.
    if (adjust_size) {
        width_ = w;
        height_ = h;
    }
    ApplyTextureCoordinates(x, y, w, h);
}

void Sprite::ApplyTextureCoordinates(float x, float y, float w, float h) {
    // Pixels become fractions of the texture: x = 32 and w = 32 on a 128 wide texture give u from
    // 0.25 to 0.5.
    const float u1 = x / texture_width_;
    const float v1 = y / texture_height_;
    const float u2 = (x + w) / texture_width_;
    const float v2 = (y + h) / texture_height_;
    quad_.v[0].u = u1;
    quad_.v[0].v = v1;
    quad_.v[1].u = u2;
    quad_.v[1].v = v1;
    quad_.v[2].u = u2;
    quad_.v[2].v = v2;
    quad_.v[3].u = u1;
    quad_.v[3].v = v2;

    // The coordinates just written are unflipped, so the flags must be cleared before SetFlip.
    // With the old flags in place it would see no difference and leave the quad unflipped.
    const bool horizontal = flip_x_;
    const bool vertical = flip_y_;
    flip_x_ = false;
    flip_y_ = false;
    SetFlip(horizontal, vertical);
}
