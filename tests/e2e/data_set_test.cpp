// The game on its generated data set, from the folder alone and from the pack alone: every
// resource it loads at start and every level section must come without a complaint in the log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_kinds.h"
#include "core/game.h"
#include "core/level.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_game_world.h"
#include "tests/support/harness_media.h"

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
    Register_Game_Kinds();  // as the program does: every screen and every spawned kind is built in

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

namespace {

// The audio driver the engine is to use for one test; the harness's own choice comes back after.
class Audio_Driver {
public:
    explicit Audio_Driver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~Audio_Driver() {
        if (old_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
    }
    Audio_Driver(const Audio_Driver&) = delete;
    Audio_Driver& operator=(const Audio_Driver&) = delete;

private:
    std::string old_;
};

struct Silent_Start {
    const char* name;
    const char* driver;
    bool use_sound;
    int sound_off_lines;  // the lines that say sound is off and why
};

}  // namespace

// With no sound device, or none asked for, the effects load and play nothing: the log holds at most
// the one line that says why, and not one effect reads as missing.
TEST(Data_Set_Silent, NoSoundDeviceTakesOneLineAndLeavesNoEffectMissing) {
    const Silent_Start cases[] = {
        {"a driver that fails", "nonexistent", true, 1},
        {"sound not asked for", "dummy", false, 0},
    };
    for (const Silent_Start& silent : cases) {
        SCOPED_TRACE(silent.name);
        const Audio_Driver driver(silent.driver);
        Settings settings = Default_Settings();
        Harness_World world;
        Harness_World_Options options;
        options.sound = silent.use_sound;
        ASSERT_TRUE(world.Start(options)) << world.Error();
        Register_Game_Kinds();
        {
            Game& game = world.Build_Game(settings);
            EXPECT_NE(game.sounds.logo_sound, 0u);
            EXPECT_NE(game.sounds.small_explosion[10], 0u);
            EXPECT_EQ(world.engine()->Effect_PlayEx(game.sounds.logo_sound, 100), 0u);
        }
        world.Stop();

        int sound_off = 0;
        for (const std::string& line : Harness_Log_Lines()) {
            if (line.rfind("Sound off: ", 0) == 0)
                ++sound_off;
            else
                EXPECT_TRUE(Is_Expected(line, true)) << line;
        }
        EXPECT_EQ(sound_off, silent.sound_off_lines);
    }
}

namespace {

// A zip's end record alone: no entries makes an empty zip, which opens; entries it does not hold, or
// a disk other than the first, make one libzip refuses.
std::string End_Record(uint16_t disk, uint16_t entries, uint32_t directory_size) {
    std::string bytes = "PK\x05\x06";
    const auto put16 = [&bytes](uint32_t value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    };
    for (const uint32_t field : {uint32_t{disk}, uint32_t{disk}, uint32_t{entries}, uint32_t{entries}})
        put16(field);
    put16(directory_size & 0xFFFF);
    put16(directory_size >> 16);
    put16(0);  // the directory's offset
    put16(0);
    put16(0);  // no comment
    return bytes;
}

struct Pack_Start {
    const char* name;
    const std::string* pack;  // the bytes at data.px; null for none
    bool folder;              // TResources on disk
    const char* pack_line;
    bool counted;  // the misses make one line of their count
};

bool Starts_With(const std::string& line, const std::string& start) {
    return line.rfind(start, 0) == 0;
}

}  // namespace

// A data.px that does not attach says why in one line, one that opens but is not ours says that in
// one, and either way the game's files found missing make one more line, their count: not a line
// for each sound, sprite and font. Only the resource scripts are named where they are asked for.
// With no data.px at all the files are meant to be on disk, and a missing one is named.
TEST(Data_Set_Pack, APackWithoutTheGamesFilesGivesItsLineAndOneCount) {
    const std::string words = "these are words, not a zip";
    const std::string empty_zip = End_Record(0, 0, 0);
    const std::string inconsistent = End_Record(0, 1, 46);
    const std::string multi_disk = End_Record(1, 0, 0);
    const Pack_Start cases[] = {
        {"no zip", &words, false, "Pack 'data.px' not attached: Not a zip archive", true},
        {"an inconsistent zip", &inconsistent, false, "Pack 'data.px' not attached: Zip archive inconsistent",
         true},
        {"a multi-disk zip", &multi_disk, false, "Pack 'data.px' not attached: Multi-disk", true},
        {"a zip of none of the game's files", &empty_zip, false,
         "Pack 'data.px' holds none of the game's files", true},
        {"no zip over the files on disk", &words, true, "Pack 'data.px' not attached: Not a zip archive",
         false},
        {"no pack and no files", nullptr, false, "Pack 'data.px' not attached: No such file", false},
    };
    std::string foreign_count;  // every pack without the game's files counts the same files
    for (const Pack_Start& start : cases) {
        SCOPED_TRACE(start.name);
        Settings settings = Default_Settings();
        Harness_World world;
        Harness_World_Options options;
        options.data.folder = start.folder;
        options.data.presets = start.folder;
        ASSERT_TRUE(world.Start(options)) << world.Error();
        if (start.pack != nullptr) {
            ASSERT_TRUE(Harness_Media::Write_File("data.px", *start.pack));
        }
        Register_Game_Kinds();
        world.Build_Game(settings);
        world.Stop();

        int pack_lines = 0, told_pack_line = 0;
        std::vector<std::string> counts, others;
        for (const std::string& line : Harness_Log_Lines()) {
            if (Starts_With(line, "Pack 'data.px'")) {
                ++pack_lines;
                told_pack_line += Starts_With(line, start.pack_line);
            } else if (line.find(" of the game's files are missing: ") != std::string::npos) {
                counts.push_back(line);
            } else if (!Starts_With(line, "Renderer:") &&
                       !(Starts_With(line, "Script '") && line.ends_with("' not found."))) {
                others.push_back(line);
            }
        }
        EXPECT_EQ(pack_lines, 1);
        EXPECT_EQ(told_pack_line, 1) << "the pack's line says " << start.pack_line;
        if (start.counted) {
            EXPECT_EQ(counts.size(), 1u);
            EXPECT_TRUE(others.empty()) << others.size() << " more lines, the first: " << others.front();
            if (counts.empty()) continue;
            if (foreign_count.empty()) foreign_count = counts[0];
            EXPECT_EQ(counts[0], foreign_count);
            continue;
        }
        EXPECT_TRUE(counts.empty()) << counts.front();
        if (start.folder) {
            EXPECT_TRUE(others.empty()) << others.front();
        } else {
            const std::string named = "can't find 'TResources/Textures/cursor.png'";
            EXPECT_EQ(
                std::count_if(others.begin(), others.end(),
                              [&](const std::string& line) { return line.find(named) != std::string::npos; }),
                1);
        }
    }
}
