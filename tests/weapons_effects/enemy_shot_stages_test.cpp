// The damage stages an enemy bolt or missile calls on the player unit it stops at: in the order
// 80, 50, 30 %, each once, never on the hit that destroys the unit; shown on stand-ins that record
// the calls and on a real wall, whose stages change its look.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "enemies/enemy_missile.h"
#include "engine_toolkit/sprite.h"
#include "interface/energy_cell.h"
#include "player/wall.h"
#include "tests/weapons_effects/shot_fixture.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/explosion.h"

namespace {

constexpr float k_Tick = 0.0625f;
constexpr float k_At_X = 500, k_At_Y = 400;

enum class Shot { Bolt, Missile };

class Enemy_Shot_Stages : public Shot_Fixture {
protected:
    // One enemy shot standing on the unit, run for one frame.
    World_Object* HitOnce(Shot shot, float damage) {
        World_Object* fired = nullptr;
        if (shot == Shot::Bolt) {
            fired =
                Add(std::make_unique<Red_Laser>(k_At_X, k_At_Y, damage, 0, 0, nullptr, &engine, game.get()));
        } else {
            fired = Add(
                std::make_unique<Enemy_Missile>(k_At_X, k_At_Y, damage, 0, 0, nullptr, &engine, game.get()));
        }
        Step(k_Tick);
        return fired;
    }

    // A level sprite of that size, centred, under its level name.
    Sprite* GiveSprite(const std::string& name, float w, float h) {
        for (size_t i = 0; i < Level_Sprites::k_Sprite_Count; ++i) {
            if (name == Level_Sprites::k_Sprite_Names[i]) {
                owned_sprites.push_back(
                    std::make_unique<Sprite>(Sprite_Texture::Untextured(), 0.0f, 0.0f, w, h));
                owned_sprites.back()->SetHotSpot(w / 2, h / 2);
                level().level_sprites.sprites[i] = owned_sprites.back().get();
                return owned_sprites.back().get();
            }
        }
        ADD_FAILURE() << name << " is not a level sprite";
        return nullptr;
    }

    void TearDown() override {
        Shot_Fixture::TearDown();
        owned_sprites.clear();
    }

    std::vector<std::unique_ptr<Sprite>> owned_sprites;
};

using V = std::vector<std::string>;

// One hit of a series and the stages called so far.
struct Stage_Hit {
    float damage;
    V calls;
};

struct Stage_Case {
    const char* name;
    Shot shot;
    const char* tag;  // a unit that loses hit points to enemy shots
    std::vector<Stage_Hit> hits;
};

class Stage_Table : public Enemy_Shot_Stages, public ::testing::WithParamInterface<Stage_Case> {};

TEST_P(Stage_Table, EachStageOnceInOrderAndNoneOnTheKillingHit) {
    const Stage_Case& c = GetParam();
    Target* unit = AddTarget(c.tag, k_At_X, k_At_Y, 100);
    for (size_t i = 0; i < c.hits.size(); ++i) {
        const World_Object* shot = HitOnce(c.shot, c.hits[i].damage);
        EXPECT_EQ(unit->calls, c.hits[i].calls) << "after hit " << i + 1 << " at " << unit->hit_points;
        // A unit that survives spends the shot; one it destroys lets it fly on.
        EXPECT_EQ(InWorld(shot), unit->hit_points <= 0) << "after hit " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Units, Stage_Table,
    ::testing::Values(
        // 75: below 80; 50 is not below 50; 25 is below 50 and 30 at once; 15 calls nothing again.
        Stage_Case{"BoltStepByStep",
                   Shot::Bolt,
                   "<Wall>",
                   {{25, V{"80"}}, {25, V{"80"}}, {25, V{"80", "50", "30"}}, {10, V{"80", "50", "30"}}}},
        Stage_Case{
            "MissileStepByStep",
            Shot::Missile,
            "<Friendly_Ship>",
            {{20, V{}}, {10, V{"80"}}, {20, V{"80"}}, {0.5f, V{"80", "50"}}, {20, V{"80", "50", "30"}}}},
        Stage_Case{"BoltAllInOne", Shot::Bolt, "<Base_Drone>", {{75, V{"80", "50", "30"}}}},
        Stage_Case{"MissileAllInOne", Shot::Missile, "<Asteroid>", {{71, V{"80", "50", "30"}}}},
        // The hit that destroys calls none of the stages it passes.
        Stage_Case{"BoltKillFromFull", Shot::Bolt, "<Wall>", {{100, V{}}}},
        Stage_Case{"MissileKillFromFull", Shot::Missile, "<Friendly_Ship>", {{150, V{}}}},
        Stage_Case{"BoltKillAfterAStage", Shot::Bolt, "<Friendly_Ship>", {{30, V{"80"}}, {70, V{"80"}}}},
        Stage_Case{
            "MissileKillAfterAStage", Shot::Missile, "<Wall>", {{55, V{"80", "50"}}, {60, V{"80", "50"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A turret or the base keeps its hit points in its cells: the shot drains the last cell, and the
// stages follow the hit points the cells bar has taken since.
TEST_F(Enemy_Shot_Stages, ACellHoldersStagesFollowTheHitPointsItsBarLeft) {
    for (const Shot shot : {Shot::Bolt, Shot::Missile}) {
        level().DestroyAllObjects();
        Target* turret = AddTarget("<Player_Turret>", k_At_X, k_At_Y, 10);
        Energy_Cell cell(0, 0, 0, 0, game.get());
        cell.energy = 20;
        turret->last_cell = &cell;
        HitOnce(shot, 3);
        EXPECT_EQ(cell.energy, 17);
        EXPECT_FLOAT_EQ(turret->hit_points, 10) << "the shot itself takes no hit point";
        EXPECT_EQ(turret->calls, V{});
        turret->hit_points = 7;  // three cells gone
        HitOnce(shot, 3);
        EXPECT_EQ(turret->calls, V{"80"});
        turret->hit_points = 2;
        HitOnce(shot, 3);
        HitOnce(shot, 3);
        EXPECT_EQ(turret->calls, (V{"80", "50", "30"}));
        turret->last_cell = nullptr;
    }
}

// The real wall: each of its two stages runs once, from the shot, and changes its look.
TEST_F(Enemy_Shot_Stages, AWallShowsEachStageOnceAndTheKillingBoltShowsNone) {
    game->stats.wall_hp = 100;
    Sprite* whole = GiveSprite("wall_a_sprite", 64, 64);
    Sprite* light = GiveSprite("wall_a_ld_sprite", 64, 64);
    Sprite* medium = GiveSprite("wall_a_md_sprite", 64, 64);
    auto* wall = Add(std::make_unique<Wall>(k_At_X, k_At_Y, "<Wall_A>", game.get(), &engine));
    Step(k_Tick);  // appearing ends
    Step(k_Tick);  // the wall takes its box
    ASSERT_FALSE(wall->IsDead());
    ASSERT_EQ(wall->sprites[0], whole);

    struct Expect {
        float damage;
        Sprite* look;
        int blasts;  // the stage explosions so far
    };
    for (const Expect& e : {Expect{25, light, 1}, Expect{20, light, 1}, Expect{20, medium, 2},
                            Expect{20, medium, 2}, Expect{14, medium, 2}}) {
        HitOnce(Shot::Bolt, e.damage);
        EXPECT_EQ(wall->sprites[0], e.look) << "at " << wall->hit_points;
        int blasts = 0;
        for (const auto& object : level().world)
            blasts += dynamic_cast<const Explosion*>(object.get()) != nullptr;
        EXPECT_EQ(blasts, e.blasts) << "at " << wall->hit_points;
    }
    EXPECT_TRUE(wall->stage_80);
    EXPECT_TRUE(wall->stage_50);
    const World_Object* killing = HitOnce(Shot::Bolt, 1);
    EXPECT_LE(wall->hit_points, 0);
    EXPECT_TRUE(InWorld(killing)) << "the bolt flies on over what it destroyed";
    EXPECT_EQ(wall->sprites[0], medium);
}

}  // namespace
