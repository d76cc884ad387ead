// Texture memory: handles of one file share one decoded picture, and freed pictures go back to the
// system once enough lies unused, without a heap trim for every small one.

#include <gtest/gtest.h>

#include <fstream>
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
};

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
