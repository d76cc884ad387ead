#pragma once
// Has Mesa's software rasteriser build, ahead of play, the shaders the engine's drawing needs.
// llvmpipe compiles a shader with LLVM the first time a draw comes with a new combination of
// state, on the thread that draws: 30 to 200 ms in one frame when its shader cache is cold (a
// first run). Measured on Mesa 22, what makes a new one is the target's format (the window's back
// buffer or a target texture), the blend mode, whether the quad is textured, and for a texture its
// filter and whether its width and its height are powers of two. The clip rectangle, the colours
// and the texture's format among those the engine makes (RGBA32 pictures and atlas, ARGB8888
// targets) make none.
//
// Each Step draws one sub-pixel triangle per state, as long as its budget lasts, so that a cold
// cache costs the first frames (the logo) a state each and a warm one costs a frame or two.

#include <SDL2/SDL.h>

#include <vector>

// The state of one draw, as far as it picks a shader.
struct Draw_State {
    Uint32 target_format = 0;   // SDL_PIXELFORMAT_UNKNOWN: the window
    Uint32 texture_format = 0;  // SDL_PIXELFORMAT_UNKNOWN: untextured
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    bool pot_width = false, pot_height = false;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;

    bool operator==(const Draw_State&) const = default;
    // The state of drawing `texture` (may be null) with `blend` to the renderer's current target.
    static Draw_State Of(SDL_Renderer* renderer, SDL_Texture* texture, SDL_BlendMode blend);
};

class Shader_Warmup {
public:
    Shader_Warmup() = default;
    Shader_Warmup(const Shader_Warmup&) = delete;
    Shader_Warmup& operator=(const Shader_Warmup&) = delete;
    ~Shader_Warmup() { Set_Renderer(nullptr); }

    // The states the engine's quads can be drawn with on a target of that format: untextured in
    // the batcher's two blend modes, and RGBA32 textures with linear filtering in those and with
    // blending off, for each way of being a power of two or not.
    static std::vector<Draw_State> States_For(Uint32 target_format);

    // Frees what was made on the old renderer (call while it lives) and queues the window's states.
    void Set_Renderer(SDL_Renderer* renderer);
    // Queues the states of drawing into ARGB8888 targets, once: only a game that makes one needs them.
    void Want_Targets();
    // Draws queued states until `budget_seconds` have passed, at least one, while the window is
    // the target (between scenes; otherwise it waits). It leaves the target, the clip rectangle and
    // the draw blend mode as it found them, and no pixel of the window changed.
    void Step(double budget_seconds);
    bool Done() const { return next_ == queue_.size(); }
    // The states drawn so far.
    const std::vector<Draw_State>& Warmed() const { return warmed_; }

private:
    // A texture of the state's kind, made when first needed; null for an untextured state.
    SDL_Texture* Texture_For(const Draw_State& state);
    SDL_Texture* Canvas();
    void Draw(const Draw_State& state);
    void Free_Made();

    SDL_Renderer* renderer_ = nullptr;
    std::vector<Draw_State> queue_;
    size_t next_ = 0;
    bool targets_wanted_ = false;
    std::vector<Draw_State> warmed_;
    SDL_Texture* textures_[4] = {};  // by pot_width + 2 * pot_height
    SDL_Texture* canvas_ = nullptr;  // a small target to draw the targets' states into
};
