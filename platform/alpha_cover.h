#pragma once
// Which blocks of a texture hold any texel that is not fully clear, one bit a block, recorded while
// the picture is decoded. The fireball, smoke and spark sheets are mostly clear round their art,
// and a big quad drawn from them costs the rasteriser every one of those pixels: the batcher
// shrinks such a quad to the blocks that can show something (see Quad_Batcher).

#include <cstdint>
#include <vector>

class Alpha_Cover {
public:
    // A box of texels, [x0, x1) by [y0, y1).
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Empty() const { return x0 >= x1 || y0 >= y1; }
    };

    Alpha_Cover() = default;
    // For a texture of that size, all clear until rows are added; blocks of a texel for textures of
    // up to 512 a side, of two up to 2048, and of at most 16 texels beyond.
    Alpha_Cover(int width, int height);

    // Marks the blocks that rows [y, y + count) of 8-bit RGBA pixels hold something in.
    void Add_Rows(int y, int count, const uint8_t* rgba, int pitch);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Known() const { return width_ > 0; }
    int Block() const { return 1 << shift_; }

    // Whether some block is clear throughout; a texture with none has nothing to lose.
    bool Any_Clear() const;

    // The smallest box of whole blocks that holds every texel of `area` with an alpha above 0,
    // cut to `area`; empty when all of it is clear. `area` must lie inside the texture.
    Box Covered(Box area) const;

private:
    int width_ = 0, height_ = 0;
    int shift_ = 0;  // a block is 1 << shift_ texels a side
    int blocks_x_ = 0, blocks_y_ = 0;
    int words_ = 0;  // a row of blocks, in 64-bit words
    std::vector<uint64_t> bits_;
};
