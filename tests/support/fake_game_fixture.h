#pragma once
// A Game on the fake engine, which the game fixtures build on: the engine, the settings record the
// Game reads and changes in place, the Game, and a running level when the fixture asks for one. The
// kind tables start empty and are emptied again after every test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/wave.h"
#include "core/world_object.h"
#include "engine_toolkit/sprite.h"
#include "harness/harness_settings.h"
#include "tests/support/fake_engine.h"
#include "tests/support/kind_tables.h"

// `Test_Engine` is the fake engine, or a fixture's own fake built on it.
template <class Test_Engine = Fake_Engine>
class Fake_Game_Fixture : public ::testing::Test {
protected:
    void SetUp() override { Reset_Kind_Tables(); }
    void TearDown() override {
        game.reset();
        sprites.clear();
        Reset_Kind_Tables();
    }

    // The Game on `settings`, replacing any built before; at that screen size when one is given.
    Game* Build_Game() {
        game = std::make_unique<Game>(&engine, settings);
        return game.get();
    }
    Game* Build_Game(int width, int height) {
        settings.screen_width = width;
        settings.screen_height = height;
        return Build_Game();
    }

    // The Game's level, running, before it has read any script.
    Level& Make_Level(int number = 1) {
        game->level = std::make_unique<Level>(number, game.get(), &engine);
        game->level_running = true;
        return *game->level;
    }
    // A level without waves is won once no enemy is left: one wave that never ends keeps it going.
    void Add_Endless_Wave() {
        game->level->waves.push_back(std::make_unique<Wave>(1, 1.0e6f, &engine, game.get()));
        game->level->wave_count = 1;
    }
    Level& level() { return *game->level; }

    // A level sprite of that size with its hotspot in the middle, held by the fixture.
    Sprite* Give_Sprite(const std::string& name, float width, float height) {
        for (size_t i = 0; i < Level_Sprites::k_Sprite_Count; ++i) {
            if (name == Level_Sprites::k_Sprite_Names[i]) {
                sprites.push_back(
                    std::make_unique<Sprite>(Sprite_Texture::Untextured(), 0.0f, 0.0f, width, height));
                sprites.back()->SetHotSpot(width / 2, height / 2);
                level().level_sprites.sprites[i] = sprites.back().get();
                return sprites.back().get();
            }
        }
        ADD_FAILURE() << name << " is not a level sprite";
        return nullptr;
    }
    // The files of a sound family as the game loads it: "name", "name2" and on to `count`.
    void Serve_Sound_Family(const std::string& name, int count) {
        for (int i = 0; i < count; ++i) {
            engine.Add_File(Sound_Family_Member(name, i), "wav");
        }
    }
    static std::string Sound_Family_Member(const std::string& name, int index) {
        return index == 0 ? name : name + std::to_string(index + 1);
    }

    // A world object the test owns, placed in the level's world list.
    template <class T>
    T* Add(std::unique_ptr<T> object) {
        T* raw = object.get();
        level().AddObject(std::move(object));
        return raw;
    }
    bool In_World(const World_Object* object) const {
        for (const auto& held : game->level->world) {
            if (held.get() == object) return true;
        }
        return false;
    }
    int Count_Tag(const std::string& tag) const {
        int count = 0;
        for (const auto& held : game->level->world) count += held->tag == tag;
        return count;
    }
    // World objects of that class.
    template <class T>
    int Count_Kind_Of() const {
        int count = 0;
        for (const auto& held : game->level->world) count += dynamic_cast<const T*>(held.get()) != nullptr;
        return count;
    }

    bool Logged(const std::string& part) const {
        for (const std::string& line : engine.log_lines) {
            if (line.find(part) != std::string::npos) return true;
        }
        return false;
    }

    Test_Engine engine;
    Settings settings = Harness_Settings();
    std::unique_ptr<Game> game;
    std::vector<std::unique_ptr<Sprite>> sprites;
};
