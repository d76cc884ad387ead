/*
 * Keeps one bit for each square block of a texture and answers which part of an area can show
 * something. Add_Rows only ever sets bits, so rows may come in several calls and in any order, but
 * Covered and Any_Clear tell the truth only once all rows are in. A block counts as filled from a
 * single texel, so a box may come out too large, never too small.
 */
#include "platform/alpha_cover.h"

#include <algorithm>
#include <bit>

namespace {

// Single texels for sheets of small sprites, whose clear margins are a texel or two; blocks of two
// for the big sheets (whose frames lie on even texels), of more only beyond 2048, so that no
// record passes 128 KB.
constexpr int k_Max_Shift = 4;
constexpr int k_Fine_Side = 512;
constexpr int k_Blocks_A_Side = 1024;

// Bits [low, high] of a 64-bit word, 0 <= low <= high <= 63.
uint64_t Bits_Between(int low, int high) {
    // Shifting a 64-bit word by 64 is undefined, hence the separate case for 63. Bits 2 to 4: 31
    // without its low 3 gives 28, binary 11100.
    const uint64_t up_to_high = high == 63 ? ~uint64_t{0} : (uint64_t{1} << (high + 1)) - 1;
    return up_to_high & ~((uint64_t{1} << low) - 1);
}

}  // namespace

Alpha_Cover::Alpha_Cover(int width, int height) {
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    // A side of 3000 starts at blocks of 2, which makes 1500, over the limit, so it goes to blocks
    // of 4 and 750.
    const int side = std::max(width, height);
    if (side > k_Fine_Side) shift_ = 1;
    while (shift_ < k_Max_Shift && (side >> shift_) > k_Blocks_A_Side) ++shift_;
    // Rounded up, so a part block at the edge gets its bit: 513 texels in blocks of 2 make 257
    // blocks, in 5 words.
    blocks_x_ = (width + Block() - 1) >> shift_;
    blocks_y_ = (height + Block() - 1) >> shift_;
    words_ = (blocks_x_ + 63) / 64;
    bits_.assign(static_cast<size_t>(words_) * static_cast<size_t>(blocks_y_), 0);
}

void Alpha_Cover::Add_Rows(int y, int count, const uint8_t* rgba, int pitch) {
    if (!Known() || y < 0 || count <= 0 || y + count > height_) return;
    for (int row = 0; row < count; ++row) {
        const uint8_t* alpha = rgba + static_cast<size_t>(row) * static_cast<size_t>(pitch) + 3;
        uint64_t* words = &bits_[static_cast<size_t>((y + row) >> shift_) * static_cast<size_t>(words_)];
        for (int x = 0; x < width_; ++x)
            if (alpha[static_cast<size_t>(x) * 4] != 0) {
                const int bx = x >> shift_;
                words[bx >> 6] |= uint64_t{1} << (bx & 63);
                // With blocks of 2, a hit at x = 4 sets bit 2 and moves x to 5; the loop's step
                // then goes on at 6.
                x = ((bx + 1) << shift_) - 1;  // the rest of this block's row is known now
            }
    }
}

Alpha_Cover::Box Alpha_Cover::Covered(Box area) const {
    Box none;
    if (!Known() || area.Empty() || area.x0 < 0 || area.y0 < 0 || area.x1 > width_ || area.y1 > height_)
        return none;
    // x1 and y1 are exclusive, so the last block is that of the texel before them.
    const int bx0 = area.x0 >> shift_, bx1 = (area.x1 - 1) >> shift_;
    const int by0 = area.y0 >> shift_, by1 = (area.y1 - 1) >> shift_;
    int low_x = blocks_x_, high_x = -1, low_y = blocks_y_, high_y = -1;
    for (int by = by0; by <= by1; ++by) {
        const uint64_t* words = &bits_[static_cast<size_t>(by) * static_cast<size_t>(words_)];
        bool any = false;
        for (int w = bx0 >> 6; w <= bx1 >> 6; ++w) {
            // Cuts the span to this word: blocks 70 to 130 are bits 6 to 63 of word 1 and bits 0
            // to 2 of word 2.
            const int low = std::max(bx0 - w * 64, 0), high = std::min(bx1 - w * 64, 63);
            const uint64_t bits = words[w] & Bits_Between(low, high);
            if (!bits) continue;
            any = true;
            low_x = std::min(low_x, w * 64 + std::countr_zero(bits));
            high_x = std::max(high_x, w * 64 + 63 - std::countl_zero(bits));
        }
        if (any) {
            low_y = std::min(low_y, by);
            high_y = by;
        }
    }
    if (high_y < 0) return none;
    // Blocks at the rim can reach past the area, or past the texture itself, so the box is cut
    // back.
    return {std::max(area.x0, low_x << shift_), std::max(area.y0, low_y << shift_),
            std::min(area.x1, (high_x + 1) << shift_), std::min(area.y1, (high_y + 1) << shift_)};
}

bool Alpha_Cover::Any_Clear() const {
    for (int by = 0; by < blocks_y_; ++by)
        for (int w = 0; w < words_; ++w) {
            // The last word's spare bits are never set and must not pass for clear blocks: with 70
            // blocks, word 1 is compared on bits 0 to 5 only.
            const int last = std::min(blocks_x_ - w * 64, 64) - 1;
            if (bits_[static_cast<size_t>(by) * static_cast<size_t>(words_) + static_cast<size_t>(w)] !=
                Bits_Between(0, last))
                return true;
        }
    return false;
}
