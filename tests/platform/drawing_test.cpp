// Drawing through the real renderer, checked on snapshots: colours and blend modes, textures,
// clipping, the batching of runs into draw calls, and the snapshot files themselves.

#include <SDL2/SDL_image.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png_size.h"
#include "platform/png_texture.h"
#include "tests/platform/crafted_png.h"
#include "tests/platform/engine_fixture.h"
#include "tests/support/file_text.h"
#include "tests/support/harness_media.h"
#include "tests/support/outside_file.h"

namespace {

struct Rgb {
    int r, g, b;
};

Rgb Split(uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

void Expect_Near(uint32_t argb, Rgb expected, int tolerance = 3) {
    const Rgb got = Split(argb);
    EXPECT_NEAR(got.r, expected.r, tolerance);
    EXPECT_NEAR(got.g, expected.g, tolerance);
    EXPECT_NEAR(got.b, expected.b, tolerance);
}

}  // namespace

// A repeatable stream of numbers for the scenes of sparks below.
struct Scene_Random {
    uint32_t seed;
    float operator()(float low, float high) {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    }
};

// Lays the quad's corners on a square of side 2 * `half` about (cx, cy), turned by `turn`.
void Turn_Square(Quad* quad, float cx, float cy, float half, float turn) {
    for (int corner = 0; corner < 4; ++corner) {
        const float a = turn + corner * 1.5708f;
        quad->v[corner].x = cx + half * 1.4142f * std::cos(a);
        quad->v[corner].y = cy + half * 1.4142f * std::sin(a);
    }
}

// The windows a drawing is compared on: the game's size, scaled, letterboxed, and a render target
// of the game's own size on a scaled window.
struct Window_Case {
    const char* name;
    int window_w, window_h;
    bool target;
};
constexpr Window_Case k_Windows[] = {{"game size", 0, 0, false},
                                     {"scaled by 1.5", 1200, 900, false},
                                     {"letterboxed", 1000, 600, false},
                                     {"render target", 1200, 900, true}};

struct Scene_Step;

class Drawing_Test : public Engine_Fixture {
protected:
    // A fresh engine on that window.
    void Reopen(const Window_Case& window) {
        TearDown();
        SetUp();
        Harness_Options options;
        options.window_width = window.window_w;
        options.window_height = window.window_h;
        ASSERT_TRUE(Initiate(options));
    }

    // The scenes the CPU drawing, the shrinking of big quads and the drawing of opaque ones with
    // blending off are checked on, below.
    static std::vector<Scene_Step> Spark_Scene(HTEXTURE spark);
    static std::vector<Scene_Step> Sheet_Scene(HTEXTURE sheet);
    static std::vector<Scene_Step> Ground_Scene(HTEXTURE ground, HTEXTURE nearly, HTEXTURE holed);

    // Draws `quads` over a cleared screen and returns the snapshot, or null.
    SDL_Surface* Draw(const std::vector<Quad>& quads, uint32_t clear = 0xFF000000) {
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(clear);
        for (const Quad& quad : quads) engine->Gfx_RenderQuad(&quad);
        engine->System_Snapshot("picture.png");
        engine->Gfx_EndScene();
        return Load_Argb("picture.png");
    }
};

TEST_F(Drawing_Test, SnapshotHasTheGameSizeAndTheDrawnQuad) {
    ASSERT_TRUE(Initiate());
    SDL_Surface* shot = Draw({Box(100, 100, 300, 200, 0xFFFF0000)}, 0xFF000080);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 800);
    EXPECT_EQ(shot->h, 600);
    Expect_Near(Pixel(shot, 200, 150), {255, 0, 0});
    Expect_Near(Pixel(shot, 50, 50), {0, 0, 128});
    Expect_Near(Pixel(shot, 350, 150), {0, 0, 128});
    SDL_FreeSurface(shot);
    EXPECT_FALSE(std::filesystem::exists("picture.png.tmp"));
}

TEST_F(Drawing_Test, SnapshotOfAScaledWindowComesBackInGamePixels) {
    Harness_Options options;
    options.window_width = 1000;  // scale 1, letterboxed left and right
    options.window_height = 600;
    ASSERT_TRUE(Initiate(options));
    SDL_Surface* shot = Draw({Box(0, 0, 10, 600, 0xFF00FF00), Box(790, 0, 800, 600, 0xFFFFFFFF)}, 0xFF400000);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->w, 800);
    EXPECT_EQ(shot->h, 600);
    Expect_Near(Pixel(shot, 2, 300), {0, 255, 0});
    Expect_Near(Pixel(shot, 400, 300), {64, 0, 0});
    Expect_Near(Pixel(shot, 797, 300), {255, 255, 255});
    SDL_FreeSurface(shot);
}

TEST_F(Drawing_Test, NumberedSnapshotsAndSnapshotsAskedForOutsideTheScene) {
    ASSERT_TRUE(Initiate());
    int frame_number = 0;
    frame = [&] {
        if (frame_number++ == 0) engine->System_Snapshot();  // the game asks from its frame function (F11)
        return false;
    };
    render = [&] {
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(0xFF000000);
        const Quad quad = Box(0, 0, 400, 600, frame_number == 1 ? 0xFF00FF00 : 0xFF0000FF);
        engine->Gfx_RenderQuad(&quad);
        engine->Gfx_EndScene();
        return false;
    };
    Harness_Options options;
    options.snapshots = {{1, "second_frame.png"}, {2, ""}};
    Run(options, 3);

    SDL_Surface* asked = Load_Argb("shot001.png");
    ASSERT_NE(asked, nullptr);
    Expect_Near(Pixel(asked, 100, 100), {0, 255, 0});
    Expect_Near(Pixel(asked, 600, 100), {0, 0, 0});
    SDL_FreeSurface(asked);
    SDL_Surface* second = Load_Argb("second_frame.png");
    ASSERT_NE(second, nullptr);
    Expect_Near(Pixel(second, 100, 100), {0, 0, 255});
    SDL_FreeSurface(second);
    EXPECT_TRUE(std::filesystem::exists("shot002.png"));
    EXPECT_FALSE(std::filesystem::exists("shot003.png"));
}

// A full disk (here a limit on the size of a file, past which every write fails) never leaves half
// a picture: the shot is encoded whole first, a save that fails says so and leaves nothing, and the
// next shot with room lands whole.
TEST_F(Drawing_Test, ASnapshotThatCannotBeWrittenWholeLeavesNothingAndSaysSo) {
    ASSERT_TRUE(Initiate());
    rlimit unlimited{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    void (*const old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // Room for the line the test reads back, not for the picture.
    for (const rlim_t room : {rlim_t{256}, rlim_t{1024}}) {
        SCOPED_TRACE(room);
        const rlimit small{room, unlimited.rlim_max};
        testing::internal::CaptureStderr();
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        SDL_Surface* shot = Draw({Box(100, 100, 300, 200, 0xFFFF0000)});
        setrlimit(RLIMIT_FSIZE, &unlimited);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(shot, nullptr);
        if (shot) SDL_FreeSurface(shot);
        EXPECT_FALSE(std::filesystem::exists("picture.png")) << "half a picture";
        EXPECT_FALSE(std::filesystem::exists("picture.png.tmp"));
        EXPECT_NE(said.find("Snapshot: can't write 'picture.png': picture.png.tmp: can't write"),
                  std::string::npos)
            << said;
    }
    std::signal(SIGXFSZ, old_handler);
    SDL_Surface* shot = Draw({Box(100, 100, 300, 200, 0xFFFF0000)});
    ASSERT_NE(shot, nullptr);
    Expect_Near(Pixel(shot, 200, 150), {255, 0, 0});
    SDL_FreeSurface(shot);
}

// Links planted at a snapshot's names lead nowhere: the picture lands in the folder as a file of its
// own, and the file behind the links is untouched.
TEST_F(Drawing_Test, ASnapshotNeverWritesThroughALink) {
    ASSERT_TRUE(Initiate());
    const Outside_File outside;
    outside.Link_At("picture.png.tmp");
    outside.Link_At("picture.png");
    SDL_Surface* shot = Draw({Box(100, 100, 300, 200, 0xFFFF0000)});
    ASSERT_NE(shot, nullptr);
    Expect_Near(Pixel(shot, 200, 150), {255, 0, 0});
    SDL_FreeSurface(shot);
    EXPECT_TRUE(outside.Unchanged());
    EXPECT_FALSE(std::filesystem::is_symlink("picture.png"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status("picture.png.tmp")));
}

TEST_F(Drawing_Test, BlendModesAndVertexColours) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Harness_Media::Write_Png("white.png", 8, 8, 0xFFFFFFFF));
    const HTEXTURE white = engine->Texture_Load("white.png", 0, false);
    ASSERT_NE(white, 0u);
    const struct {
        const char* name;
        uint32_t col;
        HTEXTURE tex;
        int blend;
        Rgb expected;  // over a 64-grey screen
    } cases[] = {
        {"alpha blend", 0x80FF0000, 0, BLEND_ALPHABLEND, {160, 32, 32}},
        {"additive", 0x80FF0000, 0, 0, {192, 64, 64}},
        {"additive, textured", 0x80FF0000, white, 0, {192, 64, 64}},
        {"vertex colour times texel", 0xFF00FF00, white, BLEND_ALPHABLEND, {0, 255, 0}},
        {"opaque blue", 0xFF0000FF, 0, BLEND_ALPHABLEND | BLEND_ZWRITE, {0, 0, 255}},
        {"colour add of black shows the texel",
         0xFF000000,
         white,
         BLEND_ALPHABLEND | BLEND_COLORADD,
         {255, 255, 255}},
        // Four clear corners change nothing in any mode.
        {"clear, alpha blend", 0x00FFFFFF, white, BLEND_ALPHABLEND, {64, 64, 64}},
        {"clear, additive", 0x00FFFFFF, white, 0, {64, 64, 64}},
        {"clear, colour add", 0x00000000, white, BLEND_ALPHABLEND | BLEND_COLORADD, {64, 64, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* shot = Draw({Box(100, 100, 200, 200, c.col, c.tex, c.blend)}, 0xFF404040);
        ASSERT_NE(shot, nullptr);
        Expect_Near(Pixel(shot, 150, 150), c.expected, 4);
        Expect_Near(Pixel(shot, 50, 50), {64, 64, 64});
        SDL_FreeSurface(shot);
    }
}

TEST_F(Drawing_Test, TexturesFromFilesWithTheirSizes) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Harness_Media::Write_Png("blue.png", 32, 16, 0xFF0000FF));
    std::filesystem::create_directories("art");
    ASSERT_TRUE(Harness_Media::Write_Png("art/red.png", 4, 4, 0xFFFF0000));
    const HTEXTURE blue = engine->Texture_Load("blue.png", 0, true);
    const HTEXTURE red = engine->Texture_Load("art\\red.png", 0, false);
    ASSERT_NE(blue, 0u);
    ASSERT_NE(red, 0u);
    EXPECT_NE(blue, red);
    for (const bool image_size : {false, true}) {
        EXPECT_EQ(engine->Texture_GetWidth(blue, image_size), 32);
        EXPECT_EQ(engine->Texture_GetHeight(blue, image_size), 16);
    }
    EXPECT_EQ(engine->Texture_GetWidth(0), 0);
    EXPECT_EQ(engine->Texture_GetHeight(9999), 0);
    EXPECT_EQ(engine->Texture_Load("missing.png"), 0u);
    ASSERT_TRUE(Harness_Media::Write_File("broken.png", "not a picture"));
    EXPECT_EQ(engine->Texture_Load("broken.png"), 0u);

    SDL_Surface* shot = Draw({Box(0, 0, 100, 100, 0xFFFFFFFF, blue), Box(100, 0, 200, 100, 0xFFFFFFFF, red)});
    ASSERT_NE(shot, nullptr);
    Expect_Near(Pixel(shot, 50, 50), {0, 0, 255});
    Expect_Near(Pixel(shot, 150, 50), {255, 0, 0});
    SDL_FreeSurface(shot);

    engine->Texture_Free(blue);
    EXPECT_EQ(engine->Texture_GetWidth(blue), 0);
    engine->Texture_Free(blue);
}

TEST_F(Drawing_Test, ClippingLimitsDrawingToItsRectangle) {
    ASSERT_TRUE(Initiate());
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(0xFF000000);
    const Quad full = Box(0, 0, 800, 600, 0xFFFF0000);
    const Quad green = Box(0, 0, 800, 600, 0xFF00FF00);
    engine->Gfx_SetClipping(0, 0, 400, 300);
    engine->Gfx_RenderQuad(&full);
    engine->Gfx_SetClipping(700, 500, 100, 100);
    engine->Gfx_RenderQuad(&green);
    engine->System_Snapshot("clipped.png");
    engine->Gfx_SetClipping(0, 0, 0, 0);  // back to the whole screen
    engine->Gfx_EndScene();
    SDL_Surface* shot = Load_Argb("clipped.png");
    ASSERT_NE(shot, nullptr);
    Expect_Near(Pixel(shot, 100, 100), {255, 0, 0});
    Expect_Near(Pixel(shot, 500, 100), {0, 0, 0});
    Expect_Near(Pixel(shot, 100, 400), {0, 0, 0});
    Expect_Near(Pixel(shot, 750, 550), {0, 255, 0});
    Expect_Near(Pixel(shot, 650, 550), {0, 0, 0});
    SDL_FreeSurface(shot);

    SDL_Surface* whole = Draw({full});
    ASSERT_NE(whole, nullptr);
    Expect_Near(Pixel(whole, 500, 400), {255, 0, 0});
    SDL_FreeSurface(whole);
}

TEST_F(Drawing_Test, RunsOfOneTextureAndBlendBecomeOneDrawCall) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Harness_Media::Write_Png("a.png", 8, 8, 0xFFFFFFFF));
    ASSERT_TRUE(Harness_Media::Write_Png("b.png", 8, 8, 0xFFFFFFFF));
    const HTEXTURE a = engine->Texture_Load("a.png");
    const HTEXTURE b = engine->Texture_Load("b.png");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    struct Scene_Step {
        HTEXTURE tex;
        int blend;
        bool clip = false;  // a clipping change instead of a quad
        uint32_t col = 0xFFFFFFFF;
        uint32_t corner = 0;  // the colour of the third corner, when not 0
    };
    const struct {
        const char* name;
        std::vector<Scene_Step> steps;
        uint64_t draw_calls;
        uint64_t quads;  // drawn, the clear ones left out
    } cases[] = {
        {"one run", {{a, 2}, {a, 2}, {a, 2}, {a, 2}}, 1, 4},
        {"z-write bit does not split", {{a, 2}, {a, 6}}, 1, 2},
        {"colour-add bit does not split", {{a, 2}, {a, 3}}, 1, 2},
        {"texture change splits", {{a, 2}, {a, 2}, {b, 2}, {b, 2}, {a, 2}}, 3, 5},
        {"blend change splits", {{a, 2}, {a, 0}, {a, 0}, {a, 2}}, 3, 4},
        {"untextured quads batch too", {{0, 2}, {0, 2}, {0, 0}, {b, 0}}, 3, 4},
        {"unknown texture draws untextured", {{0, 2}, {777, 2}}, 1, 2},
        {"clipping change splits", {{a, 2}, {a, 2}, {0, 0, true}, {a, 2}}, 2, 3},
        {"a clear quad neither draws nor splits", {{a, 2}, {b, 0, false, 0x00FFFFFF}, {a, 2}}, 1, 2},
        {"a clear quad alone draws nothing", {{b, 0, false, 0x00FFFFFF}}, 0, 0},
        {"one corner showing draws", {{a, 2}, {b, 0, false, 0x00FFFFFF, 0x01FFFFFF}, {a, 2}}, 3, 3},
        {"nothing drawn", {}, 0, 0},
    };
    std::vector<Quad> quads;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine->Gfx_BeginScene();
        const uint64_t before = sdl->Harness_Batcher().Draw_Calls();
        const uint64_t quads_before = sdl->Harness_Batcher().Quads_Drawn();
        float x = 0;
        for (const Scene_Step& step : c.steps) {
            if (step.clip) {
                engine->Gfx_SetClipping(0, 0, 400, 300);
                continue;
            }
            Quad quad = Box(x, 0, x + 10, 10, step.col, step.tex, step.blend);
            if (step.corner != 0) quad.v[2].col = step.corner;
            engine->Gfx_RenderQuad(&quad);
            x += 10;
        }
        engine->Gfx_EndScene();
        EXPECT_EQ(sdl->Harness_Batcher().Draw_Calls() - before, c.draw_calls);
        EXPECT_EQ(sdl->Harness_Batcher().Quads_Drawn() - quads_before, c.quads);
        engine->Gfx_SetClipping(0, 0, 0, 0);
    }

    // A long run stays one call until the batch limit.
    engine->Gfx_BeginScene();
    const uint64_t before = sdl->Harness_Batcher().Draw_Calls();
    const uint64_t quads_before = sdl->Harness_Batcher().Quads_Drawn();
    const Quad small = Box(0, 0, 1, 1, 0xFFFFFFFF, a);
    for (int i = 0; i < 5000; ++i) engine->Gfx_RenderQuad(&small);
    engine->Gfx_EndScene();
    EXPECT_EQ(sdl->Harness_Batcher().Draw_Calls() - before, 1u);
    EXPECT_EQ(sdl->Harness_Batcher().Quads_Drawn() - quads_before, 5000u);
}

// The rasteriser starts on what it is handed only at a flush, so a frame goes to it in parts: once
// the quads handed on cover the view, then twice, four times... as much (big quads), or number
// 4,096 (many small ones).
TEST_F(Drawing_Test, AFrameIsHandedToTheRasteriserInParts) {
    ASSERT_TRUE(Initiate());
    const struct {
        const char* name;
        int quads;
        float w, h;  // of each quad, in game pixels; the view is 800 x 600
        uint64_t flushes;
    } cases[] = {
        {"seven quads that each cover the view", 7, 800, 600, 3},  // after 1, 3 and 7
        {"six that cover half of it", 6, 800, 300, 2},             // after 2 and 6
        {"many small quads, a third of the view", 5000, 7, 4, 1},  // 7 px across: the GPU's
        {"a few quads", 20, 100, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = sdl->Harness_Batcher().Queue_Flushes();
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(0xFF000000);
        for (int i = 0; i < c.quads; ++i) {
            // Untextured, from the top-left corner in rows of 100, 8 px apart.
            const float x = static_cast<float>(i % 100) * 8, y = static_cast<float>(i / 100) * 8;
            const Quad quad = Box(x, y, x + c.w, y + c.h, 0x80FFFFFF);
            engine->Gfx_RenderQuad(&quad);
        }
        engine->Gfx_EndScene();
        EXPECT_EQ(sdl->Harness_Batcher().Queue_Flushes() - before, c.flushes);
    }
}

// The whole output, read straight from the renderer in its own pixels.
std::vector<uint8_t> Read_Output(SDL_Renderer* renderer) {
    int w = 0, h = 0;
    SDL_Texture* target = SDL_GetRenderTarget(renderer);
    if (target != nullptr) {
        if (SDL_QueryTexture(target, nullptr, nullptr, &w, &h) != 0) return {};
    } else if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) {
        return {};
    }
    if (w <= 0 || h <= 0) return {};
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    const SDL_Rect all{0, 0, w, h};
    if (SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) != 0) return {};
    return pixels;
}

// A step of a scene: a quad, or a square clipping of side clip_w (0: none) at a corner.
struct Scene_Step {
    Quad quad;
    bool clip = false;
    int clip_w = 0;
};

// Draws the steps into the target (0: the window) over black and reads the picture back.
std::vector<uint8_t> Draw_Scene(Engine* engine, Sdl_Engine* sdl, HTARGET target,
                                const std::vector<Scene_Step>& steps, int clip_x, int clip_y) {
    if (!engine->Gfx_BeginScene(target)) return {};
    engine->Gfx_Clear(0xFF000000);
    for (const Scene_Step& step : steps) {
        if (step.clip)
            engine->Gfx_SetClipping(clip_x, clip_y, step.clip_w, step.clip_w);
        else
            engine->Gfx_RenderQuad(&step.quad);
    }
    engine->Gfx_SetClipping(0, 0, 0, 0);  // draws what is pending
    std::vector<uint8_t> picture = Read_Output(sdl->Harness_Renderer());
    engine->Gfx_EndScene();
    return picture;
}

// Quads that can light no pixel (off the view, or too small to hold a pixel centre; on the hardware
// path only those wholly off the view) are dropped before the renderer sees them, and the picture
// is the same pixel for pixel as when every quad is drawn, on either path: for a window of the game's size, a
// scaled one, a letterboxed one and a render target of its own size on a scaled window.
TEST_F(Drawing_Test, QuadsThatLightNoPixelAreDroppedAndThePictureStaysTheSame) {
    for (const Window_Case& window : k_Windows) {
        SCOPED_TRACE(window.name);
        ASSERT_NO_FATAL_FAILURE(Reopen(window));
        ASSERT_TRUE(Harness_Media::Write_Png("spark.png", 8, 8, 0xFFFFFFFF));
        const HTEXTURE spark = engine->Texture_Load("spark.png");
        ASSERT_NE(spark, 0u);
        const HTARGET target = window.target ? engine->Target_Create(500, 300, false) : 0;
        ASSERT_TRUE(target != 0 || !window.target);

        // Sparks from a twentieth of a pixel to three pixels across, turned every way, some on the
        // view's edges and some beyond them, in both blend modes.
        std::vector<Quad> quads;
        Scene_Random next{12345};
        for (int i = 0; i < 4000; ++i) {
            const float cx = next(-40, 840), cy = next(-40, 640);
            const float half = next(0.025f, 1.5f), turn = next(0, 6.2832f);
            Quad quad = Box(0, 0, 0, 0, 0xC0FFFFFF, spark, i % 2 ? BLEND_DEFAULT : 0);
            Turn_Square(&quad, cx, cy, half, turn);
            quads.push_back(quad);
        }
        // Boxes whose edges lie just beside a pixel centre, the cases the snapping could decide.
        for (float edge : {0.49f, 0.4999f, 0.5f, 0.5001f, 0.51f}) {
            quads.push_back(Box(100 + edge, 100, 100.9f, 101, 0xFFFFFFFF, spark));
            quads.push_back(Box(200 - 0.9f, 200, 200 - 1 + edge, 200.8f, 0xFFFFFFFF, spark));
        }

        for (const Render_Path path : {Render_Path::Software, Render_Path::Hardware}) {
            SCOPED_TRACE(path == Render_Path::Software ? "software path" : "hardware path");
            sdl->Harness_Batcher().Set_Path(path);
            std::vector<uint8_t> pictures[2];
            uint64_t drawn[2] = {}, dropped[2] = {};
            for (int dropping = 0; dropping < 2; ++dropping) {
                sdl->Harness_Batcher().Set_Dropping(dropping == 1);
                const uint64_t drawn_before = sdl->Harness_Batcher().Quads_Drawn();
                const uint64_t dropped_before = sdl->Harness_Batcher().Quads_Dropped();
                ASSERT_TRUE(engine->Gfx_BeginScene(target));
                engine->Gfx_Clear(0xFF000000);
                for (const Quad& quad : quads) engine->Gfx_RenderQuad(&quad);
                engine->Gfx_SetClipping(0, 0, 0, 0);  // draws the pending run
                pictures[dropping] = Read_Output(sdl->Harness_Renderer());
                engine->Gfx_EndScene();
                drawn[dropping] = sdl->Harness_Batcher().Quads_Drawn() - drawn_before;
                dropped[dropping] = sdl->Harness_Batcher().Quads_Dropped() - dropped_before;
            }
            ASSERT_FALSE(pictures[0].empty());
            EXPECT_TRUE(pictures[0] == pictures[1]) << "dropping changed the picture";
            EXPECT_EQ(dropped[0], 0u);
            EXPECT_EQ(drawn[0], quads.size());
            // The software path drops what lies off the view and below a pixel, many; the hardware
            // path only what lies wholly off the view, a tenth and more.
            EXPECT_GT(dropped[1], quads.size() / (path == Render_Path::Software ? 4 : 10));
            EXPECT_EQ(drawn[1] + dropped[1], quads.size());
            EXPECT_GT(drawn[1], quads.size() / 8);  // the rest still drawn
        }
    }
}

namespace {

// Saves a picture of `width` x `height` texels, each as `argb(x, y)` gives it, as a PNG.
template <typename Texel>
bool Save_Argb_Png(const char* path, int width, int height, Texel argb) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x] =
                argb(x, y);
    const bool saved = IMG_SavePNG(surface, path) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

// A 16-pixel spark whose colour and alpha change from texel to texel, so that sampling shows.
bool Write_Spark_Png(const char* path) {
    return Save_Argb_Png(path, 16, 16, [](int x, int y) {
        const float dx = x - 7.5f, dy = y - 7.5f;
        const int alpha = std::max(0, 255 - static_cast<int>(std::sqrt(dx * dx + dy * dy) * 32));
        return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(x * 16) << 16 |
               static_cast<uint32_t>(255 - y * 12) << 8 | static_cast<uint32_t>((x ^ y) * 16);
    });
}

// Pixels of two pictures that differ by more than `tolerance` in a channel (alpha too: a render
// target's is drawn with it).
int Pixels_Apart(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    int apart = 0;
    for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        int largest = 0;
        for (size_t k = i; k < i + 4; ++k)
            largest = std::max(largest, std::abs(static_cast<int>(a[k]) - static_cast<int>(b[k])));
        apart += largest > tolerance;
    }
    return apart;
}

}  // namespace

std::vector<Scene_Step> Drawing_Test::Spark_Scene(HTEXTURE spark) {
    Scene_Random next{777};
    auto spark_at = [&](float cx, float cy, float half, int blend, bool textured, bool shaded) {
        Quad quad = Box(0, 0, 0, 0, 0, textured ? spark : 0, blend);
        Turn_Square(&quad, cx, cy, half, next(0, 6.2832f));
        for (int corner = 0; corner < 4; ++corner) {
            const uint32_t alpha = static_cast<uint32_t>(next(40, 255));
            quad.v[corner].col = alpha << 24 | static_cast<uint32_t>(next(0, 0xFFFFFF));
            if (!shaded && corner > 0) quad.v[corner].col = quad.v[0].col;
        }
        return quad;
    };
    std::vector<Scene_Step> steps;
    steps.push_back({Shaded_Background()});  // drawn by the GPU
    for (int run = 0; run < 120; ++run) {
        const int blend = run % 3 == 0 ? BLEND_DEFAULT : run % 3 == 1 ? 0 : BLEND_ALPHABLEND | BLEND_COLORADD;
        const bool textured = run % 4 != 3, shaded = run % 5 == 0;
        const float cx = next(-10, 810), cy = next(-10, 610);
        // Most runs crowd enough sparks together to be drawn on the CPU; some are too short,
        // and some hold sparks too big for it, which split them.
        const int count = static_cast<int>(run % 7 == 0 ? next(1, 20) : next(64, 140));
        const float largest = run % 6 == 5 ? 3.2f : 1.6f;
        for (int i = 0; i < count; ++i)
            steps.push_back({spark_at(cx + next(-12, 12), cy + next(-12, 12), next(0.2f, largest), blend,
                                      textured, shaded)});
        if (run % 10 == 9) {  // a big quad over some of them
            const float x = next(0, 700), y = next(0, 500);
            steps.push_back({Box(x, y, x + 90, y + 70, run % 20 == 9 ? 0xFF000000 : 0x80FF8040)});
        }
        if (run == 60) steps.push_back({Quad{}, true, 300});
    }
    steps.push_back({Quad{}, true, 0});
    // Untextured boxes whose edges lie on pixel centres or just beside them, where the rule
    // for edges decides, all in one tile of the window of the game's size.
    const float edges[] = {0.49f, 0.5f, 0.51f};
    for (int i = 0; i < 3; ++i) {
        const float x = 352.0f + 5 * i, y = 96, edge = edges[i];
        steps.push_back({Box(x + edge, y + edge, x + 3, y + 3, 0xFFFFFFFF)});      // left and top
        steps.push_back({Box(x, y + 6, x + 2 + edge, y + 8 + edge, 0xFF80FFFF)});  // right and bottom
    }
    // Lines of sparks in turn of each blend mode, sixteen on each tile they cross (in the window
    // of the game's size), more than the batcher holds for the CPU at once: it sends them
    // mid-frame.
    for (int line = 0; line < 140; ++line) {
        const float x = 16 * std::floor(next(0, 34)), y = 16 * std::floor(next(0, 37)) + 8;
        for (int i = 0; i < 128; ++i)
            steps.push_back({spark_at(x + 8 + 16 * (i / 16) + next(-2, 2), y + next(-2, 2), next(0.5f, 1.5f),
                                      line % 2 ? BLEND_DEFAULT : 0, true, false)});
    }
    return steps;
}

// Small quads are drawn on the CPU into tiles, and the picture is what the GPU draws quad by quad
// but for rounding: textured and untextured, in both blend modes and in runs of each, turned,
// with colours that change over the quad, over a background, between big quads that cover them,
// under a clipping rectangle, and in so many layers that they are sent mid-frame; on a window
// of the game's size, a scaled one, a letterboxed one and a render target.
TEST_F(Drawing_Test, SmallQuadsDrawnOnTheCpuMatchTheGpu) {
    for (const Window_Case& window : k_Windows) {
        SCOPED_TRACE(window.name);
        ASSERT_NO_FATAL_FAILURE(Reopen(window));
        ASSERT_TRUE(Write_Spark_Png("spark.png"));
        const HTEXTURE spark = engine->Texture_Load("spark.png");
        ASSERT_NE(spark, 0u);
        const HTARGET target = window.target ? engine->Target_Create(500, 300, false) : 0;
        ASSERT_TRUE(target != 0 || !window.target);

        const std::vector<Scene_Step> steps = Spark_Scene(spark);
        std::vector<uint8_t> pictures[2];
        uint64_t composited[2] = {}, drawn[2] = {};
        for (int cpu = 0; cpu < 2; ++cpu) {
            sdl->Harness_Batcher().Set_Compositing(cpu == 1);
            const uint64_t before = sdl->Harness_Batcher().Quads_Composited();
            const uint64_t drawn_before = sdl->Harness_Batcher().Quads_Drawn();
            pictures[cpu] = Draw_Scene(engine, sdl, target, steps, 100, 80);
            composited[cpu] = sdl->Harness_Batcher().Quads_Composited() - before;
            drawn[cpu] = sdl->Harness_Batcher().Quads_Drawn() - drawn_before;
        }
        ASSERT_FALSE(pictures[0].empty());
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        EXPECT_EQ(composited[0], 0u);
        EXPECT_GT(composited[1], drawn[1] / 20);  // the rest too big, too few or too spread
        EXPECT_EQ(drawn[0], drawn[1]);
        // Rounding alone, but for a pixel centre here and there that lies within a 256th of a
        // pixel of an edge: the GPU's corners pass through its float transforms before they are
        // snapped, so such a tie may fall the other way.
        EXPECT_LE(Pixels_Apart(pictures[0], pictures[1], 6), 4);
        EXPECT_LE(Pixels_Apart(pictures[0], pictures[1], 3), 40);
    }
}

TEST_F(Drawing_Test, APngIsMeasuredAtLoadAndDecodedWhenFirstDrawn) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Harness_Media::Write_Png("green.png", 16, 8, 0xFF00FF00));
    // The same picture declaring a drawn size twice its pixels, as a half-density sheet does.
    const std::string bytes = Read_Test_File("green.png");
    ASSERT_GT(bytes.size(), 33u);
    ASSERT_TRUE(
        Harness_Media::Write_File("sheet.png", std::string(bytes).insert(33, Png_Drawn_Size_Chunk(32, 16))));
    // Whole chunks over pixels that do not decode (the image data's checksum fails): found out
    // only when drawn.
    std::string damaged = bytes;
    damaged[damaged.size() - 17] ^=
        0x55;  // the last byte of the image data, before its CRC and the end chunk
    ASSERT_TRUE(Harness_Media::Write_File("cut.png", damaged));

    const HTEXTURE sheet = engine->Texture_Load("sheet.png");
    const HTEXTURE cut = engine->Texture_Load("cut.png");
    ASSERT_NE(sheet, 0u);
    ASSERT_NE(cut, 0u);
    EXPECT_EQ(engine->Texture_GetWidth(sheet), 32);
    EXPECT_EQ(engine->Texture_GetHeight(sheet, true), 16);
    EXPECT_EQ(engine->Texture_GetWidth(cut), 16);
    SDL_Surface* shot = Draw({Box(0, 0, 100, 100, 0xFFFFFFFF, sheet), Box(100, 0, 200, 100, 0xFFFF0000, cut),
                              Box(200, 0, 300, 100, 0xFFFF0000, cut)});
    ASSERT_NE(shot, nullptr);
    Expect_Near(Pixel(shot, 50, 50), {0, 255, 0});   // the whole texture spans the quad
    Expect_Near(Pixel(shot, 150, 50), {0, 0, 0});    // undecodable: drawn as nothing
    SDL_FreeSurface(shot);
    std::ifstream log("starvault.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    size_t complaints = 0;
    for (size_t at = text.find("can't decode 'cut.png'"); at != std::string::npos;
         at = text.find("can't decode 'cut.png'", at + 1))
        ++complaints;
    EXPECT_EQ(complaints, 1u);  // once, not every frame
}

// A header is only a claim: a picture that claims more pixels than a texture may hold is refused by
// it, with one line naming the file and its size, before a byte of it is decoded.
TEST_F(Drawing_Test, APictureLargerThanATextureIsRefusedByItsHeader) {
    ASSERT_TRUE(Initiate());
    int max_width = 0, max_height = 0;
    Max_Texture_Size(sdl->Harness_Renderer(), &max_width, &max_height);
    ASSERT_GT(max_width, 0);
    const auto wide = static_cast<uint32_t>(max_width) + 1, tall = static_cast<uint32_t>(max_height) + 1;
    struct Claim {
        const char* file;
        uint32_t width, height;
    };
    const Claim cases[] = {
        {"huge.png", 100000, 100000},  // some 40 GB of pixels
        {"wide.png", wide, 1},         // within what the size reader takes, beyond the renderer
        {"tall.png", 1, tall},
    };
    for (const Claim& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Harness_Media::Write_File(c.file, Harness_Media::Png_Header(c.width, c.height)));
        EXPECT_EQ(engine->Texture_Load(c.file), 0u) << "a missing texture";
    }
    // A picture first drawn in a later frame than its load is read again, and measured again: this
    // one grew in between.
    const Claim grown = {"grown.png", 100000, 100000};
    ASSERT_TRUE(Harness_Media::Write_Png(grown.file, 8, 8, 0xFF00FF00));
    const HTEXTURE later = engine->Texture_Load(grown.file);
    ASSERT_NE(later, 0u);
    SDL_FreeSurface(Draw({}));
    ASSERT_TRUE(Harness_Media::Write_File(grown.file, Harness_Media::Png_Header(grown.width, grown.height)));
    SDL_Surface* shot = Draw({Box(0, 0, 100, 100, 0xFFFF0000, later)});
    ASSERT_NE(shot, nullptr);
    SDL_FreeSurface(shot);

    std::vector<Claim> said(std::begin(cases), std::end(cases));
    said.push_back(grown);
    std::ifstream log("starvault.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("Renderer:", 0) != 0) lines.push_back(line);
    ASSERT_EQ(lines.size(), said.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string size = std::to_string(said[i].width) + " x " + std::to_string(said[i].height);
        EXPECT_NE(lines[i].find(std::string("'") + said[i].file + "'"), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(size), std::string::npos) << lines[i];
    }
}

// 32 KB of one-bit pixels that the renderer would take as a texture of a gigabyte: refused at its
// load by the bound on a picture, plain or interlaced, with one line a file however often it is
// asked for, and nothing of it decoded.
TEST_F(Drawing_Test, AOneBitPictureOfAGigabyteIsRefusedAtItsLoadAndNamedOnce) {
    ASSERT_TRUE(Initiate());
    int max_width = 0, max_height = 0;
    Max_Texture_Size(sdl->Harness_Renderer(), &max_width, &max_height);
    const auto side = static_cast<uint32_t>(std::min({16384, max_width, max_height}));
    ASSERT_GT(side, 4096u);
    const char* const files[] = {"onebit.png", "onebit_interlaced.png"};
    ASSERT_TRUE(Harness_Media::Write_File(files[0], Crafted_Png::One_Bit(side, false)));
    ASSERT_TRUE(Harness_Media::Write_File(files[1], Crafted_Png::One_Bit(side, true)));
    std::vector<std::string> decoded;
    sdl->Harness_Log_Decodes(&decoded);
    for (int ask = 0; ask < 3; ++ask) {
        for (const char* file : files) {
            const HTEXTURE texture = engine->Texture_Load(file);
            EXPECT_EQ(texture, 0u) << file;
            engine->Texture_Prepare(texture);
            SDL_FreeSurface(Draw({Box(0, 0, 100, 100, 0xFFFFFFFF, texture)}));
        }
    }
    sdl->Harness_Log_Decodes(nullptr);
    EXPECT_TRUE(decoded.empty());
    std::ifstream log("starvault.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
        if (line.rfind("Renderer:", 0) != 0) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    const std::string size = std::to_string(side) + " x " + std::to_string(side) + " pixels, more than the";
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(std::string("Texture_Load: '") + files[i] + "'"), std::string::npos)
            << lines[i];
        EXPECT_NE(lines[i].find(size), std::string::npos) << lines[i];
    }
}

// A picture whose one ancillary chunk claims a gigabyte is refused by its lengths, with one line
// naming it and why, whichever way it is decoded: at its load, at its first draw after it changed,
// and ahead of that on the worker. A quad of one that had a handle draws nothing; a quad on no
// texture still draws untextured.
TEST_F(Drawing_Test, AChunkClaimingAGigabyteIsRefusedWithItsReasonOnEveryPath) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Harness_Media::Write_Png("good.png", 16, 8, 0xFF00FF00));
    const std::string good = Read_Test_File("good.png");
    const std::string claims =
        Crafted_Png::After_Header(good, Crafted_Png::Chunk("tEXt", "Comment", 1u << 30));
    const std::string reason = "a 'tEXt' chunk of 1073741824 bytes runs past the end of the file";
    ASSERT_TRUE(Harness_Media::Write_File("loaded.png", claims));
    EXPECT_EQ(engine->Texture_Load("loaded.png"), 0u);
    // Good when loaded, damaged by the time they are decoded.
    const HTEXTURE drawn = engine->Texture_Load("good.png");
    ASSERT_TRUE(Harness_Media::Write_File("ahead.png", good));
    const HTEXTURE ahead = engine->Texture_Load("ahead.png");
    ASSERT_NE(drawn, 0u);
    ASSERT_NE(ahead, 0u);
    SDL_FreeSurface(Draw({}));  // the bytes read at load are let go
    ASSERT_TRUE(Harness_Media::Write_File("good.png", claims));
    ASSERT_TRUE(Harness_Media::Write_File("ahead.png", claims));
    const auto log_lines = [] {
        std::ifstream log("starvault.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(log, line);)
            if (line.rfind("Renderer:", 0) != 0) lines.push_back(line);
        return lines;
    };
    // The worker's verdict is taken after a frame is shown.
    engine->Texture_Prepare(ahead);
    for (int i = 0; i < 2000 && log_lines().size() < 2; ++i) {
        SDL_FreeSurface(Draw({}));
        SDL_Delay(1);
    }
    for (int frame = 0; frame < 2; ++frame) {
        SDL_Surface* shot =
            Draw({Box(0, 0, 100, 100, 0xFFFF0000, drawn), Box(100, 0, 200, 100, 0xFFFF0000, ahead),
                  Box(200, 0, 300, 100, 0xFFFF0000)});
        ASSERT_NE(shot, nullptr);
        Expect_Near(Pixel(shot, 50, 50), {0, 0, 0});
        Expect_Near(Pixel(shot, 150, 50), {0, 0, 0});
        Expect_Near(Pixel(shot, 250, 50), {255, 0, 0});  // untextured
        SDL_FreeSurface(shot);
    }
    const std::vector<std::string> lines = log_lines();
    const std::vector<std::string> expected = {
        "Texture_Load: can't decode 'loaded.png': " + reason,
        "Texture_Prepare: can't decode 'ahead.png': " + reason,
        "Gfx_RenderQuad: can't decode 'good.png': " + reason,
    };
    ASSERT_EQ(lines.size(), expected.size());  // once each, not every frame
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
}

namespace {

// A sheet of four 128-texel frames, mostly clear: a soft blob set off the middle of the first; bars
// on both edges of the second, which the filter reads from beside the frames next to it; the third
// clear but for white in its colour channels; the fourth opaque up to a third of its width and
// clear beyond. Colour and alpha change from texel to texel, so that sampling shows.
bool Write_Sheet_Png(const char* path) {
    constexpr int k_W = 512, k_H = 128;
    return Save_Argb_Png(path, k_W, k_H, [](int x, int y) {
        int alpha = 0;
        if (x < 128) {
            const float dx = x - 44.5f, dy = y - 71.5f;
            alpha = std::max(0, 255 - static_cast<int>(std::sqrt(dx * dx + dy * dy) * 9));
        } else if (x < 256) {
            alpha = x < 131 || x > 252 ? 40 + (y * 5) % 200 : 0;
        } else if (x >= 384) {
            alpha = x < 424 ? 255 : 0;
        }
        return static_cast<uint32_t>(alpha) << 24 |
               (alpha ? static_cast<uint32_t>((x * 2) & 0xFF) << 16 | static_cast<uint32_t>(255 - y) << 8 |
                            static_cast<uint32_t>(((x ^ y) * 8) & 0xFF)
                      : 0xFFFFFFu);
    });
}

}  // namespace

std::vector<Scene_Step> Drawing_Test::Sheet_Scene(HTEXTURE sheet) {
    // The parts of the sheet drawn, in texels: each frame whole; the blob's frame in part, with
    // the blob across one side, then a clear texel beside one side, then clear all round it;
    // and the clear frame away from its neighbour, which draws nothing at all. The opaque
    // frame is drawn most: its sides that stay show every pixel the rasteriser would take or
    // leave otherwise.
    struct Region {
        float x, y, w, h;
    };
    const Region regions[] = {{384, 0, 128, 128}, {0, 0, 128, 128}, {128, 0, 128, 128}, {256, 0, 128, 128},
                              {20, 30, 80, 90},   {16, 35, 75, 75}, {10, 35, 75, 75},   {265, 10, 110, 100}};
    Scene_Random next{4242};
    std::vector<Scene_Step> steps;
    steps.push_back({Shaded_Background()});
    for (int i = 0; i < 600; ++i) {
        const Region& region = regions[i % 3 == 0 ? 0 : static_cast<size_t>(next(1, 7.99f))];
        const float scale = next(0.3f, 4.0f), half_w = region.w * scale / 2, half_h = region.h * scale / 2;
        const float cx = next(-60, 860), cy = next(-60, 660);
        const uint32_t colour =
            static_cast<uint32_t>(next(60, 255)) << 24 | static_cast<uint32_t>(next(0x404040, 0xFFFFFF));
        const int blend = i % 3 == 0 ? 0 : i % 3 == 1 ? BLEND_DEFAULT : BLEND_ALPHABLEND | BLEND_COLORADD;
        Quad quad = Box(cx - half_w, cy - half_h, cx + half_w, cy + half_h, colour, sheet, blend);
        const float u0 = region.x / 512, u1 = (region.x + region.w) / 512;
        const float v0 = region.y / 128, v1 = (region.y + region.h) / 128;
        const bool flip_u = i % 5 == 1, flip_v = i % 7 == 2;
        for (int corner = 0; corner < 4; ++corner) {
            const bool right = corner == 1 || corner == 2, bottom = corner >= 2;
            quad.v[corner].u = right != flip_u ? u1 : u0;
            quad.v[corner].v = bottom != flip_v ? v1 : v0;
        }
        if (i % 2 == 1) {  // turned about its centre
            const float turn = next(0, 6.2832f), c = std::cos(turn), s = std::sin(turn);
            for (Vertex& corner : quad.v) {
                const float dx = corner.x - cx, dy = corner.y - cy;
                corner.x = cx + dx * c - dy * s;
                corner.y = cy + dx * s + dy * c;
            }
        }
        if (i % 11 == 4) quad.v[2].col = 0xFFFFFFFF;  // shaded: left whole
        steps.push_back({quad});
        if (i == 300) steps.push_back({Quad{}, true, 350});
        if (i == 450) steps.push_back({Quad{}, true, 0});
    }
    return steps;
}

// Big quads are shrunk to the blocks of their texture that hold anything, and the picture is the
// same but for the rounding of the texture coordinates: frames of a mostly clear sheet scaled from
// a third to four times, upright and turned, flipped, off the view's edges, under a clipping
// rectangle, in both blend modes, over a background and over each other; on a window of the game's
// size, a scaled one, a letterboxed one and a render target.
TEST_F(Drawing_Test, BigQuadsShrunkToWhatTheirTexturesHoldDrawTheSamePicture) {
    for (const Window_Case& window : k_Windows) {
        SCOPED_TRACE(window.name);
        ASSERT_NO_FATAL_FAILURE(Reopen(window));
        ASSERT_TRUE(Write_Sheet_Png("sheet.png"));
        const HTEXTURE sheet = engine->Texture_Load("sheet.png");
        ASSERT_NE(sheet, 0u);
        const HTARGET target = window.target ? engine->Target_Create(500, 300, false) : 0;
        ASSERT_TRUE(target != 0 || !window.target);

        const std::vector<Scene_Step> steps = Sheet_Scene(sheet);
        std::vector<uint8_t> pictures[2];
        uint64_t trimmed[2] = {};
        double left_out[2] = {};
        for (int trim = 0; trim < 2; ++trim) {
            sdl->Harness_Batcher().Set_Trimming(trim == 1);
            const uint64_t before = sdl->Harness_Batcher().Quads_Trimmed();
            const double pixels_before = sdl->Harness_Batcher().Pixels_Trimmed();
            pictures[trim] = Draw_Scene(engine, sdl, target, steps, 120, 90);
            trimmed[trim] = sdl->Harness_Batcher().Quads_Trimmed() - before;
            left_out[trim] = sdl->Harness_Batcher().Pixels_Trimmed() - pixels_before;
        }
        ASSERT_FALSE(pictures[0].empty());
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        EXPECT_EQ(trimmed[0], 0u);
        EXPECT_GT(trimmed[1], std::size(steps) / 8);  // the rest shaded, off the view or without margins
        EXPECT_GT(left_out[1], 1e6);
        // A texture coordinate interpolated from other corners may round the filter's weights the
        // other way, a step of 1 in a channel, here and there; nothing more.
        EXPECT_EQ(Pixels_Apart(pictures[0], pictures[1], 1), 0);
        EXPECT_LE(Pixels_Apart(pictures[0], pictures[1], 0), static_cast<int>(pictures[0].size() / 4 / 100));
    }
}

namespace {

// A 64-texel picture whose colour changes from texel to texel, opaque throughout but for the texel
// at (hole, hole), whose alpha is `hole_alpha`; no hole for a `hole` below 0.
bool Write_Ground_Png(const char* path, int hole, int hole_alpha) {
    return Save_Argb_Png(path, 64, 64, [hole, hole_alpha](int x, int y) {
        const uint32_t alpha = x == hole && y == hole ? static_cast<uint32_t>(hole_alpha) : 255u;
        return alpha << 24 | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(255 - y * 3) << 8 |
               static_cast<uint32_t>((x ^ y) * 4);
    });
}

}  // namespace

std::vector<Scene_Step> Drawing_Test::Ground_Scene(HTEXTURE ground, HTEXTURE nearly, HTEXTURE holed) {
    Scene_Random next{31337};
    std::vector<Scene_Step> steps;
    steps.push_back({Shaded_Background()});
    for (int i = 0; i < 240; ++i) {
        const HTEXTURE texture = i % 9 == 4 ? nearly : i % 9 == 7 ? holed : ground;
        const float half = next(2, 160), cx = next(-80, 880), cy = next(-80, 680);
        uint32_t colour = 0xFF000000u | static_cast<uint32_t>(next(0x404040, 0xFFFFFF));
        if (i % 5 == 2) colour = (colour & 0x00FFFFFF) | 0xC0000000u;       // translucent
        const int blend = i % 6 == 5   ? 0                                  // additive
                          : i % 4 == 3 ? BLEND_ALPHABLEND | BLEND_COLORADD  // colour add
                                       : BLEND_DEFAULT;
        Quad quad = Box(cx - half, cy - half, cx + half, cy + half, colour, texture, blend);
        if (i % 3 == 1) {  // part of the texture, flipped one way or the other
            const float u0 = next(0, 0.4f), u1 = next(0.6f, 1), v0 = next(0, 0.4f), v1 = next(0.6f, 1);
            const bool flip = i % 2 == 0;
            for (int corner = 0; corner < 4; ++corner) {
                const bool right = (corner == 1 || corner == 2) != flip, bottom = corner >= 2;
                quad.v[corner].u = right ? u1 : u0;
                quad.v[corner].v = bottom ? v1 : v0;
            }
        }
        if (i % 2 == 1) Turn_Square(&quad, cx, cy, half, next(0, 6.2832f));
        if (i % 8 == 6) quad.v[3].col = colour & 0x70FFFFFF;  // one translucent corner
        steps.push_back({quad});
        if (i % 10 == 3)  // blended over the opaque ones
            steps.push_back({Box(cx, cy, cx + 60, cy + 40, 0x80FF8040)});
        if (i == 120) steps.push_back({Quad{}, true, 400});
        if (i == 180) steps.push_back({Quad{}, true, 0});
    }
    return steps;
}

// A big alpha-blended quad of an opaque texture under opaque corners is drawn with blending off,
// and the picture is the same to the bit: scaled, turned, flipped, tinted, in part of the texture,
// with colour add, off the view's edges and under a clipping rectangle, over a background and
// under quads that blend over it. Translucent corners, a texture with one texel short of opaque
// (or clear), additive quads and small quads stay blended. On a window of the game's size, a
// scaled one, a letterboxed one and a render target.
TEST_F(Drawing_Test, OpaqueQuadsDrawnWithBlendingOffDrawTheSamePicture) {
    for (const Window_Case& window : k_Windows) {
        SCOPED_TRACE(window.name);
        ASSERT_NO_FATAL_FAILURE(Reopen(window));
        ASSERT_TRUE(Write_Ground_Png("ground.png", -1, 255));
        ASSERT_TRUE(Write_Ground_Png("nearly.png", 63, 254));
        ASSERT_TRUE(Write_Ground_Png("holed.png", 20, 0));
        const HTEXTURE ground = engine->Texture_Load("ground.png");
        const HTEXTURE nearly = engine->Texture_Load("nearly.png");
        const HTEXTURE holed = engine->Texture_Load("holed.png");
        ASSERT_NE(ground, 0u);
        ASSERT_NE(nearly, 0u);
        ASSERT_NE(holed, 0u);
        const HTARGET target = window.target ? engine->Target_Create(500, 300, false) : 0;
        ASSERT_TRUE(target != 0 || !window.target);

        const std::vector<Scene_Step> steps = Ground_Scene(ground, nearly, holed);
        int opaque_quads = 0;  // those drawn with blending off, as the scene is laid out
        for (const Scene_Step& step : steps) {
            const Quad& q = step.quad;
            const bool opaque_corners = (q.v[0].col & q.v[1].col & q.v[2].col & q.v[3].col) >> 24 == 0xFF;
            opaque_quads += !step.clip && q.tex == ground && (q.blend & BLEND_ALPHABLEND) && opaque_corners;
        }
        std::vector<uint8_t> pictures[2];
        uint64_t unblended[2] = {};
        for (int off = 0; off < 2; ++off) {
            sdl->Harness_Batcher().Set_Opaque_Unblended(off == 1);
            const uint64_t before = sdl->Harness_Batcher().Quads_Unblended();
            pictures[off] = Draw_Scene(engine, sdl, target, steps, 150, 100);
            unblended[off] = sdl->Harness_Batcher().Quads_Unblended() - before;
        }
        ASSERT_FALSE(pictures[0].empty());
        ASSERT_EQ(pictures[0].size(), pictures[1].size());
        EXPECT_EQ(unblended[0], 0u);
        // Every opaque quad but the small ones and those off the view (most of them, on the target).
        EXPECT_GT(unblended[1], static_cast<uint64_t>(opaque_quads) / 4);
        EXPECT_LE(unblended[1], static_cast<uint64_t>(opaque_quads));
        EXPECT_EQ(Pixels_Apart(pictures[0], pictures[1], 0), 0);
    }
}

// The path follows the renderer (llvmpipe here: the software path) unless STARVAULT_RENDER_PATH,
// read when the renderer is made, forces one; the log names the renderer and the path taken. A
// present is waited for on either path, as the rasteriser is a software one.
TEST_F(Drawing_Test, TheRenderPathFollowsTheRendererUnlessForced) {
    const char* const given = std::getenv(k_Render_Path_Variable);
    const std::string kept = given ? given : "";
    const struct {
        const char* value;  // null: unset
        Render_Path path;
        const char* said;
    } cases[] = {
        {nullptr, Render_Path::Software, "software path"},
        {"hardware", Render_Path::Hardware, "forced by STARVAULT_RENDER_PATH=hardware"},
        {"Software", Render_Path::Software, "forced by STARVAULT_RENDER_PATH=software"},
        {"gpu", Render_Path::Software, "'gpu' is neither 'software' nor 'hardware' and was ignored"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value)
            setenv(k_Render_Path_Variable, c.value, 1);
        else
            unsetenv(k_Render_Path_Variable);
        ASSERT_NO_FATAL_FAILURE(Reopen(k_Windows[0]));
        EXPECT_EQ(sdl->Harness_Batcher().Path(), c.path);
        EXPECT_TRUE(sdl->Harness_Waits_At_Present());  // llvmpipe's queue of frames has no bound
        std::ifstream log("starvault.log");
        std::string said;
        for (std::string line; std::getline(log, line);)
            if (line.rfind("Renderer:", 0) == 0) said = line;  // this engine's, the last
        EXPECT_NE(said.find("llvmpipe"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    if (given)
        setenv(k_Render_Path_Variable, kept.c_str(), 1);
    else
        unsetenv(k_Render_Path_Variable);
}

// The hardware path sends the quads as they come, and its picture is the software path's but for
// the rounding each of that path's steps allows: on the scenes of the CPU drawing (within its
// rounding), of the shrinking of big quads (within that of the texture coordinates) and of the
// opaque quads drawn with blending off (to the bit), on each window.
TEST_F(Drawing_Test, BothPathsDrawTheSamePicture) {
    for (const Window_Case& window : k_Windows) {
        SCOPED_TRACE(window.name);
        ASSERT_NO_FATAL_FAILURE(Reopen(window));
        ASSERT_TRUE(Write_Spark_Png("spark.png"));
        ASSERT_TRUE(Write_Sheet_Png("sheet.png"));
        ASSERT_TRUE(Write_Ground_Png("ground.png", -1, 255));
        ASSERT_TRUE(Write_Ground_Png("nearly.png", 63, 254));
        ASSERT_TRUE(Write_Ground_Png("holed.png", 20, 0));
        const HTEXTURE spark = engine->Texture_Load("spark.png"), sheet = engine->Texture_Load("sheet.png");
        const HTEXTURE ground = engine->Texture_Load("ground.png"),
                       nearly = engine->Texture_Load("nearly.png"), holed = engine->Texture_Load("holed.png");
        ASSERT_TRUE(spark && sheet && ground && nearly && holed);
        const HTARGET target = window.target ? engine->Target_Create(500, 300, false) : 0;
        ASSERT_TRUE(target != 0 || !window.target);

        // What a scene gives on each path: the picture, and the quads the software path's steps
        // took (drawn on the CPU, shrunk, unblended).
        struct Drawn {
            std::vector<uint8_t> picture;
            uint64_t steps_taken = 0;
        };
        const auto draw_both = [&](const std::vector<Scene_Step>& steps, int clip_x, int clip_y) {
            std::vector<Drawn> drawn;
            Quad_Batcher& batcher = sdl->Harness_Batcher();
            for (const Render_Path path : {Render_Path::Software, Render_Path::Hardware}) {
                batcher.Set_Path(path);
                const uint64_t before =
                    batcher.Quads_Composited() + batcher.Quads_Trimmed() + batcher.Quads_Unblended();
                Drawn& now = drawn.emplace_back();
                now.picture = Draw_Scene(engine, sdl, target, steps, clip_x, clip_y);
                now.steps_taken =
                    batcher.Quads_Composited() + batcher.Quads_Trimmed() + batcher.Quads_Unblended() - before;
            }
            batcher.Set_Path(Render_Path::Software);
            return drawn;
        };
        const auto expect_alike = [](const std::vector<Drawn>& drawn) {
            ASSERT_FALSE(drawn[0].picture.empty());
            ASSERT_EQ(drawn[0].picture.size(), drawn[1].picture.size());
            EXPECT_GT(drawn[0].steps_taken, 0u);
            EXPECT_EQ(drawn[1].steps_taken, 0u);
        };
        {
            SCOPED_TRACE("sparks");
            const std::vector<Drawn> drawn = draw_both(Spark_Scene(spark), 100, 80);
            ASSERT_NO_FATAL_FAILURE(expect_alike(drawn));
            EXPECT_LE(Pixels_Apart(drawn[0].picture, drawn[1].picture, 6), 4);
            EXPECT_LE(Pixels_Apart(drawn[0].picture, drawn[1].picture, 3), 40);
        }
        {
            SCOPED_TRACE("sheet");
            const std::vector<Drawn> drawn = draw_both(Sheet_Scene(sheet), 120, 90);
            ASSERT_NO_FATAL_FAILURE(expect_alike(drawn));
            EXPECT_EQ(Pixels_Apart(drawn[0].picture, drawn[1].picture, 1), 0);
            EXPECT_LE(Pixels_Apart(drawn[0].picture, drawn[1].picture, 0),
                      static_cast<int>(drawn[0].picture.size() / 4 / 100));
        }
        {
            SCOPED_TRACE("opaque ground");
            const std::vector<Drawn> drawn = draw_both(Ground_Scene(ground, nearly, holed), 150, 100);
            ASSERT_NO_FATAL_FAILURE(expect_alike(drawn));
            EXPECT_EQ(Pixels_Apart(drawn[0].picture, drawn[1].picture, 0), 0);
        }
    }
}
