/*
 * Sets up the world that the shot and weapon tests share. SetUp registers textures and the sprite
 * script, builds the game and level, then loads the sounds. A test adds targets and weapon
 * records, moves the world on with Step or updates a weapon itself, and reads the outcome from the
 * targets' calls, Count, InWorld and Plays. A record must be added before the weapon that names it
 * is constructed, since the weapon copies its values then. Targets belong to the world, so the
 * pointers handed out last only as long as they stay in it.
 */
#pragma once
// A running level on the fake engine whose sprite script declares the shots' sprites, with sounds
// that really play, weapon records the test writes, and targets that record what shots do to them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/world_object.h"
#include "tests/support/fake_game_fixture.h"

// A world object with a 40 px box round its position that writes what shots call on it.
class Target : public World_Object {
public:
    // Hit points and their maximum start equal, so a target begins at full health whatever hp is
    // given.
    Target(std::string target_tag, float at_x, float at_y, float hp = 100,
           Object_Kind object_kind = Object_Kind::Enemy)
        : World_Object(object_kind, std::move(target_tag)) {
        x = at_x;
        y = at_y;
        hit_points = max_hit_points = hp;
        Place(at_x, at_y);
    }
    // Moves the position and the box together; writing x or y alone would leave the box behind.
    // The half size goes back to 20 on each call, so a target with a larger box needs it passed
    // again.
    void Place(float at_x, float at_y, float half = 20) {
        x = at_x;
        y = at_y;
        bounding_box = Rect(at_x - half, at_y - half, at_x + half, at_y + half);
    }
    // Depends on the flag alone: a target at 0 hit points still reads as alive until a test sets
    // dead. Tests also set it on shooters to keep them out of the way of shots.
    bool IsDead() const override { return dead; }
    // Records the call and sets the stage flag as well, so a test can check both the state and how
    // often it was entered.
    void OnHpBelow80(Engine*, Game*) override {
        calls.push_back("80");
        stage_80 = true;
    }
    void OnHpBelow50(Engine*, Game*) override {
        calls.push_back("50");
        stage_50 = true;
    }
    void OnHpBelow30(Engine*, Game*) override {
        calls.push_back("30");
        stage_30 = true;
    }
    // Only recorded: nothing on the target is disabled and no resistance changes.
    void Jam(Engine*, Game*) override { calls.push_back("jam"); }

    bool dead = false;
    // Kept in order of arrival, so a stage entered twice shows up as two entries.
    std::vector<std::string> calls;
};

class Shot_Fixture : public Fake_Game_Fixture<Counting_Engine> {
protected:
    void SetUp() override {
        Fake_Game_Fixture::SetUp();
        // Textures and script come before Build_Game and Make_Level, so that they are in place for
        // anything that loads sprites while those run.
        engine.Add_Texture("shots.png", 512, 512);
        engine.Add_Texture("beam.png", 16, 1024);
        // The pieces join into one script. Shots have their hotspot in the middle, such as 8, 22
        // for a 16 by 44 laser, so they are centred on their position; the two beams have theirs
        // at y = 0 and extend from it.
        engine.Add_File(
            k_Level_Sprite_Script,
            "Texture \"shots\" { filename = \"shots.png\" }\n"
            "Texture \"beam\" { filename = \"beam.png\" }\n"
            "Sprite \"laser_green_sprite\" { texture = \"shots\" rect = 0, 0, 16, 44 hotspot = 8, 22 }\n"
            "Sprite \"laser_red_sprite\" { texture = \"shots\" rect = 0, 0, 16, 44 hotspot = 8, 22 }\n"
            "Sprite \"missile_sprite\" { texture = \"shots\" rect = 0, 0, 16, 40 hotspot = 8, 20 }\n"
            "Sprite \"enemy_missile_sprite\" { texture = \"shots\" rect = 0, 0, 16, 40 hotspot = 8, 20 }\n"
            "Sprite \"emp_ball_sprite\" { texture = \"shots\" rect = 0, 0, 40, 40 hotspot = 20, 20 }\n"
            "Sprite \"plasma_ball_sprite\" { texture = \"shots\" rect = 0, 0, 40, 40 hotspot = 20, 20 }\n"
            "Sprite \"gauss_bullet_sprite\" { texture = \"shots\" rect = 0, 0, 16, 16 hotspot = 8, 8 }\n"
            "Sprite \"gauss_beam_sprite\" { texture = \"shots\" rect = 0, 0, 8, 200 hotspot = 4, 0 }\n"
            "Sprite \"beam_red_sprite\" { texture = \"beam\" rect = 0, 0, 15, 990 hotspot = 7.5, 0 }\n"
            "Sprite \"beam_flash_sprite\" { texture = \"shots\" rect = 0, 0, 64, 64 hotspot = 32, 32 }\n"
            "Sprite \"particle_sprite\" { texture = \"shots\" rect = 0, 0, 8, 8 hotspot = 4, 4 }\n"
            "Sprite \"particle3_sprite\" { texture = \"shots\" rect = 0, 0, 8, 8 hotspot = 4, 4 }\n");
        // The order matters: the sound table filled below belongs to the game, and weapon records
        // go into the level.
        Build_Game();
        Make_Level();
        // Load asks the engine for these files by name, so a sound added below needs its name in
        // this list too.
        for (const char* name :
             {"hit", "hit2", "hit3", "hit4", "enemy_hit", "enemy_hit2", "enemy_hit3", "enemy_hit4",
              "player_laser", "player_plasma", "player_missile", "laser", "beam", "gauss_gun_fire", "emp_hit",
              "emp_hit2", "emp_hit3", "enemy_missile"}) {
            engine.Add_File(std::string(name) + ".wav", "wav");
        }
        // Each slot gets its own file, which lets Plays tell the variants apart or add them up.
        Sound(game->sounds.hit, {"hit", "hit2", "hit3", "hit4"});
        Sound(game->sounds.enemy_hit, {"enemy_hit", "enemy_hit2", "enemy_hit3", "enemy_hit4"});
        Sound(game->sounds.emp_hit, {"emp_hit", "emp_hit2", "emp_hit3"});
        game->sounds.player_laser = Load("player_laser");
        game->sounds.player_plasma = Load("player_plasma");
        game->sounds.player_missile = Load("player_missile");
        game->sounds.laser = Load("laser");
        game->sounds.beam = Load("beam");
        game->sounds.gauss_gun_fire = Load("gauss_gun_fire");
        game->sounds.enemy_missile = Load("enemy_missile");
    }

    Frame At(float dt) { return game->MakeFrame(&engine, dt); }

    // The target is of the Enemy kind whatever its tag says; a player unit has to be built as a
    // Target with its kind given.
    Target* AddTarget(const std::string& tag, float at_x, float at_y, float hp = 100) {
        return Add(std::make_unique<Target>(tag, at_x, at_y, hp));
    }

    // One walk of the world, as the level's update makes it.
    void Step(float dt = 1.0f / 60.0f) {
        // One frame is shared by the whole walk, so every object sees the same time step.
        const Frame frame = At(dt);
        // Each object's answer goes back to the walk, where false means it has ended; a pointer
        // held from before may therefore be stale afterwards.
        level().world.Walk([&](World_Object& object) { return object.Update(frame); });
    }

    // World objects of a kind, the fixture's own targets left out.
    int Count(Object_Kind object_kind) const {
        int count = 0;
        for (const auto& object : game->level->world) {
            // The comparison adds 0 or 1. The cast leaves out Target objects even when their kind
            // matches, so counting enemies finds only those the code under test made.
            count += object->kind == object_kind && dynamic_cast<const Target*>(object.get()) == nullptr;
        }
        return count;
    }
    // The shared query, under the name the shot tests know.
    bool InWorld(const World_Object* wanted) const { return In_World(wanted); }
    // How often effects of these names were played.
    int Plays(std::initializer_list<const char*> names) const {
        // Adds up the plays of all the names, given without the extension. Passing hit, hit2, hit3
        // and hit4 counts every hit sound whichever variant was picked; a name passed twice would
        // count twice.
        int count = 0;
        for (const auto& play : engine.played) {
            for (const char* name : names)
                count += engine.Effect_Name(play.effect) == std::string(name) + ".wav";
        }
        return count;
    }
    void SilenceChannels() {
        // Marks the channels as finished but leaves the list of plays alone, so Plays goes on
        // counting from the start of the test.
        for (auto& channel : engine.channels) channel.second.playing = false;
    }

    // A weapon record in the running level.
    void AddRecord(const std::string& key, const std::string& kind, const std::string& type,
                   const std::string& aim, float damage, float reload, float speed, int burst,
                   float burst_delay) {
        auto record = std::make_unique<Weapon_Data>(key);
        record->projectile_kind = kind;
        record->weapon_type = type;
        record->aim_mode = aim;
        record->damage = damage;
        record->reload = reload;
        record->speed = speed;
        record->burst_count = burst;
        record->burst_delay = burst_delay;
        // Goes to the end of the list, and the last record of a key is the one a weapon uses, so
        // adding a key again overrides the earlier record.
        level().weapon_data.push_back(std::move(record));
    }

private:
    HEFFECT Load(const char* name) { return engine.Effect_Load((std::string(name) + ".wav").c_str()); }
    template <size_t N>
    void Sound(HEFFECT (&family)[N], std::initializer_list<const char*> names) {
        // Fills the array from the front. There must be no more names than the N slots, as the
        // index is not checked; with fewer, the remaining slots keep their old value.
        size_t i = 0;
        for (const char* name : names) family[i++] = Load(name);
    }
};
