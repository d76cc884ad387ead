// Which blocks of a texture hold anything: the box of blocks found for a part of it, cut to that
// part, and the blocks' size by the texture's.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/alpha_cover.h"

namespace {

bool Same(const Alpha_Cover::Box& a, const Alpha_Cover::Box& b) {
    if (a.Empty() || b.Empty()) return a.Empty() == b.Empty();
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

}  // namespace

TEST(Alpha_Cover_Test, TheBoxOfBlocksHoldingAnyAlphaCutToThePartAskedFor) {
    // 3072 x 128 texels in blocks of 4: three texels that show, one clear texel with a colour,
    // added in strips of rows as a PNG is decoded, the last one short.
    constexpr int k_W = 3072, k_H = 128;
    std::vector<uint8_t> rgba(static_cast<size_t>(k_W) * k_H * 4, 0);
    const auto set = [&rgba](int x, int y, uint8_t r, uint8_t a) {
        uint8_t* texel = &rgba[(static_cast<size_t>(y) * k_W + x) * 4];
        texel[0] = r;
        texel[3] = a;
    };
    set(50, 70, 0, 1);
    set(200, 5, 255, 255);
    set(3071, 127, 9, 9);
    set(10, 10, 255, 0);
    Alpha_Cover cover(k_W, k_H);
    ASSERT_EQ(cover.Block(), 4);
    for (int y = 0; y < k_H; y += 48)
        cover.Add_Rows(y, std::min(48, k_H - y), &rgba[static_cast<size_t>(y) * k_W * 4], k_W * 4);

    const struct {
        const char* name;
        Alpha_Cover::Box area, expected;
    } cases[] = {
        {"the whole texture", {0, 0, k_W, k_H}, {48, 4, k_W, k_H}},
        {"clear up to the first block that shows", {0, 0, 48, k_H}, {}},
        {"a clear texel with a colour shows nothing", {0, 0, 40, 40}, {}},
        {"inside one block: cut to the part", {49, 69, 51, 71}, {49, 69, 51, 71}},
        {"one block among clear ones", {100, 0, 300, 64}, {200, 4, 204, 8}},
        {"rows above a block", {0, 0, k_W, 4}, {}},
        {"over two words of blocks", {40, 0, 330, 100}, {48, 4, 204, 72}},
        {"the last block", {300, 100, k_W, k_H}, {3068, 124, k_W, k_H}},
        {"beyond the texture", {0, 0, k_W + 1, k_H}, {}},
        {"empty", {60, 60, 60, 80}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Alpha_Cover::Box got = cover.Covered(c.area);
        EXPECT_TRUE(Same(got, c.expected)) << got.x0 << "," << got.y0 << " - " << got.x1 << "," << got.y1;
    }
    EXPECT_TRUE(Alpha_Cover(k_W, k_H).Covered({0, 0, k_W, k_H}).Empty());  // nothing added: all clear
    EXPECT_FALSE(Alpha_Cover().Known());
    EXPECT_TRUE(cover.Any_Clear());
    std::vector<uint8_t> opaque(16 * 3 * 4, 255);
    Alpha_Cover full(16, 3);
    full.Add_Rows(0, 3, opaque.data(), 16 * 4);
    EXPECT_FALSE(full.Any_Clear());

    // Sheets of small sprites keep blocks of a texel, so that a sprite still has its margin of a
    // texel or two to lose; big sheets have bigger blocks, of at most 16.
    EXPECT_EQ(Alpha_Cover(16, 16).Block(), 1);
    EXPECT_EQ(Alpha_Cover(512, 64).Block(), 1);
    EXPECT_EQ(Alpha_Cover(513, 64).Block(), 2);
    EXPECT_EQ(Alpha_Cover(2048, 2048).Block(), 2);
    EXPECT_EQ(Alpha_Cover(4096, 4096).Block(), 4);
    EXPECT_EQ(Alpha_Cover(32768, 16).Block(), 16);
}
