// Engine_Create and Release, the log file, and the desktop stand-ins.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "harness/harness_temp_dir.h"
#include "platform/desktop.h"
#include "platform/sdl_engine.h"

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

TEST(Desktop_Test, DesktopSizeAndErrorBoxWithoutADisplay) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int width = 0, height = 0;
    ASSERT_TRUE(Platform_GetDesktopSize(&width, &height));
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);

    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display would show the box and wait for a click";
    testing::internal::CaptureStderr();
    Platform_ShowErrorBox("Error", "no renderer");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Error: no renderer"), std::string::npos);
}
