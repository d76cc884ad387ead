// The four explosion sheets as make_art writes them into the run folder. The code draws them
// additively in white, ever larger as they fade (up to about three times, 800 px across), over
// whatever stands near the blast; several at once must read as fire, not add up to a white disc.
// White takes blue, so the blue light has to go early; the first frames still flash white-hot; the
// last frame is empty, since a stopped animation keeps showing its last one.

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int k_Frames = 64;
constexpr int k_Columns = 8;  // frames to a row, as the code cuts them
// From the middle of its life on, when the code draws it at twice the size or more, no frame may
// give more than this share of the blue light of the sheet's bluest frame.
constexpr double k_Late_Blue_Share = 0.2;
constexpr int k_First_Late_Frame = k_Frames / 2;
// A pixel that adds at least this much of every channel is white-hot.
constexpr int k_White_Hot = 204;
constexpr int k_Flash_Frames = 8;

const char* const k_Sheets[] = {"explosion_fireball.png", "explosion_shock.png", "explosion_cluster.png",
                                "explosion_star.png"};

// What a frame adds to the screen when drawn additively in white: its premultiplied colour, so blue
// light is the blue channel as cairo reads it.
struct Frame_Light {
    double blue = 0;
    int white_hot_pixels = 0;
    int max_alpha = 0;
};

struct Sheet_Light {
    std::string error;
    std::vector<Frame_Light> frames;
};

// Read as the other tools tests read their sheets, through cairo (premultiplied ARGB words).
Sheet_Light Read_Sheet(const std::string& path) {
    Sheet_Light sheet;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        sheet.error = path + ": " + cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return sheet;
    }
    const int size = cairo_image_surface_get_width(surface);
    if (cairo_image_surface_get_height(surface) != size || size % k_Columns != 0) {
        cairo_surface_destroy(surface);
        sheet.error = path + ": not a square sheet of " + std::to_string(k_Columns) + " frames a row";
        return sheet;
    }
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int frame_size = size / k_Columns;
    sheet.frames.resize(k_Frames);
    for (int y = 0; y < size; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < size; ++x) {
            const int frame = (y / frame_size) * k_Columns + x / frame_size;
            if (frame >= k_Frames) continue;
            const uint32_t argb = row[x];
            const int a = static_cast<int>(argb >> 24), r = static_cast<int>((argb >> 16) & 0xFF),
                      g = static_cast<int>((argb >> 8) & 0xFF), b = static_cast<int>(argb & 0xFF);
            Frame_Light& light = sheet.frames[frame];
            light.blue += b / 255.0;
            light.max_alpha = std::max(light.max_alpha, a);
            if (std::min({r, g, b}) >= k_White_Hot) ++light.white_hot_pixels;
        }
    }
    cairo_surface_destroy(surface);
    return sheet;
}

class Explosion_Sheet : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        sheet_ = Read_Sheet(std::string(STARVAULT_RUN_DIR) + "/TResources/Textures/" + GetParam());
        ASSERT_EQ(sheet_.error, "");
    }
    Sheet_Light sheet_;
};

TEST_P(Explosion_Sheet, LateFramesGiveLittleBlueLight) {
    double peak = 0;
    for (const Frame_Light& frame : sheet_.frames) peak = std::max(peak, frame.blue);
    ASSERT_GT(peak, 0.0);
    int bluest = k_First_Late_Frame;
    for (int f = k_First_Late_Frame; f < k_Frames; ++f) {
        if (sheet_.frames[f].blue > sheet_.frames[bluest].blue) bluest = f;
    }
    EXPECT_LE(sheet_.frames[bluest].blue, k_Late_Blue_Share * peak) << "frame " << bluest;
}

TEST_P(Explosion_Sheet, FirstFramesFlashWhiteHot) {
    int white_hot = 0;
    for (int f = 0; f < k_Flash_Frames; ++f) white_hot += sheet_.frames[f].white_hot_pixels;
    EXPECT_GT(white_hot, 0);
}

TEST_P(Explosion_Sheet, LastFrameIsEmpty) {
    EXPECT_EQ(sheet_.frames[k_Frames - 1].max_alpha, 0);
}

INSTANTIATE_TEST_SUITE_P(Sheets, Explosion_Sheet, testing::ValuesIn(k_Sheets));

}  // namespace
