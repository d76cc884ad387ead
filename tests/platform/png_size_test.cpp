// The PNG size reader: the header's size, the drawn size of a sheet stored at a lower density, and
// files it must not trust.

#include "platform/png_size.h"

#include <gtest/gtest.h>

#include <string>

#include "harness/harness_temp_dir.h"
#include "tests/support/harness_media.h"

namespace {

std::string Read_All(const std::string& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

// A real PNG of w by h pixels, written by SDL_image.
std::string Png_Of(int w, int h) {
    Harness_Temp_Dir dir;
    if (!Harness_Media::Write_Png("p.png", w, h, 0xFF336699)) return "";
    return Read_All("p.png");
}

std::string With_Drawn_Size(std::string png, int w, int h) {
    return png.insert(33, Png_Drawn_Size_Chunk(w, h));
}

}  // namespace

TEST(Png_Size_Test, ReadsTheHeaderAndTheDrawnSize) {
    const std::string plain = Png_Of(24, 10);
    ASSERT_FALSE(plain.empty());
    const struct {
        const char* name;
        std::string bytes;
        int width, height, pixel_width, pixel_height;
    } cases[] = {
        {"plain", plain, 24, 10, 24, 10},
        {"drawn size", With_Drawn_Size(plain, 48, 20), 48, 20, 24, 10},
        {"drawn size of 0 is ignored", With_Drawn_Size(plain, 0, 20), 24, 10, 24, 10},
        // The chunk after the image data is not looked for: the engine reads headers only.
        {"drawn size after the pixels",
         plain.substr(0, plain.size() - 12) + Png_Drawn_Size_Chunk(48, 20) + plain.substr(plain.size() - 12),
         24, 10, 24, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Png_Extent size;
        ASSERT_TRUE(Read_Png_Size(c.bytes.data(), c.bytes.size(), &size));
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(size.pixel_width, c.pixel_width);
        EXPECT_EQ(size.pixel_height, c.pixel_height);
    }
}

TEST(Png_Size_Test, RefusesWhatIsNoPngHeader) {
    const std::string plain = Png_Of(8, 8);
    ASSERT_FALSE(plain.empty());
    std::string zero_width = plain;
    zero_width[16] = zero_width[17] = zero_width[18] = zero_width[19] = 0;
    std::string huge = plain;
    huge[16] = 0x7F;
    std::string not_header = plain;
    not_header[12] = 'X';
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "not a picture at all, but long enough to hold a header"},
        {"cut inside the header", plain.substr(0, 30)},
        {"zero width", zero_width},
        {"absurd width", huge},
        {"first chunk is no header", not_header},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Png_Extent size;
        EXPECT_FALSE(Read_Png_Size(c.bytes.data(), c.bytes.size(), &size));
    }
    Png_Extent size;
    EXPECT_FALSE(Read_Png_Size(nullptr, 100, &size));
}

// The engine refuses pictures too large to decode by this size, so nothing here is held back.
TEST(Png_Size_Test, TheHeaderSizeIsReadAsItStands) {
    const std::string plain = Png_Of(8, 8);
    ASSERT_FALSE(plain.empty());
    std::string huge = plain;
    huge[16] = 0x7F;
    std::string not_header = plain;
    not_header[12] = 'X';
    const struct {
        const char* name;
        std::string bytes;
        bool read;
        uint32_t width, height;
    } cases[] = {
        {"plain", plain, true, 8, 8},
        {"absurd width", huge, true, 0x7F000008u, 8},
        {"crafted", Harness_Media::Png_Header(100000, 3), true, 100000, 3},
        {"cut after the sizes", plain.substr(0, 24), true, 8, 8},
        {"cut inside the sizes", plain.substr(0, 23), false, 0, 0},
        {"first chunk is no header", not_header, false, 0, 0},
        {"text", "not a picture at all, but long enough to hold a header", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t width = 0, height = 0;
        EXPECT_EQ(Read_Png_Header_Size(c.bytes.data(), c.bytes.size(), &width, &height), c.read);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST(Png_Size_Test, AChunkLongerThanTheFileEndsTheSearch) {
    std::string bytes = With_Drawn_Size(Png_Of(8, 8), 16, 16);
    ASSERT_GT(bytes.size(), 40u);
    // The drawn-size chunk now claims far more bytes than follow it.
    bytes[33] = 0x7F;
    Png_Extent size;
    ASSERT_TRUE(Read_Png_Size(bytes.data(), bytes.size(), &size));
    EXPECT_EQ(size.width, 8);
    // And cut right after the header, nothing is read past the end.
    ASSERT_TRUE(Read_Png_Size(bytes.data(), 33, &size));
    EXPECT_EQ(size.width, 8);
}
