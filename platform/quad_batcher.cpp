#include "platform/quad_batcher.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

// The colour is written as one 32-bit word in SDL_Color's byte order.
static_assert(std::endian::native == std::endian::little);

Quad_Batcher::~Quad_Batcher() {
    Free_Atlases();
}

void Quad_Batcher::Free_Atlases() {
    for (SDL_Texture*& atlas : atlases_) {
        if (atlas && renderer_) SDL_DestroyTexture(atlas);
        atlas = nullptr;
    }
    atlas_used_ = false;
}

void Quad_Batcher::Set_Renderer(SDL_Renderer* renderer, void (*gl_flush)()) {
    Discard();
    if (renderer != renderer_) Free_Atlases();
    renderer_ = renderer;
    gl_flush_ = gl_flush;
    compositing_failed_ = false;
    pixels_texture_ = nullptr;
    pixels_ = nullptr;
    // Sized once for the largest run, so adding a quad only writes it.
    if (vertices_.empty()) {
        vertices_.resize(static_cast<size_t>(k_Max_Held) * 4);
        indices_.reserve(static_cast<size_t>(k_Max_Held) * 6);
        for (int q = 0; q < k_Max_Held; ++q)
            for (const int corner : {0, 1, 2, 0, 2, 3}) indices_.push_back(q * 4 + corner);
        runs_.reserve(1024);
        held_.reserve(k_Max_Held_Quads);
        jobs_.reserve(Quad_Compositor::k_Atlas_Tiles);
        placed_.reserve(Quad_Compositor::k_Atlas_Tiles);
    }
}

void Quad_Batcher::Set_Path(Render_Path path) {
    Flush();
    path_ = path;
}

void Quad_Batcher::Set_Compositing(bool on) {
    Flush();
    compositing_ = on;
}

void Quad_Batcher::Forget_Texture(SDL_Texture* texture) {
    if (pixels_texture_ == texture) {
        pixels_texture_ = nullptr;
        pixels_ = nullptr;
    }
}

void Quad_Batcher::Set_View(float scale_x, float scale_y, float width, float height, bool window) {
    Flush();                             // what is held was laid out on the old view
    flush_views_ = k_First_Flush_Views;  // a scene begins
    view_set_ = scale_x > 0 && scale_y > 0 && width > 0 && height > 0;
    drop_off_view_ = dropping_ && view_set_;
    scale_x_ = scale_x;
    scale_y_ = scale_y;
    view_w_ = width * scale_x;
    view_h_ = height * scale_y;
    view_units_w_ = width;
    view_units_h_ = height;
    if (view_set_)
        compositor_.Set_View(static_cast<int>(std::lround(view_w_)), static_cast<int>(std::lround(view_h_)),
                             window);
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

namespace {

// a + f (b - a), but a itself at 0 and b at 1, so that a corner on a side that stays is the same
// to the bit.
float Lerp(float a, float b, float f) {
    return f == 0 ? a : f == 1 ? b : a + f * (b - a);
}

}  // namespace

float Quad_Batcher::Area(const Quad& quad) const {
    // Half the cross product of the diagonals, for any quad that does not cross itself.
    const float ax = quad.v[2].x - quad.v[0].x, ay = quad.v[2].y - quad.v[0].y;
    const float bx = quad.v[3].x - quad.v[1].x, by = quad.v[3].y - quad.v[1].y;
    return 0.5f * std::fabs(ax * by - ay * bx) * scale_x_ * scale_y_;
}

// Both blend modes weigh the source by its alpha, and SDL multiplies the texel by the vertex
// colour, so a pixel whose texels are all clear comes out with an alpha of 0 and changes nothing.
// The quad loses the part of its texture that holds nothing: the blocks of the sheet clear
// throughout, outside a margin of clear texels. The margin covers what bilinear filtering reads
// beside a sampled point, and the rasteriser's rounding of the new corners; every pixel left out
// would have sampled clear texels only, and the pixels kept sample what they did, but for the
// rounding of the interpolated texture coordinates.
Quad_Batcher::Trimmed Quad_Batcher::Trim(const Quad& quad, const Alpha_Cover& cover, Quad* out) const {
    const Vertex* v = quad.v;
    // One colour: the two triangles then shade the quad alike wherever it is cut.
    if (v[1].col != v[0].col || v[2].col != v[0].col || v[3].col != v[0].col) return Trimmed::Kept;
    // A sub-rectangle of the texture laid on the corners as a sprite lays it, flipped or not.
    if (v[1].v != v[0].v || v[2].v != v[3].v || v[3].u != v[0].u || v[2].u != v[1].u) return Trimmed::Kept;
    if (v[1].u == v[0].u || v[3].v == v[0].v) return Trimmed::Kept;
    // A parallelogram, so that one affine map lays the texture on both triangles.
    constexpr float k_Skew = 1.0f / 1024;
    if (!(std::fabs(v[0].x + v[2].x - v[1].x - v[3].x) <= k_Skew &&
          std::fabs(v[0].y + v[2].y - v[1].y - v[3].y) <= k_Skew))
        return Trimmed::Kept;
    // In texels. Coordinates beyond the texture would be clamped to its edge: left as they are.
    const float w = static_cast<float>(cover.Width()), h = static_cast<float>(cover.Height());
    const float u_low = std::min(v[0].u, v[1].u) * w, u_high = std::max(v[0].u, v[1].u) * w;
    const float v_low = std::min(v[0].v, v[3].v) * h, v_high = std::max(v[0].v, v[3].v) * h;
    if (!(u_low >= 0 && u_high <= w && v_low >= 0 && v_high <= h)) return Trimmed::Kept;
    // Bilinear filtering reads the texel on either side of a point: a texel more all round.
    const Alpha_Cover::Box read{std::max(0, static_cast<int>(u_low) - 1),
                                std::max(0, static_cast<int>(v_low) - 1),
                                std::min(cover.Width(), static_cast<int>(u_high) + 2),
                                std::min(cover.Height(), static_cast<int>(v_high) + 2)};
    const Alpha_Cover::Box covered = cover.Covered(read);
    if (covered.Empty()) return Trimmed::Clear;
    // The filter reaches half a texel from a point; a texel is kept, and on top of it a sixteenth
    // of a pixel, which the rasteriser's rounding of a new corner stays well within.
    const auto length = [this](const Vertex& a, const Vertex& b) {
        return std::hypot((b.x - a.x) * scale_x_, (b.y - a.y) * scale_y_);
    };
    const float margin_u = 1 + (u_high - u_low) / length(v[0], v[1]) / 16;
    const float margin_v = 1 + (v_high - v_low) / length(v[0], v[3]) / 16;
    // Drawn at a 48th of its size or less, its rounding could reach too far.
    if (!(margin_u < 4 && margin_v < 4)) return Trimmed::Kept;
    const float keep_u0 = std::max(u_low, static_cast<float>(covered.x0) - margin_u);
    const float keep_u1 = std::min(u_high, static_cast<float>(covered.x1) + margin_u);
    const float keep_v0 = std::max(v_low, static_cast<float>(covered.y0) - margin_v);
    const float keep_v1 = std::min(v_high, static_cast<float>(covered.y1) + margin_v);
    const bool cut_u0 = keep_u0 > u_low, cut_u1 = keep_u1 < u_high;
    const bool cut_v0 = keep_v0 > v_low, cut_v1 = keep_v1 < v_high;
    if (!cut_u0 && !cut_u1 && !cut_v0 && !cut_v1) return Trimmed::Kept;
    // A side that stays keeps its line to the bit only on an upright quad. A turned quad's sides
    // all pass through new corners, which the rasteriser may round so that a pixel centre a hair
    // from a side falls the other way: a side that stays must run where the filter reads nothing
    // but clear texels, as the frames of small sprites with a clear texel round them do.
    const bool upright = (v[0].y == v[1].y && v[3].y == v[2].y && v[0].x == v[3].x && v[1].x == v[2].x) ||
                         (v[0].x == v[1].x && v[3].x == v[2].x && v[0].y == v[3].y && v[1].y == v[2].y);
    if (!upright) {
        // The texels read from within `reach` of a line at `at`, across [first, last).
        const auto clear_along = [&cover](float at, float reach, int first, int last, bool across_u) {
            const int low = std::max(0, static_cast<int>(std::floor(at - 0.5f - reach)));
            const int high = static_cast<int>(std::floor(at - 0.5f + reach)) + 2;
            const Alpha_Cover::Box band =
                across_u ? Alpha_Cover::Box{low, first, std::min(high, cover.Width()), last}
                         : Alpha_Cover::Box{first, low, last, std::min(high, cover.Height())};
            return cover.Covered(band).Empty();
        };
        const float reach_u = margin_u - 0.75f, reach_v = margin_v - 0.75f;
        if ((!cut_u0 && !clear_along(u_low, reach_u, read.y0, read.y1, true)) ||
            (!cut_u1 && !clear_along(u_high, reach_u, read.y0, read.y1, true)) ||
            (!cut_v0 && !clear_along(v_low, reach_v, read.x0, read.x1, false)) ||
            (!cut_v1 && !clear_along(v_high, reach_v, read.x0, read.x1, false)))
            return Trimmed::Kept;
    }

    // The new texture coordinates of the sides of corners 0 and 1 (u) and of corners 0 and 3 (v),
    // the same values where a side stays, and where they fall between the old ones.
    const bool u_rises = v[0].u < v[1].u, v_rises = v[0].v < v[3].v;
    const float u_a = u_rises ? (cut_u0 ? keep_u0 / w : v[0].u) : (cut_u1 ? keep_u1 / w : v[0].u);
    const float u_b = u_rises ? (cut_u1 ? keep_u1 / w : v[1].u) : (cut_u0 ? keep_u0 / w : v[1].u);
    const float v_a = v_rises ? (cut_v0 ? keep_v0 / h : v[0].v) : (cut_v1 ? keep_v1 / h : v[0].v);
    const float v_b = v_rises ? (cut_v1 ? keep_v1 / h : v[3].v) : (cut_v0 ? keep_v0 / h : v[3].v);
    const float s_a = u_a == v[0].u ? 0 : (u_a - v[0].u) / (v[1].u - v[0].u);
    const float s_b = u_b == v[1].u ? 1 : (u_b - v[0].u) / (v[1].u - v[0].u);
    const float t_a = v_a == v[0].v ? 0 : (v_a - v[0].v) / (v[3].v - v[0].v);
    const float t_b = v_b == v[3].v ? 1 : (v_b - v[0].v) / (v[3].v - v[0].v);
    // A point of the quad: along the sides 0-1 and 3-2 by s, then between them by t.
    const auto place = [v](float s, float t, Vertex* corner) {
        corner->x = Lerp(Lerp(v[0].x, v[1].x, s), Lerp(v[3].x, v[2].x, s), t);
        corner->y = Lerp(Lerp(v[0].y, v[1].y, s), Lerp(v[3].y, v[2].y, s), t);
    };
    *out = quad;
    place(s_a, t_a, &out->v[0]);
    place(s_b, t_a, &out->v[1]);
    place(s_b, t_b, &out->v[2]);
    place(s_a, t_b, &out->v[3]);
    out->v[0].u = out->v[3].u = u_a;
    out->v[1].u = out->v[2].u = u_b;
    out->v[0].v = out->v[1].v = v_a;
    out->v[3].v = out->v[2].v = v_b;
    return Trimmed::Shrunk;
}

SDL_BlendMode Quad_Batcher::Blend_Mode(int blend) {
    // Clear alpha-blend bit: source times its alpha added to the screen, which is SDL's ADD.
    return (blend & BLEND_ALPHABLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
}

const Cpu_Texture* Quad_Batcher::Pixels_Of(SDL_Texture* texture) {
    if (texture != pixels_texture_) {
        pixels_texture_ = texture;
        pixels_ = pixel_source_ ? pixel_source_(pixel_user_, texture) : nullptr;
    }
    return pixels_;
}

SDL_Texture* Quad_Batcher::Atlas() {
    SDL_Texture*& atlas = atlases_[next_atlas_];
    if (!atlas) {
        atlas = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  Quad_Compositor::k_Atlas_Width, Quad_Compositor::k_Atlas_Height);
        // Tiles are drawn pixel for pixel, so the linear filter the game's textures have gives
        // each pixel its own texel: no new sampler, and no new shader for the rasteriser to build.
    }
    return atlas;
}

const Cpu_Texture* Quad_Batcher::Candidate(const Quad& quad, SDL_Texture* texture,
                                           Quad_Compositor::Shape* shape) {
    static const Cpu_Texture k_Untextured{};
    if (!compositing_ || compositing_failed_ || !view_set_) return nullptr;
    float x[4], y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = quad.v[i].x * scale_x_;
        y[i] = quad.v[i].y * scale_y_;
    }
    if (!compositor_.Prepare(x, y, shape)) return nullptr;
    return texture ? Pixels_Of(texture) : &k_Untextured;
}

void Quad_Batcher::Hold_In_Layer(const Quad& quad, const Quad_Compositor::Shape& shape,
                                 const Cpu_Texture* pixels, bool additive, uint32_t colour_mask) {
    if (layer_.open && layer_.additive != additive) End_Layer();
    if (held_.size() >= k_Max_Held_Quads) Flush();
    if (!layer_.open) Open_Layer(additive);
    int more = compositor_.Count(shape);
    if (layer_.tiles + more > compositor_.Tiles_Free()) {
        // The atlas cannot take this layer's tiles too: the layer so far is drawn, the atlas is
        // sent, and a new layer begins in an empty one.
        End_Layer();
        Flush();
        Open_Layer(additive);
        more = compositor_.Count(shape);
    }
    layer_.tiles += more;
    ++layer_.quads;
    Quad_Compositor::Held& held = held_.emplace_back();
    held.shape = shape;
    for (int i = 0; i < 4; ++i) {
        held.u[i] = quad.v[i].u;
        held.v[i] = quad.v[i].v;
        held.colour[i] = (quad.v[i].col & colour_mask) | ~colour_mask;
    }
    held.texture = pixels->rgba ? pixels : nullptr;
}

void Quad_Batcher::Open_Layer(bool additive) {
    layer_.open = true;
    layer_.additive = additive;
    layer_.first_quad = quads_;
    layer_.first_held = static_cast<int>(held_.size());
    layer_.runs = runs_.size();
    layer_.last_run_count = runs_.empty() ? 0 : runs_.back().count;
    layer_.quads = 0;
    layer_.tiles = 0;
    compositor_.Begin_Count();
}

void Quad_Batcher::End_Layer() {
    if (!layer_.open) return;
    layer_.open = false;
    // Tiles cost the rasteriser what quads do: the layer pays only when its quads crowd together.
    const size_t first_tile = placed_.size();
    tiles_.clear();
    if (layer_.quads < k_Min_Layer_Quads || layer_.quads < k_Min_Quads_Per_Tile * layer_.tiles ||
        !compositor_.Place_Counted(&tiles_, &placed_)) {
        held_.resize(static_cast<size_t>(layer_.first_held));  // left to the GPU
        return;
    }
    SDL_Texture* atlas = Atlas();
    if (!atlas) {
        compositing_failed_ = true;
        held_.resize(static_cast<size_t>(layer_.first_held));
        placed_.resize(first_tile);
        return;
    }
    // The layer is drawn into its tiles at the flush; its held vertices give way to the tiles.
    if (!tiles_.empty()) {
        // The arrays the jobs read were sized once, so they stay in place while the jobs run.
        jobs_.push_back({layer_.first_held, layer_.quads, layer_.additive, static_cast<int>(first_tile),
                         static_cast<int>(placed_.size() - first_tile)});
        Start_Layer_Job(static_cast<int>(jobs_.size()) - 1);
    }
    quads_ = layer_.first_quad;
    game_quads_ -= layer_.quads;
    runs_.resize(layer_.runs);
    if (!runs_.empty()) runs_.back().count = layer_.last_run_count;
    quads_composited_ += static_cast<uint64_t>(layer_.quads);
    if (tiles_.empty()) return;
    atlas_used_ = true;
    constexpr float k_Size = Quad_Compositor::k_Tile;
    constexpr float k_Atlas_W = Quad_Compositor::k_Atlas_Width, k_Atlas_H = Quad_Compositor::k_Atlas_Height;
    // The tiles blend as the quads did (see Quad_Compositor::Draw), with the game's own modes.
    const SDL_BlendMode blend = layer_.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    for (const Quad_Compositor::Tile& tile : tiles_) {
        // Room was kept for every tile the atlas can hold.
        SDL_Vertex* out = Next_Quad(atlas, blend);
        const float left = tile.view_x * k_Size / scale_x_, right = (tile.view_x + 1) * k_Size / scale_x_;
        const float top = tile.view_y * k_Size / scale_y_, bottom = (tile.view_y + 1) * k_Size / scale_y_;
        const float u0 = tile.atlas_x / k_Atlas_W, u1 = (tile.atlas_x + k_Size) / k_Atlas_W;
        const float v0 = tile.atlas_y / k_Atlas_H, v1 = (tile.atlas_y + k_Size) / k_Atlas_H;
        const SDL_Color white{255, 255, 255, 255};
        out[0] = {{left, top}, white, {u0, v0}};
        out[1] = {{right, top}, white, {u1, v0}};
        out[2] = {{right, bottom}, white, {u1, v1}};
        out[3] = {{left, bottom}, white, {u0, v1}};
    }
}

void Quad_Batcher::Start_Layer_Job(int index) {
    if (!pool_) {
        // The layers are drawn while the frame's other quads are collected, on one thread beside
        // the rasteriser's: more took the rasteriser's cores from it on the battles measured.
        const int workers = std::thread::hardware_concurrency() > 1 ? 1 : 0;
        scratch_.resize(static_cast<size_t>(workers) + 1);
        pool_ = std::make_unique<Task_Pool>(workers, [this](int job, int thread) {
            const Layer_Job& layer = jobs_[static_cast<size_t>(job)];
            compositor_.Draw(&held_[static_cast<size_t>(layer.first)], layer.count, layer.additive,
                             &placed_[static_cast<size_t>(layer.first_tile)], layer.tile_count,
                             &scratch_[static_cast<size_t>(thread)]);
        });
    }
    for (Quad_Compositor::Scratch& scratch : scratch_) compositor_.Fit(&scratch);
    pool_->Submit(index);
}

void Quad_Batcher::Draw_Layers() {
    if (pool_) pool_->Wait();
}

namespace {

// SDL only multiplies the texel by the vertex colour. For colour-add quads we keep the vertex
// alpha but draw the texel unchanged, which is exact for black vertex colours (the usual case) and
// close otherwise; the game's own art does not use colour add.
uint32_t Colour_Mask(const Quad& quad) {
    return (quad.blend & BLEND_COLORADD) ? 0xFF000000u : 0xFFFFFFFFu;
}

// Inlined, so that a mask known where it is called costs nothing.
[[gnu::always_inline]] inline void Write_Corners(const Quad& quad, uint32_t colour_mask, SDL_Vertex* out) {
    const uint32_t colour_fill = ~colour_mask;
    const auto corner = [&](int i) {
        const Vertex& in = quad.v[i];
        out[i].position = {in.x, in.y};
        out[i].tex_coord = {in.u, in.v};
        // 0xAARRGGBB to SDL_Color's bytes r, g, b, a, the word 0xAABBGGRR: red and blue change
        // places, which reversing the bytes and turning them by one does in two instructions.
        const uint32_t rgba = std::rotr(__builtin_bswap32((in.col & colour_mask) | colour_fill), 8);
        std::memcpy(&out[i].color, &rgba, sizeof rgba);
    };
    // Written out: the loop's own count cost a third as much again.
    corner(0);
    corner(1);
    corner(2);
    corner(3);
}

}  // namespace

void Quad_Batcher::Add_As_Given(const Quad& quad, SDL_Texture* texture) {
    // A few comparisons, where the software path's test costs some seventy instructions: a trail
    // of a ship still off the screen costs the GPU nothing then, and SDL no copy.
    const auto beyond = [&quad](auto outside) {
        return outside(quad.v[0]) && outside(quad.v[1]) && outside(quad.v[2]) && outside(quad.v[3]);
    };
    const float width = view_units_w_, height = view_units_h_;
    if (drop_off_view_ && (beyond([](const Vertex& v) { return v.x <= 0; }) ||
                           beyond([width](const Vertex& v) { return v.x >= width; }) ||
                           beyond([](const Vertex& v) { return v.y <= 0; }) ||
                           beyond([height](const Vertex& v) { return v.y >= height; }))) {
        ++quads_dropped_;
        return;
    }
    const SDL_BlendMode blend = Blend_Mode(quad.blend);
    // Most quads join the open run: the rest is kept out of line, so that this path saves no
    // registers and makes no call.
    if (game_quads_ >= k_Max_Quads || runs_.empty() || runs_.back().texture != texture ||
        runs_.back().blend != blend) [[unlikely]]
        Start_Run(texture, blend);
    ++runs_.back().count;
    ++game_quads_;
    ++quads_drawn_;
    SDL_Vertex* out = &vertices_[static_cast<size_t>(quads_++) * 4];
    if (quad.blend & BLEND_COLORADD)
        Write_Corners(quad, 0xFF000000u, out);
    else
        Write_Corners(quad, 0xFFFFFFFFu, out);
}

void Quad_Batcher::Start_Run(SDL_Texture* texture, SDL_BlendMode blend) {
    if (game_quads_ >= k_Max_Quads) Flush();
    if (runs_.empty() || runs_.back().texture != texture || runs_.back().blend != blend)
        runs_.push_back({texture, blend, quads_, 0});
}

void Quad_Batcher::Add(const Quad& given, SDL_Texture* texture, const Alpha_Cover* cover, bool opaque) {
    if (!renderer_) return;
    // Both blend modes weigh the source by its alpha, so a quad with four clear corners changes no
    // pixel: it is neither drawn nor allowed to split the run. Faded effects keep drawing such
    // quads, some of them the size of the screen.
    if (((given.v[0].col | given.v[1].col | given.v[2].col | given.v[3].col) >> 24) == 0) return;
    if (path_ == Render_Path::Hardware)
        Add_As_Given(given, texture);
    else
        Add_For_Software(given, texture, cover, opaque);
}

void Quad_Batcher::Add_For_Software(const Quad& given, SDL_Texture* texture, const Alpha_Cover* cover,
                                    bool opaque) {
    // Most of a busy frame's particles are trails of ships still off the screen, or sparks shrunk
    // below a pixel: each would still cost the rasteriser its vertices and its set-up.
    if (dropping_ && view_set_ && Lights_No_Pixel(given)) {
        ++quads_dropped_;
        return;
    }
    float area = Area(given);
    // The fireballs, the smoke and the big sparks fill screens of clear pixels a frame. Below 16 by
    // 16 pixels a quad has too little to lose to pay for looking.
    constexpr float k_Min_Trim_Area = 256;
    Quad trimmed;
    const Quad* drawn = &given;
    if (trimming_ && cover && texture && view_set_ && area >= k_Min_Trim_Area) {
        switch (Trim(given, *cover, &trimmed)) {
            case Trimmed::Kept:
                break;
            case Trimmed::Clear:
                ++quads_trimmed_;
                ++quads_dropped_;
                pixels_trimmed_ += area;
                return;
            case Trimmed::Shrunk: {
                ++quads_trimmed_;
                const float left = Area(trimmed);
                pixels_trimmed_ += area - left;
                area = left;
                drawn = &trimmed;
                break;
            }
        }
    }
    pixels_drawn_ += area;
    const Quad& quad = *drawn;
    SDL_BlendMode blend = Blend_Mode(quad.blend);
    // Alpha blending with a source alpha of 1 everywhere (an opaque texture under opaque corners)
    // gives the source itself, alpha and all, which is what drawing with blending off gives: the
    // rasteriser then neither reads the screen nor keeps what the quad covers wholly (the level's
    // background, a fifth of a busy frame's pixels). Small quads gain nothing and stay as they were.
    if (unblending_ && opaque && texture && blend == SDL_BLENDMODE_BLEND && area >= k_Min_Trim_Area &&
        (quad.v[0].col & quad.v[1].col & quad.v[2].col & quad.v[3].col) >> 24 == 0xFF) {
        blend = SDL_BLENDMODE_NONE;
        ++quads_unblended_;
    }
    const uint32_t colour_mask = Colour_Mask(quad);
    if (game_quads_ >= k_Max_Quads) Flush();
    Quad_Compositor::Shape shape;
    if (const Cpu_Texture* pixels = Candidate(quad, texture, &shape))
        Hold_In_Layer(quad, shape, pixels, blend == SDL_BLENDMODE_ADD, colour_mask);
    else
        End_Layer();
    ++game_quads_;
    ++quads_drawn_;

    Write_Corners(quad, colour_mask, Next_Quad(texture, blend));
    held_pixels_ += area;
    if (view_set_ && held_pixels_ >= flush_views_ * view_w_ * view_h_) Flush();
}

void Quad_Batcher::Discard() {
    Draw_Layers();  // nothing may still write into the atlas
    layer_.open = false;
    Forget_Held();
}

void Quad_Batcher::Forget_Held() {
    runs_.clear();
    quads_ = game_quads_ = 0;
    held_pixels_ = 0;
    held_.clear();
    jobs_.clear();
    placed_.clear();
    compositor_.Reset();
    atlas_used_ = false;
}

void Quad_Batcher::Flush() {
    if (!renderer_) return;
    End_Layer();
    Draw_Layers();
    if (atlas_used_) {
        // The tiles go up in one piece, before any run draws from them.
        SDL_Texture* atlas = Atlas();
        const SDL_Rect rows{0, 0, Quad_Compositor::k_Atlas_Width, compositor_.Rows_Used()};
        if (atlas && rows.h > 0)
            SDL_UpdateTexture(atlas, &rows, compositor_.Atlas(), Quad_Compositor::k_Atlas_Width * 4);
        next_atlas_ = (next_atlas_ + 1) % k_Atlases;
    }
    // Mesa's software rasteriser bins a frame's triangles until it is flushed: handed on, its
    // threads draw this part while the next is set up, and the bins stay a few MB.
    const auto hand_on = [this] {
        SDL_RenderFlush(renderer_);
        if (gl_flush_) gl_flush_();
        queued_quads_ = 0;
        queued_pixels_ = 0;
        ++queue_flushes_;
    };
    for (const Run& run : runs_) {
        if (run.texture)
            SDL_SetTextureBlendMode(run.texture, run.blend);
        else
            SDL_SetRenderDrawBlendMode(renderer_, run.blend);
        SDL_RenderGeometry(renderer_, run.texture, &vertices_[static_cast<size_t>(run.first) * 4],
                           run.count * 4, indices_.data(), run.count * 6);
        if (state_log_) {
            const Draw_State state = Draw_State::Of(renderer_, run.texture, run.blend);
            if (std::find(state_log_->begin(), state_log_->end(), state) == state_log_->end())
                state_log_->push_back(state);
        }
        ++draw_calls_;
        queued_quads_ += run.count;
        if (queued_quads_ >= k_Max_Queued_Quads) hand_on();
    }
    queued_pixels_ += held_pixels_;
    if (view_set_ && queued_quads_ > 0 && queued_pixels_ >= flush_views_ * view_w_ * view_h_) {
        hand_on();
        flush_views_ *= 2;
    }
    Forget_Held();
}
