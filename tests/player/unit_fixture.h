#pragma once
// A game with a running level on the fake engine, for the player's units: level sprites of known
// sizes, a hand-made grid, stand-in enemies whose tag, box and state the test sets, and helpers that
// run the world for scripted frames.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/world_object.h"
#include "engine_toolkit/sprite.h"
#include "tests/support/fake_game_fixture.h"
#include "tests/support/fixture_weapon.h"

// An enemy the test places: it stands still, answers IsDead as told and records dropped targets.
class Dummy_Enemy : public World_Object {
public:
    Dummy_Enemy(std::string enemy_tag, float at_x, float at_y, float half_size = 10.0f)
        : World_Object(Object_Kind::Enemy, std::move(enemy_tag)) {
        x = at_x;
        y = at_y;
        hit_points = max_hit_points = 100;
        bounding_box = Rect(at_x - half_size, at_y - half_size, at_x + half_size, at_y + half_size);
    }
    bool IsDead() const override { return dead || hit_points <= 0; }
    void DropTarget(const World_Object* gone, Engine*, Game*) override {
        if (target.Is(gone)) {
            target = nullptr;
            ++drops;
        }
    }
    void MoveTo(float to_x, float to_y, float half_size = 10.0f) {
        x = to_x;
        y = to_y;
        bounding_box = Rect(to_x - half_size, to_y - half_size, to_x + half_size, to_y + half_size);
    }

    bool dead = false;
    Object_Ref<> target;
    int drops = 0;
};

class Unit_Fixture : public Fake_Game_Fixture<> {
protected:
    void SetUp() override {
        Fake_Game_Fixture::SetUp();
        Build_Game(1024, 768);
        Make_Level();
        Add_Endless_Wave();
        Stats_Table& stats = game->stats;
        stats.asteroid_hp = 30;
        stats.wall_hp = 100;
        stats.full_cell_charge = 20;
        stats.player_mine_box_scale = 1.0f;
        stats.player_mine_damage = 40;
        stats.base_mine_damage = 25;
        stats.extra_turret_lifetime = 10;
        stats.hacked_turret_lifetime = 20;
        stats.player_magnet_mine_seek_radius = 300;
        stats.player_magnet_mine_max_speed = 200;
        stats.player_magnet_mine_acceleration = 100;
        stats.player_magnet_mine_lose_distance = 500;
        stats.base_mine_seek_radius = 250;
        stats.base_mine_max_speed = 150;
        stats.base_mine_acceleration = 80;
        stats.base_mine_lose_distance = 400;
        stats.base_drone_interval = 2;
        stats.base_first_mine_delay = 5;
        stats.hard_hp_multiplier = 2;
        Load_Family("small_explosion", game->sounds.small_explosion, 11);
        Load_Family("medium_explosion", game->sounds.medium_explosion, 6);
        engine.Add_File("mine_carrier_mine_place", "wav");
        game->sounds.mine_carrier_mine_place = engine.Effect_Load("mine_carrier_mine_place");
    }
    void Load_Family(const std::string& name, HEFFECT* family, int count) {
        Serve_Sound_Family(name, count);
        for (int i = 0; i < count; ++i) {
            family[i] = engine.Effect_Load(Sound_Family_Member(name, i).c_str());
        }
    }

    // A weapon record of the running level: one green laser per burst.
    void Add_Weapon_Record(const std::string& key, const std::string& aim, float reload) {
        level().weapon_data.push_back(Fixture_Weapon(key, "<Green_Laser>", aim, 3, reload, 400));
    }

    Place_Point* Add_Cell(int x, int y, bool taken = false) {
        game->placement_grid.push_back(std::make_unique<Place_Point>(x, y, 0, 0, "", &engine, game.get()));
        game->placement_grid.back()->taken = taken;
        return game->placement_grid.back().get();
    }

    Dummy_Enemy* Add_Enemy(const std::string& tag, float x, float y, float half_size = 10.0f) {
        return Add(std::make_unique<Dummy_Enemy>(tag, x, y, half_size));
    }

    // One frame of the world as the level walks it.
    void Step(float dt = 1.0f / 60.0f) {
        bool over_ui = false;
        const Frame frame{dt, &engine, game.get(), &over_ui};
        level().world.Walk([&](World_Object& object) { return object.Update(frame); });
        engine.Next_Frame();
    }
    Frame Make_Frame(float dt = 1.0f / 60.0f) { return Frame{dt, &engine, game.get(), &frame_over_ui}; }

    // World objects of a kind: Effect counts explosions, smoke and flashes.
    int Count_Kind(Object_Kind kind) const {
        int count = 0;
        for (const auto& item : game->level->world) {
            count += item->kind == kind;
        }
        return count;
    }
    int Count_Pulses() const {
        int count = 0;
        for (const auto& element : game->elements) {
            count += element->tag == "<Click_Effect>";
        }
        return count;
    }
    // The effects of the named family played so far.
    int Count_Played(const std::string& family) const {
        int count = 0;
        for (const Fake_Engine::Played& play : engine.played) {
            if (play.effect != 0 && engine.Effect_Name(play.effect).rfind(family, 0) == 0) {
                ++count;
            }
        }
        return count;
    }
    // True when no random number was drawn since `marker` was scripted.
    bool Marker_Unused(int marker) { return engine.Random_Int(-1000000, 1000000) == marker; }

    bool frame_over_ui = false;
};
