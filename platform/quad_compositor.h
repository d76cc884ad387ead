#pragma once
// Draws small quads on the CPU. The software GL rasteriser spends half a microsecond or more on a
// quad whatever its size, and most of a busy frame's quads are sparks and trail particles a few
// pixels across. A run of such quads in one blend mode is drawn here into a layer, in the order
// given, and the layer goes to the screen as a few 16-pixel tiles packed into one atlas texture:
// alpha blending over a clear layer and adding into a black one both give, drawn once with the
// matching blend, what the quads would have given one by one.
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
    static constexpr int k_Atlas_Width = 1024;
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
    // the view. Prepare works it out once for Count and Add.
    struct Shape {
        int32_t sx[4], sy[4];                  // the snapped corners from the origin, in 256ths of a pixel
        float x[4], y[4];                      // the same, in pixels
        int origin_x, origin_y;                // the pixel whose centre is the box's first
        int first_x, first_y, last_x, last_y;  // the centres to look at, cut to the view
        int turn;                              // which way the corners turn: 1, -1, or 0 for no area
    };

    // Whether Add takes the quad, whose corners are in output pixels: small, convex and with
    // finite corners. Fills `shape` when it does.
    bool Prepare(const float x[4], const float y[4], Shape* shape) const;

    // Counts the tiles a layer of quads would take, before drawing it: Begin_Count, then Count for
    // each quad gives how many tiles it adds to those counted already (at most four). A layer drawn
    // of the same quads takes no more than their sum.
    void Begin_Count();
    int Count(const Shape& shape);
    int Tiles_Free() const { return k_Atlas_Tiles - tiles_used_; }

    // Draws a prepared quad into the open layer, or opens one: texture coordinates and colours
    // (0xAARRGGBB) of its corners in the quad's order (two triangles 0-1-2 and 0-2-3), and the
    // texture (null: untextured). An open layer must be of the quad's blend mode: the caller ends
    // it first otherwise (see End_Layer). Full when the atlas has no room for the quad's tiles.
    enum class Result { Drawn, Full };
    Result Add(const Shape& shape, const float u[4], const float v[4], const uint32_t colour[4],
               const Cpu_Texture* texture, bool additive);

    bool Layer_Open() const { return layer_open_; }
    bool Layer_Additive() const { return layer_additive_; }
    // Ends the open layer and appends its tiles to `tiles`; the next quad starts a new one.
    void End_Layer(std::vector<Tile>* tiles);
    // Ends the open layer and gives up its tiles' content.
    void Abandon_Layer();

    // The atlas as drawn so far: rows 0 to Rows_Used() - 1 of k_Atlas_Width RGBA pixels, colour
    // premultiplied by alpha.
    const uint8_t* Atlas() const { return atlas_.data(); }
    int Rows_Used() const;
    // Empties the atlas once it was sent. An open layer is ended and its tiles lost.
    void Reset();

private:
    bool Take_Tile(int slot, int tile_x, int tile_y);

    std::vector<uint8_t> atlas_;
    int tiles_used_ = 0;
    // For each tile of the view, the layer that last took it and where that layer's tile lies.
    std::vector<uint32_t> slot_layer_;
    std::vector<uint32_t> slot_count_;  // the count that last took the tile
    uint32_t count_ = 1;
    std::vector<int> slot_tile_;
    int tiles_wide_ = 0, tiles_high_ = 0;
    int view_w_ = 0, view_h_ = 0;
    bool bottom_edges_ = false;
    uint32_t layer_ = 1;
    bool layer_open_ = false;
    bool layer_additive_ = false;
    std::vector<Tile> layer_tiles_;
};
