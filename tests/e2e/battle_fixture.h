#pragma once
// The real engine headless on the data set with every kind registered, and a Game on English
// 1024 x 768 settings with its placement grid: the ground of the tests that put the enemies on the
// screen themselves.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/game.h"
#include "app/game_kinds.h"
#include "core/settings.h"
#include "harness/harness_game_world.h"
#include "tests/support/kind_tables.h"

class Battle_Fixture : public ::testing::Test {
protected:
    // Starts the world on that seed. A fixture level is written into a copy of the data set, where
    // the level script knows it as "fixture".
    void Start_Battle(uint64_t seed, const char* fixture_level = nullptr) {
        Harness_World_Options options;
        options.seed = seed;
        options.data.copy = fixture_level != nullptr;
        ASSERT_TRUE(world_.Start(options)) << world_.Error();
        engine = world_.engine();
        if (fixture_level != nullptr) {
            const std::filesystem::path work = world_.Dir();
            std::ofstream(work / "TResources" / "Levels" / "fixture.txt") << fixture_level;
            std::ofstream(work / "TResources" / "Resource_Scripts" / "level.txt", std::ios::app)
                << "\nResource \"fixture\" { filename = \"TResources/Levels/fixture.txt\" }\n";
        }
        Reset_Kind_Tables();
        Register_Game_Kinds();
        settings = Default_Settings();
        settings.english_flag = true;
        settings.screen_width = 1024;
        settings.screen_height = 768;
        game = &world_.Build_Game(settings);
        ASSERT_TRUE(game->BuildPlacementGrid(engine));
    }

    void TearDown() override {
        world_.Stop();
        Reset_Kind_Tables();
    }

    // Draws the frame on deep blue and saves it under <build>/shots; returns the path.
    std::filesystem::path Snapshot(const std::string& name) { return world_.Draw(name, 0xFF000008); }

    Settings settings;  // outlives the world's Game
    Harness_World world_;
    Engine* engine = nullptr;
    Game* game = nullptr;
};
