// The bot program's command line and the line it prints per level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/bot_options.h"
#include "bot/level_record.h"

namespace {

// A range such as 3-7 fills both ends, and a lone number such as 25 sets the first and last level
// alike.
TEST(Bot_Options, ReadsTheRangeSeedPicturesAndTries) {
    Bot_Options options;
    std::string error;
    ASSERT_TRUE(ParseBotOptions({"--levels", "3-7", "--seed", "42", "--shots", "out", "--tries", "2",
                                 "--upgrade-points", "150", "--progress", "kept/p9.px"},
                                &options, &error))
        << error;
    EXPECT_EQ(options.first_level, 3);
    EXPECT_EQ(options.last_level, 7);
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.shots_dir, "out");
    EXPECT_EQ(options.tries, 2);
    EXPECT_EQ(options.upgrade_points, 150);
    EXPECT_EQ(options.progress_file, "kept/p9.px");
    EXPECT_FALSE(options.survival);

    Bot_Options defaults;
    ASSERT_TRUE(ParseBotOptions({}, &defaults, &error));
    EXPECT_EQ(defaults.first_level, 1);
    EXPECT_EQ(defaults.last_level, 5);
    // A negative value stands for "no limit". It can come only from leaving the option out, since
    // the parser refuses "-5" below.
    EXPECT_LT(defaults.upgrade_points, 0) << "no limit unless asked";

    Bot_Options single;
    ASSERT_TRUE(ParseBotOptions({"--levels", "25", "--survival"}, &single, &error));
    EXPECT_EQ(single.first_level, 25);
    EXPECT_EQ(single.last_level, 25);
    EXPECT_TRUE(single.survival);
}

TEST(Bot_Options, RefusesWhatItCannotPlay) {
    // Each row is one full argument list with one fault: a missing or empty value, a number with
    // stray characters, an unknown word, or a range that is reversed or leaves levels 1 to 25.
    const std::vector<std::vector<std::string>> bad = {
        {"--levels"},         {"--levels", "0-5"}, {"--levels", "5-3"},        {"--levels", "1-26"},
        {"--levels", "a-b"},  {"--levels", "1-"},  {"--seed", "-1"},           {"--seed", "12x"},
        {"--tries", "0"},     {"--shots", ""},     {"--progress", ""},         {"--progress"},
        {"--level", "1-5"},   {"extra"},           {"--upgrade-points", "-5"}, {"--upgrade-points", "ten"},
        {"--upgrade-points"},
    };
    for (const std::vector<std::string>& args : bad) {
        Bot_Options options;
        std::string error;
        EXPECT_FALSE(ParseBotOptions(args, &options, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(Level_Record, OneLineWithEveryFigure) {
    Level_Record record;
    record.level = 3;
    record.won = true;
    // The fraction is dropped: 161 whole seconds print as 2:41.
    record.time = 161.7f;
    record.score = 4120;
    record.kills = 37;
    // 512 of 1340 is 0.38209, printed as 38.2%.
    record.shots = 1340;
    record.hits = 512;
    // Hit points round up, so 11.4 prints as 12 and 5.2 as 6.
    record.base_hit_points = 11.4f;
    record.base_max_hit_points = 20;
    record.base_lowest_hit_points = 5.2f;
    record.units_lost = 2;
    EXPECT_EQ(FormatLevelRecord(record),
              "level  3  won   time  2:41  score   4120  kills   37  accuracy 512/1340 38.2%  base 12/20  "
              "lowest 6  "
              "lost units 2  points 0");
    // Fields not set again, such as the time and score, carry over from the first line.
    record.won = false;
    record.points_spent = 150;
    // The try is named from the second one on; the first line shows none.
    record.attempt = 2;
    // With no shots the share prints as 0.0% instead of dividing by zero.
    record.shots = 0;
    record.hits = 0;
    // Hit points below zero print as 0.
    record.base_hit_points = -3;
    record.base_lowest_hit_points = -3;
    // Level 1000 prints as "survival" in place of a level number.
    record.level = 1000;
    EXPECT_EQ(FormatLevelRecord(record),
              "survival (try 2)  lost  time  2:41  score   4120  kills   37  accuracy 0/0 0.0%  base 0/20  "
              "lowest 0  "
              "lost units 2  points 150");
}

}  // namespace
