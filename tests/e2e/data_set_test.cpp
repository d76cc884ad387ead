// The game on its generated data set, from the folder alone and from the pack alone: every
// resource it loads at start and every level section must come without a complaint in the log.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "engine_toolkit/engine.h"
#include "platform/sdl_engine.h"
#include "tests/support/harness_temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path k_Run_Dir = STARVAULT_RUN_DIR;

std::vector<std::string> Log_Lines() {
    std::ifstream in("starvault.log");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Lines that only say how the engine started, or what the folder-only set-up lacks on purpose.
bool Is_Expected(const std::string& line, bool folder_only) {
    if (line.rfind("Renderer:", 0) == 0) return true;
    if (folder_only && line.rfind("Pack 'data.px' not attached", 0) == 0) return true;
    // The screens and the units are not built yet; the core says so.
    return line.find("screen is built in; it does not open") != std::string::npos ||
           line.rfind("Spawn: nothing is registered for", 0) == 0;
}

void Copy_Particle_Presets(const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(k_Run_Dir))
        if (entry.path().extension() == ".px" && entry.path().filename() != "data.px" &&
            entry.path().filename() != "setup.px")
            fs::copy_file(entry.path(), to / entry.path().filename());
}

enum class Layout { Folder_Only, Pack_Only };

class Data_Set : public ::testing::TestWithParam<Layout> {
protected:
    void TearDown() override { Sdl_Engine::Harness_Remove(); }
    Harness_Temp_Dir dir_;
};

}  // namespace

TEST_P(Data_Set, StartsAndLoadsEveryLevelWithoutAComplaint) {
    ASSERT_TRUE(fs::exists(k_Run_Dir / "TResources")) << "the data set has not been built";
    const bool folder_only = GetParam() == Layout::Folder_Only;
    const fs::path here = dir_.Path();
    if (folder_only) {
        fs::copy(k_Run_Dir / "TResources", here / "TResources", fs::copy_options::recursive);
        Copy_Particle_Presets(here);
    } else {
        fs::copy_file(k_Run_Dir / "data.px", here / "data.px");
    }

    Harness_Options options;
    options.frame_time = 1.0f / 60.0f;
    options.frame_limit = 1;
    Sdl_Engine::Harness_Install(options);
    Engine* engine = Engine_Create(k_Engine_Version);
    ASSERT_NE(engine, nullptr);
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, 1024);
    engine->System_SetStateInt(ENGINE_SCREENHEIGHT, 768);
    engine->System_SetStateBool(ENGINE_WINDOWED, true);
    ASSERT_TRUE(engine->System_Initiate()) << engine->System_GetErrorMessage();

    Settings settings = Default_Settings();
    settings.english_flag = true;
    {
        Game game(engine, settings);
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
    engine->Resource_RemoveAllPacks();
    engine->System_Shutdown();
    engine->Release();

    for (const std::string& line : Log_Lines()) EXPECT_TRUE(Is_Expected(line, folder_only)) << line;
}

INSTANTIATE_TEST_SUITE_P(Layouts, Data_Set, ::testing::Values(Layout::Folder_Only, Layout::Pack_Only),
                         [](const auto& info) {
                             return info.param == Layout::Folder_Only ? std::string("FolderOnly")
                                                                      : std::string("PackOnly");
                         });
