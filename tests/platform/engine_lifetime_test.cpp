// Engine_Create and Release, the log file, and the desktop stand-ins.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "harness/harness_temp_dir.h"
#include "platform/desktop.h"
#include "platform/sdl_engine.h"
#include "tests/support/scoped_environment.h"

TEST(Engine_Lifetime_Test, OneCountedEngineForTheRightVersionOnly) {
    EXPECT_EQ(Engine_Create(0x17F), nullptr);
    EXPECT_EQ(Engine_Create(0), nullptr);
    Engine* first = Engine_Create(k_Engine_Version);
    Engine* second = Engine_Create(k_Engine_Version);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    first->Release();
    // The second reference keeps it alive and working.
    const int value = second->Random_Int(3, 3);
    EXPECT_EQ(value, 3);
    second->Release();
}

TEST(Engine_Lifetime_Test, LogAppendsFormattedLinesToTheLogFile) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    {
        std::ofstream old("starvault.log");
        old << "earlier run\n";
    }
    Engine* engine = Engine_Create(k_Engine_Version);
    ASSERT_NE(engine, nullptr);
    testing::internal::CaptureStderr();
    engine->System_Log("loaded %d of %s", 3, "textures");
    engine->System_Log("%s", "100%n literal %s");
    engine->System_Log("%s", std::string(5000, 'x').c_str());
    const std::string err = testing::internal::GetCapturedStderr();
    engine->Release();
    EXPECT_NE(err.find("loaded 3 of textures\n"), std::string::npos);

    std::ifstream log("starvault.log");
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(log, line)) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "earlier run");
    EXPECT_EQ(lines[1], "loaded 3 of textures");
    EXPECT_EQ(lines[2], "100%n literal %s");
    EXPECT_GT(lines[3].size(), 1000u);
    EXPECT_LT(lines[3].size(), 5000u) << "long lines are cut, not overrun";
}

// No display: a run that named a headless driver has its desktop, SDL's own fallback to one has
// none. No box is asked of the helper, for none can show, also where DISPLAY names a server that is
// not there; the box's text reaches stderr either way.
TEST(Desktop_Test, DesktopSizeAndErrorBoxWithoutADisplay) {
    const Failing_Box_Helper helper;
    ASSERT_TRUE(helper.Made());
    const std::string unused = Unused_Display();
    struct Case {
        const char* name;
        const char* driver;   // SDL_VIDEODRIVER; null leaves it unset
        const char* display;  // DISPLAY; null leaves it unset
        bool desktop;
    };
    const Case cases[] = {
        {"offscreen named", "offscreen", nullptr, true},
        {"dummy named", "dummy", nullptr, true},
        {"offscreen named after one that fails", "x11,offscreen", nullptr, true},
        {"offscreen named, a display that does not open", "x11,offscreen", unused.c_str(), true},
        {"no driver named", nullptr, nullptr, false},
        {"an empty name", "", nullptr, false},
        {"no driver named, a display that does not open", nullptr, unused.c_str(), false},
        {"x11 named, a display that does not open", "x11", unused.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scoped_Environment environment;
        environment.Set("XDG_RUNTIME_DIR", nullptr);  // no Wayland display either
        environment.Set("DISPLAY", c.display);
        environment.Set("WAYLAND_DISPLAY", nullptr);
        environment.Set("SDL_VIDEODRIVER", c.driver);
        environment.Set("PATH", helper.Path().c_str());
        helper.Forget();
        int width = 0, height = 0;
        EXPECT_EQ(Platform_GetDesktopSize(&width, &height), c.desktop);
        if (c.desktop) {
            EXPECT_GT(width, 0);
            EXPECT_GT(height, 0);
        }
        EXPECT_FALSE(Platform_CanShowErrorBox());
        testing::internal::CaptureStderr();
        Platform_ShowErrorBox("Error", "no renderer");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("Error: no renderer\n"), std::string::npos) << said;
        EXPECT_FALSE(helper.Started()) << "a box was asked for with no display to show it on";
    }
}

TEST(Desktop_Test, AWindowTooLargeForTheDesktopKeepsItsShapeAtTheLargestSizeThatFits) {
    struct Case {
        const char* name;
        Window_Size wanted, room, fitted;
    };
    // Rooms are usable areas less openbox's frame (1 px a side, 20 px of title bar) or no frame.
    const Case cases[] = {
        {"fits", {1024, 768}, {1918, 1059}, {1024, 768}},
        {"fits exactly", {1920, 1080}, {1920, 1080}, {1920, 1080}},
        {"a title bar too tall", {1920, 1080}, {1918, 1059}, {1883, 1059}},
        {"too wide", {1920, 1080}, {1278, 1003}, {1278, 719}},
        {"too wide, no frame", {1920, 1080}, {1280, 1024}, {1280, 720}},
        {"4:3 too wide", {1600, 1200}, {1278, 1003}, {1278, 959}},
        {"too tall", {1280, 1024}, {1918, 1003}, {1254, 1003}},
        {"a sliver of room", {1920, 1080}, {1, 1}, {1, 1}},
        {"no room known", {1920, 1080}, {0, 0}, {1920, 1080}},
        {"a frame wider than the desktop", {1920, 1080}, {-2, 1003}, {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Window_Size fitted = Fit_Window_Size(c.wanted, c.room);
        EXPECT_EQ(fitted.width, c.fitted.width);
        EXPECT_EQ(fitted.height, c.fitted.height);
    }
}
