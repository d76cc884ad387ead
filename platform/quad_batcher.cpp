#include "platform/quad_batcher.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

// The colour is written as one 32-bit word in SDL_Color's byte order.
static_assert(std::endian::native == std::endian::little);

void Quad_Batcher::Set_Renderer(SDL_Renderer* renderer, void (*gl_flush)()) {
    renderer_ = renderer;
    gl_flush_ = gl_flush;
    quads_ = 0;
    // Sized once for the largest run, so adding a quad only writes it.
    if (vertices_.empty()) {
        vertices_.resize(static_cast<size_t>(k_Max_Quads) * 4);
        indices_.reserve(static_cast<size_t>(k_Max_Quads) * 6);
        for (int q = 0; q < k_Max_Quads; ++q)
            for (const int corner : {0, 1, 2, 0, 2, 3}) indices_.push_back(q * 4 + corner);
    }
}

void Quad_Batcher::Set_View(float scale_x, float scale_y, float width, float height) {
    view_set_ = scale_x > 0 && scale_y > 0 && width > 0 && height > 0;
    scale_x_ = scale_x;
    scale_y_ = scale_y;
    view_w_ = width * scale_x;
    view_h_ = height * scale_y;
}

namespace {

// Whether a pixel centre (k + 0.5, for a whole k from 0 to pixels - 1) lies in [low, high]. The
// rasteriser snaps corners to a fraction of a pixel, so the range is widened by more than that.
bool Holds_A_Centre(float low, float high, float pixels) {
    constexpr float k_Snap_Margin = 1.0f / 64.0f;
    const float first = std::max(std::ceil(low - k_Snap_Margin - 0.5f), 0.0f);
    const float last = std::min(std::floor(high + k_Snap_Margin - 0.5f), pixels - 1.0f);
    return !(first > last);  // a NaN corner keeps the quad
}

}  // namespace

bool Quad_Batcher::Lights_No_Pixel(const Quad& quad) const {
    float min_x = quad.v[0].x, max_x = min_x, min_y = quad.v[0].y, max_y = min_y;
    for (int i = 1; i < 4; ++i) {
        min_x = std::min(min_x, quad.v[i].x);
        max_x = std::max(max_x, quad.v[i].x);
        min_y = std::min(min_y, quad.v[i].y);
        max_y = std::max(max_y, quad.v[i].y);
    }
    // A pixel is lit only when its centre lies inside one of the quad's triangles, so a box that
    // holds no centre of the view lights nothing, however it is turned.
    return !Holds_A_Centre(min_x * scale_x_, max_x * scale_x_, view_w_) ||
           !Holds_A_Centre(min_y * scale_y_, max_y * scale_y_, view_h_);
}

SDL_BlendMode Quad_Batcher::Blend_Mode(int blend) {
    // Clear alpha-blend bit: source times its alpha added to the screen, which is SDL's ADD.
    return (blend & BLEND_ALPHABLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
}

void Quad_Batcher::Add(const Quad& quad, SDL_Texture* texture) {
    if (!renderer_) return;
    // Both blend modes weigh the source by its alpha, so a quad with four clear corners changes no
    // pixel: it is neither drawn nor allowed to split the run. Faded effects keep drawing such
    // quads, some of them the size of the screen.
    if (((quad.v[0].col | quad.v[1].col | quad.v[2].col | quad.v[3].col) >> 24) == 0) return;
    // Most of a busy frame's particles are trails of ships still off the screen, or sparks shrunk
    // below a pixel: each would still cost the rasteriser its vertices and its set-up.
    if (dropping_ && view_set_ && Lights_No_Pixel(quad)) {
        ++quads_dropped_;
        return;
    }
    const SDL_BlendMode blend = Blend_Mode(quad.blend);
    if (quads_ > 0 && (texture != texture_ || blend != blend_)) Flush();
    if (quads_ >= k_Max_Quads) Flush();
    texture_ = texture;
    blend_ = blend;

    // SDL only multiplies the texel by the vertex colour. For colour-add quads we keep the
    // vertex alpha but draw the texel unchanged, which is exact for black vertex colours (the
    // usual case) and close otherwise; the game's own art does not use colour add.
    const uint32_t colour_mask = (quad.blend & BLEND_COLORADD) ? 0xFF000000u : 0xFFFFFFFFu;
    const uint32_t colour_fill = ~colour_mask;
    SDL_Vertex* out = &vertices_[static_cast<size_t>(quads_) * 4];
    for (int i = 0; i < 4; ++i) {
        const Vertex& in = quad.v[i];
        out[i].position = {in.x, in.y};
        out[i].tex_coord = {in.u, in.v};
        // 0xAARRGGBB to SDL_Color's bytes r, g, b, a: red and blue change places.
        const uint32_t col = (in.col & colour_mask) | colour_fill;
        const uint32_t rgba = (col & 0xFF00FF00u) | ((col >> 16) & 0xFFu) | ((col & 0xFFu) << 16);
        std::memcpy(&out[i].color, &rgba, sizeof rgba);
    }
    ++quads_;
}

void Quad_Batcher::Flush() {
    if (quads_ == 0 || !renderer_) return;
    if (texture_)
        SDL_SetTextureBlendMode(texture_, blend_);
    else
        SDL_SetRenderDrawBlendMode(renderer_, blend_);
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), quads_ * 4, indices_.data(), quads_ * 6);
    ++draw_calls_;
    quads_drawn_ += static_cast<uint64_t>(quads_);
    queued_quads_ += quads_;
    quads_ = 0;
    if (queued_quads_ >= k_Max_Queued_Quads) {
        // Mesa's software rasteriser bins a frame's triangles until it is flushed: handed on here,
        // its threads draw this part while the next is set up, and the bins stay a few MB.
        SDL_RenderFlush(renderer_);
        if (gl_flush_) gl_flush_();
        queued_quads_ = 0;
    }
}
