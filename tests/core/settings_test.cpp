#include "core/settings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"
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

std::vector<std::string> Lines_Of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Every value away from its default, so a value read into the wrong field or lost shows.
Settings Far_From_Defaults() {
    Settings s = Sample();
    s.english_flag = true;
    s.easy = false;
    s.hard = true;
    s.campaign_completed = s.campaign_completed_twice = true;
    return s;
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

// The layouts the game's writers leave, each read with every value in its field: the options
// screen's "<lAnguage>" key, no language line without a language, no difficulty line, and two of
// them (easy, then hard) applied in order; and an editor's byte-order mark before the first line.
TEST_F(Settings_File, ReadsEveryLayoutTheWritersLeave) {
    const std::string tail =
        "<Sound> <On>\n<Sound_Volume> 40\n<Music> <Off>\n<Music_Volume> 60\n<Current_Level> 3\n<Mode> 7\n"
        "<Total_Score> 10\n<Total_Game_Time> 20\n<Total_Enemies_Killed> 30\n";
    struct Case {
        const char* name;
        std::string text;
        bool first_launch, english, windowed, easy, hard;
    };
    const Case cases[] = {
        {"options screen",
         "<First_Launch> 0\n<lAnguage> <English>\n<Resolution> 1600 900\n<Mode> <Fullscreen>\n"
         "<Difficulty> <Hard>\n" +
             tail,
         false, true, false, false, true},
        {"no language line",
         "<First_Launch> 1\n<Resolution> 1600 900\n<Mode> <Windowed>\n<Difficulty> <Hard>\n" + tail, true,
         false, true, false, true},
        {"no difficulty line",
         "<First_Launch> 0\n<Language> <English>\n<Resolution> 1600 900\n<Mode> <Windowed>\n" + tail, false,
         true, true, true, false},
        {"neither", "<First_Launch> 0\n<Resolution> 1600 900\n<Mode> <Fullscreen>\n" + tail, false, false,
         false, true, false},
        {"two difficulty lines",
         "<First_Launch> 0\n<Language> <English>\n<Resolution> 1600 900\n<Mode> <Windowed>\n"
         "<Difficulty> <Easy>\n<Difficulty> <Hard>\n" +
             tail,
         false, true, true, false, true},
        {"two, no language",
         "<First_Launch> 0\n<Resolution> 1600 900\n<Mode> <Windowed>\n<Difficulty> <Easy>\n"
         "<Difficulty> <Hard>\n" +
             tail,
         false, false, true, false, true},
        {"byte-order mark",
         "\xEF\xBB\xBF<First_Launch> 1\n<Resolution> 1600 900\n<Mode> <Windowed>\n<Difficulty> <Hard>\n" +
             tail,
         true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> complaints;
        Settings r;
        ASSERT_TRUE(Parse_Settings(c.text, &r, &complaints));
        EXPECT_TRUE(complaints.empty()) << complaints[0];
        Settings expected = Default_Settings();
        expected.first_launch = c.first_launch;
        expected.english_flag = c.english;
        expected.windowed = c.windowed;
        expected.easy = c.easy;
        expected.hard = c.hard;
        expected.screen_width = 1600;
        expected.screen_height = 900;
        expected.sound_volume = 40;
        expected.music_on = false;
        expected.music_volume = 60;
        expected.current_level = 3;
        expected.campaign_completed = expected.campaign_completed_twice = true;
        expected.total_score = 10;
        expected.total_game_time = 20.0f;
        expected.total_enemies_killed = 30;
        EXPECT_EQ(r.first_launch, c.first_launch);
        EXPECT_EQ(Format_Settings(r), Format_Settings(expected));
    }
}

// Keys and value words are read without regard to case; a save writes the writer's own spelling.
TEST_F(Settings_File, KeysAndValuesAreReadWithoutRegardToCase) {
    const Settings s = Far_From_Defaults();
    std::string text;
    for (std::string line : Lines_Of(Format_Settings(s))) {
        for (size_t i = 0; i < line.size(); ++i) {
            line[i] = static_cast<char>(i % 2 ? std::toupper(line[i]) : std::tolower(line[i]));
        }
        text += line + "\n";
    }
    Settings r;
    std::vector<std::string> complaints;
    ASSERT_TRUE(Parse_Settings(text, &r, &complaints)) << text;
    EXPECT_TRUE(complaints.empty()) << complaints[0];
    EXPECT_EQ(Format_Settings(r), Format_Settings(s)) << text;

    struct Case {
        const char* written;
        const char* edited;
        void (*change)(Settings*);
    };
    const Case cases[] = {
        {"<Language> <English>", "<Language> <english>", [](Settings*) {}},
        {"<Language> <English>", "<LANGUAGE> <none>", [](Settings* e) { e->english_flag = false; }},
        {"<Music> <On>", "<Music> <ON>", [](Settings*) {}},
        {"<Sound> <Off>", "<Sound> <oFF>", [](Settings*) {}},
        {"<Mode> <Fullscreen>", "<mode> <WINDOWED>", [](Settings* e) { e->windowed = true; }},
        {"<Difficulty> <Hard>", "<Difficulty> <hard>", [](Settings*) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edited);
        text = Format_Settings(s);
        const std::string written = c.written;
        text.replace(text.find(written + "\n"), written.size(), c.edited);
        complaints.clear();
        ASSERT_TRUE(Parse_Settings(text, &r, &complaints));
        EXPECT_TRUE(complaints.empty()) << complaints[0];
        Settings expected = s;
        c.change(&expected);
        EXPECT_EQ(Format_Settings(r), Format_Settings(expected));
    }
}

// An unknown word is a damaged value and takes its default; an unknown progress code reads as none.
TEST_F(Settings_File, UnknownWordsTakeTheirDefaultsUnknownProgressCodesReadAsNone) {
    Settings s = Sample();
    ASSERT_TRUE(WriteSettings(path_, s));
    std::string text = Read_Back();
    text.replace(text.find("<Difficulty> <Easy>"), 19, "<Difficulty> <Medium>");
    text.replace(text.find("<Sound> <Off>"), 13, "<Sound> <Maybe>");
    text.replace(text.find("<Mode> 0"), 8, "<Mode> 42");
    Write(text);
    Settings r;
    Settings_Report report;
    ASSERT_TRUE(ReadSettings(path_, &r, &report));
    EXPECT_TRUE(r.easy);
    EXPECT_FALSE(r.hard);
    EXPECT_TRUE(r.sound_on);
    EXPECT_FALSE(r.campaign_completed);
    EXPECT_FALSE(r.campaign_completed_twice);
    EXPECT_EQ(
        report.complaints,
        (std::vector<std::string>{
            path_ + ": line 5 \"<Difficulty> <Medium>\" is no known value; the difficulty takes its default",
            path_ + ": line 6 \"<Sound> <Maybe>\" is no known value; the sound switch takes its default"}));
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
        ASSERT_FALSE(report.complaints.empty());
        for (const std::string& complaint : report.complaints)
            EXPECT_EQ(complaint.rfind(path_, 0), 0u) << complaint;
        EXPECT_TRUE(r.first_launch);
        EXPECT_EQ(Format_Settings(r), Format_Settings(Default_Settings()));
    }
}

// Lines are read in order, so a later line of a key wins over the writer's own; lines after the
// settings that name none change nothing.
// A file of any size is read within a bound: a line too long for any setting is skipped and one
// past the bound ends the reading, each with a line for the log; every value that reads is kept.
TEST_F(Settings_File, AnOverLongLineOrAHugeFileCostsOnlyWhatIsLeftOut) {
    const std::string settings = Format_Settings(Sample());
    const size_t half = settings.find("<Sound>");
    const struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> complaints;
    } cases[] = {
        {"a 1 MB comment between the settings",
         settings.substr(0, half) + "# " + std::string(1 << 20, 'x') + "\n" + settings.substr(half),
         {path_ + ": line 6 is longer than 1024 bytes; it is skipped"}},
        {"the settings, then 20 MB of comments",
         settings + std::string(20 << 20, '#'),
         {path_ + ": line 15 is longer than 1024 bytes; it is skipped",
          path_ + ": is longer than any settings file; the rest, past its first " +
              std::to_string(settings.size()) + " bytes of lines, is not read"}},
        {"the settings, then comment lines past the bound",
         settings +
             [] {
                 std::string lines;
                 for (int i = 0; i < 20000; ++i) lines += "# a comment\n";
                 return lines;
             }(),
         {path_ + ": line 15 \"# a comment\" names no setting; skipped",
          path_ + ": is longer than any settings file; the rest, past its first 655"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.text);
        Settings read;
        Settings_Report report;
        ASSERT_TRUE(ReadSettings(path_, &read, &report));
        EXPECT_EQ(Format_Settings(read), settings) << "every value that reads is kept";
        // Each expected line begins one of the complaints.
        for (const std::string& expected : c.complaints)
            EXPECT_TRUE(
                std::any_of(report.complaints.begin(), report.complaints.end(),
                            [&](const std::string& complaint) { return complaint.starts_with(expected); }))
                << expected;
    }
}

TEST_F(Settings_File, ALaterLineOfAKeyWins) {
    Settings s = Far_From_Defaults();
    s.campaign_completed_twice = false;
    const auto skipped = [](int line, const std::string& text) {
        return "line " + std::to_string(line) + " \"" + text + "\" names no setting; skipped";
    };
    struct Case {
        std::string tail;
        void (*change)(Settings*);
        std::vector<std::string> complaints;
    };
    const Case cases[] = {
        {"<Total_Enemies_Killed> 5\n", [](Settings* e) { e->total_enemies_killed = 5; }, {}},
        {"<Total_Score> 1\n<total_score> 2\n<Mode> 7\n",
         [](Settings* e) {
             e->total_score = 2;
             e->campaign_completed_twice = true;
         },
         {}},
        // A later line that can't be read, or holds no known word, leaves the value of the one before.
        {"<Mode> <Windowed>\n<Difficulty> <Easy>\n<Difficulty> <Medium>\n",
         [](Settings* e) {
             e->windowed = true;
             e->easy = true;
             e->hard = false;
         },
         {"line 17 \"<Difficulty> <Medium>\" is no known value; the difficulty is read from line 16"}},
        {"<Sound> <Maybe>\n",
         [](Settings*) {},
         {"line 15 \"<Sound> <Maybe>\" is no known value; the sound switch is read from line 6"}},
        {"<Sound_Volume> loud\n",
         [](Settings*) {},
         {"line 15 \"<Sound_Volume> loud\" can't be read; the sound volume is read from line 7"}},
        {"<Extra> 1 2 3\nnot a setting\n\n<More> <On>\n",
         [](Settings*) {},
         {skipped(15, "<Extra> 1 2 3"), skipped(16, "not a setting"), skipped(18, "<More> <On>")}},
        {std::string(4000, 'x') + "\n", [](Settings*) {}, {skipped(15, std::string(40, 'x'))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail.substr(0, 40));
        Settings r;
        std::vector<std::string> complaints;
        ASSERT_TRUE(Parse_Settings(Format_Settings(s) + c.tail, &r, &complaints));
        Settings expected = s;
        c.change(&expected);
        EXPECT_FALSE(r.first_launch);
        EXPECT_EQ(Format_Settings(r), Format_Settings(expected));
        EXPECT_EQ(complaints, c.complaints);
    }
}

// Every line is read, however many a hand edit adds. The log names the first few lines that name no
// setting or can't be read and counts the rest, so a file of endless junk gives a few lines.
TEST_F(Settings_File, EveryLineIsReadAndTheLogStaysBounded) {
    const Settings s = Far_From_Defaults();
    const std::vector<std::string> lines = Lines_Of(Format_Settings(s));
    const auto repeated = [](const std::string& line, int times) {
        std::string text;
        for (int i = 0; i < times; ++i) text += line + "\n";
        return text;
    };
    const auto skipped = [](int line, const std::string& text) {
        return "line " + std::to_string(line) + " \"" + text + "\" names no setting; skipped";
    };
    std::string header;
    std::vector<std::string> header_complaints;
    for (int i = 1; i <= 60; ++i) {
        header += "# note " + std::to_string(i) + "\n";
        if (i <= 8) header_complaints.push_back(skipped(i, "# note " + std::to_string(i)));
    }
    header_complaints.push_back("... and 52 more lines name no setting; skipped");
    std::vector<std::string> junk_complaints;
    for (int i = 5008; i < 5016; ++i) junk_complaints.push_back(skipped(i, "junk"));
    junk_complaints.push_back("... and 9992 more lines name no setting; skipped");
    std::vector<std::string> damaged_complaints;
    for (int i = 15; i < 23; ++i) {
        damaged_complaints.push_back(
            "line " + std::to_string(i) +
            " \"<Sound_Volume> loud\" can't be read; the sound volume is read from line 7");
    }
    damaged_complaints.push_back(
        "... and 2000 more lines name no setting and 1992 more lines can't be read; skipped");

    struct Case {
        const char* name;
        std::string text;
        int total_score;
        std::vector<std::string> complaints;
    };
    const Case cases[] = {
        {"a comment header", header + Format_Settings(s), s.total_score, header_complaints},
        {"thousands of junk lines among the settings",
         std::string(5000, '\n') + Joined({lines.begin(), lines.begin() + 7}) + repeated("junk", 5000) +
             Joined({lines.begin() + 7, lines.end()}) + repeated("junk", 5000) + "<Total_Score> 1\n",
         1, junk_complaints},
        {"thousands of damaged lines, then junk",
         Format_Settings(s) + repeated("<Sound_Volume> loud", 2000) + repeated("junk", 2000), s.total_score,
         damaged_complaints},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings r;
        std::vector<std::string> complaints;
        ASSERT_TRUE(Parse_Settings(c.text, &r, &complaints));
        Settings expected = s;
        expected.total_score = c.total_score;
        EXPECT_EQ(Format_Settings(r), Format_Settings(expected));
        EXPECT_EQ(complaints, c.complaints);
    }
}

// A line added by hand anywhere, before the first line too, is skipped with a complaint naming it:
// every value stays as the player's file had it, so the next save writes nothing wrong over it.
TEST_F(Settings_File, AHandInsertedLineLeavesEveryValue) {
    const Settings s = Far_From_Defaults();
    const std::vector<std::string> lines = Lines_Of(Format_Settings(s));
    const std::string inserted[] = {"<Note> keep my score", "my own words", "12345", "<Mode>x 7",
                                    "Current_Level 2"};
    // Before the first line, between others, before "<Current_Level>", after the last.
    for (size_t at : {size_t{0}, size_t{3}, size_t{9}, lines.size()}) {
        for (const std::string& line : inserted) {
            SCOPED_TRACE(line + " at " + std::to_string(at));
            std::vector<std::string> edited = lines;
            edited.insert(edited.begin() + static_cast<std::ptrdiff_t>(at), line);
            Settings r;
            std::vector<std::string> complaints;
            ASSERT_TRUE(Parse_Settings(Joined(edited), &r, &complaints));
            EXPECT_FALSE(r.first_launch);
            EXPECT_EQ(Format_Settings(r), Format_Settings(s));
            EXPECT_EQ(complaints, std::vector<std::string>{"line " + std::to_string(at + 1) + " \"" + line +
                                                           "\" names no setting; skipped"});
        }
    }
}

// A garbage first or second line loses no other value, the language least of all.
TEST_F(Settings_File, GarbageFirstAndSecondLinesKeepTheLanguage) {
    const Settings s = Far_From_Defaults();
    const std::vector<std::string> lines = Lines_Of(Format_Settings(s));
    const std::string first_missing = "no line holds the first-launch value; it takes its default";
    std::vector<std::string> first_replaced = lines;
    first_replaced[0] = "#~ garbage ~#";
    std::vector<std::string> second_inserted = lines;
    second_inserted.insert(second_inserted.begin() + 1, "\x7f\x01 garbage");
    std::vector<std::string> both = first_replaced;
    both.insert(both.begin() + 1, "%%%%");
    const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
        {first_replaced, {"line 1 \"#~ garbage ~#\" names no setting; skipped", first_missing}},
        {second_inserted, {"line 2 \"?? garbage\" names no setting; skipped"}},
        {both,
         {"line 1 \"#~ garbage ~#\" names no setting; skipped", "line 2 \"%%%%\" names no setting; skipped",
          first_missing}},
    };
    for (const auto& [edited, expected_complaints] : cases) {
        SCOPED_TRACE(Joined(edited).substr(0, 60));
        Settings r;
        std::vector<std::string> complaints;
        ASSERT_TRUE(Parse_Settings(Joined(edited), &r, &complaints));
        EXPECT_TRUE(r.english_flag);
        EXPECT_FALSE(r.first_launch);
        EXPECT_EQ(Format_Settings(r), Format_Settings(s));
        EXPECT_EQ(complaints, expected_complaints);
    }
}

// Each line in turn loses its value, holds one of the wrong kind or a word its setting does not know,
// or has its key damaged: that setting takes its default, every other one is kept, and the complaint
// names the line. A damaged key names no setting, so its setting is also missing, but for the
// language and the difficulty, which older writers leave out.
TEST_F(Settings_File, OneBadLineTakesItsDefaultAndKeepsTheRest) {
    Settings s = Far_From_Defaults();
    s.music_on = false;
    const Settings d = Default_Settings();
    struct Case {
        const char* wrong;  // a value of the wrong kind for the line
        const char* what;
        void (*take_default)(Settings*, const Settings&);
        const char* unknown = nullptr;  // a word no value of a word setting is
    };
    const Case cases[] = {
        // A file that holds settings is no first launch.
        {"<On>", "the first-launch value", [](Settings*, const Settings&) {}},
        {"7", "the language", [](Settings* e, const Settings& d) { e->english_flag = d.english_flag; },
         "<French>"},
        {"wide 9", "the screen size",
         [](Settings* e, const Settings& d) {
             e->screen_width = d.screen_width;
             e->screen_height = d.screen_height;
         }},
        // Neither a word nor a whole number: a "<Mode>" line that tells neither which it is.
        {"2.5", "the window mode", [](Settings* e, const Settings& d) { e->windowed = d.windowed; },
         "<Borderless>"},
        {"2", "the difficulty",
         [](Settings* e, const Settings& d) {
             e->easy = d.easy;
             e->hard = d.hard;
         },
         "<Medium>"},
        {"1", "the sound switch", [](Settings* e, const Settings& d) { e->sound_on = d.sound_on; },
         "<Maybe>"},
        {"loud", "the sound volume",
         [](Settings* e, const Settings& d) { e->sound_volume = d.sound_volume; }},
        {"1", "the music switch", [](Settings* e, const Settings& d) { e->music_on = d.music_on; }, "On"},
        {"9x", "the music volume", [](Settings* e, const Settings& d) { e->music_volume = d.music_volume; }},
        {"<Last>", "the level reached",
         [](Settings* e, const Settings& d) { e->current_level = d.current_level; }},
        {"1.5", "the campaign progress",
         [](Settings* e, const Settings& d) {
             e->campaign_completed = d.campaign_completed;
             e->campaign_completed_twice = d.campaign_completed_twice;
         }},
        {"99999999999", "the total score",
         [](Settings* e, const Settings& d) { e->total_score = d.total_score; }},
        {"nan", "the total game time",
         [](Settings* e, const Settings& d) { e->total_game_time = d.total_game_time; }},
        {"1.5", "the total of enemies killed",
         [](Settings* e, const Settings& d) { e->total_enemies_killed = d.total_enemies_killed; }},
    };
    const std::vector<std::string> lines = Lines_Of(Format_Settings(s));
    ASSERT_EQ(lines.size(), std::size(cases));

    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string key = lines[i].substr(0, lines[i].find(' '));
        const std::string damaged_key = "<x" + lines[i].substr(1);
        const std::string where = path_ + ": line " + std::to_string(i + 1) + " \"";
        std::vector<std::string> damaged_lines = {key, key + " " + cases[i].wrong, damaged_key};
        const std::string unknown = cases[i].unknown ? key + " " + cases[i].unknown : "";
        if (cases[i].unknown) damaged_lines.push_back(unknown);
        for (const std::string& damaged : damaged_lines) {
            SCOPED_TRACE(damaged);
            std::vector<std::string> edited = lines;
            edited[i] = damaged;
            Write(Joined(edited));
            Settings r;
            Settings_Report report;
            ASSERT_TRUE(ReadSettings(path_, &r, &report));
            Settings expected = s;
            cases[i].take_default(&expected, d);
            EXPECT_FALSE(r.first_launch);
            EXPECT_EQ(Format_Settings(r), Format_Settings(expected));
            ASSERT_FALSE(report.complaints.empty());
            if (damaged != damaged_key) {
                ASSERT_EQ(report.complaints.size(), 1u);
                EXPECT_EQ(report.complaints[0],
                          where + damaged + "\" " +
                              (damaged == unknown ? "is no known value" : "can't be read") + "; " +
                              cases[i].what + " takes its default");
                continue;
            }
            EXPECT_EQ(report.complaints[0], where + damaged + "\" names no setting; skipped");
            const bool left_out_by_old_writers = i == 1 || i == 4;
            if (left_out_by_old_writers) {
                EXPECT_EQ(report.complaints.size(), 1u);
            } else {
                ASSERT_EQ(report.complaints.size(), 2u);
                EXPECT_EQ(report.complaints[1],
                          path_ + ": no line holds " + cases[i].what + "; it takes its default");
            }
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
    EXPECT_EQ(report.complaints[0],
              path_ +
                  ": no line holds the sound switch, the sound volume, the music switch, the music volume, "
                  "the level reached, the campaign progress, the total score, the total game time and the "
                  "total of enemies killed; they take their defaults");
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

// The window opens at any size of sides 320 to 16384, not only the options' sizes; a size out of
// those bounds is replaced by the default with a line for the log, as a damaged value is, and the
// next save writes the size the game used.
TEST_F(Settings_File, AScreenSizeTheGameCantUseIsReplacedAndSaid) {
    const struct {
        const char* size;
        bool usable;
    } cases[] = {
        {"20000 20000", false}, {"1024 20000", false}, {"16385 768", false}, {"0 0", false},
        {"-1024 768", false},   {"1024 -768", false},  {"319 240", false},   {"1600 319", false},
        {"320 320", true},      {"16384 16384", true}, {"800 600", true},    {"1000 700", true},
        {"1600 900", true},     {"1920 1080", true},
    };
    const Settings s = Sample();
    std::vector<std::string> lines = Lines_Of(Format_Settings(s));
    ASSERT_EQ(lines[2], "<Resolution> 1280 720");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        lines[2] = std::string("<Resolution> ") + c.size;
        Write(Joined(lines));
        Settings r;
        Settings_Report report;
        ASSERT_TRUE(ReadSettings(path_, &r, &report));
        int width = 0, height = 0;
        ASSERT_EQ(std::sscanf(c.size, "%d %d", &width, &height), 2);
        Settings expected = s;
        expected.screen_width = c.usable ? width : 1024;
        expected.screen_height = c.usable ? height : 768;
        EXPECT_EQ(Format_Settings(r), Format_Settings(expected));
        if (c.usable) {
            EXPECT_TRUE(report.complaints.empty());
        } else {
            ASSERT_EQ(report.complaints.size(), 1u);
            EXPECT_EQ(report.complaints[0], path_ + ": line 3 \"" + lines[2] +
                                                "\" can't be used; the screen size takes its default");
        }
        ASSERT_TRUE(WriteSettings(path_, r));
        EXPECT_EQ(Lines_Of(Read_Back())[2], "<Resolution> " + std::to_string(expected.screen_width) + " " +
                                                std::to_string(expected.screen_height));
    }

    // As for a damaged line, an earlier line of the key that holds a usable size gives it.
    lines[2] = "<Resolution> 1600 900";
    lines.push_back("<Resolution> 20000 20000");
    Write(Joined(lines));
    Settings r;
    Settings_Report report;
    ASSERT_TRUE(ReadSettings(path_, &r, &report));
    EXPECT_EQ(r.screen_width, 1600);
    EXPECT_EQ(r.screen_height, 900);
    ASSERT_EQ(report.complaints.size(), 1u);
    EXPECT_EQ(
        report.complaints[0],
        path_ + ": line 15 \"<Resolution> 20000 20000\" can't be used; the screen size is read from line 3");
    // A file whose only setting is such a size is still a settings file: nothing is moved aside.
    Write("<Resolution> 20000 20000\n");
    ASSERT_TRUE(ReadSettings(path_, &r, &report));
    EXPECT_FALSE(report.unreadable);
    EXPECT_EQ(r.screen_width, 1024);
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
