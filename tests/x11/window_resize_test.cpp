// Window mode on a real X server (Xvfb) with no window manager, the window changed from outside
// after it opened: sized by another program, the picture fills whatever size the window takes, in
// the game's shape, and the pointer and a click reach what it shows there; the desktop's usable
// area changed, or a frame told late, the window is fitted inside.

#include <memory>
#include <string>
#include <vector>

#include "tests/x11/corner_markers.h"
#include "tests/x11/x_desktop.h"

namespace {

constexpr int k_Game_Width = 1024, k_Game_Height = 768;

}  // namespace

class Window_Resize_Test : public Marker_Fixture {
protected:
    // The desktop, then the game's window on it; false where the desktop could not be had.
    bool Open(int desktop_width, int desktop_height) {
        desktop_ = std::make_unique<X_Desktop>();
        std::string why;
        if (!desktop_->Start(desktop_width, desktop_height, false, &why)) {
            skipped_because_ = why;
            return false;
        }
        markers_ = Corner_Markers(k_Game_Width, k_Game_Height);
        render = [this] {
            Draw_Markers(markers_);
            return false;
        };
        frame = [this] {
            engine->Input_GetMousePos(&pointer_x_, &pointer_y_);
            if (engine->Input_KeyDown(KEY_LBUTTON)) {
                click_x_ = pointer_x_;
                click_y_ = pointer_y_;
            }
            return false;
        };
        options_.frame_time = 0.02f;
        engine->System_SetStateBool(ENGINE_WINDOWED, true);
        EXPECT_TRUE(Initiate(options_, k_Game_Width, k_Game_Height, false));
        window_ = X_Window_Of(sdl->Harness_Window());
        EXPECT_NE(window_, 0u);
        return window_ != 0;
    }

    X_Desktop::Place Settled() {
        return desktop_->Settled_Place(window_, [this] {
            if (keeping_places_) desktop_->Answer_Requests();
            Run(options_, 2);
        });
    }

    // Once the window has moved or changed from `before` (three seconds at most: it may never),
    // where it settles.
    X_Desktop::Place Settled_After_Change(const X_Desktop::Place& before) {
        for (const uint64_t give_up = SDL_GetTicks64() + 3000;
             SDL_GetTicks64() < give_up && desktop_->Place_Of(window_) == before;) {
            if (keeping_places_) desktop_->Answer_Requests();
            Run(options_, 2);
        }
        return Settled();
    }

    // Every marker where the picture, scaled into the window and centred, puts it.
    void Expect_Whole_Picture(const X_Desktop::Place& place, double tolerance) {
        Expect_Markers_Shown(*desktop_, markers_, Picture_Map(place.client, k_Game_Width, k_Game_Height),
                             tolerance);
    }

    // The pointer put on the bottom right marker, and a click on the top left one, where the
    // screen shows them, land on them in game pixels.
    void Expect_Pointer_And_Click_Reach_Markers() {
        std::vector<unsigned long> colours;
        for (const Marker& marker : markers_) colours.push_back(marker.colour);
        const std::vector<Screen_Box> seen = desktop_->Find_On_Screen(colours);
        if (seen.front().Empty() || seen.back().Empty()) return;  // told by Expect_Whole_Picture
        desktop_->Warp_Pointer((seen.back().x0 + seen.back().x1) / 2, (seen.back().y0 + seen.back().y1) / 2);
        Run(options_, 3);
        Expect_On(markers_.back(), pointer_x_, pointer_y_, "the pointer");
        click_x_ = click_y_ = -1;
        desktop_->Click_At(window_, (seen.front().x0 + seen.front().x1) / 2,
                           (seen.front().y0 + seen.front().y1) / 2);
        Run(options_, 3);
        Expect_On(markers_.front(), click_x_, click_y_, "the click");
    }

    static void Expect_On(const Marker& marker, float x, float y, const char* what) {
        EXPECT_TRUE(x >= marker.x && x < marker.x + k_Marker_Side && y >= marker.y &&
                    y < marker.y + k_Marker_Side)
            << what << " at " << x << "," << y << ", the marker at " << marker.x << "," << marker.y;
    }

    void Expect_Game_Size_Kept() {
        int width = 0, height = 0;
        SDL_RenderGetLogicalSize(sdl->Harness_Renderer(), &width, &height);
        EXPECT_EQ(width, k_Game_Width) << "the game's size stays";
        EXPECT_EQ(height, k_Game_Height);
    }

    std::unique_ptr<X_Desktop> desktop_;  // after the engine's shutdown in TearDown
    std::string skipped_because_;
    Harness_Options options_;
    X_Window window_ = 0;
    bool keeping_places_ = false;  // the desktop plays a window manager that keeps places
    std::vector<Marker> markers_;
    float pointer_x_ = -1, pointer_y_ = -1;
    float click_x_ = -1, click_y_ = -1;
};

// Sized by another program, straight on the X server; then by a window manager that keeps the
// size it gives (a maximise, as fluxbox does one to a window of fixed size) and tells a new frame
// with it, and that refuses the game's own requests meanwhile.
TEST_F(Window_Resize_Test, AWindowSizedFromOutsideShowsTheWholePictureInItAndThePointerReachesWhatItShows) {
    if (!Open(1920, 1080)) GTEST_SKIP() << skipped_because_;
    struct Size {
        const char* name;
        int width, height;
        bool by_manager = false;
        Screen_Box client{};  // where the manager puts the window
        X_Desktop::Frame_Sides frame{};
    };
    const Size sizes[] = {
        {"larger, the game's shape", 1200, 900},
        {"larger and wider", 1400, 600},
        {"taller", 700, 900},
        {"smaller", 512, 384},
        {"back to the game's size", k_Game_Width, k_Game_Height},
        {"maximised by a manager", 1920, 1041, true, {0, 19, 1919, 1059}, {0, 0, 19, 0}},
        {"restored by the manager", k_Game_Width, k_Game_Height, true, {449, 166, 1472, 933}, {1, 1, 20, 1}},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.name);
        if (size.by_manager) {
            if (!keeping_places_) desktop_->Start_Keeping_Places();
            keeping_places_ = true;
            desktop_->Manage(window_, size.client, size.frame);
        } else {
            desktop_->Resize(window_, size.width, size.height);
        }
        const X_Desktop::Place place = Settled();
        SCOPED_TRACE(testing::Message() << "window " << place.client);
        EXPECT_EQ(place.client.Width(), size.width) << "the engine sized the window back";
        EXPECT_EQ(place.client.Height(), size.height);
        const bool game_size = size.width == k_Game_Width && size.height == k_Game_Height;
        // Scaled, a marker's edges blend with the black around it.
        Expect_Whole_Picture(place, game_size ? 0.0 : 1.5);
        Expect_Pointer_And_Click_Reach_Markers();
        Expect_Game_Size_Kept();
    }
}

TEST_F(Window_Resize_Test, AWindowIsFittedInsideTheDesktopsUsableAreaWhenItChanges) {
    constexpr int k_Width = 1280, k_Height = 1024;
    if (!Open(k_Width, k_Height)) GTEST_SKIP() << skipped_because_;
    Settled();
    struct Area {
        const char* name;
        Screen_Box usable;
        bool fits;  // the game's size fits in it
    };
    const Area areas[] = {
        {"a top panel leaves too little height", {0, 300, k_Width - 1, k_Height - 1}, false},
        {"a dock at the left, room enough", {200, 0, k_Width - 1, k_Height - 1}, true},
        {"a bottom panel over the window", {0, 0, k_Width - 1, 700}, false},
        {"the panels gone", {0, 0, k_Width - 1, k_Height - 1}, true},
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.name);
        const X_Desktop::Place before = desktop_->Place_Of(window_);
        desktop_->Set_Work_Area(area.usable);
        const X_Desktop::Place place = Settled_After_Change(before);
        SCOPED_TRACE(testing::Message() << "window " << place.client << ", usable " << area.usable);
        EXPECT_TRUE(area.usable.Contains(place.frame)) << "the window is not inside the usable area";
        if (area.fits) {
            EXPECT_EQ(place.client.Width(), k_Game_Width);
            EXPECT_EQ(place.client.Height(), k_Game_Height);
        } else {
            EXPECT_EQ(place.client.Height(), area.usable.Height()) << "not the largest that fits";
            EXPECT_NEAR(static_cast<double>(place.client.Width()) * k_Game_Height / k_Game_Width,
                        place.client.Height(), 1.0);
        }
        Expect_Whole_Picture(place, area.fits ? 0.0 : 1.5);
        Expect_Game_Size_Kept();
    }
}

// A window manager that tells the frame only once the window shows, and puts the window's bottom
// under a panel with it, then drops the game's first request to move it: the window still ends
// inside the usable area.
TEST_F(Window_Resize_Test, AWindowEndsInsideTheUsableAreaThoughTheManagerDropsItsFirstFit) {
    constexpr int k_Width = 1280, k_Height = 1024, k_Panel = 30;
    if (!Open(k_Width, k_Height)) GTEST_SKIP() << skipped_because_;
    const Screen_Box usable{0, 0, k_Width - 1, k_Height - k_Panel - 1};
    desktop_->Set_Work_Area(usable);
    Settled();
    desktop_->Start_Keeping_Places(1);
    keeping_places_ = true;
    desktop_->Manage(window_, {128, 240, 128 + k_Game_Width - 1, 240 + k_Game_Height - 1}, {1, 1, 20, 1});
    const X_Desktop::Place place = Settled_After_Change(desktop_->Place_Of(window_));
    SCOPED_TRACE(testing::Message() << "window " << place.client);
    const Screen_Box frame{place.client.x0 - 1, place.client.y0 - 20, place.client.x1 + 1,
                           place.client.y1 + 1};
    EXPECT_TRUE(usable.Contains(frame)) << "the window is not inside the usable area";
    EXPECT_EQ(place.client.Width(), k_Game_Width);
    EXPECT_EQ(place.client.Height(), k_Game_Height);
    Expect_Whole_Picture(place, 0.0);
}
