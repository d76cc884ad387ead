#pragma once
// Collects quads into runs that share a texture and a blend mode and draws each run with one
// SDL_RenderGeometry call. The arrays are sized once for the largest run, so drawing allocates
// nothing. A quad that cannot light a pixel (off the view, or too small to cover a pixel centre)
// is dropped before it costs the rasteriser anything.

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "engine_toolkit/engine.h"

class Quad_Batcher {
public:
    // gl_flush, when given, is the GL renderer's glFlush.
    void Set_Renderer(SDL_Renderer* renderer, void (*gl_flush)() = nullptr);
    // The drawing's scale to output pixels and the size of the view in drawing units, as the
    // renderer has them for the current target. Until set, no quad is dropped for its place.
    void Set_View(float scale_x, float scale_y, float width, float height);
    // Off, every quad with a visible corner is drawn: for comparing with what the dropping saves.
    void Set_Dropping(bool on) { dropping_ = on; }
    // texture may be null for an untextured quad. A quad whose four corners are clear is dropped.
    void Add(const Quad& quad, SDL_Texture* texture);
    // Draws the pending run. Call before anything that changes render state or reads pixels.
    void Flush();
    // Drops the pending run without drawing (the renderer is going away).
    void Discard() { quads_ = 0; }

    // SDL_RenderGeometry calls made so far.
    uint64_t Draw_Calls() const { return draw_calls_; }
    // Quads handed to those calls so far.
    uint64_t Quads_Drawn() const { return quads_drawn_; }
    // Quads dropped so far because they could light no pixel of the view.
    uint64_t Quads_Dropped() const { return quads_dropped_; }

    static SDL_BlendMode Blend_Mode(int blend);

private:
    // True when no pixel centre of the view lies in the quad's bounding box.
    bool Lights_No_Pixel(const Quad& quad) const;

    // A run is flushed when it reaches this size, which bounds the arrays.
    static constexpr int k_Max_Quads = 8192;
    // SDL keeps every vertex of a frame until it is flushed, in a buffer that never shrinks, and the
    // GL rasteriser its binned triangles: a frame of 75,000 sparks held 9 MB of the one and 20 MB of
    // the other. Both are flushed once this many quads were handed to SDL.
    static constexpr int k_Max_Queued_Quads = 4096;

    SDL_Renderer* renderer_ = nullptr;
    void (*gl_flush_)() = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    int quads_ = 0;
    int queued_quads_ = 0;  // handed to SDL since its queue last ran
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;  // two triangles per quad, filled once for the largest run
    uint64_t draw_calls_ = 0;
    uint64_t quads_drawn_ = 0;
    uint64_t quads_dropped_ = 0;
    bool dropping_ = true;
    bool view_set_ = false;
    float scale_x_ = 1, scale_y_ = 1;
    float view_w_ = 0, view_h_ = 0;  // in output pixels
};
