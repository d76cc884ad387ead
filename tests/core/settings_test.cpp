#include "core/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_toolkit/file_io.h"
#include "tests/support/file_text.h"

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
    const Difficulty difficulties[] = {
        {true, false, true, false}, {false, true, false, true}, {false, false, true, false}};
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
    Write(
        "<First_Launch> 1\n<Resolution> 1600 900\n<Mode> <Windowed>\n<Sound> <On>\n<Sound_Volume> 40\n"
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

    Write(
        "<First_Launch> 0\n<lAnguage> <English>\n<Resolution> 1152 864\n<Mode> <Fullscreen>\n"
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

// A file that holds no settings at all: no line of the format, binary bytes, or far too large.
TEST_F(Settings_File, MissingOrUnreadableFilesGiveTheDefaults) {
    const std::string unreadable[] = {"",
                                      "<First_Launch> x\n",
                                      "a letter\nto nobody\nat all\n",
                                      std::string(512, '\0'),
                                      "\x89PNG\r\n\x1a\n\x01\x02\x03<Sound> <On>\x04\n",
                                      std::string(70000, '\n') + Format_Settings(Sample())};
    Settings r;
    Settings_Report report;
    EXPECT_FALSE(ReadSettings(path_, &r, &report));  // no file at all
    EXPECT_TRUE(report.missing);
    EXPECT_FALSE(report.unreadable);
    EXPECT_TRUE(report.complaints.empty());
    for (const std::string& text : unreadable) {
        SCOPED_TRACE(text.substr(0, 40));
        Write(text);
        r = Sample();
        EXPECT_FALSE(ReadSettings(path_, &r, &report));
        EXPECT_FALSE(report.missing);
        EXPECT_TRUE(report.unreadable);
        ASSERT_EQ(report.complaints.size(), 1u);
        EXPECT_EQ(report.complaints[0].rfind(path_, 0), 0u) << report.complaints[0];
        EXPECT_TRUE(r.first_launch);
        EXPECT_EQ(Format_Settings(r), Format_Settings(Default_Settings()));
    }
}

// Settings after the last line a writer writes are never looked at: every value stays.
TEST_F(Settings_File, ExtraLinesKeepEveryValue) {
    Settings s = Sample();
    s.english_flag = true;
    s.hard = true;
    s.easy = false;
    s.campaign_completed = true;
    const std::string tails[] = {
        "<Total_Enemies_Killed> 5\n", "<Extra> 1 2 3\nnot a setting\n\n<More> <On>\n",
        std::string(4000, 'x') + "\n", "<Total_Score> 1\n<Total_Score> 2\n<Mode> 7\n"};
    for (const std::string& tail : tails) {
        SCOPED_TRACE(tail.substr(0, 40));
        Write(Format_Settings(s) + tail);
        Settings r;
        Settings_Report report;
        ASSERT_TRUE(ReadSettings(path_, &r, &report));
        EXPECT_FALSE(r.first_launch);
        EXPECT_EQ(Format_Settings(r), Format_Settings(s));
        EXPECT_TRUE(report.complaints.empty()) << report.complaints[0];
    }
    // An old writer's thirteen lines, with more after them.
    Write(
        "<First_Launch> 0\n<Resolution> 1600 900\n<Mode> <Windowed>\n<Difficulty> <Hard>\n<Sound> <On>\n"
        "<Sound_Volume> 40\n<Music> <Off>\n<Music_Volume> 60\n<Current_Level> 3\n<Mode> 3\n<Total_Score> 10\n"
        "<Total_Game_Time> 20\n<Total_Enemies_Killed> 30\n<Total_Enemies_Killed> 31\n<Sound> <Off>\n");
    Settings r;
    ASSERT_TRUE(ReadSettings(path_, &r));
    EXPECT_EQ(r.screen_width, 1600);
    EXPECT_TRUE(r.hard);
    EXPECT_TRUE(r.sound_on);
    EXPECT_EQ(r.current_level, 3);
    EXPECT_TRUE(r.campaign_completed);
    EXPECT_EQ(r.total_enemies_killed, 30);
}

// Each line in turn loses its value or holds one of the wrong kind: that setting takes its default,
// every other one is kept, and the complaint names the line.
TEST_F(Settings_File, OneBadValueTakesItsDefaultAndKeepsTheRest) {
    Settings s = Sample();
    s.english_flag = true;
    s.easy = false;
    s.hard = true;
    s.music_on = false;
    s.campaign_completed = s.campaign_completed_twice = true;
    const Settings d = Default_Settings();
    struct Case {
        const char* wrong;  // a value of the wrong kind for the line
        void (*take_default)(Settings*, const Settings&);
    };
    const Case cases[] = {
        {"<On>", [](Settings*, const Settings&) {}},  // a file that holds settings is no first launch
        {"7", [](Settings* e, const Settings& d) { e->english_flag = d.english_flag; }},
        {"wide 9",
         [](Settings* e, const Settings& d) {
             e->screen_width = d.screen_width;
             e->screen_height = d.screen_height;
         }},
        {"0", [](Settings* e, const Settings& d) { e->windowed = d.windowed; }},
        {"2",
         [](Settings* e, const Settings& d) {
             e->easy = d.easy;
             e->hard = d.hard;
         }},
        {"1", [](Settings* e, const Settings& d) { e->sound_on = d.sound_on; }},
        {"loud", [](Settings* e, const Settings& d) { e->sound_volume = d.sound_volume; }},
        {"1", [](Settings* e, const Settings& d) { e->music_on = d.music_on; }},
        {"9x", [](Settings* e, const Settings& d) { e->music_volume = d.music_volume; }},
        {"<Last>", [](Settings* e, const Settings& d) { e->current_level = d.current_level; }},
        {"seven",
         [](Settings* e, const Settings& d) {
             e->campaign_completed = d.campaign_completed;
             e->campaign_completed_twice = d.campaign_completed_twice;
         }},
        {"99999999999", [](Settings* e, const Settings& d) { e->total_score = d.total_score; }},
        {"nan", [](Settings* e, const Settings& d) { e->total_game_time = d.total_game_time; }},
        {"1.5", [](Settings* e, const Settings& d) { e->total_enemies_killed = d.total_enemies_killed; }},
    };
    std::vector<std::string> lines;
    std::istringstream in(Format_Settings(s));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), std::size(cases));

    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string key = lines[i].substr(0, lines[i].find(' '));
        for (const std::string& damaged : {key, key + " " + cases[i].wrong}) {
            SCOPED_TRACE(damaged);
            std::string text;
            for (size_t j = 0; j < lines.size(); ++j) text += (j == i ? damaged : lines[j]) + "\n";
            Write(text);
            Settings r;
            Settings_Report report;
            ASSERT_TRUE(ReadSettings(path_, &r, &report));
            Settings expected = s;
            cases[i].take_default(&expected, d);
            EXPECT_FALSE(r.first_launch);
            EXPECT_EQ(Format_Settings(r), Format_Settings(expected));
            ASSERT_EQ(report.complaints.size(), 1u);
            EXPECT_NE(report.complaints[0].find("line " + std::to_string(i + 1) + " "), std::string::npos)
                << report.complaints[0];
        }
    }
}

// A file cut short by an older writer that was killed keeps what it holds.
TEST_F(Settings_File, ATruncatedFileKeepsWhatItHolds) {
    Write("<First_Launch> 0\n<Language> <English>\n<Resolution> 800 600\n<Mode> <Fullscreen>\n");
    Settings r;
    Settings_Report report;
    ASSERT_TRUE(ReadSettings(path_, &r, &report));
    Settings expected = Default_Settings();
    expected.english_flag = true;
    expected.screen_width = 800;
    expected.screen_height = 600;
    expected.windowed = false;
    EXPECT_FALSE(r.first_launch);
    EXPECT_EQ(Format_Settings(r), Format_Settings(expected));
    ASSERT_EQ(report.complaints.size(), 1u);
    EXPECT_NE(report.complaints[0].find("ends before the difficulty"), std::string::npos)
        << report.complaints[0];
}

// At start an unreadable file is moved aside, older copies kept beside it, and the start is told
// so; a readable one stays where it is.
TEST_F(Settings_File, TheStartMovesAnUnreadableFileAside) {
    const std::string aside = path_ + ".bad";
    for (const std::string& unreadable : {std::string(300, '\0'), std::string("garbage\n")}) {
        Write(unreadable);
        std::vector<std::string> notes;
        const Settings s = Load_Settings_At_Start(path_, &notes);
        EXPECT_TRUE(s.first_launch);
        EXPECT_FALSE(std::filesystem::exists(path_));
        EXPECT_EQ(Read_Test_File(aside), unreadable);
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[1], path_ + " could not be read: moved it aside to " + aside +
                                "; starting with the default settings");
    }
    EXPECT_EQ(Read_Test_File(aside + ".1"), std::string(300, '\0')) << "the older copy is kept";

    ASSERT_TRUE(WriteSettings(path_, Sample()));
    std::vector<std::string> notes;
    const Settings s = Load_Settings_At_Start(path_, &notes);
    EXPECT_EQ(Format_Settings(s), Format_Settings(Sample()));
    EXPECT_TRUE(notes.empty());
    EXPECT_TRUE(std::filesystem::exists(path_));
}

// Nothing that could not be read is written over: not at start, nor by a later save in the run.
TEST_F(Settings_File, AnUnreadableFileThatCannotBeMovedAsideIsNeverSavedOver) {
    // Every name for a copy is taken, and the oldest can't be dropped.
    for (int n = 0; n + 1 < k_Kept_Bad_Copies; ++n) std::ofstream(Bad_Copy_Path(path_, n)) << n;
    const std::string oldest = Bad_Copy_Path(path_, k_Kept_Bad_Copies - 1);
    std::filesystem::create_directories(oldest + "/inside");
    const std::string unreadable(300, '\0');
    Write(unreadable);
    std::vector<std::string> notes;
    const Settings s = Load_Settings_At_Start(path_, &notes);
    EXPECT_FALSE(s.first_launch) << "the start writes nothing over it";
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1],
              path_ + " could not be read nor moved aside to " + path_ + ".bad; the oldest copy, " + oldest +
                  ", could not be dropped (Directory not empty); starting with the default settings");
    std::string error;
    EXPECT_FALSE(WriteSettings(path_, s, &error));
    EXPECT_NE(error.find("stays as it is"), std::string::npos) << error;
    EXPECT_EQ(Read_Back(), unreadable);
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
    for (int n = 0; n + 1 < k_Kept_Bad_Copies; ++n)
        EXPECT_EQ(Read_Test_File(Bad_Copy_Path(path_, n)), std::to_string(n));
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
