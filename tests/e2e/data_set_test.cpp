// The game on its generated data set, from the folder alone and from the pack alone: every
// resource it loads at start and every level section must come without a complaint in the log.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/game_kinds.h"
#include "core/level.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_game_world.h"

namespace fs = std::filesystem;

namespace {

// Lines that only say how the engine started, or what the folder-only set-up lacks on purpose.
bool Is_Expected(const std::string& line, bool folder_only) {
    if (line.rfind("Renderer:", 0) == 0) return true;
    if (folder_only && line.rfind("Pack 'data.px' not attached", 0) == 0) return true;
    return false;
}

enum class Layout { Folder_Only, Pack_Only };

class Data_Set : public ::testing::TestWithParam<Layout> {
protected:
    Settings settings_ = Default_Settings();  // outlives the world's Game
    Harness_World world_;
};

}  // namespace

TEST_P(Data_Set, StartsAndLoadsEveryLevelWithoutAComplaint) {
    const bool folder_only = GetParam() == Layout::Folder_Only;
    Harness_World_Options options;
    options.use_seed = false;
    options.data.folder = folder_only;
    options.data.presets = folder_only;
    options.data.pack = !folder_only;
    ASSERT_TRUE(world_.Start(options)) << world_.Error();
    Engine* engine = world_.engine();
    RegisterGameKinds();  // as the program does: every screen and every spawned kind is built in

    settings_.english_flag = true;
    {
        Game& game = world_.Build_Game(settings_);
        EXPECT_GT(game.stats.level_count, 0);
        EXPECT_FALSE(game.upgrade_items.empty());
        // The grid stands before a level loads: asteroids and bonuses go on its free cells.
        ASSERT_TRUE(game.BuildPlacementGrid(engine));
        // Every section from the folder; from the pack, the first and the survival one are enough
        // to show that the level script and the sprites come out of it.
        std::vector<std::string> sections = {"level_1", "survival"};
        if (folder_only)
            for (int n = 2; n <= 25; ++n) sections.push_back("level_" + std::to_string(n));
        for (const std::string& section : sections) {
            Level loaded(1, &game, engine);
            EXPECT_TRUE(loaded.Load(section, &game, engine)) << section;
            EXPECT_FALSE(loaded.waves.empty()) << section;
        }
    }
    world_.Stop();

    for (const std::string& line : Harness_Log_Lines()) EXPECT_TRUE(Is_Expected(line, folder_only)) << line;
}

INSTANTIATE_TEST_SUITE_P(Layouts, Data_Set, ::testing::Values(Layout::Folder_Only, Layout::Pack_Only),
                         [](const auto& info) {
                             return info.param == Layout::Folder_Only ? std::string("FolderOnly")
                                                                      : std::string("PackOnly");
                         });
