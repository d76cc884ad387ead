#pragma once
// Collects quads into runs that share a texture and a blend mode and draws each run with one
// SDL_RenderGeometry call. The arrays are sized once for the largest run, so drawing allocates
// nothing. A quad that cannot light a pixel (off the view, or too small to cover a pixel centre)
// is dropped before it costs the rasteriser anything, a big quad whose texture is clear round its
// art is shrunk to the part that can show something, and runs of small quads are drawn on the CPU
// (see Quad_Compositor) into tiles that go to the GPU at the next Flush, in their place among the
// other runs. All of that is for Mesa's software rasteriser: on the hardware path the quads go to
// the GPU as they come, in runs, and only those wholly off the view are dropped.

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine_toolkit/engine.h"
#include "platform/alpha_cover.h"
#include "platform/quad_compositor.h"
#include "platform/render_path.h"
#include "platform/shader_warmup.h"
#include "platform/task_pool.h"

class Quad_Batcher {
public:
    // The pixels of a texture for drawing it on the CPU, or null when there are none: the
    // texture's quads then all go to the GPU. They must stay valid until Forget_Texture.
    using Pixel_Source = const Cpu_Texture* (*)(void* user, SDL_Texture* texture);

    Quad_Batcher() = default;
    Quad_Batcher(const Quad_Batcher&) = delete;
    Quad_Batcher& operator=(const Quad_Batcher&) = delete;
    ~Quad_Batcher();

    // gl_flush, when given, is the GL renderer's glFlush.
    // Textures the batcher made on the old renderer are freed, so call it while that one lives.
    void Set_Renderer(SDL_Renderer* renderer, void (*gl_flush)() = nullptr);
    void Set_Pixel_Source(Pixel_Source source, void* user) {
        pixel_source_ = source;
        pixel_user_ = user;
    }
    // The drawing's scale to output pixels and the size of the view in drawing units, as the
    // renderer has them for the current target, and whether that is the window. Until set, no
    // quad is dropped for its place.
    void Set_View(float scale_x, float scale_y, float width, float height, bool window = true);
    // The software path, the default, does the CPU's share described above; the hardware path
    // sends the quads as they are.
    void Set_Path(Render_Path path);
    Render_Path Path() const { return path_; }
    // Off, every quad with a visible corner is drawn: for comparing with what the dropping saves.
    void Set_Dropping(bool on) {
        dropping_ = on;
        drop_off_view_ = dropping_ && view_set_;
    }
    // Off, every quad goes to the GPU: for comparing with what the CPU drawing gives and saves.
    void Set_Compositing(bool on);
    // Off, no quad is shrunk to the part of its texture that is not clear: for comparing.
    void Set_Trimming(bool on) { trimming_ = on; }
    // Off, an opaque quad is blended like any other: for comparing.
    void Set_Opaque_Unblended(bool on) { unblending_ = on; }
    // The state of every run drawn from now on is added to `states` once, for comparing with the
    // states warmed up (see Shader_Warmup); null stops it.
    void Log_States(std::vector<Draw_State>* states) { state_log_ = states; }
    // A texture whose pixels are going away; call Flush first.
    void Forget_Texture(SDL_Texture* texture);
    // texture may be null for an untextured quad. A quad whose four corners are clear is dropped.
    // `cover`, when known, tells where the texture is not wholly clear (see Trim); `opaque`, that
    // every texel has an alpha of 255 (see Add).
    void Add(const Quad& quad, SDL_Texture* texture, const Alpha_Cover* cover = nullptr, bool opaque = false);
    // Draws what is pending. Call before anything that changes render state or reads pixels.
    void Flush();
    // Drops what is pending without drawing (the renderer is going away).
    void Discard();

    // SDL_RenderGeometry calls made so far.
    uint64_t Draw_Calls() const { return draw_calls_; }
    // Times so far the quads handed to SDL were sent on to the rasteriser before the frame's end.
    uint64_t Queue_Flushes() const { return queue_flushes_; }
    // Quads drawn so far, by the GPU or on the CPU.
    uint64_t Quads_Drawn() const { return quads_drawn_; }
    // Those of them drawn on the CPU.
    uint64_t Quads_Composited() const { return quads_composited_; }
    // Quads dropped so far because they could light no pixel of the view, or change none.
    uint64_t Quads_Dropped() const { return quads_dropped_; }
    // Quads shrunk, or dropped, because part or all of what they sample is clear.
    uint64_t Quads_Trimmed() const { return quads_trimmed_; }
    // Quads drawn with blending off, as opaque over all they cover.
    uint64_t Quads_Unblended() const { return quads_unblended_; }
    // The area of the quads drawn so far on the software path, in output pixels (off the view
    // too), and that of what trimming left out of them.
    double Pixels_Drawn() const { return pixels_drawn_; }
    double Pixels_Trimmed() const { return pixels_trimmed_; }

    static SDL_BlendMode Blend_Mode(int blend);

private:
    // What is drawn in turn at the next Flush: quads [first, first + count) of vertices_ in one call.
    struct Run {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        int first, count;
    };

    // The hardware path's Add: the quad as it is, unless its bounding box lies wholly off the view.
    [[gnu::always_inline]] inline void Add_As_Given(const Quad& quad, SDL_Texture* texture);
    // Flushes when the arrays are full, then opens a run of this texture and blend mode unless
    // the last one is of them: the hardware path's Add when its quad does not join the open run.
    [[gnu::noinline]] void Start_Run(SDL_Texture* texture, SDL_BlendMode blend);
    // The software path's Add, kept out of line so that the hardware path's stays short.
    [[gnu::noinline]] void Add_For_Software(const Quad& quad, SDL_Texture* texture, const Alpha_Cover* cover,
                                            bool opaque);
    // True when no pixel centre of the view lies in the quad's bounding box.
    bool Lights_No_Pixel(const Quad& quad) const;
    enum class Trimmed { Kept, Shrunk, Clear };
    // Shrinks a quad to the blocks of its texture that hold anything, into `out`; Clear when the
    // quad samples nothing but clear texels.
    Trimmed Trim(const Quad& quad, const Alpha_Cover& cover, Quad* out) const;
    // The quad's area in output pixels.
    float Area(const Quad& quad) const;
    // The pixels to draw the quad with on the CPU (an empty texture for an untextured quad), with
    // its shape, or null when it goes to the GPU.
    const Cpu_Texture* Candidate(const Quad& quad, SDL_Texture* texture, Quad_Compositor::Shape* shape);
    const Cpu_Texture* Pixels_Of(SDL_Texture* texture);
    // A quad that may be drawn on the CPU is held like any other, and counted in the open layer.
    void Hold_In_Layer(const Quad& quad, const Quad_Compositor::Shape& shape, const Cpu_Texture* pixels,
                       bool additive, uint32_t colour_mask);
    void Open_Layer(bool additive);
    // Ends the open layer: its quads are replaced by tiles, drawn on the CPU at the flush, when
    // they crowd together, and are left as they are otherwise.
    void End_Layer();
    // Hands a layer to the threads that draw them into their tiles.
    void Start_Layer_Job(int index);
    // Returns once every layer handed out is drawn.
    void Draw_Layers();
    // Empties the runs, the held quads and the atlas, once drawn or dropped.
    void Forget_Held();
    SDL_Texture* Atlas();
    // The next quad's four vertices, in a run of this texture and blend mode.
    // Inlined: it is most of the hardware path's work on a quad.
    [[gnu::always_inline]] SDL_Vertex* Next_Quad(SDL_Texture* texture, SDL_BlendMode blend) {
        if (runs_.empty() || runs_.back().texture != texture || runs_.back().blend != blend)
            runs_.push_back({texture, blend, quads_, 0});
        ++runs_.back().count;
        return &vertices_[static_cast<size_t>(quads_++) * 4];
    }
    void Free_Atlases();

    // At most this many quads of the game are held before they are drawn, which bounds the arrays;
    // the atlas's tiles come on top.
    static constexpr int k_Max_Quads = 8192;
    static constexpr int k_Max_Held = k_Max_Quads + Quad_Compositor::k_Atlas_Tiles;
    // Quads kept for drawing on the CPU at the flush, which comes sooner when they reach this.
    static constexpr size_t k_Max_Held_Quads = 8192;
    // Atlases in turn, so that an atlas is written again only well after the rasteriser read it.
    static constexpr int k_Atlases = 2;
    // A layer is drawn on the CPU when it holds at least this many quads for each tile, and this
    // many in all: its tiles split the runs around it, and a draw call and a change of texture cost
    // the rasteriser what some fifty small quads do.
    static constexpr int k_Min_Quads_Per_Tile = 8;
    static constexpr int k_Min_Layer_Quads = 64;

    // The quads held since the open layer began, all of them small enough for the CPU.
    struct Layer {
        bool open = false;
        bool additive = false;
        int first_quad = 0;      // in vertices_
        int first_held = 0;      // in held_
        size_t runs = 0;         // runs_ before it began
        int last_run_count = 0;  // the count of the run then last, which the layer may have extended
        int quads = 0;
        int tiles = 0;  // at most, as counted
    };
    // SDL keeps every vertex of a frame until it is flushed, in a buffer that never shrinks, and the
    // GL rasteriser its binned triangles: a frame of 75,000 sparks held 9 MB of the one and 20 MB of
    // the other. Both are flushed once this many quads were handed to SDL.
    static constexpr int k_Max_Queued_Quads = 4096;
    // The rasteriser's threads start on what they are handed only at a flush. A busy frame whose
    // small quads are drawn on the CPU leaves the GPU a few thousand quads, well under the count
    // above, but millions of pixels (the background, the smoke, the explosions): those are handed
    // on, and the GL queue flushed, once the quads held cover the view, so that the rasteriser
    // draws them while the rest of the frame is collected. Each flush has the rasteriser load and
    // store every tile drawn again, so the next one waits for twice as many pixels: a frame of
    // twenty views' worth is flushed four times for them, not twenty.
    static constexpr float k_First_Flush_Views = 1.0f;

    SDL_Renderer* renderer_ = nullptr;
    void (*gl_flush_)() = nullptr;
    std::vector<Draw_State>* state_log_ = nullptr;
    std::vector<Run> runs_;
    int quads_ = 0;         // held in vertices_
    int game_quads_ = 0;    // of those, the game's own (not the atlas's tiles)
    int queued_quads_ = 0;  // handed to SDL since its queue last ran
    // The area of the quads held, and of those handed to SDL since its queue last ran, in output
    // pixels.
    double held_pixels_ = 0, queued_pixels_ = 0;
    float flush_views_ = k_First_Flush_Views;  // the views' worth of pixels the next flush waits for
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;  // two triangles per quad, filled once for the largest run
    uint64_t draw_calls_ = 0;
    uint64_t queue_flushes_ = 0;
    uint64_t quads_drawn_ = 0;
    uint64_t quads_dropped_ = 0;
    uint64_t quads_composited_ = 0;
    uint64_t quads_trimmed_ = 0;
    uint64_t quads_unblended_ = 0;
    double pixels_drawn_ = 0, pixels_trimmed_ = 0;
    bool dropping_ = true;
    bool drop_off_view_ = false;  // dropping_ and view_set_, read once a quad on the hardware path
    bool trimming_ = true;
    bool unblending_ = true;
    bool compositing_ = true;
    Render_Path path_ = Render_Path::Software;
    Quad_Compositor compositor_;
    Layer layer_;
    // A layer to draw into its tiles at the flush: held_[first, first + count) and
    // placed_[first_tile, first_tile + tile_count).
    struct Layer_Job {
        int first, count;
        bool additive;
        int first_tile, tile_count;
    };
    std::vector<Quad_Compositor::Held> held_;  // the quads of the open layer and of those to draw
    std::vector<Layer_Job> jobs_;
    std::vector<Quad_Compositor::Placed_Tile> placed_;
    std::unique_ptr<Task_Pool> pool_;                // made when first needed
    std::vector<Quad_Compositor::Scratch> scratch_;  // one for each of its threads
    std::vector<Quad_Compositor::Tile> tiles_;
    SDL_Texture* atlases_[k_Atlases] = {};
    int next_atlas_ = 0;
    bool atlas_used_ = false;          // the current atlas holds tiles not yet sent
    bool compositing_failed_ = false;  // no atlas could be made
    Pixel_Source pixel_source_ = nullptr;
    void* pixel_user_ = nullptr;
    SDL_Texture* pixels_texture_ = nullptr;  // the last texture asked for, and its pixels
    const Cpu_Texture* pixels_ = nullptr;
    bool view_set_ = false;
    float scale_x_ = 1, scale_y_ = 1;
    float view_w_ = 0, view_h_ = 0;              // in output pixels
    float view_units_w_ = 0, view_units_h_ = 0;  // in drawing units
};
