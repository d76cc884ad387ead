// The bot's runs on the real game, headless.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bot/bot_options.h"
#include "bot/bot_run.h"
#include "engine_toolkit/file_io.h"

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

// A run from "continue" starts from the progress file it is given, as a player's would, and gets
// back the progress the game saved in it on going on from the range's last level.
TEST(Bot_Run_Test, StartsFromTheProgressFileItIsGivenAndGetsBackWhatTheGameSaved) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("starvault_bot_progress_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Given as a path from where the bot starts, which is not where the game runs.
    const std::filesystem::path started_in = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::string file = "p9.px";
    const std::string given = "<Unlocks> 120 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";  // the first hull upgrade
    {
        std::ofstream out(file);
        out << given << "\n";
    }
    Bot_Options options;
    options.first_level = options.last_level = 4;
    options.seed = 7;
    const std::string fresh = LevelLine(options, 4);
    EXPECT_NE(fresh.find("points 0"), std::string::npos) << fresh;

    // Level 4 spends the points; the run goes on through "next Level", which saves what is left and
    // what level 4 unlocked, though level 4 is the last of the range.
    options.progress_file = file;
    const std::string kept = LevelLine(options, 4);
    EXPECT_NE(kept.find("points 120"), std::string::npos) << kept;
    std::ifstream in(file);
    std::string saved;
    std::getline(in, saved);
    EXPECT_EQ(saved.rfind("<Unlocks> ", 0), 0u) << saved;
    EXPECT_NE(saved, given) << "the save after level 4 came back";
    EXPECT_FALSE(std::filesystem::exists(Temporary_Path(file)));
    std::filesystem::current_path(started_in);
    std::filesystem::remove_all(dir);
}

}  // namespace
