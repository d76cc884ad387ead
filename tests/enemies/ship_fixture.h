#pragma once
// A game with a running level on the fake engine, for the ship and bonus tests: hull sprites of a
// known size, unit records the test writes, player units that stand in for the real ones, and a
// step that runs the world list as the level does.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/world_object.h"
#include "engine_toolkit/sprite.h"
#include "player/player_base.h"
#include "tests/support/fake_game_fixture.h"

// A player unit whose death the test decides; it remembers which targets were dropped on it.
class Stand_In_Unit : public World_Object {
public:
    Stand_In_Unit(std::string unit_tag, float unit_x, float unit_y)
        : World_Object(Object_Kind::Player_Unit, std::move(unit_tag)) {
        x = unit_x;
        y = unit_y;
        hit_points = max_hit_points = 10;
    }
    bool IsDead() const override { return dead; }
    bool dead = false;
};

// Something in the world that aims at a ship, as an extra turret does.
class Aiming_Unit : public World_Object {
public:
    explicit Aiming_Unit(World_Object* aimed) : World_Object(Object_Kind::Player_Unit, "<Extra_Turret>") {
        target = aimed;
    }
    void DropTarget(const World_Object* gone, Engine*, Game*) override {
        if (target.Is(gone)) {
            target = nullptr;
            ++drops;
        }
    }
    Object_Ref<World_Object> target;
    int drops = 0;
};

class Ship_Fixture : public Fake_Game_Fixture<> {
protected:
    static constexpr float k_Dt = 1.0f / 60.0f;

    void SetUp() override {
        Fake_Game_Fixture::SetUp();
        // Sounds the script does not declare load as files of their own name.
        Serve_Sound_Family("small_explosion", 11);
        Serve_Sound_Family("medium_explosion", 6);
        Serve_Sound_Family("large_explosion", 7);
        engine.Add_File("bonus_lost", "wav");
        engine.Add_File("mine_carrier_mine_place", "wav");
        Build_Game(1024, 768);
        Make_Level();
        game->stats.retarget_delay = 4.0f;
        game->stats.attack_delay = 1.0f;
        game->stats.carrier_drone_interval = 3.0f;
        game->stats.hard_hp_multiplier = 1.5f;
        game->stats.bonus_hp = 1.0f;
        game->stats.bonus_lifetime = 10.0f;
        for (const char* name : {"absorber_sprite",
                                 "absorber2_sprite",
                                 "absorber_ld_sprite",
                                 "absorber2_ld_sprite",
                                 "fighter_sprite",
                                 "fighter2_sprite",
                                 "fighter_ld_sprite",
                                 "fighter2_ld_sprite",
                                 "carrier_sprite",
                                 "carrier2_sprite",
                                 "carrier_ld_sprite",
                                 "carrier_md_sprite",
                                 "carrier_cd_sprite",
                                 "carrier2_ld_sprite",
                                 "carrier2_md_sprite",
                                 "carrier2_cd_sprite",
                                 "drone_sprite",
                                 "drone2_sprite",
                                 "beam_flash_sprite",
                                 "bonus_rof_sprite",
                                 "bonus_upgrade_item_unlock_sprite",
                                 "bonus_10_upgrade_points_sprite"}) {
            GiveSprite(name, 40, 40);
        }
    }

    // A sprite of that size with its hotspot in the middle, under the level sprite's name.
    Sprite* GiveSprite(const char* name, float w, float h) { return Give_Sprite(name, w, h); }
    Sprite* LevelSprite(const char* name) const { return game->level->level_sprites.GetSprite(name); }

    Npc_Data& AddRecord(const std::string& type_name, const std::string& key, float hp = 100.0f,
                        int score = 50, int drop_chance = 0, float speed = 100.0f) {
        auto record = std::make_unique<Npc_Data>(type_name, key);
        record->hit_points = hp;
        record->score = score;
        record->drop_chance = drop_chance;
        record->bonus_kind = "<Bonus_ROF>";
        record->speed_min = record->speed_max = speed;
        record->turn_time_min = record->turn_time_max = 0.5f;
        record->weapon_keys[0] = "<Gun_A>";
        record->weapon_keys[1] = "<Gun_B>";
        game->level->npc_data.push_back(std::move(record));
        return *game->level->npc_data.back();
    }

    Stand_In_Unit* AddUnit(const std::string& unit_tag, float unit_x, float unit_y) {
        return Add(std::make_unique<Stand_In_Unit>(unit_tag, unit_x, unit_y));
    }
    // The player's real base, faded in: a target like any unit, until the test makes it fall.
    Player_Base* AddBase(float base_x, float base_y) {
        Player_Base* base = Add(std::make_unique<Player_Base>(base_x, base_y, 0, game.get(), &engine));
        base->appearing = false;
        base->alpha = 255;
        return base;
    }
    // The frame of the base's fall, its own update alone: what it tells the world is seen before
    // anything else in the list runs.
    void Fall(Player_Base* base) {
        base->hit_points = 0;
        base->Update(game->MakeFrame(&engine, k_Dt));
        ASSERT_TRUE(base->dying);
    }
    Place_Point* AddCell(int cell_x, int cell_y) {
        game->placement_grid.push_back(
            std::make_unique<Place_Point>(cell_x, cell_y, 0, 0, "<Place_Point>", &engine, game.get()));
        Place_Point* cell = game->placement_grid.back().get();
        cell->taken = false;
        return cell;
    }

    // One frame of the world list, updates then draws, as the level runs it.
    void Step(float dt = k_Dt) {
        const Frame frame = game->MakeFrame(&engine, dt);
        game->level->world.Walk([&](World_Object& object) { return object.Update(frame); });
        for (const auto& object : game->level->world) {
            object->Render(frame);
        }
    }
    void Steps(int count, float dt = k_Dt) {
        for (int i = 0; i < count; ++i) Step(dt);
    }

    // The shared queries, under the names the ship tests know.
    bool InWorld(const World_Object* object) const { return In_World(object); }
    int CountTag(const std::string& wanted) const { return Count_Tag(wanted); }
    // World objects, or elements, of that class.
    template <class T>
    int Count() const {
        return Count_Kind_Of<T>();
    }
    template <class T>
    std::vector<const T*> Elements() const {
        std::vector<const T*> found;
        for (const auto& held : game->elements) {
            if (const T* element = dynamic_cast<const T*>(held.get())) found.push_back(element);
        }
        return found;
    }
    int CountPlayed(const std::string& effect_prefix) const {
        int count = 0;
        for (const auto& played : engine.played) {
            count += engine.Effect_Name(played.effect).rfind(effect_prefix, 0) == 0 ? 1 : 0;
        }
        return count;
    }
};
