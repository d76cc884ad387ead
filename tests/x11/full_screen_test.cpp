// Full screen and window mode on a real X server (Xvfb), with no window manager and with openbox:
// the whole picture shows, letterboxed on the display, and the pointer reaches what it points at
// on the screen, before and after the window mode changes. Needs Xvfb and openbox, so ctest runs it
// only in a build configured with STARVAULT_X11_TESTS.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/engine_fixture.h"

// After the test headers: Xlib's macros (None, Bool, Status) would break them.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int k_Display_Width = 1280, k_Display_Height = 1024;

// A child process, ended when this goes.
class Child {
public:
    Child() = default;
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Start(std::vector<std::string> arguments, const posix_spawn_file_actions_t* actions = nullptr) {
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        return posix_spawnp(&pid_, argv[0], actions, nullptr, argv.data(), environ) == 0;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

private:
    pid_t pid_ = 0;
};

// Xvfb on a display number of its choosing, told through a pipe.
bool Start_Xvfb(Child* server, std::string* display) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string size = std::to_string(k_Display_Width) + "x" + std::to_string(k_Display_Height) + "x24";
    const bool started = server->Start(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    pollfd wait_for{fds[0], POLLIN, 0};
    char c = 0;
    while (started && poll(&wait_for, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return false;
    *display = ":" + number;
    return true;
}

bool Window_Manager_Runs(Display* x) {
    XWindowAttributes root{};
    return XGetWindowAttributes(x, DefaultRootWindow(x), &root) &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

struct Screen_Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty while x1 < x0
    bool Empty() const { return x1 < x0; }
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Where the screen shows each colour, as the box around every pixel of it.
std::vector<Screen_Box> Find_On_Screen(Display* x, const std::vector<unsigned long>& colours) {
    XSync(x, False);
    std::vector<Screen_Box> found(colours.size(), Screen_Box{k_Display_Width, k_Display_Height, -1, -1});
    XImage* image =
        XGetImage(x, DefaultRootWindow(x), 0, 0, k_Display_Width, k_Display_Height, AllPlanes, ZPixmap);
    if (!image) return found;
    for (int py = 0; py < k_Display_Height; ++py) {
        for (int px = 0; px < k_Display_Width; ++px) {
            const unsigned long pixel = XGetPixel(image, px, py) & 0xFFFFFF;
            for (size_t i = 0; i < colours.size(); ++i) {
                if (pixel != colours[i]) continue;
                Screen_Box& box = found[i];
                box = {std::min(box.x0, px), std::min(box.y0, py), std::max(box.x1, px),
                       std::max(box.y1, py)};
            }
        }
    }
    XDestroyImage(image);
    for (Screen_Box& box : found)
        if (box.x1 < 0) box = Screen_Box{};
    return found;
}

struct Marker {
    float x, y;  // the game pixel of its top left corner
    unsigned long colour;
};

}  // namespace

class Full_Screen_Test : public Engine_Fixture {
protected:
    static constexpr float k_Marker_Side = 16;

    // Full screen at each game size, then window mode and full screen again, with the pointer put on
    // the marker in the bottom right corner and left there.
    void Check_Game_Sizes(bool with_window_manager) {
        struct Size {
            int width, height;
        };
        for (const Size size : {Size{1280, 800}, Size{1024, 768}}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
            Child server, window_manager;
            std::string display;
            if (!Start_Xvfb(&server, &display)) GTEST_SKIP() << "Xvfb could not be started";
            setenv("DISPLAY", display.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            std::unique_ptr<Display, int (*)(Display*)> x(XOpenDisplay(display.c_str()), XCloseDisplay);
            ASSERT_NE(x, nullptr);
            if (with_window_manager) {
                // A window mapped while openbox is still starting is never shown: wait until it says so.
                // openbox runs that from its own folder: the name is absolute.
                const std::string started = std::filesystem::current_path() / "openbox_started";
                std::remove(started.c_str());
                if (!window_manager.Start({"openbox", "--startup", "touch " + started}))
                    GTEST_SKIP() << "openbox could not be started";
                for (int tries = 0; tries < 200 && access(started.c_str(), F_OK) != 0; ++tries) usleep(50000);
                ASSERT_EQ(access(started.c_str(), F_OK), 0);
                ASSERT_TRUE(Window_Manager_Runs(x.get()));
            } else {
                ASSERT_FALSE(Window_Manager_Runs(x.get()));
            }
            Check_Game_Size(x.get(), size.width, size.height);
            engine->System_Shutdown();
        }
    }

    void Check_Game_Size(Display* x, int width, int height) {
        const float right = static_cast<float>(width) - k_Marker_Side;
        const float bottom = static_cast<float>(height) - k_Marker_Side;
        const std::vector<Marker> markers = {
            {0, 0, 0xFF0000}, {right, 0, 0x00FF00}, {0, bottom, 0x0000FF}, {right, bottom, 0xFFFF00}};
        std::vector<unsigned long> colours;
        for (const Marker& marker : markers) colours.push_back(marker.colour);
        render = [&] {
            engine->Gfx_BeginScene();
            engine->Gfx_Clear(0);
            for (const Marker& marker : markers) {
                const Quad box = Box(marker.x, marker.y, marker.x + k_Marker_Side, marker.y + k_Marker_Side,
                                     0xFF000000 | static_cast<uint32_t>(marker.colour));
                engine->Gfx_RenderQuad(&box);
            }
            engine->Gfx_EndScene();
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
        std::vector<Screen_Box> seen = Find_On_Screen(x, colours);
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
        XWarpPointer(x, None, DefaultRootWindow(x), 0, 0, 0, 0, (target.x0 + target.x1) / 2,
                     (target.y0 + target.y1) / 2);
        XSync(x, False);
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
            seen = Find_On_Screen(x, colours);
            Window root = 0, child = 0;
            int screen_x = -1, screen_y = -1, window_x = 0, window_y = 0;
            unsigned buttons = 0;
            XQueryPointer(x, DefaultRootWindow(x), &root, &child, &screen_x, &screen_y, &window_x, &window_y,
                          &buttons);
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
