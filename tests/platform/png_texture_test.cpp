// PNGs decoded straight into textures give the very pixels SDL_image's decoding gives, for every
// colour layout a PNG may have, interlaced or not; what they do not take (a broken or cut-off file,
// a chunk claiming more than the file or its kind holds) is refused with a reason, before libpng
// is handed a byte of it.

#include <SDL2/SDL_image.h>
#include <png.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/png_chunks.h"
#include "platform/png_texture.h"
#include "tests/platform/crafted_png.h"
#include "tests/platform/engine_fixture.h"

namespace {

constexpr int k_Width = 70, k_Height = 45;  // more than one strip of rows, and an odd width

// A pattern with every alpha, written in the layout `format` asks for.
std::string Make_Png(png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = k_Width;
    image.height = k_Height;
    image.format = format;
    const size_t channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
    const size_t component = PNG_IMAGE_SAMPLE_COMPONENT_SIZE(format);
    std::vector<uint8_t> pixels(k_Width * k_Height * channels * component);
    for (size_t i = 0; i < k_Width * k_Height * channels; ++i) {
        const unsigned value = static_cast<unsigned>((i * 37 + i / channels * 11) % 256);
        if (component == 2) {
            const uint16_t wide = static_cast<uint16_t>(value * 257);
            std::memcpy(pixels.data() + i * 2, &wide, 2);
        } else {
            pixels[i] = static_cast<uint8_t>(value);
        }
    }
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) return "";
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr)) return "";
    bytes.resize(size);
    return bytes;
}

constexpr png_uint_32 k_Palette = ~0u;
constexpr png_uint_32 k_Interlaced_Rgba = ~1u;
constexpr png_uint_32 k_Interlaced_Grey = ~2u;

// An indexed picture of 256 colours with every alpha, saved by SDL_image.
std::string Make_Palette_Png() {
    SDL_Surface* indexed = SDL_CreateRGBSurfaceWithFormat(0, k_Width, k_Height, 8, SDL_PIXELFORMAT_INDEX8);
    if (!indexed) return "";
    SDL_Color colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i), static_cast<Uint8>(i * 7),
                      static_cast<Uint8>(i)};
    SDL_SetPaletteColors(indexed->format->palette, colours, 0, 256);
    for (int y = 0; y < k_Height; ++y)
        for (int x = 0; x < k_Width; ++x)
            static_cast<Uint8*>(indexed->pixels)[y * indexed->pitch + x] = static_cast<Uint8>(x * 3 + y * 5);
    const bool saved = IMG_SavePNG(indexed, "palette.png") == 0;
    SDL_FreeSurface(indexed);
    std::ifstream in("palette.png", std::ios::binary);
    return saved ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : "";
}

}  // namespace

class Png_Texture_Test : public Engine_Fixture {
protected:
    void SetUp() override {
        Engine_Fixture::SetUp();
        ASSERT_TRUE(Initiate({}, k_Width, k_Height, false));
        renderer = sdl->Harness_Renderer();
    }

    // The texture drawn over the whole screen, blended over a colour so its alpha counts too (the
    // screen itself keeps none).
    std::vector<uint32_t> Pixels(SDL_Texture* texture) {
        std::vector<uint32_t> pixels(k_Width * k_Height);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0x40, 0x80, 0xC0, 0xFF);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), k_Width * 4);
        return pixels;
    }

    SDL_Renderer* renderer = nullptr;
};

TEST_F(Png_Texture_Test, EveryLayoutGivesSdlImagesPixels) {
    const struct {
        const char* name;
        png_uint_32 format;
    } layouts[] = {
        {"RGBA", PNG_FORMAT_RGBA},
        {"RGB", PNG_FORMAT_RGB},
        {"grey", PNG_FORMAT_GRAY},
        {"grey and alpha", PNG_FORMAT_GA},
        {"16-bit RGBA", PNG_FORMAT_LINEAR_RGB_ALPHA},
        {"16-bit grey", PNG_FORMAT_LINEAR_Y},
        {"palette", k_Palette},
        {"interlaced RGBA", k_Interlaced_Rgba},
        {"interlaced grey", k_Interlaced_Grey},
    };
    const auto make = [](png_uint_32 format) {
        if (format == k_Palette) return Make_Palette_Png();
        if (format == k_Interlaced_Rgba)
            return Crafted_Png::Pattern(k_Width, k_Height, PNG_COLOR_TYPE_RGBA, true);
        if (format == k_Interlaced_Grey)
            return Crafted_Png::Pattern(k_Width, k_Height, PNG_COLOR_TYPE_GRAY, true);
        return Make_Png(format);
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        std::string bytes = make(layout.format);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        SDL_Texture* direct = Png_Texture_Load(renderer, bytes.data(), bytes.size(), &error);
        ASSERT_NE(direct, nullptr) << error;
        SDL_Texture* through_image =
            IMG_LoadTexture_RW(renderer, SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        ASSERT_NE(through_image, nullptr);
        int width = 0, height = 0;
        SDL_QueryTexture(direct, nullptr, nullptr, &width, &height);
        EXPECT_EQ(width, k_Width);
        EXPECT_EQ(height, k_Height);
        EXPECT_EQ(Pixels(direct), Pixels(through_image));
        // Decoded into memory first, as a picture decoded ahead is: the very same texture.
        Png_Picture picture;
        ASSERT_TRUE(Png_Picture_Load(bytes.data(), bytes.size(), 4096, 4096, nullptr, &picture, &error))
            << error;
        SDL_Texture* made = Png_Picture_Texture(renderer, picture, &error);
        ASSERT_NE(made, nullptr) << error;
        EXPECT_EQ(Pixels(made), Pixels(direct));
        SDL_DestroyTexture(made);
        SDL_DestroyTexture(direct);
        SDL_DestroyTexture(through_image);

        // The copy kept in memory holds the same pixels, as 8-bit RGBA rows.
        Png_Pixels pixels;
        ASSERT_TRUE(Png_Pixels_Load(bytes.data(), bytes.size(), 512, &pixels, &error)) << error;
        SDL_Surface* loaded =
            IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        EXPECT_EQ(pixels.width, k_Width);
        EXPECT_EQ(pixels.height, k_Height);
        std::vector<uint8_t> expected;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
            expected.insert(expected.end(), row, row + rgba->w * 4);
        }
        SDL_FreeSurface(rgba);
        EXPECT_EQ(pixels.rgba, expected);
    }
}

TEST_F(Png_Texture_Test, BrokenFilesAreRefusedWithAReason) {
    const std::string good = Make_Png(PNG_FORMAT_RGBA);
    ASSERT_FALSE(good.empty());
    std::string damaged = good;
    damaged[damaged.size() / 2] ^= 0x55;  // inside the image data: its checksum fails
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"no PNG", "GIF89a and more bytes than a signature"},
        {"the signature alone", good.substr(0, 8)},
        {"cut off in the image data", good.substr(0, good.size() / 2)},
        {"damaged image data", damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Png_Texture_Load(renderer, c.bytes.data(), c.bytes.size(), &error), nullptr);
        EXPECT_FALSE(error.empty());
        Png_Pixels pixels;
        error.clear();
        EXPECT_FALSE(Png_Pixels_Load(c.bytes.data(), c.bytes.size(), 512, &pixels, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(pixels.rgba.empty());
        Png_Picture picture;
        error.clear();
        EXPECT_FALSE(Png_Picture_Load(c.bytes.data(), c.bytes.size(), 4096, 4096, nullptr, &picture, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(picture.rgba.Data(), nullptr);
    }
    // A decode told to stop ends without a picture, interlaced or not.
    const std::atomic<bool> stop{true};
    for (const std::string& bytes :
         {good, Crafted_Png::Pattern(k_Width, k_Height, PNG_COLOR_TYPE_RGBA, true)}) {
        Png_Picture stopped;
        std::string reason;
        EXPECT_FALSE(Png_Picture_Load(bytes.data(), bytes.size(), 4096, 4096, &stop, &stopped, &reason));
        EXPECT_EQ(reason, "stopped");
        EXPECT_EQ(stopped.rgba.Data(), nullptr);
    }
    // A picture larger than asked for is refused before its pixels are allocated.
    Png_Pixels pixels;
    std::string error;
    EXPECT_FALSE(Png_Pixels_Load(good.data(), good.size(), k_Width - 1, &pixels, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(Png_Pixels_Load(good.data(), good.size(), k_Width, &pixels, &error)) << error;
}

// The blocks that show are learnt while the rows are decoded, strip by strip, and whether the
// picture is opaque throughout; a texture that fails leaves both unknown, and an opaque one has no
// clear block to record.
TEST_F(Png_Texture_Test, TheBlocksThatShowAndTheOpacityAreLearntWhileDecoding) {
    // RGBA pixels of the test's size, all of one alpha but for the pixel at (x, y).
    const auto rgba_png = [](uint8_t alpha, int x, int y, uint8_t other) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = k_Width;
        image.height = k_Height;
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(k_Width * k_Height * 4, 0);
        for (size_t i = 0; i < pixels.size(); i += 4) pixels[i + 3] = alpha;
        pixels[static_cast<size_t>(y * k_Width + x) * 4 + 3] = other;
        png_alloc_size_t size = 0;
        if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
            return std::string();
        std::string bytes(size, '\0');
        if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
            return std::string();
        bytes.resize(size);
        return bytes;
    };
    const std::string bytes = rgba_png(0, 66, 40, 200);  // in the second strip of rows
    ASSERT_FALSE(bytes.empty());
    std::string error;
    Alpha_Cover cover;
    bool opaque = true;
    SDL_Texture* texture = Png_Texture_Load(renderer, bytes.data(), bytes.size(), &error, &cover, &opaque);
    ASSERT_NE(texture, nullptr) << error;
    SDL_DestroyTexture(texture);
    // A picture decoded ahead learns the same.
    Png_Picture picture;
    ASSERT_TRUE(Png_Picture_Load(bytes.data(), bytes.size(), 4096, 4096, nullptr, &picture, &error)) << error;
    for (const auto& [learnt, learnt_opaque] :
         {std::pair<const Alpha_Cover*, bool>{&cover, opaque}, {&picture.cover, picture.opaque}}) {
        EXPECT_FALSE(learnt_opaque);
        ASSERT_TRUE(learnt->Known());
        const Alpha_Cover::Box box = learnt->Covered({0, 0, k_Width, k_Height});
        EXPECT_EQ(box.x0, 66);
        EXPECT_EQ(box.y0, 40);
        EXPECT_EQ(box.x1, 67);
        EXPECT_EQ(box.y1, 41);
    }

    opaque = true;
    EXPECT_EQ(Png_Texture_Load(renderer, bytes.data(), bytes.size() / 2, &error, &cover, &opaque), nullptr);
    EXPECT_FALSE(cover.Known());
    EXPECT_FALSE(opaque);

    // Opaque: a picture without alpha, and one whose alpha is 255 everywhere. One texel short of
    // that, in the last strip of rows, is not.
    struct Case {
        const char* name;
        std::string bytes;
        bool opaque;
    };
    const Case cases[] = {{"rgb", Make_Png(PNG_FORMAT_RGB), true},
                          {"rgba at 255", rgba_png(255, 0, 0, 255), true},
                          {"one texel at 254", rgba_png(255, k_Width - 1, k_Height - 1, 254), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        opaque = !c.opaque;
        texture = Png_Texture_Load(renderer, c.bytes.data(), c.bytes.size(), &error, &cover, &opaque);
        ASSERT_NE(texture, nullptr) << error;
        SDL_DestroyTexture(texture);
        EXPECT_EQ(opaque, c.opaque);
        EXPECT_FALSE(cover.Known());  // no block is clear
        ASSERT_TRUE(Png_Picture_Load(c.bytes.data(), c.bytes.size(), 4096, 4096, nullptr, &picture, &error));
        EXPECT_EQ(picture.opaque, c.opaque);
        EXPECT_FALSE(picture.cover.Known());
    }
}

namespace {

// The reason each of the three decodes gives for the bytes; empty for one that decodes.
std::vector<std::string> Reasons(SDL_Renderer* renderer, const std::string& bytes) {
    std::vector<std::string> reasons(3);
    SDL_Texture* texture = Png_Texture_Load(renderer, bytes.data(), bytes.size(), &reasons[0]);
    if (texture) SDL_DestroyTexture(texture);
    Png_Picture picture;
    Png_Picture_Load(bytes.data(), bytes.size(), 4096, 4096, nullptr, &picture, &reasons[1]);
    Png_Pixels pixels;
    Png_Pixels_Load(bytes.data(), bytes.size(), 512, &pixels, &reasons[2]);
    return reasons;
}

}  // namespace

// A chunk is believed no further than the bytes that follow it and the size its kind can need: a
// few bytes claiming a gigabyte are refused by their lengths alone, the same way on every path,
// where libpng would first take and clear what they claim.
TEST_F(Png_Texture_Test, AChunkClaimingMoreThanTheFileOrItsKindHoldsIsRefusedBeforeDecoding) {
    const std::string good = Make_Png(PNG_FORMAT_RGBA);
    ASSERT_FALSE(good.empty());
    constexpr uint32_t k_Gigabyte = 1u << 30;
    const std::string past_end = "bytes runs past the end of the file";
    const std::string over_kind = "such a chunk may hold";
    struct Case {
        std::string what, bytes, reason;
    };
    std::vector<Case> cases;
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "bKGD", "sPLT", "eXIf", "PLTE", "IDAT", "prVt"})
        cases.push_back(
            {std::string(type) + " claiming a gigabyte",
             Crafted_Png::After_Header(good, Crafted_Png::Chunk(type, "ab", k_Gigabyte)),
             std::string("a '") + type + "' chunk of " + std::to_string(k_Gigabyte) + " " + past_end});
    cases.push_back({"cut to 45 bytes", good.substr(0, 45), past_end});
    cases.push_back({"cut before its end chunk", good.substr(0, good.size() - 12), "the file ends early"});
    cases.push_back({"a background of 7 bytes",
                     Crafted_Png::After_Header(good, Crafted_Png::Chunk("bKGD", "1234567")), over_kind});
    cases.push_back({"a palette of 257 colours",
                     Crafted_Png::After_Header(good, Crafted_Png::Chunk("PLTE", std::string(771, 'p'))),
                     over_kind});
    cases.push_back({"a text over the bound for text",
                     Crafted_Png::After_Header(
                         good, Crafted_Png::Chunk(
                                   "tEXt", std::string("a\0", 2) + std::string(k_Png_Most_Chunk_Bytes, 't'))),
                     over_kind});
    // The size the header claims needs more image data than deflate can pack into what is there.
    std::string claims_more = good;
    claims_more.replace(16, 8, std::string("\0\0\x10\0\0\0\x10\0", 8));  // 4096 x 4096
    cases.push_back(
        {"4096 x 4096 in a few bytes", claims_more, "bytes of image data cannot hold 4096 x 4096"});
    cases.push_back({"a damaged chunk type",
                     Crafted_Png::After_Header(good, Crafted_Png::Chunk("t\x01Xt", "ab")),
                     "a damaged chunk"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& reason : Reasons(renderer, c.bytes))
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }

    // Within the bounds, chunks the game does not read are passed over: the verdict is the plain
    // picture's.
    const std::string kept[] = {
        Crafted_Png::After_Header(good, Crafted_Png::Chunk("tEXt", std::string("Title\0Starvault", 15))),
        Crafted_Png::After_Header(
            good,
            Crafted_Png::Chunk("iTXt", std::string("x\0", 2) + std::string(k_Png_Most_Chunk_Bytes - 2, 'i'))),
        Crafted_Png::After_Header(good, Crafted_Png::Chunk("prVt", "private")),
    };
    Png_Pixels plain;
    std::string error;
    ASSERT_TRUE(Png_Pixels_Load(good.data(), good.size(), 512, &plain, &error)) << error;
    for (const std::string& bytes : kept) {
        for (const std::string& reason : Reasons(renderer, bytes)) EXPECT_EQ(reason, "");
        Png_Pixels pixels;
        ASSERT_TRUE(Png_Pixels_Load(bytes.data(), bytes.size(), 512, &pixels, &error)) << error;
        EXPECT_EQ(pixels.rgba, plain.rgba);
    }
}

// The file's size says little of the picture's: 32 KB of one-bit pixels hold 16384 x 16384, a
// gigabyte as RGBA. Past the bound the game sets, a picture is refused after its header on every
// path, plain or interlaced, however much the renderer would take; at the bound it decodes.
TEST_F(Png_Texture_Test, APictureBeyondTheBoundIsRefusedOnEveryPathWhateverItsFileSize) {
    struct Case {
        const char* what;
        uint32_t side;
        bool interlaced;
        const char* reason;
    };
    const Case refused[] = {
        {"16384 a side", 16384, false, "16384 x 16384 pixels, more than the"},
        {"16384 a side, interlaced", 16384, true, "16384 x 16384 pixels, more than the"},
        {"one over the pixels", 2049, false, "2049 x 2049 pixels, more than the 4194304 a picture may hold"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const std::string bytes = Crafted_Png::One_Bit(c.side, c.interlaced);
        ASSERT_GT(bytes.size(), 100u);
        const std::vector<std::string> reasons = Reasons(renderer, bytes);
        for (size_t path = 0; path < 2; ++path)
            EXPECT_NE(reasons[path].find(c.reason), std::string::npos) << reasons[path];
        EXPECT_FALSE(reasons[2].empty()) << "nor kept for the CPU";
    }
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "2048 a side, interlaced" : "2048 a side");
        const std::string bytes = Crafted_Png::One_Bit(2048, interlaced);
        std::string reason;
        SDL_Texture* texture = Png_Texture_Load(renderer, bytes.data(), bytes.size(), &reason);
        EXPECT_NE(texture, nullptr) << reason;
        if (texture) SDL_DestroyTexture(texture);
        Png_Picture picture;
        EXPECT_TRUE(Png_Picture_Load(bytes.data(), bytes.size(), 4096, 4096, nullptr, &picture, &reason))
            << reason;
        EXPECT_EQ(picture.width, 2048);
    }
}
