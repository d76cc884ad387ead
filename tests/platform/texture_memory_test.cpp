// Texture memory: handles of one file share one decoded picture, and freed pictures go back to the
// system once enough lies unused, without a heap trim for every small one. A picture decoded ahead
// on the engine's worker draws what one decoded at its first draw does, is decoded once however it
// comes, and is dropped whenever it is given up.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/heap_slack.h"
#include "tests/platform/engine_fixture.h"
#include "tests/support/harness_media.h"

// The sanitizer's allocator keeps freed memory its own way: no resident figure to read there.
#if defined(__SANITIZE_ADDRESS__)
#define STARVAULT_PLAIN_HEAP 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STARVAULT_PLAIN_HEAP 0
#endif
#endif
#ifndef STARVAULT_PLAIN_HEAP
#define STARVAULT_PLAIN_HEAP 1
#endif

namespace {

TEST(Heap_Slack_Test, ATrimIsDueOnlyOnceMuchFreedMemoryIsLeftUntaken) {
    constexpr uint64_t k_Mib = 1024 * 1024;
    struct Step {
        char op;  // 'f' freed, 'd' decoded, 't' trimmed
        uint64_t bytes;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool due;
    };
    const Case cases[] = {
        {"nothing freed", {}, false},
        {"a font freed", {{'f', 1 * k_Mib}}, false},
        {"a level's sheets freed", {{'f', 40 * k_Mib}}, true},
        {"just the bound", {{'f', Heap_Slack::k_Trim_Bytes}}, true},
        {"just under it", {{'f', Heap_Slack::k_Trim_Bytes - 1}}, false},
        {"a font freed and decoded again, many times",
         {{'f', 5 * k_Mib}, {'d', 5 * k_Mib}, {'f', 5 * k_Mib}},
         false},
        {"small frees that add up", {{'f', 3 * k_Mib}, {'f', 3 * k_Mib}, {'f', 3 * k_Mib}}, true},
        {"the freed pages taken by a new picture", {{'f', 20 * k_Mib}, {'d', 16 * k_Mib}}, false},
        // Pictures decoded before anything was freed take nothing from what is freed later.
        {"decodes first, then a level's sheets freed", {{'d', 100 * k_Mib}, {'f', 40 * k_Mib}}, true},
        {"trimmed since", {{'f', 40 * k_Mib}, {'t', 0}, {'f', 1 * k_Mib}}, false},
    };
    for (const Case& c : cases) {
        Heap_Slack slack;
        for (const Step& step : c.steps) {
            if (step.op == 'f') slack.Freed(step.bytes);
            if (step.op == 'd') slack.Decoded(step.bytes);
            if (step.op == 't') slack.Trimmed();
        }
        EXPECT_EQ(slack.Trim_Due(), c.due) << c.name;
    }
}

class Texture_Memory_Test : public Engine_Fixture {
protected:
    // Draws the quads in one shown frame.
    void Draw(const std::vector<Quad>& quads) {
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(0xFF000000);
        for (const Quad& quad : quads) engine->Gfx_RenderQuad(&quad);
        engine->Gfx_EndScene();
    }

    // Draws a quad of the texture and gives back the colour at its middle.
    uint32_t Drawn_Colour(HTEXTURE tex) {
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(0xFF000000);
        const Quad quad = Box(0, 0, 100, 100, 0xFFFFFFFF, tex);
        engine->Gfx_RenderQuad(&quad);
        engine->System_Snapshot("picture.png");
        engine->Gfx_EndScene();
        SDL_Surface* shot = Load_Argb("picture.png");
        if (!shot) return 0;
        const uint32_t colour = Pixel(shot, 50, 50) & 0xFFFFFF;
        SDL_FreeSurface(shot);
        return colour;
    }

    const Harness_Stalls& Counts() const { return sdl->Harness_Stall_Counts(); }

    // Shown frames until the worker's pictures asked for are made into textures, or a few seconds.
    void Frames_Until_Prepared(uint64_t prepared) {
        for (int i = 0; i < 2000 && Counts().prepared < prepared; ++i) {
            Draw({});
            SDL_Delay(1);
        }
    }
};

// A picture whose colours and alphas vary from texel to texel, with its left third clear, as the
// effect sheets are round their art.
bool Write_Pattern(const std::string& file, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* texel =
                &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            texel[0] = static_cast<uint8_t>(x * 7 + y);
            texel[1] = static_cast<uint8_t>(y * 5);
            texel[2] = static_cast<uint8_t>(x ^ y);
            texel[3] = x < width / 3 ? 0 : static_cast<uint8_t>(64 + (x * y) % 192);
        }
    }
    return png_image_write_to_file(&image, file.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

std::string File_Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Resident memory of the process, in bytes; 0 when unknown.
uint64_t Resident_Bytes() {
    std::ifstream in("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    if (!(in >> size >> resident)) return 0;
    return resident * 4096;
}

TEST_F(Texture_Memory_Test, HandlesOfOneFileShareOnePictureUntilTheLastIsFreed) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Harness_Media::Write_Png("font.png", 64, 32, 0xFF00FF00));
    ASSERT_TRUE(Harness_Media::Write_Png("other.png", 64, 32, 0xFFFF0000));
    const HTEXTURE popup = engine->Texture_Load("font.png");
    const HTEXTURE game = engine->Texture_Load("font.png");
    const HTEXTURE other = engine->Texture_Load("other.png");
    ASSERT_NE(popup, 0u);
    ASSERT_NE(game, 0u);
    EXPECT_NE(popup, game);
    EXPECT_EQ(engine->Texture_GetWidth(game), 64);
    EXPECT_EQ(engine->Texture_GetHeight(game), 32);
    EXPECT_EQ(Counts().texture_loads, 2u);  // the second handle of font.png read nothing

    EXPECT_EQ(Drawn_Colour(popup), 0x00FF00u);
    EXPECT_EQ(Drawn_Colour(game), 0x00FF00u);
    EXPECT_EQ(Drawn_Colour(other), 0xFF0000u);
    EXPECT_EQ(Counts().decodes, 2u);

    // The popup goes; the game's handle still shows the picture it decoded.
    engine->Texture_Free(popup);
    EXPECT_EQ(Counts().frees, 0u);
    EXPECT_EQ(engine->Texture_GetWidth(popup), 0);
    EXPECT_EQ(Drawn_Colour(game), 0x00FF00u);
    EXPECT_EQ(Counts().decodes, 2u);
    // A popup that comes again shares it too.
    const HTEXTURE again = engine->Texture_Load("font.png");
    EXPECT_EQ(Drawn_Colour(again), 0x00FF00u);
    EXPECT_EQ(Counts().decodes, 2u);

    // Once every handle is freed the picture goes, and a new load reads and decodes the file again.
    engine->Texture_Free(again);
    engine->Texture_Free(game);
    EXPECT_EQ(Counts().frees, 1u);
    EXPECT_EQ(Drawn_Colour(game), 0xFFFFFFu);  // a freed handle draws the quad's own colour
    ASSERT_TRUE(Harness_Media::Write_Png("font.png", 64, 32, 0xFF0000FF));
    const HTEXTURE fresh = engine->Texture_Load("font.png");
    EXPECT_EQ(Drawn_Colour(fresh), 0x0000FFu);
    EXPECT_EQ(Counts().texture_loads, 3u);
    EXPECT_EQ(Counts().decodes, 3u);
    EXPECT_EQ(Drawn_Colour(other), 0xFF0000u);
}

TEST_F(Texture_Memory_Test, ABigFreedPictureGoesBackToTheSystemAndSmallOnesWaitForMore) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Harness_Media::Write_Png("font.png", 256, 256, 0xFF00FF00));
    ASSERT_TRUE(Harness_Media::Write_Png("sheet.png", 2048, 2048, 0xFFFF0000));
    // A small picture freed and decoded again, as a popup's font: no trim.
    for (int i = 0; i < 4; ++i) {
        const HTEXTURE font = engine->Texture_Load("font.png");
        Draw({Box(0, 0, 100, 100, 0xFFFFFFFF, font)});
        engine->Texture_Free(font);
        Draw({});
    }
    EXPECT_EQ(Counts().frees, 4u);
    EXPECT_EQ(Counts().trims, 0u);

    // A level's sheet, 16 MB of pixels: given back after the frame that freed it.
    const HTEXTURE sheet = engine->Texture_Load("sheet.png");
    Draw({Box(0, 0, 800, 600, 0xFFFFFFFF, sheet)});
    engine->Texture_Free(sheet);
    [[maybe_unused]] const uint64_t kept = Resident_Bytes();  // read only where the heap is plain
    EXPECT_EQ(Counts().trims, 0u);
    Draw({});
    EXPECT_EQ(Counts().trims, 1u);
#if STARVAULT_PLAIN_HEAP
    const uint64_t trimmed = Resident_Bytes();
    ASSERT_GT(kept, 0u);
    EXPECT_LT(trimmed + 1024 * 1024, kept)
        << "resident " << kept << " bytes after the free, " << trimmed << " after the frame";
#endif
}

}  // namespace

namespace {

TEST_F(Texture_Memory_Test, APictureDecodedAheadDrawsTheSamePixelsAndIsDecodedOnce) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Write_Pattern("ahead.png", 256, 128));
    ASSERT_TRUE(Write_Pattern("on_the_spot.png", 256, 128));
    const HTEXTURE ahead = engine->Texture_Load("ahead.png");
    const HTEXTURE spot = engine->Texture_Load("on_the_spot.png");
    ASSERT_NE(ahead, 0u);
    ASSERT_NE(spot, 0u);
    engine->Texture_Prepare(ahead);
    engine->Texture_Prepare(ahead);  // asked twice: decoded once
    Frames_Until_Prepared(1);
    ASSERT_EQ(Counts().prepared, 1u);
    EXPECT_EQ(Counts().decodes, 0u);

    // A big quad, shrunk to the part of the picture that is not clear, and sparks small enough to
    // be drawn on the CPU, from the pixels kept for it.
    const auto scene = [this](HTEXTURE tex, const char* shot) {
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(0xFF102030);
        Quad big = Box(20, 20, 532, 276, 0xFFFFFFFF, tex);
        engine->Gfx_RenderQuad(&big);
        // Crowded, a layer of each blend mode.
        for (int i = 0; i < 400; ++i) {
            const float x = static_cast<float>(300 + (i * 7) % 60 + (i < 200 ? 0 : 200));
            const float y = static_cast<float>(320 + (i * 11) % 60);
            Quad spark = Box(x, y, x + 4, y + 4, 0xFFFFFFFF, tex, i < 200 ? BLEND_DEFAULT : 0);
            const float u = static_cast<float>(i % 16) / 16.0f, v = static_cast<float>(i % 8) / 8.0f;
            spark.v[0].u = spark.v[3].u = u;
            spark.v[1].u = spark.v[2].u = u + 1.0f / 64;
            spark.v[0].v = spark.v[1].v = v;
            spark.v[2].v = spark.v[3].v = v + 1.0f / 32;
            engine->Gfx_RenderQuad(&spark);
        }
        engine->System_Snapshot(shot);
        engine->Gfx_EndScene();
    };
    const uint64_t composited = sdl->Harness_Batcher().Quads_Composited();
    scene(ahead, "ahead_shot.png");
    EXPECT_GT(sdl->Harness_Batcher().Quads_Composited(), composited);
    EXPECT_EQ(Counts().decodes, 0u);
    EXPECT_EQ(Counts().waits, 0u);
    EXPECT_EQ(Counts().cpu_copies, 0u) << "the CPU's pixels were kept when it was made";
    scene(spot, "spot_shot.png");
    EXPECT_EQ(Counts().decodes, 1u);
    EXPECT_EQ(Counts().cpu_copies, 1u);
    const std::string shot = File_Bytes("ahead_shot.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_TRUE(shot == File_Bytes("spot_shot.png")) << "the two pictures differ";

    // Drawn before the worker is done with it, a picture is waited for or taken back, and so still
    // decoded once.
    ASSERT_TRUE(Write_Pattern("late.png", 1024, 1024));
    const HTEXTURE late = engine->Texture_Load("late.png");
    engine->Texture_Prepare(late);
    scene(late, "late_shot.png");
    EXPECT_EQ(Counts().decodes + Counts().waits, 2u);
    EXPECT_EQ(Counts().decodes + Counts().prepared, 3u);
}

TEST_F(Texture_Memory_Test, APictureGivenUpAtAnyStageOfItsDecodeAheadIsDropped) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Write_Pattern("sheet.png", 1024, 1024));
    // Freed as soon as asked for: nothing is made of it, and a new handle starts afresh.
    HTEXTURE sheet = engine->Texture_Load("sheet.png");
    engine->Texture_Prepare(sheet);
    engine->Texture_Free(sheet);
    for (int i = 0; i < 50; ++i) Draw({});
    EXPECT_EQ(Counts().prepared, 0u);
    EXPECT_EQ(Counts().frees, 0u);
    sheet = engine->Texture_Load("sheet.png");
    EXPECT_NE(Drawn_Colour(sheet), 0xFFFFFFu);
    EXPECT_EQ(Counts().decodes, 1u);
    engine->Texture_Free(sheet);
    EXPECT_EQ(Counts().frees, 1u);

    // Made, then freed with its last handle; the other handle of a file keeps it.
    sheet = engine->Texture_Load("sheet.png");
    const HTEXTURE other = engine->Texture_Load("sheet.png");
    engine->Texture_Prepare(sheet);
    Frames_Until_Prepared(1);
    ASSERT_EQ(Counts().prepared, 1u);
    engine->Texture_Free(sheet);
    EXPECT_EQ(Counts().frees, 1u);
    EXPECT_NE(Drawn_Colour(other), 0xFFFFFFu);
    EXPECT_EQ(Counts().decodes, 1u);
    engine->Texture_Free(other);
    EXPECT_EQ(Counts().frees, 2u);

    // Shut down with pictures on the worker, and started again.
    for (int i = 0; i < 4; ++i) {
        const std::string file = "sheet" + std::to_string(i) + ".png";
        ASSERT_TRUE(Write_Pattern(file, 1024, 1024));
        engine->Texture_Prepare(engine->Texture_Load(file.c_str()));
    }
    engine->Texture_Prepare(engine->Texture_Load("sheet.png"));
    engine->System_Shutdown();
    ASSERT_TRUE(Initiate());
    sheet = engine->Texture_Load("sheet.png");
    engine->Texture_Prepare(sheet);
    Frames_Until_Prepared(2);
    EXPECT_EQ(Counts().prepared, 2u);
    EXPECT_NE(Drawn_Colour(sheet), 0xFFFFFFu);
}

}  // namespace

namespace {

// A briefing loads a level's sheets and asks for them ahead in one update: each file is read once
// there. Asked for in a later frame, or after the file's last handle went, it is read again.
TEST_F(Texture_Memory_Test, APictureAskedForInTheFrameItWasLoadedIsNotReadAgain) {
    ASSERT_TRUE(Initiate());
    ASSERT_TRUE(Write_Pattern("sheet_a.png", 256, 128));
    ASSERT_TRUE(Write_Pattern("sheet_b.png", 256, 128));
    ASSERT_TRUE(Write_Pattern("sheet_c.png", 256, 128));
    const HTEXTURE a = engine->Texture_Load("sheet_a.png");
    const HTEXTURE b = engine->Texture_Load("sheet_b.png");
    engine->Texture_Prepare(a);
    engine->Texture_Prepare(b);
    EXPECT_EQ(Counts().prepare_reads, 0u);

    // Loaded in one frame, asked for in the next.
    const HTEXTURE c = engine->Texture_Load("sheet_c.png");
    Draw({});
    engine->Texture_Prepare(c);
    EXPECT_EQ(Counts().prepare_reads, 1u);

    // Loaded, freed and loaded again in one frame: the new record reads the file it finds.
    ASSERT_TRUE(Write_Pattern("sheet_d.png", 64, 64));
    HTEXTURE d = engine->Texture_Load("sheet_d.png");
    engine->Texture_Free(d);
    ASSERT_TRUE(Harness_Media::Write_Png("sheet_d.png", 64, 64, 0xFF0000FF));
    d = engine->Texture_Load("sheet_d.png");
    engine->Texture_Prepare(d);
    EXPECT_EQ(Counts().prepare_reads, 1u);

    Frames_Until_Prepared(4);
    ASSERT_EQ(Counts().prepared, 4u);
    EXPECT_EQ(Counts().decodes, 0u);
    EXPECT_EQ(Drawn_Colour(d), 0x0000FFu);
    // A picture read once draws what one read for each step draws.
    const uint32_t read_again = Drawn_Colour(c);
    EXPECT_NE(read_again, 0xFFFFFFu);
    EXPECT_EQ(Drawn_Colour(a), read_again);
    EXPECT_EQ(Drawn_Colour(b), read_again);
}

}  // namespace
