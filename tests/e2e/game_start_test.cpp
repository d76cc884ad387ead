// Starts the whole program the way main does, headless, in a fresh working directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/entry_point.h"
#include "harness/harness_temp_dir.h"
#include "platform/sdl_engine.h"

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int Count_Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

int Count_Of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class Game_Start : public ::testing::Test {
protected:
    void TearDown() override { Sdl_Engine::Harness_Remove(); }
    Harness_Temp_Dir dir_;
};

}  // namespace

TEST_F(Game_Start, FirstLaunchWritesTheSettingsAndClosingTheWindowEndsTheRun) {
    ASSERT_FALSE(dir_.Path().empty());
    // The delivered file asks for a first launch.
    std::ofstream(dir_.Path() + "/setup.px")
        << "<First_Launch> 1\n<Language> <None>\n<Resolution> 800 600\n<Mode> <Windowed>\n"
           "<Difficulty> <Easy>\n<Sound> <On>\n<Sound_Volume> 100\n<Music> <On>\n<Music_Volume> 50\n"
           "<Current_Level> 1\n<Mode> 0\n<Total_Score> 0\n<Total_Game_Time> 0\n<Total_Enemies_Killed> 0\n";

    Harness_Options options;
    options.frame_time = 1.0f / 60.0f;
    options.use_seed = true;
    options.seed = 7;
    options.frame_limit = 600;  // a safety net: the close below must end the run long before
    options.snapshots.push_back({5, "frame5.png"});
    options.snapshots.push_back({100, "frame100.png"});
    Harness_Input close;
    close.frame = 10;
    close.kind = Harness_Input::Kind::Close_Window;
    options.script.push_back(close);
    Sdl_Engine::Harness_Install(options);

    EXPECT_EQ(Run_Starvault(), 0);

    const std::string settings = Read(dir_.Path() + "/setup.px");
    EXPECT_EQ(Count_Lines(settings), 14) << settings;
    EXPECT_EQ(settings.rfind("<First_Launch> 0\n", 0), 0u) << settings;
    EXPECT_TRUE(std::filesystem::exists(dir_.Path() + "/frame5.png"));
    // The run stopped at the close, long before the frame limit.
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/frame100.png"));
}

TEST_F(Game_Start, AMissingSettingsFileStartsWithTheDefaults) {
    Harness_Options options;
    options.frame_time = 1.0f / 60.0f;
    options.frame_limit = 3;
    Sdl_Engine::Harness_Install(options);

    EXPECT_EQ(Run_Starvault(), 0);

    const std::string settings = Read(dir_.Path() + "/setup.px");
    EXPECT_EQ(Count_Lines(settings), 14) << settings;
    EXPECT_NE(settings.find("<Mode> <Windowed>\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("<Sound_Volume> 100\n"), std::string::npos) << settings;
}

// A player's file with one damaged value: the rest is kept, the complaint reaches the game's log once
// the engine runs, and the temporaries of saves killed before their rename are gone.
TEST_F(Game_Start, TheSettingsReadersComplaintsReachTheLogAndStaleTemporariesGo) {
    ASSERT_FALSE(dir_.Path().empty());
    const std::string player =
        "<First_Launch> 0\n<Language> <English>\n<Resolution> 800 600\n<Mode> <Windowed>\n"
        "<Difficulty> <Hard>\n<Sound> <On>\n<Sound_Volume> loud\n<Music> <On>\n<Music_Volume> 40\n"
        "<Current_Level> 9\n<Mode> 3\n<Total_Score> 4321\n<Total_Game_Time> 600\n<Total_Enemies_Killed> 77\n";
    std::ofstream(dir_.Path() + "/setup.px") << player;
    std::ofstream(dir_.Path() + "/setup.px.tmp") << "<First_Launch> 0\n<Lang";
    std::ofstream(dir_.Path() + "/p9.px.tmp") << "<Unlocks> 12 1 0";

    Harness_Options options;
    options.frame_time = 1.0f / 60.0f;
    options.frame_limit = 3;
    Sdl_Engine::Harness_Install(options);

    EXPECT_EQ(Run_Starvault(), 0);

    EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/setup.px.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/p9.px.tmp"));
    EXPECT_EQ(Read(dir_.Path() + "/setup.px"), player) << "nothing wrote over the player's file";
    const std::string log = Read(dir_.Path() + "/starvault.log");
    EXPECT_NE(
        log.find(
            "setup.px: line 7 \"<Sound_Volume> loud\" can't be read; the sound volume takes its default"),
        std::string::npos)
        << log;
}

// A file that is no settings file is moved aside before the defaults are written in its place.
TEST_F(Game_Start, AnUnreadableSettingsFileIsMovedAsideBeforeTheDefaultsAreWritten) {
    ASSERT_FALSE(dir_.Path().empty());
    const std::string zeros(333, '\0');
    std::ofstream(dir_.Path() + "/setup.px", std::ios::binary) << zeros;

    Harness_Options options;
    options.frame_time = 1.0f / 60.0f;
    options.frame_limit = 3;
    Sdl_Engine::Harness_Install(options);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Run_Starvault(), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(Read(dir_.Path() + "/setup.px.bad"), zeros);
    const std::string settings = Read(dir_.Path() + "/setup.px");
    EXPECT_EQ(Count_Lines(settings), 14) << settings;
    EXPECT_EQ(settings.rfind("<First_Launch> 0\n", 0), 0u) << settings;
    const std::string log = Read(dir_.Path() + "/starvault.log");
    EXPECT_NE(log.find("setup.px could not be read: moved it aside to setup.px.bad"), std::string::npos)
        << log;
    // Said once, in the log and on standard error alike.
    for (const char* line :
         {"setup.px: binary bytes, no settings file\n", "setup.px could not be read: moved it aside"}) {
        EXPECT_EQ(Count_Of(log, line), 1) << log;
        EXPECT_EQ(Count_Of(said, line), 1) << said;
    }
}

// The engine cannot start: the error is shown and logged, and whoever started the game sees the
// failure in its exit status.
TEST_F(Game_Start, AnEngineThatCannotStartEndsTheRunWithAFailure) {
    ASSERT_FALSE(dir_.Path().empty());
    if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        GTEST_SKIP() << "a display would show the error box and wait for a click";
    const char* const previous = std::getenv("SDL_VIDEODRIVER");
    const std::string driver = previous ? previous : "";
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    Harness_Options options;
    options.frame_limit = 3;
    Sdl_Engine::Harness_Install(options);

    const int status = Run_Starvault();
    if (previous) {
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }

    EXPECT_NE(status, 0);
    const std::string log = Read(dir_.Path() + "/starvault.log");
    EXPECT_NE(log.find("Can't start SDL"), std::string::npos) << log;
}
