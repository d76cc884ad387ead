// Window mode on a real X server (Xvfb), with openbox and with no window manager: a window that
// would be larger than the desktop, frame included, opens at the largest size of the game's shape
// that fits, on the screen, with the whole picture scaled into it and the pointer reaching what it
// shows; one that fits opens at the game's size, pixel for pixel. The same after full screen.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/engine_fixture.h"
#include "tests/x11/corner_markers.h"
#include "tests/x11/x_desktop.h"

namespace {

struct Fit_Case {
    const char* name;
    int desktop_width, desktop_height;
    int game_width, game_height;
    bool window_manager;
    bool fits;                        // the window is the game's size
    bool frame_told_late = false;     // the window manager tells the frame only once the window shows
    bool starts_full_screen = false;  // window mode comes from the options, as a saved full screen's
};

// The first launch takes a listed desktop's own size; the options list sizes larger than many
// desktops.
constexpr Fit_Case k_Cases[] = {
    {"first launch size under openbox", 1920, 1080, 1920, 1080, true, false},
    {"first launch size, the frame told late", 1920, 1080, 1920, 1080, true, false, true},
    {"1920x1080 on 1280x1024 under openbox", 1280, 1024, 1920, 1080, true, false},
    {"1920x1080 on 1280x1024 from full screen under openbox", 1280, 1024, 1920, 1080, true, false, false,
     true},
    {"1600x1200 on 1280x1024 under openbox", 1280, 1024, 1600, 1200, true, false},
    {"1024x768 on 1920x1080 under openbox", 1920, 1080, 1024, 768, true, true},
    {"first launch size, no window manager", 1920, 1080, 1920, 1080, false, true},
    {"1920x1080 on 1280x1024, no window manager", 1280, 1024, 1920, 1080, false, false},
    {"1920x1080 on 1280x1024 from full screen, no window manager", 1280, 1024, 1920, 1080, false, false,
     false, true},
    {"1600x1200 on 1280x1024, no window manager", 1280, 1024, 1600, 1200, false, false},
    {"1024x768 on 1920x1080, no window manager", 1920, 1080, 1024, 768, false, true},
};

}  // namespace

class Window_Fit_Test : public Marker_Fixture {
protected:
    void Check(const Fit_Case& c) {
        SCOPED_TRACE(c.name);
        // The engine goes before the desktop it is on.
        if (engine) engine->System_Shutdown();
        desktop_ = std::make_unique<X_Desktop>();
        std::string why;
        if (!desktop_->Start(c.desktop_width, c.desktop_height, c.window_manager, &why)) GTEST_SKIP() << why;
        markers_ = Corner_Markers(c.game_width, c.game_height);
        render = [this] {
            Draw_Markers(markers_);
            return false;
        };
        frame = [this] {
            engine->Input_GetMousePos(&pointer_x_, &pointer_y_);
            return false;
        };
        options_ = Harness_Options{};
        options_.frame_time = 0.02f;
        options_.ask_frame_first = !c.frame_told_late;
        engine->System_SetStateBool(ENGINE_WINDOWED, !c.starts_full_screen);
        ASSERT_TRUE(Initiate(options_, c.game_width, c.game_height, false));
        const X_Window window = X_Window_Of(sdl->Harness_Window());
        ASSERT_NE(window, 0u);
        if (c.starts_full_screen) {
            Run(options_, 5);
        } else {
            SCOPED_TRACE("as it opens");
            Check_Window(c, window);
        }
        // The pointer on the bottom right marker where the screen shows it.
        const Screen_Box target = desktop_->Find_On_Screen({markers_.back().colour}).back();
        desktop_->Warp_Pointer((target.x0 + target.x1) / 2, (target.y0 + target.y1) / 2);
        Run(options_, 3);
        Expect_Pointer_On_Last_Marker();

        if (!c.starts_full_screen) {
            engine->System_SetStateBool(ENGINE_WINDOWED, false);
            Run(options_, 5);
        }
        engine->System_SetStateBool(ENGINE_WINDOWED, true);
        {
            SCOPED_TRACE("window mode after full screen");
            Check_Window(c, window);
            Expect_Pointer_On_Last_Marker();
        }
        int game_width = 0, game_height = 0;
        SDL_RenderGetLogicalSize(sdl->Harness_Renderer(), &game_width, &game_height);
        EXPECT_EQ(game_width, c.game_width) << "the game's size stays";
        EXPECT_EQ(game_height, c.game_height);
    }

    // The whole window on the screen, its size, and the whole picture in it.
    void Check_Window(const Fit_Case& c, X_Window window) {
        const X_Desktop::Place place = desktop_->Settled_Place(window, [this] { Run(options_, 2); });
        SCOPED_TRACE(testing::Message() << "frame " << place.frame << ", window " << place.client);
        EXPECT_EQ(place.framed, c.window_manager);
        EXPECT_TRUE(desktop_->Screen().Contains(place.frame)) << "the frame runs off the screen";
        if (c.fits) {
            EXPECT_EQ(place.client.Width(), c.game_width);
            EXPECT_EQ(place.client.Height(), c.game_height);
        } else {
            // The largest of the game's shape: the frame meets two edges of the screen, and the
            // shape is the game's to the pixel.
            EXPECT_TRUE(place.frame.Width() == desktop_->Width() ||
                        place.frame.Height() == desktop_->Height());
            EXPECT_NEAR(static_cast<double>(place.client.Width()) * c.game_height / c.game_width,
                        place.client.Height(), 1.0);
        }
        // Pixel for pixel where the window is the game's size; within the scaling's blur else.
        Expect_Markers_Shown(*desktop_, markers_, Picture_Map(place.client, c.game_width, c.game_height),
                             c.fits ? 0.0 : 1.0);
    }

    void Expect_Pointer_On_Last_Marker() {
        const Marker& marker = markers_.back();
        EXPECT_GE(pointer_x_, marker.x);
        EXPECT_LT(pointer_x_, marker.x + k_Marker_Side);
        EXPECT_GE(pointer_y_, marker.y);
        EXPECT_LT(pointer_y_, marker.y + k_Marker_Side);
    }

    std::unique_ptr<X_Desktop> desktop_;  // after the engine's shutdown in TearDown
    Harness_Options options_;
    std::vector<Marker> markers_;
    float pointer_x_ = -1, pointer_y_ = -1;
};

TEST_F(Window_Fit_Test, AWindowThatDoesNotFitTheDesktopShrinksToItsShapeAndOneThatFitsStaysPixelForPixel) {
    for (const Fit_Case& c : k_Cases) {
        Check(c);
        if (HasFatalFailure() || IsSkipped()) return;
    }
}

// A panel that comes up while the game is in full screen: back in window mode the window, frame
// and all, ends inside the usable area the panel leaves, at the largest size of the game's shape.
TEST_F(Window_Fit_Test, BackFromFullScreenAWindowEndsInsideTheAreaAPanelLeft) {
    constexpr int k_Width = 1920, k_Height = 1080, k_Panel = 30;
    desktop_ = std::make_unique<X_Desktop>();
    std::string why;
    if (!desktop_->Start(k_Width, k_Height, true, &why)) GTEST_SKIP() << why;
    render = [this] {
        Draw_Markers(markers_);
        return false;
    };
    markers_ = Corner_Markers(k_Width, k_Height);
    options_.frame_time = 0.02f;
    ASSERT_TRUE(Initiate(options_, k_Width, k_Height, false));
    const X_Window window = X_Window_Of(sdl->Harness_Window());
    ASSERT_NE(window, 0u);
    desktop_->Settled_Place(window, [this] { Run(options_, 2); });
    engine->System_SetStateBool(ENGINE_WINDOWED, false);
    Run(options_, 5);
    desktop_->Open_Bottom_Panel(k_Panel);
    Run(options_, 10);
    engine->System_SetStateBool(ENGINE_WINDOWED, true);
    // The window may stand still off the area until the engine tries again: it is watched for two
    // seconds after the change.
    for (const uint64_t watched = SDL_GetTicks64() + 2500; SDL_GetTicks64() < watched;) Run(options_, 2);
    const X_Desktop::Place place = desktop_->Settled_Place(window, [this] { Run(options_, 2); });
    SCOPED_TRACE(testing::Message() << "frame " << place.frame << ", window " << place.client);
    const Screen_Box usable{0, 0, k_Width - 1, k_Height - k_Panel - 1};
    EXPECT_TRUE(place.framed);
    EXPECT_TRUE(usable.Contains(place.frame)) << "the frame runs off the usable area";
    EXPECT_TRUE(place.frame.Height() == usable.Height() || place.frame.Width() == usable.Width())
        << "not the largest that fits";
    EXPECT_NEAR(static_cast<double>(place.client.Width()) * k_Height / k_Width, place.client.Height(), 1.0);
    // Scaled, a marker's edges blend with the black around it.
    Expect_Markers_Shown(*desktop_, markers_, Picture_Map(place.client, k_Width, k_Height), 1.5);
}
