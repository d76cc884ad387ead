/*
 * Draws sprites into a Fake_Engine and checks the quads it recorded: corner positions, texture
 * coordinates, colours, depth and blend mode. The fixture registers one 256 by 128 texture, and
 * each test builds its sprites from a region of it or from no known texture. Setters only change
 * the sprite, so a test has to call RenderTransformed before Drawn shows their effect. Bounds and
 * engine references are checked through calls of their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine_toolkit/sprite.h"
#include "tests/support/fake_engine.h"

namespace {

// Corners are numbered clockwise on screen from the top left, with y growing downwards: 0 top
// left, 1 top right, 2 bottom right, 3 bottom left. The sprites are never handed the engine, yet
// their quads arrive in this one, so it has to exist before a test builds a sprite.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.Add_Texture("ship.png", 256, 128);
        texture = engine.Texture_Load("ship.png");
        // Zero is the handle of a failed load, and the texture coordinates expected below would be
        // wrong without the picture's size.
        ASSERT_NE(texture, 0u);
    }

    // The corners of the last quad drawn.
    const Quad& Drawn() const { return engine.quads.back(); }

    Fake_Engine engine;
    HTEXTURE texture = 0;
};

void ExpectUv(const Quad& q, int corner, float u, float v) {
    EXPECT_FLOAT_EQ(q.v[corner].u, u) << "corner " << corner;
    EXPECT_FLOAT_EQ(q.v[corner].v, v) << "corner " << corner;
}

// Uses a fixed tolerance because rotation leaves small rounding errors, which a relative
// comparison would reject for corners close to zero.
void ExpectCorner(const Quad& q, int corner, float x, float y) {
    EXPECT_NEAR(q.v[corner].x, x, 1e-4f) << "corner " << corner;
    EXPECT_NEAR(q.v[corner].y, y, 1e-4f) << "corner " << corner;
}

// Texture coordinates are the region's pixel edges divided by the texture's size: x from 32 to 96
// over 256 gives 0.125 to 0.375, and y from 16 to 48 over 128 gives the same.
TEST_F(SpriteTest, ConstructorSetsRegionCoordinatesAndDefaults) {
    Sprite s(Sprite_Texture::Picture(texture), 32, 16, 64, 32);
    EXPECT_EQ(s.GetWidth(), 64);
    EXPECT_EQ(s.GetHeight(), 32);
    s.RenderTransformed(0, 0, 0, 1);
    const Quad& q = Drawn();
    ExpectUv(q, 0, 32 / 256.0f, 16 / 128.0f);
    ExpectUv(q, 1, 96 / 256.0f, 16 / 128.0f);
    ExpectUv(q, 2, 96 / 256.0f, 48 / 128.0f);
    ExpectUv(q, 3, 32 / 256.0f, 48 / 128.0f);
    for (const Vertex& v : q.v) {
        EXPECT_EQ(v.z, 0.5f);
        EXPECT_EQ(v.col, 0xFFFFFFFFu);
    }
    EXPECT_EQ(q.blend, BLEND_ALPHABLEND);
    EXPECT_EQ(q.tex, texture);
}

// Dividing by a size of one leaves pixel edges as they are, so a region at (2, 3) sized 4 by 5
// runs to (6, 8).
TEST_F(SpriteTest, WithoutTextureTheTextureCountsAsOneByOne) {
    // No texture, or a handle the engine knows no size of: coordinates stay finite.
    for (const Sprite_Texture tex : {Sprite_Texture::Untextured(), Sprite_Texture::Picture(9999)}) {
        Sprite s(tex, 2, 3, 4, 5);
        s.RenderTransformed(0, 0, 0, 1);
        ExpectUv(Drawn(), 0, 2, 3);
        ExpectUv(Drawn(), 2, 6, 8);
    }
}

// The hotspot is an offset from the sprite's top left corner: drawn at (100, 50) with hotspot (10,
// 5), the left edge falls at 90 and the top at 45, and the 40 by 20 size gives 130 and 65.
TEST_F(SpriteTest, UnrotatedUnscaledDrawPutsTheHotspotAtThePosition) {
    Sprite s(Sprite_Texture::Picture(texture), 0, 0, 40, 20);
    s.SetHotSpot(10, 5);
    s.RenderTransformed(100, 50, 0, 1, 1);
    const Quad& q = Drawn();
    ExpectCorner(q, 0, 90, 45);
    ExpectCorner(q, 1, 130, 45);
    ExpectCorner(q, 2, 130, 65);
    ExpectCorner(q, 3, 90, 65);
}

TEST_F(SpriteTest, RotationTurnsCornersAboutTheHotspot) {
    Sprite s(Sprite_Texture::Picture(texture), 0, 0, 40, 20);
    s.SetHotSpot(10, 5);
    // A quarter turn clockwise on screen: (cx, cy) goes to (-cy, cx).
    s.RenderTransformed(100, 50, 1.5707964f, 1, 1);
    const Quad& q = Drawn();
    // The offset (-10, -5) turns into (5, -10), which added to the position (100, 50) gives (105,
    // 40).
    ExpectCorner(q, 0, 105, 40);  // (-10, -5)
    ExpectCorner(q, 1, 105, 80);  // (30, -5)
    ExpectCorner(q, 2, 85, 80);   // (30, 15)
    ExpectCorner(q, 3, 85, 40);   // (-10, 15)
}

// Drawing replaces a vertical scale of 0 with the horizontal 2, giving a height of 40, while
// GetTransformedBounds takes the 0 as it is and returns a box of no height. To get the box of what
// was drawn, a caller has to pass the bounds call both scales.
TEST_F(SpriteTest, VerticalScaleZeroMeansHorizontalInRenderOnly) {
    Sprite s(Sprite_Texture::Picture(texture), 0, 0, 40, 20);
    s.SetHotSpot(20, 10);
    s.RenderTransformed(0, 0, 0, 2, 0);
    ExpectCorner(Drawn(), 0, -40, -20);
    ExpectCorner(Drawn(), 2, 40, 20);

    Rect flat;
    // The call returns the rectangle it was given, so it can be used directly in an expression.
    EXPECT_EQ(s.GetTransformedBounds(0, 0, 0, 2, 0, &flat), &flat);
    EXPECT_FALSE(flat.clean);
    EXPECT_FLOAT_EQ(flat.x1, -40);
    EXPECT_FLOAT_EQ(flat.x2, 40);
    EXPECT_FLOAT_EQ(flat.y1, 0);
    EXPECT_FLOAT_EQ(flat.y2, 0);
}

// The expected box is taken from the recorded corners rather than worked out again, so drawing and
// bounds can't drift apart. At angle 0 the first case spans x 3 to 43 and y 17 to 37; turned cases
// make other corners the outermost. The vertical scale is never 0 here, as the two calls treat
// that differently.
TEST_F(SpriteTest, BoundsAreTheBoxOfTheDrawnCorners) {
    Sprite s(Sprite_Texture::Picture(texture), 0, 0, 40, 20);
    s.SetHotSpot(7, 3);
    const struct {
        float x, y, rot, hscale, vscale;
    } cases[] = {{10, 20, 0, 1, 1}, {-5, 8, 0.7f, 1.5f, 0.5f}, {300, 200, 3.0f, 2, 2}, {0, 0, -1.2f, 1, 3}};
    for (const auto& c : cases) {
        s.RenderTransformed(c.x, c.y, c.rot, c.hscale, c.vscale);
        const Quad& q = Drawn();
        float min_x = q.v[0].x, max_x = q.v[0].x, min_y = q.v[0].y, max_y = q.v[0].y;
        for (const Vertex& v : q.v) {
            min_x = std::min(min_x, v.x);
            max_x = std::max(max_x, v.x);
            min_y = std::min(min_y, v.y);
            max_y = std::max(max_y, v.y);
        }
        Rect r(1000, 1000, 1001, 1001);  // stale edges must not survive
        s.GetTransformedBounds(c.x, c.y, c.rot, c.hscale, c.vscale, &r);
        EXPECT_FLOAT_EQ(r.x1, min_x) << c.rot;
        EXPECT_FLOAT_EQ(r.x2, max_x) << c.rot;
        EXPECT_FLOAT_EQ(r.y1, min_y) << c.rot;
        EXPECT_FLOAT_EQ(r.y2, max_y) << c.rot;
    }
}

// A flip trades the texture coordinates of opposite edges and moves no corner: the hotspot stays
// 10 from the left edge, not from the mirrored one, so the corners remain at 90 and 154. SetFlip
// sets the state rather than toggling it, which is why passing true twice keeps the horizontal
// flip.
TEST_F(SpriteTest, FlipsSwapTextureCoordinatesAndKeepTheHotspot) {
    Sprite s(Sprite_Texture::Picture(texture), 32, 16, 64, 32);
    s.SetHotSpot(10, 5);
    const float u1 = 32 / 256.0f, u2 = 96 / 256.0f, v1 = 16 / 128.0f, v2 = 48 / 128.0f;

    s.SetFlip(true, false);
    s.RenderTransformed(100, 50, 0, 1);
    ExpectUv(Drawn(), 0, u2, v1);
    ExpectUv(Drawn(), 1, u1, v1);
    ExpectUv(Drawn(), 2, u1, v2);
    ExpectUv(Drawn(), 3, u2, v2);
    ExpectCorner(Drawn(), 0, 90, 45);
    ExpectCorner(Drawn(), 2, 154, 77);

    s.SetFlip(true, true);
    s.RenderTransformed(100, 50, 0, 1);
    ExpectUv(Drawn(), 0, u2, v2);
    ExpectUv(Drawn(), 2, u1, v1);
    EXPECT_TRUE(s.GetFlipX());
    EXPECT_TRUE(s.GetFlipY());

    s.SetFlip(false, false);
    s.RenderTransformed(100, 50, 0, 1);
    ExpectUv(Drawn(), 0, u1, v1);
    ExpectUv(Drawn(), 2, u2, v2);
    ExpectCorner(Drawn(), 0, 90, 45);
}

// A new region replaces the texture coordinates, so the flip has to be applied to them afresh.
// With x from 128 to 160, the left corners get 160 / 256 and the right ones 128 / 256.
TEST_F(SpriteTest, TextureRegionFollowsAndFlipsAreAppliedAgain) {
    Sprite s(Sprite_Texture::Picture(texture), 0, 0, 64, 32);
    s.SetFlip(true, false);

    s.SetTextureRegion(128, 64, 32, 16, true);
    EXPECT_EQ(s.GetWidth(), 32);
    EXPECT_EQ(s.GetHeight(), 16);
    EXPECT_TRUE(s.GetFlipX());
    s.RenderTransformed(0, 0, 0, 1);
    ExpectUv(Drawn(), 0, 160 / 256.0f, 64 / 128.0f);
    ExpectUv(Drawn(), 1, 128 / 256.0f, 64 / 128.0f);
    ExpectUv(Drawn(), 2, 128 / 256.0f, 80 / 128.0f);
    ExpectCorner(Drawn(), 2, 32, 16);

    // A bar keeps its size and shows part of its region.
    s.SetTextureRegion(0, 0, 16, 32, false);
    // Still the 32 of the previous call: the last argument decides whether the sprite takes the
    // region's size. The 16 pixels of the new region are therefore stretched over 32, still
    // flipped.
    EXPECT_EQ(s.GetWidth(), 32);
    s.RenderTransformed(0, 0, 0, 1);
    ExpectUv(Drawn(), 0, 16 / 256.0f, 0);
    ExpectUv(Drawn(), 1, 0, 0);
    ExpectCorner(Drawn(), 1, 32, 0);
}

TEST_F(SpriteTest, ColourAndDepthPerCornerOrAll) {
    Sprite s(Sprite_Texture::Picture(texture), 0, 0, 8, 8);
    s.SetColor(0x80FF0000);
    // Comes after the call that colours all corners, which would otherwise overwrite this one.
    s.SetColor(0x1100FF00, 2);
    s.SetColor(0x12345678, 4);  // no such corner: ignored
    s.SetZ(0.25f);
    s.SetZ(0.75f, 3);
    s.RenderTransformed(0, 0, 0, 1);
    const Quad& q = Drawn();
    EXPECT_EQ(q.v[0].col, 0x80FF0000u);
    EXPECT_EQ(q.v[1].col, 0x80FF0000u);
    EXPECT_EQ(q.v[2].col, 0x1100FF00u);
    EXPECT_EQ(q.v[3].col, 0x80FF0000u);
    EXPECT_EQ(q.v[0].z, 0.25f);
    EXPECT_EQ(q.v[3].z, 0.75f);
    EXPECT_EQ(s.GetColor(2), 0x1100FF00u);
}

// The two blend flags must arrive combined and unchanged.
TEST_F(SpriteTest, BlendModeReachesTheQuad) {
    Sprite s(Sprite_Texture::Picture(texture), 0, 0, 8, 8);
    s.SetBlendMode(BLEND_COLORADD | BLEND_ZWRITE);
    s.RenderTransformed(0, 0, 0, 1);
    EXPECT_EQ(Drawn().blend, BLEND_COLORADD | BLEND_ZWRITE);
}

// The count must follow the number of living sprites, whether built, copied or assigned to.
// Measuring it beforehand keeps the test independent of references held elsewhere.
TEST_F(SpriteTest, EachSpriteHoldsOneEngineReference) {
    const int before = engine.References();
    {
        Sprite a(Sprite_Texture::Picture(texture), 0, 0, 8, 8);
        EXPECT_EQ(engine.References(), before + 1);
        Sprite b(a);
        EXPECT_EQ(engine.References(), before + 2);
        Sprite c(Sprite_Texture::Untextured(), 0, 0, 1, 1);
        // Assignment must not add a reference for a sprite that already exists: with a, b and c
        // alive the count is three above the start.
        c = a;
        EXPECT_EQ(engine.References(), before + 3);
        c.RenderTransformed(0, 0, 0, 1);
        EXPECT_EQ(Drawn().tex, texture);
    }
    // A missed release would leave the count above the start, and a doubled one below it.
    EXPECT_EQ(engine.References(), before);
}

}  // namespace
