// The two weapons: the firing cycle on a scripted clock, what each record makes, the aim modes and
// the difficulty.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "enemies/enemy_missile.h"
#include "tests/weapons_effects/shot_fixture.h"
#include "weapons_effects/beams.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/gauss.h"
#include "weapons_effects/npc_weapon.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/player_shots.h"
#include "weapons_effects/turret_weapon.h"

namespace {

constexpr float k_Tick = 0.0625f;  // exact in binary, so the timers land on 0 exactly

class Weapons : public Shot_Fixture {
protected:
    // The scales of the muzzle flashes in the world, in order.
    std::vector<float> FlashScales() {
        std::vector<float> scales;
        for (const auto& object : level().world)
            if (auto* flash = dynamic_cast<Muzzle_Flash*>(object.get())) scales.push_back(flash->scale);
        return scales;
    }

    // Runs the weapon for `frames` frames with an owner that pulls the trigger whenever the weapon
    // reads ready before its update; returns the frames (from 1) in which a shot left.
    template <class Weapon>
    std::vector<int> ShotFrames(Weapon& weapon, int frames) {
        std::vector<int> fired;
        for (int frame = 1; frame <= frames; ++frame) {
            if (weapon.ready) weapon.trigger = true;
            const size_t before = level().world.size();
            weapon.Update(k_Tick, &engine, game.get());
            if (level().world.size() > before) fired.push_back(frame);
        }
        return fired;
    }

    World_Object* Shooter(float at_x = 500, float at_y = 400, float facing = 0) {
        auto shooter = std::make_unique<Target>("<Fighter>", at_x, at_y);
        shooter->angle = facing;
        shooter->dead = true;  // out of the shots' way
        return Add(std::move(shooter));
    }

    // The first world object of class T.
    template <class T>
    T* First() {
        for (const auto& object : level().world)
            if (auto* found = dynamic_cast<T*>(object.get())) return found;
        return nullptr;
    }
};

struct Cycle_Case {
    const char* name;
    int burst;
    float burst_delay;
    float reload;
    std::vector<int> frames;  // the frames with a shot, out of the first 46
};

std::vector<int> EveryFrameFrom(int first, int last) {
    std::vector<int> frames;
    for (int frame = first; frame <= last; ++frame) frames.push_back(frame);
    return frames;
}

class Firing_Cycles : public Weapons, public ::testing::WithParamInterface<Cycle_Case> {};

TEST_P(Firing_Cycles, ShotsLeaveOnTheFramesTheCycleGives) {
    const Cycle_Case& c = GetParam();
    AddRecord("<Gun>", "<Red_Laser>", "<Projectile>", "<Direct>", 1, c.reload, 100, c.burst, c.burst_delay);
    Npc_Weapon weapon("<Gun>", Shooter(), game.get());
    EXPECT_FALSE(weapon.ready) << "a new weapon reads not ready before its first update";
    EXPECT_EQ(ShotFrames(weapon, 46), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Clock, Firing_Cycles,
                         ::testing::Values(
                             // The first shot at once, the next two each after the burst delay and one frame;
                             // 1 s of reload (the trigger pulled during it stays set); from the second burst
                             // on the first shot waits for the burst timer as well.
                             Cycle_Case{"Burst3", 3, 0.25f, 1.0f, {2, 7, 12, 33, 38, 43}},
                             // No burst delay: one shot per frame until the burst is complete.
                             Cycle_Case{"NoBurstDelay", 3, 0.0f, 1.0f, {2, 3, 4, 21, 22, 23, 40, 41, 42}},
                             // No reload: ready again in the frame after a burst ends, so a shot every frame.
                             Cycle_Case{"NoReload", 1, 0.0f, 0.0f, EveryFrameFrom(2, 46)},
                             // A record-less weapon's burst count is 0: it never fires.
                             Cycle_Case{"NoBurst", 0, 0.0f, 0.5f, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Weapons, ATriggerPulledWhileReloadingFiresOnceReady) {
    AddRecord("<Gun>", "<Red_Laser>", "<Projectile>", "<Direct>", 1, 0.25f, 100, 1, 0);
    Npc_Weapon weapon("<Gun>", Shooter(), game.get());
    weapon.reload_timer = 0.25f;
    weapon.trigger = true;
    for (int frame = 0; frame < 4; ++frame) weapon.Update(k_Tick, &engine, game.get());
    EXPECT_EQ(Count(Object_Kind::Shot), 0);  // still reloading
    EXPECT_TRUE(weapon.trigger);
    weapon.Update(k_Tick, &engine, game.get());
    EXPECT_EQ(Count(Object_Kind::Shot), 1);
    EXPECT_FALSE(weapon.trigger);
}

TEST_F(Weapons, AKeyWithoutARecordNeverFires) {
    Npc_Weapon npc("<Nothing>", Shooter(), game.get());
    Turret_Weapon turret("<Nothing>", Shooter(), game.get());
    for (int frame = 0; frame < 20; ++frame) {
        npc.trigger = turret.trigger = true;
        npc.Update(k_Tick, &engine, game.get());
        turret.Update(k_Tick, &engine, game.get());
    }
    EXPECT_EQ(level().world.size(), 2u);
    EXPECT_EQ(game->shots, 0);
}

TEST_F(Weapons, TheLastRecordOfAKeyWins) {
    AddRecord("<Gun>", "<Red_Laser>", "<Projectile>", "<Direct>", 1, 1, 100, 1, 0);
    AddRecord("<Gun>", "<Emp_Ball>", "<Projectile>", "<Homing>", 2, 3, 50, 4, 0.5f);
    Npc_Weapon weapon("<Gun>", Shooter(), game.get());
    EXPECT_EQ(weapon.kind, "<Emp_Ball>");
    EXPECT_EQ(weapon.aim, "<Homing>");
    EXPECT_FLOAT_EQ(weapon.damage, 2);
    EXPECT_FLOAT_EQ(weapon.reload_time, 3);
    EXPECT_FLOAT_EQ(weapon.speed, 50);
    EXPECT_EQ(weapon.burst_count, 4);
    EXPECT_FLOAT_EQ(weapon.burst_delay, 0.5f);
}

TEST_F(Weapons, HardScalesTheWholeDamageOfEnemyWeaponsOnly) {
    AddRecord("<Gun>", "<Red_Laser>", "<Projectile>", "<Direct>", 7.9f, 1, 100, 1, 0);
    game->stats.hard_damage_multiplier = 1.5f;
    EXPECT_FLOAT_EQ(Npc_Weapon("<Gun>", Shooter(), game.get()).damage, 7.9f);  // easy: as stored
    settings.easy = false;
    settings.hard = true;
    EXPECT_FLOAT_EQ(Npc_Weapon("<Gun>", Shooter(), game.get()).damage, 10.5f);  // 7 x 1.5
    EXPECT_FLOAT_EQ(Turret_Weapon("<Gun>", Shooter(), game.get()).damage, 7.9f);
}

TEST_F(Weapons, HomingShotsAimFromTheMuzzleAtTheTargetAndDirectOnesAlongTheOwner) {
    AddRecord("<Homing_Gun>", "<Red_Laser>", "<Projectile>", "<Homing>", 1, 1, 100, 1, 0);
    AddRecord("<Direct_Gun>", "<Red_Laser>", "<Projectile>", "<Direct>", 1, 1, 100, 1, 0);
    World_Object* owner = Shooter(100, 100, 0.7f);
    Target* aimed = AddTarget("<Player_Base>", 300, 120);
    aimed->dead = true;

    Npc_Weapon homing("<Homing_Gun>", owner, game.get());
    homing.muzzle_x = 100;
    homing.muzzle_y = 120;
    homing.target = aimed;
    homing.trigger = true;
    homing.Update(k_Tick, &engine, game.get());
    // Due +x from the muzzle: the sprite angle is that direction less a quarter turn.
    EXPECT_NEAR(homing.angle, -1.5707964f, 1e-5f);
    EXPECT_NEAR(First<Red_Laser>()->heading, -1.5707964f, 1e-5f);
    EXPECT_FLOAT_EQ(First<Red_Laser>()->x, 100);

    Npc_Weapon direct("<Direct_Gun>", owner, game.get());
    direct.target = aimed;
    direct.trigger = true;
    direct.Update(k_Tick, &engine, game.get());
    EXPECT_FLOAT_EQ(direct.angle, 0.7f);
}

TEST_F(Weapons, EachKindMakesItsShot) {
    AddRecord("<Green>", "<Green_Laser>", "<Projectile>", "<Direct>", 1, 1, 100, 1, 0);
    AddRecord("<Red>", "<Red_Laser>", "<Projectile>", "<Direct>", 1, 1, 100, 1, 0);
    AddRecord("<Emp>", "<Emp_Ball>", "<Projectile>", "<Direct>", 1, 1, 100, 1, 0);
    AddRecord("<Missile>", "<Enemy_Missile>", "<Projectile>", "<Direct>", 1, 1, 100, 1, 0);
    AddRecord("<Npc_Beam>", "<Laser_Beam>", "<Beam>", "<Direct>", 1, 1, 100, 1, 0);
    World_Object* owner = Shooter();
    const auto fire = [&](const char* key) {
        Npc_Weapon weapon(key, owner, game.get());
        weapon.trigger = true;
        weapon.Update(k_Tick, &engine, game.get());
        return weapon.trigger;
    };
    fire("<Green>");
    fire("<Red>");
    fire("<Emp>");
    fire("<Missile>");
    // A beam record runs its cycle (the burst is over) and makes nothing.
    EXPECT_FALSE(fire("<Npc_Beam>"));
    EXPECT_NE(First<Green_Laser>(), nullptr);
    EXPECT_NE(First<Red_Laser>(), nullptr);
    EXPECT_NE(First<Emp_Ball>(), nullptr);
    EXPECT_NE(First<Enemy_Missile>(), nullptr);
    EXPECT_EQ(Count(Object_Kind::Shot), 4);
    EXPECT_EQ(FlashScales(), (std::vector<float>{0.2f, 0.2f, 0.4f, 0.4f}));
    EXPECT_EQ(game->shots, 0) << "enemy weapons never count toward the player's accuracy";
}

struct Turret_Case {
    const char* kind;
    const char* type;
    int shots_made;  // world objects of the Shot kind
    float counted;   // toward the player's accuracy
    std::vector<float> flashes;
};

class Turret_Kinds : public Weapons, public ::testing::WithParamInterface<Turret_Case> {};

TEST_P(Turret_Kinds, ProjectilesCountAndBeamsDoNot) {
    const Turret_Case& c = GetParam();
    AddRecord("<Turret_Gun>", c.kind, c.type, "<Direct>", 2, 0.5f, 300, 1, 0);
    World_Object* turret = Shooter(500, 400, 0.3f);
    Turret_Weapon weapon("<Turret_Gun>", turret, game.get());
    weapon.muzzle_x = 510;
    weapon.muzzle_y = 420;
    weapon.trigger = true;
    weapon.Update(k_Tick, &engine, game.get());
    EXPECT_EQ(Count(Object_Kind::Shot), c.shots_made);
    EXPECT_FLOAT_EQ(game->shots, c.counted);
    EXPECT_EQ(FlashScales(), c.flashes);
    for (const auto& object : level().world) {
        if (object->kind == Object_Kind::Shot) {
            if (auto* projectile = dynamic_cast<Projectile*>(object.get())) {
                EXPECT_FLOAT_EQ(projectile->heading, 0.3f) << "every shot takes its turret's facing";
                EXPECT_FLOAT_EQ(projectile->x, 510);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Turret_Kinds,
                         ::testing::Values(Turret_Case{"<Green_Laser>", "<Projectile>", 1, 1, {0.2f}},
                                           Turret_Case{"<Plasma_Ball>", "<Projectile>", 1, 1, {0.2f}},
                                           Turret_Case{"<Gauss_Bullet>", "<Projectile>", 1, 1, {0.3f}},
                                           Turret_Case{"<Missile>", "<Projectile>", 1, 1, {}},
                                           Turret_Case{"<Unknown>", "<Projectile>", 0, 1, {}},
                                           Turret_Case{"<Laser_Beam>", "<Beam>", 1, 0, {}},
                                           Turret_Case{"<Jammer_Beam>", "<Beam>", 1, 0, {}}),
                         [](const auto& info) {
                             std::string name = info.param.kind;
                             return name.substr(1, name.size() - 2);
                         });

TEST_F(Weapons, ALaserBeamLivesTheReloadAndTwoSeconds) {
    AddRecord("<Beam_Gun>", "<Laser_Beam>", "<Beam>", "<Direct>", 3, 0.5f, 0, 1, 0);
    Turret_Weapon weapon("<Beam_Gun>", Shooter(), game.get());
    weapon.trigger = true;
    weapon.Update(k_Tick, &engine, game.get());
    ASSERT_NE(First<Laser_Beam>(), nullptr);
    EXPECT_FLOAT_EQ(First<Laser_Beam>()->life, 2.5f);
    EXPECT_FLOAT_EQ(First<Laser_Beam>()->damage, 3);
}

TEST_F(Weapons, TheGaussGunLeavesItsStreakAlongTheTurret) {
    AddRecord("<Gauss>", "<Gauss_Bullet>", "<Projectile>", "<Direct>", 1, 0.5f, 2500, 1, 0);
    Turret_Weapon weapon("<Gauss>", Shooter(500, 400, 1.2f), game.get());
    weapon.trigger = true;
    weapon.Update(k_Tick, &engine, game.get());
    ASSERT_NE(First<Gauss_Trail>(), nullptr);
    EXPECT_FLOAT_EQ(First<Gauss_Trail>()->angle, 1.2f);
    EXPECT_TRUE(First<Gauss_Trail>()->IsDead());
}

struct Aim_Case {
    float target_angle, angle;
    int window;
    bool aimed;
};

TEST(Aim, WholeDegreesWithinTheWindowOrAFullTurnAway) {
    constexpr float k_Degree = 3.14159265f / 180.0f;
    const Aim_Case cases[] = {
        {0, 0, 10, true},
        {9.9f * k_Degree, 0, 10, true},     // 9 whole degrees
        {10.5f * k_Degree, 0, 10, false},   // 10
        {0, 10.5f * k_Degree, 10, false},   // the other way round
        {355.0f * k_Degree, 0, 10, true},   // the same alignment across a full turn
        {350.2f * k_Degree, 0, 10, false},  // 350 is not above 350
        {29.9f * k_Degree, 0, 30, true},
        {-4.9f * k_Degree, 0, 5, true},
        {-5.5f * k_Degree, 0, 5, false},
        // A heading that has drifted whole turns away aims as its part within one turn does.
        {2.0f * k_Degree, 720.0f * k_Degree, 5, true},
        {30.0f * k_Degree, 360.0f * k_Degree, 5, false},
        {30.0f * k_Degree, -720.0f * k_Degree, 5, false},
        {0, 1079.0f * k_Degree, 5, true},  // three turns less a degree
    };
    for (const Aim_Case& c : cases)
        EXPECT_EQ(IsAimedAt(c.target_angle, c.angle, c.window), c.aimed)
            << c.target_angle / k_Degree << " vs " << c.angle / k_Degree << " within " << c.window;
}

}  // namespace
