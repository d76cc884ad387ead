#include "platform/quad_compositor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

constexpr int k_Tiles_Per_Row = Quad_Compositor::k_Atlas_Width / Quad_Compositor::k_Tile;
// The rasteriser snaps corners to a 256th of a pixel; coverage is decided on the snapped corners,
// in whole numbers, so ties on an edge fall as they do there.
constexpr float k_Sub = 256.0f;
// Corners farther out than this are left to the GPU (and a NaN with them).
constexpr float k_Max_Coordinate = 1 << 20;

// x / 255, rounded, for x up to 255 * 255.
inline int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// floor and ceil for values well inside the range of int.
inline int Floor_Int(float value) {
    const int whole = static_cast<int>(value);
    return whole - (static_cast<float>(whole) > value ? 1 : 0);
}
inline int Ceil_Int(float value) {
    return -Floor_Int(-value);
}

// A linear function of the pixel centre over one triangle: value = at + dx * x + dy * y, with x
// and y from the shape's origin.
struct Plane {
    float at, dx, dy;
    float operator()(float x, float y) const { return at + dx * x + dy * y; }
};

// The planes of the texture coordinates and of the colour's bytes (a, r, g, b) over a triangle.
struct Triangle_Planes {
    Plane u, v, channel[4];
};

// Over triangle a-b-c of the shape's corners; false when the triangle has no area. The colour's
// planes only when `colours`.
bool Make_Planes(const Quad_Compositor::Shape& shape, const float* u, const float* v, const uint32_t* colour,
                 bool colours, int a, int b, int c, Triangle_Planes* out) {
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = static_cast<float>(shape.sx[i]) / k_Sub;
        y[i] = static_cast<float>(shape.sy[i]) / k_Sub;
    }
    const float bx = x[b] - x[a], by = y[b] - y[a];
    const float cx = x[c] - x[a], cy = y[c] - y[a];
    const float area = bx * cy - cx * by;
    if (area == 0.0f) return false;
    const float inv = 1.0f / area;
    const auto plane = [&](float fa, float fb, float fc) {
        const float db = fb - fa, dc = fc - fa;
        const float dx = (db * cy - dc * by) * inv;
        const float dy = (dc * bx - db * cx) * inv;
        return Plane{fa - dx * x[a] - dy * y[a], dx, dy};
    };
    out->u = plane(u[a], u[b], u[c]);
    out->v = plane(v[a], v[b], v[c]);
    if (colours)
        for (int k = 0; k < 4; ++k) {
            const int shift = 24 - 8 * k;
            out->channel[k] = plane(static_cast<float>((colour[a] >> shift) & 0xFF),
                                    static_cast<float>((colour[b] >> shift) & 0xFF),
                                    static_cast<float>((colour[c] >> shift) & 0xFF));
        }
    return true;
}

// One edge's function over the shape's whole-number coordinates, positive inside.
struct Edge {
    int32_t a, b, c;
    int32_t bias;  // 0 when a centre on the edge is inside, else 1
    bool Inside(int32_t x, int32_t y) const { return a * x + b * y + c >= bias; }
};

// The texel at (u, v), bilinear with clamped edges, into rgba (r, g, b, a).
inline void Sample(const Cpu_Texture& texture, float u, float v, int* rgba) {
    float tx = u * static_cast<float>(texture.width) - 0.5f;
    float ty = v * static_cast<float>(texture.height) - 0.5f;
    if (!(tx > -k_Max_Coordinate && tx < k_Max_Coordinate)) tx = 0;
    if (!(ty > -k_Max_Coordinate && ty < k_Max_Coordinate)) ty = 0;
    const int x0 = Floor_Int(tx), y0 = Floor_Int(ty);
    const int wx = static_cast<int>((tx - static_cast<float>(x0)) * 256.0f + 0.5f);
    const int wy = static_cast<int>((ty - static_cast<float>(y0)) * 256.0f + 0.5f);
    const int xa = std::clamp(x0, 0, texture.width - 1), xb = std::clamp(x0 + 1, 0, texture.width - 1);
    const int ya = std::clamp(y0, 0, texture.height - 1), yb = std::clamp(y0 + 1, 0, texture.height - 1);
    const size_t row = static_cast<size_t>(texture.width) * 4;
    const uint8_t* p00 = texture.rgba + static_cast<size_t>(ya) * row + static_cast<size_t>(xa) * 4;
    const uint8_t* p10 = texture.rgba + static_cast<size_t>(ya) * row + static_cast<size_t>(xb) * 4;
    const uint8_t* p01 = texture.rgba + static_cast<size_t>(yb) * row + static_cast<size_t>(xa) * 4;
    const uint8_t* p11 = texture.rgba + static_cast<size_t>(yb) * row + static_cast<size_t>(xb) * 4;
    for (int k = 0; k < 4; ++k) {
        const int top = p00[k] * (256 - wx) + p10[k] * wx;
        const int bottom = p01[k] * (256 - wx) + p11[k] * wx;
        rgba[k] = (top * (256 - wy) + bottom * wy + 32768) >> 16;
    }
}

}  // namespace

Quad_Compositor::Quad_Compositor()
    : atlas_storage_(static_cast<size_t>(k_Atlas_Width) * k_Atlas_Height * 4 + 64) {
    // A tile's row is 64 bytes: aligned, no two tiles share a cache line, so threads drawing
    // neighbouring tiles do not contend.
    const auto address = reinterpret_cast<uintptr_t>(atlas_storage_.data());
    atlas_ = atlas_storage_.data() + ((64 - address % 64) % 64);
}

void Quad_Compositor::Set_View(int width, int height, bool bottom_edges) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    bottom_edges_ = bottom_edges;
    if (width == view_w_ && height == view_h_) return;
    Reset();
    view_w_ = width;
    view_h_ = height;
    tiles_wide_ = (width + k_Tile - 1) / k_Tile;
    const int tiles_high = (height + k_Tile - 1) / k_Tile;
    slot_count_.assign(static_cast<size_t>(tiles_wide_) * tiles_high, 0);
    count_ = 1;
}

bool Quad_Compositor::Prepare(const float x_in[4], const float y_in[4], Shape* shape) const {
    int sx[4], sy[4];  // snapped, whole 256ths
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(x_in[i]) < k_Max_Coordinate && std::fabs(y_in[i]) < k_Max_Coordinate)) return false;
        sx[i] = Floor_Int(x_in[i] * k_Sub + 0.5f);
        sy[i] = Floor_Int(y_in[i] * k_Sub + 0.5f);
        const float x = static_cast<float>(sx[i]) / k_Sub, y = static_cast<float>(sy[i]) / k_Sub;
        min_x = i == 0 ? x : std::min(min_x, x);
        max_x = i == 0 ? x : std::max(max_x, x);
        min_y = i == 0 ? y : std::min(min_y, y);
        max_y = i == 0 ? y : std::max(max_y, y);
    }
    // The pixel centres of the box, before the view cuts them.
    const int first_x = Ceil_Int(min_x - 0.5f), last_x = Floor_Int(max_x - 0.5f);
    const int first_y = Ceil_Int(min_y - 0.5f), last_y = Floor_Int(max_y - 0.5f);
    if (last_x - first_x >= k_Max_Span || last_y - first_y >= k_Max_Span) return false;
    shape->origin_x = first_x;
    shape->origin_y = first_y;
    for (int i = 0; i < 4; ++i) {
        shape->sx[i] = sx[i] - first_x * 256;
        shape->sy[i] = sy[i] - first_y * 256;
    }
    // Convex, or the two triangles are not the quad: every turn along the corners goes one way.
    int turn_sign = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3, k = (i + 2) & 3;
        const int64_t turn =
            static_cast<int64_t>(shape->sx[j] - shape->sx[i]) * (shape->sy[k] - shape->sy[j]) -
            static_cast<int64_t>(shape->sy[j] - shape->sy[i]) * (shape->sx[k] - shape->sx[j]);
        if (turn == 0) continue;
        const int sign = turn > 0 ? 1 : -1;
        if (turn_sign != 0 && sign != turn_sign) return false;
        turn_sign = sign;
    }
    shape->turn = turn_sign;
    shape->first_x = std::max(first_x, 0);
    shape->first_y = std::max(first_y, 0);
    shape->last_x = std::min(last_x, view_w_ - 1);
    shape->last_y = std::min(last_y, view_h_ - 1);
    return true;
}

void Quad_Compositor::Begin_Count() {
    counted_.clear();
    if (++count_ == 0) {  // the numbers went round: no old mark may match a new count
        std::fill(slot_count_.begin(), slot_count_.end(), 0);
        count_ = 1;
    }
}

int Quad_Compositor::Count(const Shape& shape) {
    if (shape.turn == 0 || shape.first_x > shape.last_x || shape.first_y > shape.last_y) return 0;
    int added = 0;
    for (int ty = shape.first_y / k_Tile; ty <= shape.last_y / k_Tile; ++ty)
        for (int tx = shape.first_x / k_Tile; tx <= shape.last_x / k_Tile; ++tx) {
            const int slot = ty * tiles_wide_ + tx;
            if (slot_count_[static_cast<size_t>(slot)] != count_) {
                slot_count_[static_cast<size_t>(slot)] = count_;
                counted_.push_back(slot);
                ++added;
            }
        }
    return added;
}

bool Quad_Compositor::Place_Counted(std::vector<Tile>* tiles, std::vector<Placed_Tile>* placed) {
    if (static_cast<int>(counted_.size()) > Tiles_Free()) return false;
    for (const int slot : counted_) {
        const int index = tiles_used_++;
        const int atlas_x = (index % k_Tiles_Per_Row) * k_Tile;
        const int atlas_y = (index / k_Tiles_Per_Row) * k_Tile;
        tiles->push_back({slot % tiles_wide_, slot / tiles_wide_, atlas_x, atlas_y});
        placed->push_back({slot, (atlas_y * k_Atlas_Width + atlas_x) * 4});
    }
    counted_.clear();
    return true;
}

void Quad_Compositor::Fit(Scratch* scratch) const {
    const size_t slots = slot_count_.size();
    if (scratch->offset.size() == slots) return;
    scratch->offset.assign(slots, 0);
    scratch->mark.assign(slots, 0);
    scratch->layer = 0;
}

void Quad_Compositor::Draw(const Held* quads, int count, bool additive, const Placed_Tile* tiles,
                           int tile_count, Scratch* scratch) {
    Fit(scratch);
    if (++scratch->layer == 0) {
        std::fill(scratch->mark.begin(), scratch->mark.end(), 0);
        scratch->layer = 1;
    }
    for (int i = 0; i < tile_count; ++i) {
        const Placed_Tile& tile = tiles[i];
        scratch->offset[static_cast<size_t>(tile.slot)] = tile.offset;
        scratch->mark[static_cast<size_t>(tile.slot)] = scratch->layer;
        for (int row = 0; row < k_Tile; ++row)
            std::memset(&atlas_[static_cast<size_t>(tile.offset + row * k_Atlas_Width * 4)], 0, k_Tile * 4);
    }
    const Target target{atlas_, tiles_wide_, bottom_edges_};
    for (int q = 0; q < count; ++q) Draw_Quad(quads[q], additive, target, *scratch);
    // Ready for the blend mode the quads had: alpha blending multiplies the colour by the alpha,
    // adding too (and keeps the screen's alpha).
    for (int i = 0; i < tile_count; ++i)
        for (int row = 0; row < k_Tile; ++row) {
            uint8_t* pixel = &atlas_[static_cast<size_t>(tiles[i].offset + row * k_Atlas_Width * 4)];
            for (int x = 0; x < k_Tile; ++x, pixel += 4) {
                if (additive) {
                    pixel[3] = 255;
                } else if (const int alpha = pixel[3]; alpha != 0 && alpha != 255) {
                    for (int k = 0; k < 3; ++k)
                        pixel[k] = static_cast<uint8_t>(std::min(255, (pixel[k] * 255 + alpha / 2) / alpha));
                }
            }
        }
}

void Quad_Compositor::Draw_Quad(const Held& quad, bool additive, const Target& target,
                                const Scratch& scratch) {
    const Shape& shape = quad.shape;
    if (shape.turn == 0 || shape.first_x > shape.last_x || shape.first_y > shape.last_y)
        return;  // lights nothing
    const float* u = quad.u;
    const float* v = quad.v;
    const uint32_t* colour = quad.colour;
    const Cpu_Texture* texture = quad.texture;
    const int32_t* sx = shape.sx;
    const int32_t* sy = shape.sy;
    Edge edges[4];
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        Edge& e = edges[i];
        e.a = -(sy[j] - sy[i]) * shape.turn;
        e.b = (sx[j] - sx[i]) * shape.turn;
        e.c = -(e.a * sx[i] + e.b * sy[i]);
        // A centre on a left edge (the quad to its right) is inside, and on a top one (the quad
        // below) or a bottom one, as the view has it.
        const bool take = e.a > 0 || (e.a == 0 && (target.bottom_edges ? e.b < 0 : e.b > 0));
        e.bias = take ? 0 : 1;
    }
    // The diagonal 0-2 parts the two triangles; corner 1 tells which side is the first.
    const int32_t diagonal_a = -(sy[2] - sy[0]), diagonal_b = sx[2] - sx[0];
    const int32_t diagonal_c = -(diagonal_a * sx[0] + diagonal_b * sy[0]);
    const bool corner_1_ahead = diagonal_a * sx[1] + diagonal_b * sy[1] + diagonal_c >= 0;
    const bool one_colour = colour[0] == colour[1] && colour[0] == colour[2] && colour[0] == colour[3];
    Triangle_Planes planes[2];
    const bool has_first = Make_Planes(shape, u, v, colour, !one_colour, 0, 1, 2, &planes[0]);
    const bool has_second = Make_Planes(shape, u, v, colour, !one_colour, 0, 2, 3, &planes[1]);
    if (!has_first && !has_second) return;
    const int flat[4] = {static_cast<int>(colour[0] >> 16) & 0xFF, static_cast<int>(colour[0] >> 8) & 0xFF,
                         static_cast<int>(colour[0]) & 0xFF, static_cast<int>(colour[0] >> 24)};

    for (int py = shape.first_y; py <= shape.last_y; ++py) {
        const int32_t cy = (py - shape.origin_y) * 256 + 128;
        const float fy = static_cast<float>(py - shape.origin_y) + 0.5f;
        for (int px = shape.first_x; px <= shape.last_x; ++px) {
            const int32_t cx = (px - shape.origin_x) * 256 + 128;
            if (!edges[0].Inside(cx, cy) || !edges[1].Inside(cx, cy) || !edges[2].Inside(cx, cy) ||
                !edges[3].Inside(cx, cy))
                continue;
            bool first = (diagonal_a * cx + diagonal_b * cy + diagonal_c >= 0) == corner_1_ahead;
            if (first ? !has_first : !has_second) first = !first;
            const Triangle_Planes& plane = planes[first ? 0 : 1];
            const float fx = static_cast<float>(px - shape.origin_x) + 0.5f;

            int c[4];  // r, g, b, a
            if (one_colour) {
                std::memcpy(c, flat, sizeof c);
            } else {
                for (int k = 0; k < 4; ++k) {
                    const float value = plane.channel[(k + 1) & 3](fx, fy);
                    c[k] = std::clamp(static_cast<int>(value + 0.5f), 0, 255);
                }
            }
            if (texture) {
                int t[4];
                Sample(*texture, plane.u(fx, fy), plane.v(fx, fy), t);
                for (int k = 0; k < 4; ++k) c[k] = Div255(c[k] * t[k]);
            }
            if (c[3] == 0) continue;

            // Every tile the box touches was counted and placed.
            const size_t slot = static_cast<size_t>((py / k_Tile) * target.tiles_wide + px / k_Tile);
            if (scratch.mark[slot] != scratch.layer) continue;
            uint8_t* out = &target.atlas[static_cast<size_t>(
                scratch.offset[slot] + ((py % k_Tile) * k_Atlas_Width + px % k_Tile) * 4)];
            if (additive) {
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<uint8_t>(std::min(255, out[k] + Div255(c[k] * c[3])));
            } else {
                const int keep = 255 - c[3];
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<uint8_t>(Div255(c[k] * c[3] + out[k] * keep));
                out[3] = static_cast<uint8_t>(Div255(c[3] * 255 + out[3] * keep));
            }
        }
    }
}

int Quad_Compositor::Rows_Used() const {
    return (tiles_used_ + k_Tiles_Per_Row - 1) / k_Tiles_Per_Row * k_Tile;
}
