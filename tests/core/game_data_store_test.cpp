// The game data is read once per start: a level asks the store the Game filled, never the files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/game_data.h"
#include "tests/core/level_fixture.h"

namespace {

constexpr const char* k_Npc_File = "TResources/Data/npc.txt";

class Game_Data_Store_Test : public Level_Fixture {
protected:
    // The text files of the game's own data set, served as the game names them.
    void AddTheGamesDataSet() {
        const std::filesystem::path data = std::filesystem::path(STARVAULT_SOURCE_DIR) / "data";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "TResources")) {
            if (entry.is_regular_file() && entry.path().extension() == ".txt") {
                std::ifstream in(entry.path(), std::ios::binary);
                engine.Add_File(
                    "TResources/" + entry.path().lexically_relative(data / "TResources").generic_string(),
                    std::string(std::istreambuf_iterator<char>(in), {}));
            }
        }
    }
};

TEST_F(Game_Data_Store_Test, StartingAndLoadingTheLastLevelReadsTheDataOnce) {
    AddTheGamesDataSet();
    MakeGame();
    ASSERT_TRUE(game->BuildPlacementGrid(&engine));
    ASSERT_TRUE(level().Load("level_25", game.get(), &engine));
    EXPECT_FALSE(level().npc_data.empty());
    EXPECT_FALSE(level().weapon_data.empty());
    EXPECT_EQ(engine.resource_loads[k_Game_Data_Script], 1);
    EXPECT_EQ(engine.resource_loads[k_Npc_File], 1);
}

}  // namespace
