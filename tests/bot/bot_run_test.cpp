// The bot's runs on the real game, headless.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "bot/bot_options.h"
#include "bot/bot_run.h"

namespace {

// The line the run printed for a level, or "" if none.
std::string LevelLine(const Bot_Options& options, int level) {
    Bot_Run run(options);
    std::ostringstream out, err;
    EXPECT_EQ(run.Play(out, err), 0) << err.str();
    std::istringstream lines(out.str());
    const std::string prefix = "level " + std::string(level < 10 ? " " : "") + std::to_string(level) + " ";
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(prefix, 0) == 0) return line;
    }
    return "";
}

// Each try draws from a stream of its own: what an earlier level drew, or how long it lasted,
// leaves a later level's play as it was, so a change to one level's waves shows in that level alone.
TEST(Bot_Run_Test, ALevelPlaysTheSameWhicheverLevelTheRunStartedFrom) {
    Bot_Options alone;
    alone.first_level = alone.last_level = 2;
    alone.seed = 7;
    Bot_Options after_the_first = alone;
    after_the_first.first_level = 1;

    const std::string line = LevelLine(alone, 2);
    ASSERT_NE(line.find(" won "), std::string::npos) << line;
    EXPECT_EQ(LevelLine(after_the_first, 2), line);
    // The seed still decides the play.
    Bot_Options other_seed = alone;
    other_seed.seed = 8;
    EXPECT_NE(LevelLine(other_seed, 2), line);
}

}  // namespace
