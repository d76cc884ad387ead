// The shader warm-up: every state the batcher draws the game's kinds of quads with was warmed up
// over the first frames, and a warm-up step leaves the renderer's state and the window's pixels as
// they were.

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/shader_warmup.h"
#include "tests/platform/engine_fixture.h"
#include "tests/support/harness_media.h"

namespace {

// Spells out a state for the failure trace. The blend is printed as a number, since a blend mode
// composed at run time has no name of its own.
std::string Describe(const Draw_State& state) {
    return std::string("target ") + SDL_GetPixelFormatName(state.target_format) + ", texture " +
           SDL_GetPixelFormatName(state.texture_format) + (state.pot_width ? " pot" : " npot") + " x" +
           (state.pot_height ? " pot" : " npot") +
           (state.scale == SDL_ScaleModeLinear ? " linear" : " other filter") + ", blend " +
           std::to_string(static_cast<int>(state.blend));
}

}  // namespace

// Tests here compare two lists: the states a Shader_Warmup says it has warmed, and the states the
// batcher logs while drawing or the ones States_For names. Play_Frames gives the engine's own
// warm-up frames to work in, so it has to run before a test logs any drawing.
class Shader_Warmup_Test : public Engine_Fixture {
protected:
    // Plays empty frames until the engine's warm-up is done, or `frames` have passed.
    void Play_Frames(int frames) {
        render = [this] {
            engine->Gfx_BeginScene();
            engine->Gfx_Clear(0xFF000000);
            engine->Gfx_EndScene();
            return false;
        };
        Run({}, frames);
        render = nullptr;
    }

    // The game's kinds of quads: untextured and textured, in every blend the game asks for, big
    // ones (opaque ones drawn unblended) and crowds of small ones (drawn on the CPU into the atlas),
    // with textures whose sides are powers of two or not.
    void Draw_The_Kinds_Of_Quads(const std::vector<HTEXTURE>& textures) {
        const int blends[] = {BLEND_DEFAULT, 0, BLEND_ALPHABLEND | BLEND_COLORADD};
        std::vector<HTEXTURE> all = textures;
        // Handle 0 means no texture, so untextured quads go through the same loop as the textured
        // ones.
        all.push_back(0);
        for (const HTEXTURE tex : all)
            for (const int blend : blends) {
                const Quad big = Box(100, 100, 500, 400, 0xFFFFFFFF, tex, blend);
                engine->Gfx_RenderQuad(&big);
                // Lays 200 sparks out in 20 columns and 10 rows, 1.5 apart and 1.2 wide, so
                // neighbours never overlap. Spark 45 is in column 5 of row 2, at x 27.5 and y 23.
                for (int i = 0; i < 200; ++i) {
                    const float x = 20 + static_cast<float>(i % 20) * 1.5f,
                                y = 20 + static_cast<float>(i / 20) * 1.5f;
                    const Quad spark = Box(x, y, x + 1.2f, y + 1.2f, 0xC0FFFFFF, tex, blend);
                    engine->Gfx_RenderQuad(&spark);
                }
            }
    }

    // Checks one direction only: each drawn state must be among the warmed ones, while warmed
    // states that were never drawn are fine.
    void Expect_All_Warmed(const std::vector<Draw_State>& drawn) {
        // With an empty log the loop would check nothing and the test would pass without having
        // tested anything.
        ASSERT_FALSE(drawn.empty());
        const std::vector<Draw_State>& warmed = sdl->Harness_Warmup().Warmed();
        for (const Draw_State& state : drawn) {
            SCOPED_TRACE(Describe(state));
            EXPECT_NE(std::find(warmed.begin(), warmed.end(), state), warmed.end());
        }
    }
};

TEST_F(Shader_Warmup_Test, EveryStateTheBatcherDrawsWithWasWarmedUpBefore) {
    ASSERT_TRUE(Initiate({}, 800, 600, false));
    std::vector<HTEXTURE> textures;
    // The sizes cover each pairing of power-of-two and other sides: 16 by 16, 24 by 16, 16 by 24,
    // and two with neither. The alpha of 0x80 or 0xFF gives both translucent and opaque pictures.
    const struct {
        const char* file;
        int width, height;
        uint32_t colour;
    } pictures[] = {{"square.png", 16, 16, 0xFFFFFFFF},
                    {"wide.png", 24, 16, 0x80FFFFFF},
                    {"tall.png", 16, 24, 0xFFFFFFFF},
                    {"odd.png", 24, 24, 0x80FFFFFF},
                    {"odd_opaque.png", 20, 12, 0xFFFFFFFF}};
    for (const auto& picture : pictures) {
        ASSERT_TRUE(Harness_Media::Write_Png(picture.file, picture.width, picture.height, picture.colour));
        textures.push_back(engine->Texture_Load(picture.file));
        // A failed load would give 0, which draws as an untextured quad and would quietly drop
        // this picture's states from the test.
        ASSERT_NE(textures.back(), 0u);
    }
    Play_Frames(120);
    ASSERT_TRUE(sdl->Harness_Warmup().Done());

    std::vector<Draw_State> drawn;
    // The batcher writes to this vector from here until it is given null, so the vector has to
    // outlive the logging.
    sdl->Harness_Batcher().Log_States(&drawn);
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(0xFF000000);
    Draw_The_Kinds_Of_Quads(textures);
    // The second pass repeats the same quads clipped: clipping must not lead to a state outside
    // the warmed ones.
    engine->Gfx_SetClipping(10, 10, 300, 200);
    Draw_The_Kinds_Of_Quads(textures);
    engine->Gfx_SetClipping(0, 0, 0, 0);
    engine->Gfx_EndScene();
    sdl->Harness_Batcher().Log_States(nullptr);
    {
        // The inner block ends this trace, so that failures in the target half below are not
        // labelled "window" as well.
        SCOPED_TRACE("window");
        Expect_All_Warmed(drawn);
    }

    // A target's states are warmed up once the game makes one.
    const HTARGET target = engine->Target_Create(400, 300, false);
    ASSERT_NE(target, 0u);
    Play_Frames(120);
    // The warm-up was already done once before the target existed, so this check alone does not
    // show that target states were added; the comparison at the end does.
    ASSERT_TRUE(sdl->Harness_Warmup().Done());
    // Drops the window's states, so that only what is drawn into the target is compared below.
    drawn.clear();
    sdl->Harness_Batcher().Log_States(&drawn);
    ASSERT_TRUE(engine->Gfx_BeginScene(target));
    engine->Gfx_Clear(0xFF000000);
    Draw_The_Kinds_Of_Quads(textures);
    engine->Gfx_EndScene();
    sdl->Harness_Batcher().Log_States(nullptr);
    SCOPED_TRACE("render target");
    Expect_All_Warmed(drawn);
}

// Sets the renderer to unusual values, runs a separate Shader_Warmup to its end, then reads each
// value back and compares the pixels. The values differ from SDL's defaults, so a warm-up that
// reset the state instead of restoring it would fail.
TEST_F(Shader_Warmup_Test, AWarmUpLeavesTheRenderStateAndThePixelsAsTheyWere) {
    const struct {
        const char* name;
        int window_w, window_h;
        bool clip;
        double budget;  // seconds a step
    } cases[] = {{"game size, clipped, all at once", 0, 0, true, 10.0},
                 {"scaled by 1.5, a state a step", 1200, 900, false, 0.0},
                 {"letterboxed, clipped, a state a step", 1000, 600, true, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh engine with its own window, so the fixture is restarted by hand;
        // gtest's own SetUp and TearDown still frame the whole loop.
        TearDown();
        SetUp();
        Harness_Options options;
        // For a game of 800 by 600, a 1200 by 900 window scales both sides by 1.5, while 1000 by
        // 600 leaves the scale at 1 with 200 columns over for the bars.
        options.window_width = c.window_w;
        options.window_height = c.window_h;
        ASSERT_TRUE(Initiate(options, 800, 600, false));
        SDL_Renderer* renderer = sdl->Harness_Renderer();

        const SDL_Rect clip{3, 5, 200, 100};
        SDL_RenderSetClipRect(renderer, c.clip ? &clip : nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_ADD);
        SDL_SetRenderDrawColor(renderer, 0x20, 0x40, 0x60, 0x80);
        // SDL clears the whole target whatever the clip rectangle, so the background is even in
        // the clipped cases too.
        SDL_RenderClear(renderer);
        // A draw colour other than the clear colour keeps the two checks apart: one for the
        // restored colour, one for untouched pixels.
        SDL_SetRenderDrawColor(renderer, 1, 2, 3, 4);
        float scale_x = 0, scale_y = 0;
        SDL_RenderGetScale(renderer, &scale_x, &scale_y);
        SDL_Rect view{};
        SDL_RenderGetViewport(renderer, &view);

        Shader_Warmup warmup;
        warmup.Set_Renderer(renderer);
        // Asks for the render target states up front, so that one run covers both lists compared
        // below.
        warmup.Want_Targets();
        int steps = 0;
        // A step with a budget of 0 must still get something done, or the loop would never finish;
        // the cap turns that into a failed assertion instead of a hang.
        while (!warmup.Done() && steps < 1000) {
            warmup.Step(c.budget);
            ++steps;
        }
        ASSERT_TRUE(warmup.Done());
        // Nothing was passed over.
        std::vector<Draw_State> all = Shader_Warmup::States_For(SDL_PIXELFORMAT_UNKNOWN);
        const std::vector<Draw_State> targets = Shader_Warmup::States_For(SDL_PIXELFORMAT_ARGB8888);
        all.insert(all.end(), targets.begin(), targets.end());
        // Comparing whole vectors also fixes the order, window states before target states, and
        // fails on a state warmed twice.
        EXPECT_EQ(warmup.Warmed(), all);

        EXPECT_EQ(SDL_GetRenderTarget(renderer), nullptr);
        EXPECT_EQ(SDL_RenderIsClipEnabled(renderer) == SDL_TRUE, c.clip);
        SDL_Rect clip_after{};
        SDL_RenderGetClipRect(renderer, &clip_after);
        // With clipping off there is no rectangle to compare; the enabled flag checked above
        // covers that case.
        if (c.clip) {
            EXPECT_TRUE(SDL_RectEquals(&clip_after, &clip));
        }
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        SDL_GetRenderDrawBlendMode(renderer, &blend);
        EXPECT_EQ(blend, SDL_BLENDMODE_ADD);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
        // The bytes are widened to int so that a failure prints numbers, not characters.
        EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 2, 3, 4}));
        float scale_x_after = 0, scale_y_after = 0;
        SDL_RenderGetScale(renderer, &scale_x_after, &scale_y_after);
        EXPECT_EQ(scale_x_after, scale_x);
        EXPECT_EQ(scale_y_after, scale_y);
        SDL_Rect view_after{};
        SDL_RenderGetViewport(renderer, &view_after);
        EXPECT_TRUE(SDL_RectEquals(&view_after, &view));

        // Every pixel of the window still has the colour it was cleared to.
        int width = 0, height = 0;
        // The size in real output pixels, which differs from the game's 800 by 600 in the scaled
        // and letterboxed cases.
        ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &width, &height), 0);
        SDL_RenderSetClipRect(renderer, nullptr);
        // SDL reads the part inside the view; the bars round a letterboxed one keep the colour.
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0x204060);
        const SDL_Rect all_pixels{0, 0, width, height};
        ASSERT_EQ(
            SDL_RenderReadPixels(renderer, &all_pixels, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4),
            0);
        // The mask drops alpha, which differs between the prefilled value and what is read back:
        // 0x80204060 and 0x00204060 both count as unchanged.
        const auto changed = std::find_if(pixels.begin(), pixels.end(),
                                          [](uint32_t pixel) { return (pixel & 0xFFFFFF) != 0x204060; });
        // Turns the index into a column and a row for the message: at a width of 1000, index 2503
        // is pixel 503, 2.
        const size_t first = static_cast<size_t>(changed - pixels.begin());
        EXPECT_TRUE(changed == pixels.end()) << "pixel " << first % static_cast<size_t>(width) << ", "
                                             << first / static_cast<size_t>(width) << " changed";
    }
}

// A step taken while the caller has a render target set must warm nothing and leave that target
// bound; the work is put off, not lost, and the next step without a target does it.
TEST_F(Shader_Warmup_Test, AStepWaitsWhileATargetIsSet) {
    ASSERT_TRUE(Initiate({}, 800, 600, false));
    SDL_Renderer* renderer = sdl->Harness_Renderer();
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 64, 64);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(SDL_SetRenderTarget(renderer, target), 0);
    Shader_Warmup warmup;
    warmup.Set_Renderer(renderer);
    // The budget of 10 seconds is the same one that finishes the work in a single step below, so
    // an empty list here means the step held back, not that it ran out of time.
    warmup.Step(10.0);
    EXPECT_TRUE(warmup.Warmed().empty());
    EXPECT_EQ(SDL_GetRenderTarget(renderer), target);
    SDL_SetRenderTarget(renderer, nullptr);
    warmup.Step(10.0);
    // Want_Targets was not called, so the window's states alone are enough to be done.
    EXPECT_TRUE(warmup.Done());
    warmup.Set_Renderer(nullptr);
    SDL_DestroyTexture(target);
}
