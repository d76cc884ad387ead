/*
 * Spreads shader building over many frames by drawing tiny triangles, one for each combination of
 * draw state. Set_Renderer fills a queue from States_For and Want_Targets may append to it. Step
 * works through it from next_, handing each state to Draw, which borrows small textures made on
 * demand and frees none of them. Those belong to the renderer they were made on, so they must go
 * before it does.
 */
#include "platform/shader_warmup.h"

#include <algorithm>

namespace {

// 8 & 7 is 0, so 8 passes; 6 & 5 is 4, so 6 does not. Zero needs the first test, as its bits would
// pass the second.
bool Power_Of_Two(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Sides of the textures drawn: a power of two and one that is not.
constexpr int k_Pot_Side = 2, k_Npot_Side = 3;

// A triangle this small in output pixels, at the view's corner, covers no pixel centre: it changes
// no pixel, whatever the blend, yet the rasteriser builds the shader for it all the same.
constexpr float k_Triangle_Pixels = 0.25f;

}  // namespace

Draw_State Draw_State::Of(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend) {
    Draw_State state;
    state.blend = blend;
    // With no target bound, target_format keeps its 0, which stands for the window.
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer))
        SDL_QueryTexture(target, &state.target_format, nullptr, nullptr, nullptr);
    if (texture) {
        int width = 0, height = 0;
        SDL_QueryTexture(texture, &state.texture_format, nullptr, &width, &height);
        SDL_GetTextureScaleMode(texture, &state.scale);
        state.pot_width = Power_Of_Two(width);
        state.pot_height = Power_Of_Two(height);
    }
    return state;
}

std::vector<Draw_State> Shader_Warmup::States_For(Uint32 target_format) {
    std::vector<Draw_State> states;
    for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD})
        states.push_back({target_format, SDL_PIXELFORMAT_UNKNOWN, SDL_ScaleModeLinear, false, false, blend});
    // Bit 0 of pot is the width and bit 1 the height, so 0 to 3 covers the four shapes; with the
    // two untextured states this gives 2 + 3 * 4 = 14.
    for (const SDL_BlendMode blend : {SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_NONE})
        for (int pot = 0; pot < 4; ++pot)
            states.push_back({target_format, SDL_PIXELFORMAT_RGBA32, SDL_ScaleModeLinear, (pot & 1) != 0,
                              (pot & 2) != 0, blend});
    return states;
}

void Shader_Warmup::Set_Renderer(SDL_Renderer* renderer) {
    // Must come before renderer_ changes: Free_Made destroys textures only while the old renderer
    // is still set.
    Free_Made();
    renderer_ = renderer;
    queue_.clear();
    next_ = 0;
    targets_wanted_ = false;
    warmed_.clear();
    if (renderer_) queue_ = States_For(SDL_PIXELFORMAT_UNKNOWN);
}

void Shader_Warmup::Want_Targets() {
    if (!renderer_ || targets_wanted_) return;
    targets_wanted_ = true;
    const std::vector<Draw_State> states = States_For(SDL_PIXELFORMAT_ARGB8888);
    // Appending after the queue has run out makes Done() false again, so Step resumes and the
    // freed textures are made anew.
    queue_.insert(queue_.end(), states.begin(), states.end());
}

void Shader_Warmup::Free_Made() {
    if (renderer_) {
        for (SDL_Texture* texture : textures_)
            if (texture) SDL_DestroyTexture(texture);
        if (canvas_) SDL_DestroyTexture(canvas_);
    }
    std::fill(std::begin(textures_), std::end(textures_), nullptr);
    canvas_ = nullptr;
}

SDL_Texture* Shader_Warmup::Texture_For(const Draw_State& state) {
    if (state.texture_format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
    // A reference to the slot, so a new texture is kept for later states: width only gives slot 1,
    // a 2 by 3 texture. Format and filter are not in the index, which holds because States_For
    // gives every textured state the same ones.
    SDL_Texture*& texture = textures_[(state.pot_width ? 1 : 0) + (state.pot_height ? 2 : 0)];
    if (!texture) {
        texture = SDL_CreateTexture(renderer_, state.texture_format, SDL_TEXTUREACCESS_STATIC,
                                    state.pot_width ? k_Pot_Side : k_Npot_Side,
                                    state.pot_height ? k_Pot_Side : k_Npot_Side);
        if (texture) SDL_SetTextureScaleMode(texture, state.scale);
    }
    return texture;
}

SDL_Texture* Shader_Warmup::Canvas() {
    if (!canvas_)
        canvas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, k_Pot_Side,
                                    k_Pot_Side);
    return canvas_;
}

void Shader_Warmup::Draw(const Draw_State& state) {
    SDL_Texture* texture = Texture_For(state);
    SDL_Texture* target = state.target_format == SDL_PIXELFORMAT_UNKNOWN ? nullptr : Canvas();
    // A texture or target that could not be made is passed over: the draw would build nothing.
    if ((state.texture_format != SDL_PIXELFORMAT_UNKNOWN && !texture) ||
        (state.target_format != SDL_PIXELFORMAT_UNKNOWN && !target))
        return;
    if (target && SDL_SetRenderTarget(renderer_, target) != 0) return;
    float scale_x = 1, scale_y = 1;
    SDL_RenderGetScale(renderer_, &scale_x, &scale_y);
    // Vertices are scaled by the renderer, so the size is divided first: at scale 2, 0.125 units
    // make 0.25 pixels. The floor avoids dividing by zero.
    const float w = k_Triangle_Pixels / std::max(scale_x, 1e-3f),
                h = k_Triangle_Pixels / std::max(scale_y, 1e-3f);
    const SDL_Color clear{0, 0, 0, 0};
    const SDL_Vertex corners[3] = {{{0, 0}, clear, {0, 0}}, {{w, 0}, clear, {1, 0}}, {{0, h}, clear, {0, 1}}};
    if (texture)
        SDL_SetTextureBlendMode(texture, state.blend);
    else
        SDL_SetRenderDrawBlendMode(renderer_, state.blend);
    SDL_RenderGeometry(renderer_, texture, corners, 3, nullptr, 0);
    SDL_RenderFlush(renderer_);  // the shader is built here, inside the step's time
    if (target) SDL_SetRenderTarget(renderer_, nullptr);
    // Reached only after the draw, so a state passed over above is missing from Warmed().
    warmed_.push_back(state);
}

void Shader_Warmup::Step(double budget_seconds) {
    // A target's own view (its clip) would not survive a change of target.
    if (!renderer_ || Done() || SDL_GetRenderTarget(renderer_)) return;
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_BlendMode draw_blend = SDL_BLENDMODE_NONE;
    SDL_GetRenderDrawBlendMode(renderer_, &draw_blend);
    // A clip rectangle away from the corner would cut the triangle off before it is rasterised.
    SDL_RenderSetClipRect(renderer_, nullptr);

    const Uint64 start = SDL_GetPerformanceCounter();
    const auto budget =
        static_cast<Uint64>(budget_seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    do {
        // next_ moves on before the draw, so a state that fails is not tried again. Time is
        // checked only between draws, so one slow shader can overrun the budget.
        Draw(queue_[next_++]);
    } while (!Done() && SDL_GetPerformanceCounter() - start < budget);

    SDL_SetRenderDrawBlendMode(renderer_, draw_blend);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    if (Done()) Free_Made();  // a few texels, but nothing draws with them again
}
