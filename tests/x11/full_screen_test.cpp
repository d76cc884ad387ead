// Full screen and window mode on a real X server (Xvfb), with no window manager and with openbox:
// the whole picture shows, letterboxed on the display, and the pointer reaches what it points at
// on the screen, before and after the window mode changes; a full-screen start shows one window.
// Needs Xvfb and openbox, so ctest runs it only in a build configured with STARVAULT_X11_TESTS.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/platform/engine_fixture.h"
#include "tests/x11/corner_markers.h"
#include "tests/x11/x_desktop.h"

namespace {

constexpr int k_Display_Width = 1280, k_Display_Height = 1024;

}  // namespace

class Full_Screen_Test : public Marker_Fixture {
protected:
    // Full screen at each game size, then window mode and full screen again, with the pointer put on
    // the marker in the bottom right corner and left there.
    void Check_Game_Sizes(bool with_window_manager) {
        struct Size {
            int width, height;
        };
        for (const Size size : {Size{1280, 800}, Size{1024, 768}}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
            X_Desktop desktop;
            std::string why;
            if (!desktop.Start(k_Display_Width, k_Display_Height, with_window_manager, &why))
                GTEST_SKIP() << why;
            desktop.Count_Windows_Shown();
            Check_Game_Size(desktop, size.width, size.height);
            // One window from the start to the end: a second one shows as a flash. A window
            // manager maps frames and windows of its own, so only a bare server is counted.
            if (!with_window_manager) {
                EXPECT_EQ(desktop.Windows_Shown(), 1) << "the window was made twice";
            }
            engine->System_Shutdown();
        }
    }

    void Check_Game_Size(const X_Desktop& desktop, int width, int height) {
        const std::vector<Marker> markers = Corner_Markers(width, height);
        std::vector<unsigned long> colours;
        for (const Marker& marker : markers) colours.push_back(marker.colour);
        render = [&] {
            Draw_Markers(markers);
            return false;
        };
        float pointer_x = -1, pointer_y = -1;
        frame = [&] {
            engine->Input_GetMousePos(&pointer_x, &pointer_y);
            return false;
        };
        Harness_Options options;
        options.frame_time = 0.02f;
        engine->System_SetStateBool(ENGINE_HIDEMOUSE, true);
        engine->System_SetStateBool(ENGINE_WINDOWED, false);
        ASSERT_TRUE(Initiate(options, width, height, false));
        Run(options, 5);

        // As a window manager shows it: scaled to fit the display, centred, black around it.
        const float scale = std::min(static_cast<float>(k_Display_Width) / static_cast<float>(width),
                                     static_cast<float>(k_Display_Height) / static_cast<float>(height));
        const float left_edge = (k_Display_Width - static_cast<float>(width) * scale) / 2;
        const float top_edge = (k_Display_Height - static_cast<float>(height) * scale) / 2;
        std::vector<Screen_Box> seen = desktop.Find_On_Screen(colours);
        for (size_t i = 0; i < markers.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "marker " << i);
            ASSERT_FALSE(seen[i].Empty());
            EXPECT_NEAR(seen[i].x0, left_edge + markers[i].x * scale, 1.0);
            EXPECT_NEAR(seen[i].y0, top_edge + markers[i].y * scale, 1.0);
            EXPECT_NEAR(seen[i].x1 + 1 - seen[i].x0, k_Marker_Side * scale, 1.0);
            EXPECT_NEAR(seen[i].y1 + 1 - seen[i].y0, k_Marker_Side * scale, 1.0);
        }

        // The pointer on the last marker where the screen shows it, then through two mode changes.
        const Screen_Box& target = seen.back();
        desktop.Warp_Pointer((target.x0 + target.x1) / 2, (target.y0 + target.y1) / 2);
        const Marker& marker = markers.back();
        struct Mode {
            const char* name;
            bool windowed;
        };
        for (const Mode mode :
             {Mode{"full screen", false}, Mode{"window", true}, Mode{"full screen again", false}}) {
            SCOPED_TRACE(mode.name);
            engine->System_SetStateBool(ENGINE_WINDOWED, mode.windowed);
            Run(options, 5);
            EXPECT_GE(pointer_x, marker.x);
            EXPECT_LT(pointer_x, marker.x + k_Marker_Side);
            EXPECT_GE(pointer_y, marker.y);
            EXPECT_LT(pointer_y, marker.y + k_Marker_Side);
            // And the real pointer is where the screen shows that marker.
            seen = desktop.Find_On_Screen(colours);
            int screen_x = -1, screen_y = -1;
            desktop.Pointer(&screen_x, &screen_y);
            EXPECT_TRUE(seen.back().Contains(screen_x, screen_y))
                << "pointer at " << screen_x << "," << screen_y << ", marker from " << seen.back().x0 << ","
                << seen.back().y0 << " to " << seen.back().x1 << "," << seen.back().y1;
        }
    }
};

TEST_F(Full_Screen_Test, FillsTheDisplayWithNoWindowManager) {
    Check_Game_Sizes(false);
}

TEST_F(Full_Screen_Test, LetterboxesUnderAWindowManager) {
    Check_Game_Sizes(true);
}
