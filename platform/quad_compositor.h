#pragma once
// Draws small quads on the CPU. The software GL rasteriser spends half a microsecond or more on a
// quad whatever its size, and most of a busy frame's quads are sparks and trail particles a few
// pixels across. A run of such quads in one blend mode is drawn here into a layer, in the order
// given, and the layer goes to the screen as a few 16-pixel tiles packed into one atlas texture:
// alpha blending over a clear layer and adding into a black one both give, drawn once in the same
// blend mode, what the quads would have given one by one. A blended layer is kept with its colour
// premultiplied by its alpha while it is drawn, and divided by it at the end, as the blend mode
// multiplies it again; an added layer's alpha is made opaque at the end.
//
// The pixels lit and the values sampled follow the rasteriser's rules: a pixel is drawn when its
// centre lies in the quad (on an edge: the left edges, and the top or bottom ones, see Set_View), texture
// coordinates and colours are interpolated over each of the quad's two triangles, the texture is sampled
// bilinearly with its edges clamped and modulated by the colour. Results differ from the GPU's by rounding
// alone.

#include <cstdint>
#include <vector>

// A texture's pixels for sampling: 8-bit RGBA rows, alpha not premultiplied.
struct Cpu_Texture {
    int width = 0, height = 0;
    const uint8_t* rgba = nullptr;
};

class Quad_Compositor {
public:
    static constexpr int k_Tile = 16;
    // Quads whose pixel centres span more than this many pixels either way are left to the GPU:
    // beyond it a quad costs the CPU more than it costs the rasteriser.
    static constexpr int k_Max_Span = 6;
    static constexpr int k_Atlas_Width = 512;
    static constexpr int k_Atlas_Height = 512;
    static constexpr int k_Atlas_Tiles = (k_Atlas_Width / k_Tile) * (k_Atlas_Height / k_Tile);

    // A tile of a finished layer: its place on the view, in tiles, and in the atlas.
    struct Tile {
        int view_x, view_y;
        int atlas_x, atlas_y;  // in pixels
    };

    Quad_Compositor();

    // The view's size in output pixels; tiles are laid on it from its top-left corner. A pixel
    // centre on a horizontal edge is inside when the quad lies below that edge, or, with
    // bottom_edges, above it: Mesa's rasteriser takes bottom edges on a window and top edges on a
    // render target, whose rows it keeps the other way up.
    void Set_View(int width, int height, bool bottom_edges);

    // A quad's corners made ready for drawing: snapped to 256ths of a pixel, measured against
    // the view. Prepare works it out once for Count and Draw.
    struct Shape {
        int32_t sx[4], sy[4];                  // the snapped corners from the origin, in 256ths of a pixel
        int origin_x, origin_y;                // the pixel whose centre is the box's first
        int first_x, first_y, last_x, last_y;  // the centres to look at, cut to the view
        int turn;                              // which way the corners turn: 1, -1, or 0 for no area
    };

    // Whether Draw takes the quad, whose corners are in output pixels: small, convex and with
    // finite corners. Fills `shape` when it does.
    bool Prepare(const float x[4], const float y[4], Shape* shape) const;

    // A quad held for drawing: its shape, texture coordinates and colours (0xAARRGGBB) of its
    // corners in the quad's order (two triangles 0-1-2 and 0-2-3), and its texture (null:
    // untextured).
    struct Held {
        Shape shape;
        float u[4], v[4];
        uint32_t colour[4];
        const Cpu_Texture* texture;
    };
    // Where a layer's tile lies: its place on the view (an index into the view's tiles) and the
    // offset of its first byte in the atlas.
    struct Placed_Tile {
        int slot, offset;
    };

    // Counts the tiles a layer of quads takes: Begin_Count, then Count for each quad gives how
    // many tiles it adds to those counted already (at most four): the tiles its pixel centres'
    // box touches on the view.
    void Begin_Count();
    int Count(const Shape& shape);
    int Tiles_Free() const { return k_Atlas_Tiles - tiles_used_; }
    // Gives the tiles counted since Begin_Count their places in the atlas, appended to `tiles`
    // (for drawing them) and `placed` (for Draw); false, and nothing placed, without the room.
    bool Place_Counted(std::vector<Tile>* tiles, std::vector<Placed_Tile>* placed);

    // Each thread drawing layers at once has its own.
    struct alignas(64) Scratch {  // a cache line of its own, as each thread writes its own
        std::vector<int> offset;
        std::vector<uint32_t> mark;
        uint32_t layer = 0;
    };
    // Sizes a scratch for the view; Draw does it too, but a thread that allocates for the first
    // time gets a heap of its own, so the thread handing out the layers does it beforehand.
    void Fit(Scratch* scratch) const;
    // Draws a layer of held quads, in order, into its placed tiles, cleared first. Layers whose
    // tiles differ may be drawn at the same time from different threads, each with its scratch.
    void Draw(const Held* quads, int count, bool additive, const Placed_Tile* tiles, int tile_count,
              Scratch* scratch);

    // The atlas as drawn so far: rows 0 to Rows_Used() - 1 of k_Atlas_Width RGBA pixels, for
    // drawing in the layer's blend mode.
    const uint8_t* Atlas() const { return atlas_; }
    int Rows_Used() const;
    // Empties the atlas once it was sent.
    void Reset() { tiles_used_ = 0; }

private:
    // What drawing reads of the compositor, copied for each layer: the thread collecting quads
    // writes beside these fields all the time.
    struct Target {
        uint8_t* atlas;
        int tiles_wide;
        bool bottom_edges;
    };
    static void Draw_Quad(const Held& quad, bool additive, const Target& target, const Scratch& scratch);

    std::vector<uint8_t> atlas_storage_;
    uint8_t* atlas_ = nullptr;  // in atlas_storage_, on a cache line's start like every tile row
    int tiles_used_ = 0;
    std::vector<uint32_t> slot_count_;  // the count that last took the tile
    std::vector<int> counted_;          // the tiles the current count took
    uint32_t count_ = 1;
    int tiles_wide_ = 0;
    int view_w_ = 0, view_h_ = 0;
    bool bottom_edges_ = false;
};
