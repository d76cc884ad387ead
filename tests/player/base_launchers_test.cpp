// The base's drones over scripted frames: the launchers that charge and release them, and the
// drones' patrol and hunt.

#include <gtest/gtest.h>

#include <cmath>

#include "player/base_drone.h"
#include "tests/player/player_fixture.h"
#include "weapons_effects/npc_weapon.h"

namespace {

// Tests the launchers at two levels, then the drones they release. The plain tests step a bare
// Base_Launcher, whose charge fills up to its capacity, drains while releasing is set, and yields
// a release whenever the countdown runs out; the step functions report that release through their
// return value. The fixture tests then run UpdateBaseLaunchers and single drones in a real level,
// where scripted random draws fix positions and targets. Those draws are consumed in order, so a
// change in drawing order shifts the values that follow.
class Launcher_Test : public Player_Fixture {};

TEST(Launcher_Step, ChargeLandingExactlyOnTheCapacityIsReady) {
    // dt = 1/64 is exact in binary, so 64 frames land the charge on 1.0 exactly.
    Base_Launcher launcher;
    // With a divisor of 1 the charge gains dt per step, 64 * 1/64 = 1.0, so ready must be set on
    // reaching the capacity and not only on passing it.
    launcher.capacity = 1.0f;
    launcher.divisor = 1.0f;
    for (int i = 0; i < 64; ++i) {
        StepDroneLauncher(launcher, 1.0f / 64.0f, 2.0f);
    }
    EXPECT_EQ(launcher.charge, 1.0f);
    EXPECT_TRUE(launcher.ready);
}

TEST(Launcher_Step, LauncherWithoutTheUpgradeNeverCharges) {
    Base_Launcher launcher;
    // Ten simulated seconds pass with the launcher's fields left at their defaults; neither step
    // function may release anything or build up charge.
    for (int i = 0; i < 100; ++i) {
        EXPECT_FALSE(StepDroneLauncher(launcher, 0.1f, 2.0f));
        EXPECT_FALSE(StepMineLauncher(launcher, 0.1f, 2.0f));
    }
    EXPECT_FALSE(launcher.ready);
    EXPECT_EQ(launcher.charge, 0.0f);
}

TEST(Launcher_Step, DroneLauncherReleasesCapacityOverIntervalThenRecharges) {
    // dt = 1/64 keeps every sum exact, so the counts below are exact too.
    struct Case {
        float capacity, divisor, interval;
        int releases;
    };
    const float dt = 1.0f / 64.0f;
    // Releases come to capacity / interval, as in 10 / 2 = 5, with the last one falling on the
    // frame that empties the charge. The divisor affects only the recharge: 6 * 2 = 12 s for the
    // second row, and a single step for the third, where it is 0.
    for (const Case& c : {Case{10, 1, 2, 5}, Case{6, 2, 1, 6}, Case{3, 0, 1, 3}}) {
        Base_Launcher launcher;
        launcher.capacity = launcher.charge = c.capacity;
        launcher.divisor = c.divisor;
        // The countdown holds the time to the first release, so starting it at the interval puts
        // that release one full interval in.
        launcher.countdown = c.interval;
        launcher.releasing = true;  // the icon click
        int releases = 0;
        float t = 0;
        while (launcher.releasing && t < 100) {
            // A step that releases adds one to the count, the others add zero.
            releases += StepDroneLauncher(launcher, dt, c.interval);
            t += dt;
        }
        EXPECT_EQ(releases, c.releases) << c.capacity;
        // Charge drains by one per second whatever the divisor, so the release phase lasts exactly
        // as many seconds as the capacity. The step that empties the charge also clears releasing,
        // which ends the loop above.
        EXPECT_EQ(t, c.capacity) << c.capacity;
        EXPECT_FALSE(launcher.ready);
        float recharge = 0;
        while (!launcher.ready && recharge < 100) {
            StepDroneLauncher(launcher, dt, c.interval);
            recharge += dt;
        }
        // The tolerance of one frame covers the zero divisor, where the expected time is 0 but one
        // step is still needed to set ready.
        EXPECT_NEAR(recharge, c.capacity * c.divisor, dt) << c.capacity;
        // The charge must stop at the capacity exactly, even when a step could carry it further.
        EXPECT_EQ(launcher.charge, c.capacity);
    }
}

TEST(Launcher_Step, MineLauncherWaitsItsFirstDelayThenReleasesEveryInterval) {
    const float dt = 1.0f / 64.0f;
    Base_Launcher mines;
    // Twenty seconds of charge allow releases at 5, 7 and so on up to 19; the next would be due at
    // 21, after the charge is gone.
    mines.capacity = mines.charge = 20;
    mines.divisor = 1;
    mines.countdown = 5;  // the first release delay
    mines.releasing = true;
    std::vector<float> release_times;
    float t = 0;
    while (mines.releasing) {
        // Time advances before the step, so a recorded time marks the end of the frame that
        // released the mine. With dt a power of two the sums are exact and the list can be
        // compared for equality.
        t += dt;
        if (StepMineLauncher(mines, dt, 2.0f)) {
            release_times.push_back(t);
        }
    }
    EXPECT_EQ(release_times, (std::vector<float>{5, 7, 9, 11, 13, 15, 17, 19}));
}

TEST_F(Launcher_Test, BaseReleasesDronesAndMinesNearItselfWithTheReleaseSound) {
    World_Object base(Object_Kind::Player_Unit, "<Player_Base>");
    base.x = 512;
    base.y = 384;
    Base_Launcher drones, mines;
    drones.capacity = drones.charge = 1;
    drones.divisor = 1;
    // The countdown is shorter than the 0.02 s frame below, so a single update makes both
    // launchers release.
    drones.countdown = 0.01f;
    drones.releasing = true;
    // Copying gives the mine launcher the same state while keeping its charge and countdown
    // separate from the drone launcher's.
    mines = drones;
    // The y offset is drawn first; then the drone's own draws.
    engine.Script_Random_Float({394.0f, 500.0f, 60.0f, 1.0f, 480.0f, 600.0f, 100.0f});
    // The drone takes 394 as y and 500 as x, then 60 and 1 for itself; only after that does the
    // mine take 480 and 600. The drone is therefore fully built before the mine is placed.
    UpdateBaseLaunchers(&base, drones, mines, Make_Frame(0.02f));
    ASSERT_EQ(Count_Tag("<Base_Drone>"), 1);
    ASSERT_EQ(Count_Tag("<Player_Mine>"), 1);
    auto it = level().world.begin();
    EXPECT_EQ((*it)->x, 500.0f);
    EXPECT_EQ((*it)->y, 394.0f);
    // The cast relies on the drone launcher running first, which puts the drone at the front of
    // the world; the tag counts above have already confirmed that one exists.
    auto* drone = static_cast<Base_Drone*>(it->get());
    EXPECT_EQ(drone->home_x, 512.0f);
    EXPECT_EQ(drone->home_y, 384.0f);
    ++it;
    EXPECT_EQ((*it)->x, 600.0f);
    EXPECT_EQ((*it)->y, 480.0f);
    EXPECT_EQ(Count_Played("mine_carrier_mine_place"), 2);
}

// Supplies the drone tests with a drone record, the full weapon record it names by key, and a home
// object at a fixed point. Launch sets that home position before building the drone, because
// patrol waypoints are measured from it.
class Drone_Test : public Player_Fixture {
protected:
    void SetUp() override {
        Player_Fixture::SetUp();
        Give_Sprite("base_drone_sprite", 16, 16);
        auto record = std::make_unique<Npc_Data>("Drone", "<Base_Drone>");
        record->hit_points = 12.7f;
        record->speed_min = record->speed_max = 120;
        record->turn_time_min = record->turn_time_max = 0.2f;
        record->weapon_keys[0] = "<Drone_Gun>";
        level().npc_data.push_back(std::move(record));
        auto weapon = std::make_unique<Weapon_Data>("<Drone_Gun>");
        weapon->projectile_kind = "<Green_Laser>";
        weapon->weapon_type = "<Projectile>";
        weapon->aim_mode = "<Homing>";
        weapon->damage = 3;
        weapon->reload = 0.5f;
        weapon->speed = 400;
        weapon->burst_count = 1;
        level().weapon_data.push_back(std::move(weapon));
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
    // Each row sets both flags so that nothing remains from the row before, and the drone is
    // constructed afterwards because its hit points are checked without a single step.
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
    // The draw is a one-based index into the enemies that qualify, not a ranking by distance: the
    // turret is only 36 px away but isn't counted, so 2 means the Absorber.
    engine.Script_Random_Int({2});
    Base_Drone* drone = Launch(512, 384);
    EXPECT_EQ(drone->target.Get(), second);
    EXPECT_TRUE(drone->has_target);
    EXPECT_FALSE(drone->travelling);
}

TEST_F(Drone_Test, PatrolsWithinTwoHundredPixelsOfHomeWhenNothingIsInReach) {
    // Speed and turn time are drawn before the waypoint, so they must lead the script; -150 and
    // 180 then become 512 - 150 = 362 and 384 + 180 = 564.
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
    // Being disabled is not a reason to let go of a target, whereas the death set further down
    // forces a new choice in the same step.
    first->disabled = true;
    Step();
    EXPECT_EQ(drone->target.Get(), first);

    first->dead = true;
    Step();
    EXPECT_EQ(drone->target.Get(), second);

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
    for (const Case& c : {Case{19.5f, true}, Case{20.5f, false}, Case{341.5f, true}}) {
        // Angles are stored in radians, hence the division by degrees per radian.
        drone->angle = c.degrees / 57.29578f;
        drone->x = 512;
        drone->y = 384;
        drone->speed = 0;
        // Either flag counts as a sign that the weapon ran, so both start cleared in each row.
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
    // Removal may take several frames; the limit of ten keeps a drone that stays in the world from
    // hanging the test.
    for (int i = 0; i < 10 && In_World(drone); ++i) {
        Step();
    }
    EXPECT_FALSE(In_World(drone));
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 1);
    ASSERT_EQ(Count_Played("small_explosion"), 1);
    EXPECT_EQ(engine.played.back().volume, settings.sound_volume - 20);
}

TEST_F(Drone_Test, DecidedLevelStopsTheDroneSteering) {
    auto* enemy = Add_Enemy("<Fighter>", 700, 384);
    Base_Drone* drone = Launch(512, 384);
    ASSERT_EQ(drone->target.Get(), enemy);
    level().won = true;
    // The enemy lies off to the right, and the heading is compared exactly, so even a slight turn
    // over the ten frames would fail.
    const float heading = drone->angle;
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    EXPECT_EQ(drone->angle, heading);
    EXPECT_FALSE(drone->weapon->trigger);
}

}  // namespace
