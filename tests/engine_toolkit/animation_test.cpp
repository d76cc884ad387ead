#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine_toolkit/animation.h"
#include "tests/support/fake_engine.h"

namespace {

class AnimationTest : public ::testing::Test {
protected:
    HTEXTURE Texture(int width, int height) {
        const std::string name = "strip" + std::to_string(width) + "x" + std::to_string(height) + ".png";
        engine.Add_Texture(name, width, height);
        return engine.Texture_Load(name.c_str());
    }

    // Texture coordinates of the top-left corner as drawn now, in pixels of a w by h texture.
    void DrawnOrigin(Animation& a, float w, float h, float* x, float* y) {
        a.RenderTransformed(0, 0, 0, 1);
        *x = engine.quads.back().v[0].u * w;
        *y = engine.quads.back().v[0].v * h;
    }

    Fake_Engine engine;
};

// A four-frame strip at 4 frames per second, stepped by exactly one frame time per update.
constexpr float k_Frame_Time = 0.25f;

TEST_F(AnimationTest, ModesTable) {
    const struct {
        Animation_Mode mode;
        int start;
        std::vector<int> frames;  // after each update that follows the first one
        bool playing_at_end;
    } cases[] = {
        {0, 0, {1, 2, 3, 3, 3, 3, 3, 3}, false},  // forward once: stops on the last frame
        {1, 3, {2, 1, 0, 0, 0, 0, 0, 0}, false},  // reverse once: stops on frame 0
        {2, 0, {1, 2, 3, 2, 1, 0, 0, 0}, false},  // forward ping-pong once: turns, then stops at 0
        {3, 3, {2, 1, 0, 1, 2, 3, 3, 3}, false},  // reverse ping-pong once: turns, then stops at the end
        {4, 0, {1, 2, 3, 0, 1, 2, 3, 0}, true},   // forward loop: wraps
        {5, 3, {2, 1, 0, 3, 2, 1, 0, 3}, true},   // reverse loop: wraps
        {6, 0, {1, 2, 3, 2, 1, 0, 1, 2}, true},   // ping-pong loop: turns at both ends
        {7, 3, {2, 1, 0, 1, 2, 3, 2, 1}, true},   // reverse ping-pong loop
    };
    const HTEXTURE tex = Texture(64, 16);
    for (const auto& c : cases) {
        Animation a(Sprite_Texture::Picture(tex), 4, 1.0f / k_Frame_Time, 0, 0, 16, 16);
        a.SetMode(c.mode);
        EXPECT_EQ(a.GetFrame(), c.start) << "mode " << c.mode;
        a.Play();
        a.Update(k_Frame_Time);  // the first update shows the first frame for a whole frame time
        EXPECT_EQ(a.GetFrame(), c.start) << "mode " << c.mode;
        std::vector<int> seen;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            a.Update(k_Frame_Time);
            seen.push_back(a.GetFrame());
        }
        EXPECT_EQ(seen, c.frames) << "mode " << c.mode;
        EXPECT_EQ(a.IsPlaying(), c.playing_at_end) << "mode " << c.mode;
    }
}

TEST_F(AnimationTest, FrameTimeAccumulatesAndALongUpdateStepsSeveralFrames) {
    Animation a(Sprite_Texture::Picture(Texture(64, 16)), 4, 4.0f, 0, 0, 16, 16);
    a.Update(10.0f);
    EXPECT_EQ(a.GetFrame(), 0) << "not playing yet";

    a.Play();
    a.Update(5.0f);  // the first update after Play does not advance, however long
    EXPECT_EQ(a.GetFrame(), 0);
    a.Update(0.125f);
    EXPECT_EQ(a.GetFrame(), 0);
    a.Update(0.125f);
    EXPECT_EQ(a.GetFrame(), 1);
    a.Update(3 * k_Frame_Time);
    EXPECT_EQ(a.GetFrame(), 0);  // 2, 3, then wrapped
}

TEST_F(AnimationTest, PlayAfterStopRestartsAtTheModesFirstFrame) {
    const HTEXTURE tex = Texture(64, 16);
    for (const Animation_Mode mode : {k_Animation_Forward, k_Animation_Reverse}) {
        Animation a(Sprite_Texture::Picture(tex), 4, 4.0f, 0, 0, 16, 16);
        a.SetMode(mode);
        a.Play();
        for (int i = 0; i < 10; ++i) {
            a.Update(k_Frame_Time);
        }
        ASSERT_FALSE(a.IsPlaying());
        a.Play();
        EXPECT_TRUE(a.IsPlaying());
        EXPECT_EQ(a.GetFrame(), mode == k_Animation_Reverse ? 3 : 0);
        a.Update(k_Frame_Time);
        a.Update(k_Frame_Time);
        EXPECT_EQ(a.GetFrame(), mode == k_Animation_Reverse ? 2 : 1);
    }
}

TEST_F(AnimationTest, SetModeLeavesPlayingAlone) {
    const HTEXTURE tex = Texture(64, 16);
    Animation idle(Sprite_Texture::Picture(tex), 4, 4.0f, 0, 0, 16, 16);
    idle.SetMode(k_Animation_Reverse | k_Animation_Loop);
    EXPECT_FALSE(idle.IsPlaying());
    EXPECT_EQ(idle.GetFrame(), 3);

    Animation running(Sprite_Texture::Picture(tex), 4, 4.0f, 0, 0, 16, 16);
    running.Play();
    running.Update(k_Frame_Time);
    running.Update(k_Frame_Time);
    running.SetMode(k_Animation_Loop);
    EXPECT_TRUE(running.IsPlaying());
    EXPECT_EQ(running.GetFrame(), 0);
}

TEST_F(AnimationTest, SetFrameWrapsTheFrameCount) {
    Animation a(Sprite_Texture::Picture(Texture(64, 16)), 4, 4.0f, 0, 0, 16, 16);
    const struct { int n, frame; } cases[] = {{0, 0}, {3, 3}, {4, 0}, {9, 1}, {-1, 3}, {-6, 2}};
    for (const auto& c : cases) {
        a.SetFrame(c.n);
        EXPECT_EQ(a.GetFrame(), c.frame) << c.n;
    }
}

TEST_F(AnimationTest, StripsCarryOnInTheRowsBelow) {
    const struct {
        int image_w, image_h, frames;
        float region_x, region_y, frame_w, frame_h;
        int n;
        float x, y;  // top-left of the frame in texture pixels
    } cases[] = {
        {128, 64, 16, 0, 0, 16, 16, 3, 48, 0},             // first row
        {128, 64, 16, 0, 0, 16, 16, 10, 32, 16},           // 8 a row: third frame of the second row
        {128, 64, 16, 64, 0, 16, 16, 5, 16, 16},           // 4 fit beside the start, the rest from x = 0
        {128, 64, 16, 0, 8, 16, 16, 9, 16, 24},            // rows start below the region's own y
        {2048, 2048, 64, 0, 0, 256, 256, 63, 1792, 1792},  // the 64-frame glow: frame 63 on the eighth row
    };
    for (const auto& c : cases) {
        const HTEXTURE tex = Texture(c.image_w, c.image_h);
        Animation a(Sprite_Texture::Picture(tex), c.frames, 10.0f, c.region_x, c.region_y, c.frame_w,
                    c.frame_h);
        a.SetFrame(c.n);
        float x, y;
        DrawnOrigin(a, static_cast<float>(c.image_w), static_cast<float>(c.image_h), &x, &y);
        EXPECT_FLOAT_EQ(x, c.x) << "frame " << c.n << " of " << c.frames;
        EXPECT_FLOAT_EQ(y, c.y) << "frame " << c.n << " of " << c.frames;
        const Quad& q = engine.quads.back();
        EXPECT_FLOAT_EQ(q.v[2].u * c.image_w - x, c.frame_w);
        EXPECT_FLOAT_EQ(q.v[2].v * c.image_h - y, c.frame_h);
    }
}

TEST_F(AnimationTest, FramesKeepTheFlips) {
    Animation a(Sprite_Texture::Picture(Texture(64, 16)), 4, 4.0f, 0, 0, 16, 16);
    a.SetFlip(true, false);
    a.SetFrame(1);
    a.RenderTransformed(0, 0, 0, 1);
    EXPECT_FLOAT_EQ(engine.quads.back().v[0].u * 64, 32);
    EXPECT_FLOAT_EQ(engine.quads.back().v[1].u * 64, 16);
}

TEST_F(AnimationTest, DegenerateStripsAreSafe) {
    const HTEXTURE tex = Texture(64, 16);
    const struct {
        const char* name;
        Sprite_Texture texture;
        int frames;
        float w, h;
    } cases[] = {
        {"no rect", Sprite_Texture::Picture(tex), 4, 0, 0},
        {"image narrower than a frame", Sprite_Texture::Picture(tex), 4, 100, 16},
        {"no texture", Sprite_Texture::Untextured(), 4, 16, 16},
        {"no frames", Sprite_Texture::Picture(tex), 0, 16, 16},
        {"negative frames", Sprite_Texture::Picture(tex), -3, 16, 16},
    };
    for (const auto& c : cases) {
        Animation a(c.texture, c.frames, 10.0f, 0, 0, c.w, c.h);
        EXPECT_GE(a.GetFrames(), 1) << c.name;
        a.SetMode(k_Animation_Reverse | k_Animation_Loop);
        a.Play();
        for (int i = 0; i < 12; ++i) {
            a.Update(0.1f);
            a.SetFrame(i * 7 - 20);
            EXPECT_GE(a.GetFrame(), 0) << c.name;
            EXPECT_LT(a.GetFrame(), a.GetFrames()) << c.name;
            a.RenderTransformed(0, 0, 0, 1);
            for (const Vertex& v : engine.quads.back().v) {
                EXPECT_TRUE(std::isfinite(v.u) && std::isfinite(v.v)) << c.name;
            }
        }
    }
}

TEST_F(AnimationTest, RatesThatCannotAdvanceStandStill) {
    const HTEXTURE tex = Texture(64, 16);
    for (const float fps : {0.0f, -12.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Animation a(Sprite_Texture::Picture(tex), 4, fps, 0, 0, 16, 16);
        a.Play();
        a.Update(0.5f);
        a.Update(100.0f);
        EXPECT_EQ(a.GetFrame(), 0) << fps;
        EXPECT_TRUE(a.IsPlaying()) << fps;
    }
}

TEST_F(AnimationTest, AFrameTimeTooSmallToCountDoesNotHang) {
    Animation a(Sprite_Texture::Picture(Texture(64, 16)), 4, 1e12f, 0, 0, 16, 16);
    a.Play();
    a.Update(0.0f);
    a.Update(1.0f);  // 1e12 steps could not even be subtracted from 1.0 in float
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_GE(a.GetFrame(), 0);
}

TEST_F(AnimationTest, ReleasesItsEngineReference) {
    const int before = engine.References();
    {
        Animation a(Sprite_Texture::Picture(Texture(64, 16)), 4, 4.0f, 0, 0, 16, 16);
        EXPECT_EQ(engine.References(), before + 1);
    }
    EXPECT_EQ(engine.References(), before);
}

}  // namespace
