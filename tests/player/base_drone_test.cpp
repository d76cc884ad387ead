// The base's drones over scripted frames: their record, patrol and hunt, and the release of real
// drones and mines by the base's launchers.

#include <gtest/gtest.h>

#include <cmath>

#include "player/base_drone.h"
#include "player/player_base.h"
#include "player/register_kinds.h"
#include "tests/player/unit_fixture.h"
#include "weapons_effects/npc_weapon.h"

namespace {

// Checks the base's drones frame by frame. SetUp stores one drone record and its homing weapon in
// the level, Launch puts a drone into the world with its home at a fixed point, and the tests then
// step frames or edit the drone's fields between them. Hunt or patrol is already settled when
// Launch returns, so enemies and scripted draws must be in place before it. The last test builds a
// full Player_Base instead and lets its launchers create the drones and mines over twelve
// simulated seconds.
class Drone_Test : public Unit_Fixture {
protected:
    void SetUp() override {
        Unit_Fixture::SetUp();
        Give_Sprite("base_drone_sprite", 16, 16);
        auto record = std::make_unique<Npc_Data>("Drone", "<Base_Drone>");
        record->hit_points = 12.7f;
        // Equal ends leave one possible speed and turn time, so max_speed can be compared with
        // exactly 120.
        record->speed_min = record->speed_max = 120;
        record->turn_time_min = record->turn_time_max = 0.2f;
        record->weapon_keys[0] = "<Drone_Gun>";
        level().npc_data.push_back(std::move(record));
        Add_Weapon_Record("<Drone_Gun>", "<Homing>", 0.5f);
    }
    Base_Drone* Launch(float x, float y) {
        home.x = 512;
        home.y = 384;
        return Add(std::make_unique<Base_Drone>(x, y, &home, "<Base_Drone>", game.get(), &engine));
    }
    World_Object home{Object_Kind::Player_Unit, "<Player_Base>"};
};

TEST_F(Drone_Test, RecordGivesHitPointsByDifficulty) {
    struct Case {
        bool easy, hard;
        float hit_points;
    };
    // Both flags are set in each row because settings carry over between iterations, and before
    // the drone is built because its hit points are read straight after construction. The hard
    // value is 24.0, not the 25.4 that doubling 12.7 would give.
    for (const Case& c : {Case{true, false, 12.7f}, Case{false, true, 24.0f}}) {
        settings.easy = c.easy;
        settings.hard = c.hard;
        Base_Drone drone(500, 380, &home, "<Base_Drone>", game.get(), &engine);
        EXPECT_FLOAT_EQ(drone.hit_points, c.hit_points);
        EXPECT_EQ(drone.max_speed, 120);
    }
}

TEST_F(Drone_Test, DroneWithoutARecordHuntsUnarmedWithoutCrashing) {
    auto* enemy = Add_Enemy("<Fighter>", 520, 384);
    // No record in the level has this tag, yet the drone must still get a weapon object and pick
    // the enemy 8 px away; only firing is ruled out.
    auto* drone =
        Add(std::make_unique<Base_Drone>(512.0f, 384.0f, &home, "<Unknown_Drone>", game.get(), &engine));
    ASSERT_NE(drone->weapon, nullptr);
    EXPECT_EQ(drone->target.Get(), enemy);
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    EXPECT_EQ(Count_Kind(Object_Kind::Shot), 0);
}

TEST_F(Drone_Test, HuntsTheKthEnemyWithinReach) {
    Add_Enemy("<Fighter>", 520, 384);
    Add_Enemy("<Bomber>", 1000, 384);  // beyond 400 px
    auto* second = Add_Enemy("<Absorber>", 512, 500);
    Add_Enemy("<Enemy_Turret>", 512, 420);  // not hunted
    // The scripted 2 counts eligible enemies from one, in the order added: the Fighter at 8 px is
    // first, the Bomber at 488 px is skipped, and the Absorber at 116 px is second.
    engine.Script_Random_Int({2});
    Base_Drone* drone = Launch(512, 384);
    EXPECT_EQ(drone->target.Get(), second);
    EXPECT_TRUE(drone->has_target);
    EXPECT_FALSE(drone->travelling);
}

TEST_F(Drone_Test, PatrolsWithinTwoHundredPixelsOfHomeWhenNothingIsInReach) {
    // The first two draws match the record's speed and turn time; the next two are waypoint
    // offsets from home: 512 - 150 = 362 and 384 + 180 = 564.
    engine.Script_Random_Float({120, 0.2f, -150.0f, 180.0f});
    Base_Drone* drone = Launch(512, 384);
    EXPECT_TRUE(drone->travelling);
    EXPECT_EQ(drone->waypoint_x, 362.0f);
    EXPECT_EQ(drone->waypoint_y, 564.0f);
}

TEST_F(Drone_Test, KeepsADisabledTargetAndDropsADeadOrDistantOneForANewChoiceAtOnce) {
    auto* first = Add_Enemy("<Fighter>", 600, 384);
    auto* second = Add_Enemy("<Cruiser>", 512, 300);
    engine.Script_Random_Int({1});
    Base_Drone* drone = Launch(512, 384);
    ASSERT_EQ(drone->target.Get(), first);
    first->disabled = true;
    Step();
    EXPECT_EQ(drone->target.Get(), first);

    first->dead = true;
    Step();
    EXPECT_EQ(drone->target.Get(), second);

    // The Cruiser ends over 1000 px away and the Fighter is dead, so no candidate is left and the
    // drone must fall back to patrol within one frame.
    second->MoveTo(second->x, second->y - 1000);
    Step();
    EXPECT_FALSE(drone->has_target);
    EXPECT_TRUE(drone->travelling);
}

TEST_F(Drone_Test, WeaponRunsOnlyWhileAlignedWithinTwentyDegrees) {
    auto* enemy = Add_Enemy("<Fighter>", 512, 600);  // straight below: target angle 0
    Base_Drone* drone = Launch(512, 384);
    ASSERT_EQ(drone->target.Get(), enemy);
    drone->turn_time = 1000;  // barely turns, so the angle stays where the test puts it
    struct Case {
        float degrees;
        bool runs;
    };
    // The limit is tested on both sides of 20 degrees, and 341.5 must wrap to -18.5 to count as
    // aligned.
    for (const Case& c : {Case{19.5f, true}, Case{20.5f, false}, Case{341.5f, true}}) {
        drone->angle = c.degrees / 57.29578f;
        // Position, speed and weapon flags are reset so that neither movement nor a trigger from
        // the previous row affects this one.
        drone->x = 512;
        drone->y = 384;
        drone->speed = 0;
        drone->weapon->ready = false;
        drone->weapon->trigger = false;
        Step();
        EXPECT_EQ(drone->weapon->trigger || drone->weapon->ready, c.runs) << c.degrees;
    }
}

TEST_F(Drone_Test, ShotDownDroneExplodesQuietlyUnderTheSoundVolume) {
    Base_Drone* drone = Launch(512, 384);
    Step();
    drone->hit_points = 0;
    for (int i = 0; i < 10 && In_World(drone); ++i) {
        Step();
    }
    EXPECT_FALSE(In_World(drone));
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 1);
    // A wrong count ends the test here, before back() reads the list of played sounds.
    ASSERT_EQ(Count_Played("small_explosion"), 1);
    EXPECT_EQ(engine.played.back().volume, settings.sound_volume - 20);
}

TEST_F(Drone_Test, DecidedLevelStopsTheDroneSteering) {
    auto* enemy = Add_Enemy("<Fighter>", 700, 384);
    Base_Drone* drone = Launch(512, 384);
    ASSERT_EQ(drone->target.Get(), enemy);
    // The level is won only after the target is acquired, so an unchanged heading can't be
    // explained by having nothing to chase.
    level().won = true;
    const float heading = drone->angle;
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    EXPECT_EQ(drone->angle, heading);
    EXPECT_FALSE(drone->weapon->trigger);
}

}  // namespace

namespace {

TEST_F(Drone_Test, BaseLaunchersReleaseRealDronesHomedOnTheBaseAndMines) {
    RegisterPlayerKinds();
    auto* base = Add(std::make_unique<Player_Base>(512.0f, 384.0f, 3, game.get(), &engine));
    for (Base_Launcher* launcher : {&base->drone_launcher, &base->mine_launcher}) {
        // Charge drains by one per second, so the drones get 4 s of release time and the mines 8
        // s.
        launcher->capacity = launcher->charge = launcher == &base->drone_launcher ? 4.0f : 8.0f;
        launcher->divisor = 1;
        launcher->releasing = true;  // the icon click
    }
    // Drones every 2 s while 4 s of charge last; the first mine after 5 s, the next 2 s later.
    struct Row {
        int second, drones, mines;
    };
    const Row table[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 0}, {4, 2, 0}, {5, 2, 1},
                         {6, 2, 1}, {7, 2, 2}, {8, 2, 2}, {12, 2, 2}};
    int second = 0;
    for (const Row& row : table) {
        // The second counter carries over between rows, so the step from 8 to 12 runs four more
        // seconds and shows that nothing further is released.
        for (; second < row.second; ++second) {
            for (int i = 0; i < 64; ++i) {
                Step(1.0f / 64.0f);
            }
        }
        EXPECT_EQ(Count_Tag("<Base_Drone>"), row.drones) << row.second << " s";
        EXPECT_EQ(Count_Tag("<Player_Mine>"), row.mines) << row.second << " s";
    }
    for (const auto& object : level().world) {
        // The world also holds the base and the mines, so the cast picks out the drones.
        if (auto* drone = dynamic_cast<Base_Drone*>(object.get())) {
            EXPECT_EQ(drone->home_x, 512.0f);
            EXPECT_EQ(drone->home_y, 384.0f);
        }
    }
    EXPECT_TRUE(base->drone_launcher.ready);  // 4 s of recharge after the charge ran out
}

}  // namespace
