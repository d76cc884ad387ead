#include "core/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class Settings_File : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("settings_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "setup.px").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void Write(const std::string& text) { std::ofstream(path_) << text; }
    std::string Read_Back() {
        std::ifstream in(path_);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
    std::string path_;
};

Settings Sample() {
    Settings s = Default_Settings();
    s.first_launch = false;
    s.screen_width = 1280;
    s.screen_height = 720;
    s.windowed = false;
    s.sound_on = false;
    s.sound_volume = 35;
    s.music_on = true;
    s.music_volume = 80;
    s.current_level = 12;
    s.total_score = 123456;
    s.total_game_time = 4711.0f;
    s.total_enemies_killed = 999;
    return s;
}

int Line_Count(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

}  // namespace

TEST_F(Settings_File, RoundTripsEveryLanguageDifficultyAndProgress) {
    struct Difficulty {
        bool easy, hard, read_easy, read_hard;
    };
    const Difficulty difficulties[] = {{true, false, true, false}, {false, true, false, true},
                                       {false, false, true, false}};
    const int progress_states[] = {0, 1, 2};
    for (bool english : {false, true}) {
        for (const Difficulty& d : difficulties) {
            for (int progress : progress_states) {
                Settings s = Sample();
                s.english_flag = english;
                s.easy = d.easy;
                s.hard = d.hard;
                s.campaign_completed = progress >= 1;
                s.campaign_completed_twice = progress == 2;
                ASSERT_TRUE(WriteSettings(path_, s));
                EXPECT_EQ(Line_Count(Read_Back()), 14);

                Settings r;
                ASSERT_TRUE(ReadSettings(path_, &r));
                SCOPED_TRACE(Read_Back());
                EXPECT_FALSE(r.first_launch);
                EXPECT_EQ(r.english_flag, english);
                EXPECT_EQ(r.easy, d.read_easy);
                EXPECT_EQ(r.hard, d.read_hard);
                EXPECT_EQ(r.campaign_completed, progress >= 1);
                EXPECT_EQ(r.campaign_completed_twice, progress == 2);
                EXPECT_EQ(r.screen_width, 1280);
                EXPECT_EQ(r.screen_height, 720);
                EXPECT_FALSE(r.windowed);
                EXPECT_FALSE(r.sound_on);
                EXPECT_EQ(r.sound_volume, 35);
                EXPECT_TRUE(r.music_on);
                EXPECT_EQ(r.music_volume, 80);
                EXPECT_EQ(r.current_level, 12);
                EXPECT_EQ(r.total_score, 123456);
                EXPECT_FLOAT_EQ(r.total_game_time, 4711.0f);
                EXPECT_EQ(r.total_enemies_killed, 999);
            }
        }
    }
}

// The files that older writers leave: no language line, and one difficulty line per set flag.
TEST_F(Settings_File, ReadsThirteenLineFilesOfTheOldWriters) {
    Write("<First_Launch> 1\n<Resolution> 1600 900\n<Mode> <Windowed>\n<Sound> <On>\n<Sound_Volume> 40\n"
          "<Music> <Off>\n<Music_Volume> 60\n<Current_Level> 3\n<Mode> 0\n<Total_Score> 10\n"
          "<Total_Game_Time> 20\n<Total_Enemies_Killed> 30\n");
    Settings r;
    ASSERT_TRUE(ReadSettings(path_, &r));
    EXPECT_TRUE(r.first_launch);
    EXPECT_FALSE(r.english_flag);
    EXPECT_EQ(r.screen_width, 1600);
    EXPECT_EQ(r.screen_height, 900);
    EXPECT_TRUE(r.windowed);
    EXPECT_TRUE(r.easy);  // neither flag set reads as easy
    EXPECT_TRUE(r.sound_on);
    EXPECT_EQ(r.sound_volume, 40);
    EXPECT_FALSE(r.music_on);
    EXPECT_EQ(r.music_volume, 60);
    EXPECT_EQ(r.current_level, 3);
    EXPECT_EQ(r.total_score, 10);
    EXPECT_EQ(r.total_enemies_killed, 30);

    Write("<First_Launch> 0\n<lAnguage> <English>\n<Resolution> 1152 864\n<Mode> <Fullscreen>\n"
          "<Difficulty> <Hard>\n<Sound> <Off>\n<Sound_Volume> 5\n<Music> <On>\n<Music_Volume> 6\n"
          "<Current_Level> 7\n<Mode> 3\n<Total_Score> 8\n<Total_Game_Time> 9\n<Total_Enemies_Killed> 10\n");
    ASSERT_TRUE(ReadSettings(path_, &r));
    EXPECT_TRUE(r.english_flag);
    EXPECT_TRUE(r.hard);
    EXPECT_FALSE(r.easy);
    EXPECT_EQ(r.screen_width, 1152);
    EXPECT_EQ(r.sound_volume, 5);
    EXPECT_EQ(r.current_level, 7);
}

TEST_F(Settings_File, UnknownWordsAndProgressValuesChangeNothing) {
    Settings s = Sample();
    ASSERT_TRUE(WriteSettings(path_, s));
    std::string text = Read_Back();
    text.replace(text.find("<Difficulty> <Easy>"), 19, "<Difficulty> <Medium>");
    text.replace(text.find("<Sound> <Off>"), 13, "<Sound> <Maybe>");
    text.replace(text.find("<Mode> 0"), 8, "<Mode> 42");
    Write(text);
    Settings r;
    ASSERT_TRUE(ReadSettings(path_, &r));
    EXPECT_TRUE(r.easy);  // neither flag was set by the file, so the game plays easy
    EXPECT_FALSE(r.hard);
    EXPECT_FALSE(r.sound_on);
    EXPECT_FALSE(r.campaign_completed);
    EXPECT_FALSE(r.campaign_completed_twice);
}

TEST_F(Settings_File, GameTimeIsWrittenInWholeSeconds) {
    Settings s = Sample();
    s.total_game_time = 3599.6f;
    ASSERT_TRUE(WriteSettings(path_, s));
    EXPECT_NE(Read_Back().find("<Total_Game_Time> 3600\n"), std::string::npos);
    Settings r;
    ASSERT_TRUE(ReadSettings(path_, &r));
    EXPECT_FLOAT_EQ(r.total_game_time, 3600.0f);
}

TEST_F(Settings_File, MissingOrDamagedFilesGiveTheDefaults) {
    const char* damaged[] = {"", "<First_Launch> x\n", "<First_Launch> 0\n<Resolution> 1024\n",
                             "<First_Launch> 0\n<Language> <English>\n<Resolution> 800 600\n<Mode> <Windowed>\n"};
    Settings r;
    EXPECT_FALSE(ReadSettings(path_, &r));  // no file at all
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        Write(text);
        r = Sample();
        EXPECT_FALSE(ReadSettings(path_, &r));
        EXPECT_TRUE(r.first_launch);
        EXPECT_EQ(r.screen_width, 1024);
        EXPECT_EQ(r.screen_height, 768);
        EXPECT_TRUE(r.windowed);
        EXPECT_TRUE(r.easy);
        EXPECT_TRUE(r.sound_on);
        EXPECT_TRUE(r.music_on);
        EXPECT_EQ(r.sound_volume, 100);
        EXPECT_EQ(r.music_volume, 50);
        EXPECT_EQ(r.current_level, 1);
        EXPECT_FALSE(r.campaign_completed);
    }
}

TEST_F(Settings_File, ValuesOutOfRangeAreBroughtIntoRange) {
    Settings s = Sample();
    s.screen_width = 0;
    s.screen_height = -5;
    s.sound_volume = 250;
    s.music_volume = -3;
    s.current_level = -2;
    ASSERT_TRUE(WriteSettings(path_, s));
    Settings r;
    ASSERT_TRUE(ReadSettings(path_, &r));
    EXPECT_EQ(r.screen_width, 1024);
    EXPECT_EQ(r.screen_height, 768);
    EXPECT_EQ(r.sound_volume, 100);
    EXPECT_EQ(r.music_volume, 0);
    EXPECT_EQ(r.current_level, 1);
}

TEST_F(Settings_File, WritingLeavesNoTemporaryFileBehind) {
    ASSERT_TRUE(WriteSettings(path_, Sample()));
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
    EXPECT_FALSE(WriteSettings((dir_ / "missing" / "setup.px").string(), Sample()));
}

TEST(First_Launch, PicksTheResolutionFromTheDesktop) {
    struct Case {
        int desktop_w, desktop_h, want_w, want_h;
    };
    const Case cases[] = {{1920, 1080, 1920, 1080}, {2560, 1440, 1024, 768}, {1920, 1200, 1024, 768},
                          {1024, 768, 800, 600},    {1366, 768, 1366, 768},  {1152, 864, 1152, 864},
                          {1000, 1000, 800, 600}};
    for (const Case& c : cases) {
        int w = 800, h = 600;  // the size read from the file
        Pick_First_Launch_Resolution(c.desktop_w, c.desktop_h, &w, &h);
        EXPECT_EQ(w, c.want_w) << c.desktop_w << "x" << c.desktop_h;
        EXPECT_EQ(h, c.want_h) << c.desktop_w << "x" << c.desktop_h;
    }
}
