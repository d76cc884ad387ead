// The beams, fixed to their turret, burning and jamming what they overlap; and the gauss bullet that
// pierces every enemy on its line and leaves its streak.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/weapons_effects/shot_fixture.h"
#include "weapons_effects/beams.h"
#include "weapons_effects/gauss.h"
#include "weapons_effects/particle_effects.h"

namespace {

constexpr float k_Tick = 0.0625f;

// A ship that jams as the enemy ships do: its resistance drains by the frame time, and a contact
// that finds it used up disables it for good.
class Jammable : public Target {
public:
    Jammable(float at_x, float at_y, float resistance) : Target("<Bomber>", at_x, at_y) {
        jam_resistance = resistance;
    }
    void Jam(Engine* engine, Game* game) override {
        // The base call records "jam" first, so the contact that disables the ship is counted too.
        Target::Jam(engine, game);
        // The frame that drains the last resistance does not disable yet: that takes one more
        // contact, which finds 0. The clamp keeps the value from going negative.
        if (jam_resistance > 0) {
            jam_resistance = std::max(0.0f, jam_resistance - engine->Timer_GetDelta());
        } else {
            disabled = true;
        }
    }
};

class Beams : public Shot_Fixture {
protected:
    // A turret at (500, 100) facing 0: its beams start 25 or 30 px below it and reach down the screen.
    World_Object* Turret(const std::string& tag = "<Player_Turret>") {
        Target* turret = AddTarget(tag, 500, 100);
        // A dead turret still anchors its beams: the flag does not end them, as the tests that
        // step them for several frames show.
        turret->dead = true;
        return turret;
    }
    // Damage is per second: the default 64 takes 64 / 16 = 4 hit points a tick from each enemy on
    // the line.
    Laser_Beam* Laser(World_Object* owner, float damage = 64, float life = 2.0f) {
        return Add(std::make_unique<Laser_Beam>(500, 125, damage, life, 0, owner, &engine, game.get()));
    }
    Jammer_Beam* Jammer(World_Object* owner) {
        return Add(std::make_unique<Jammer_Beam>(500, 130, 0, owner, &engine, game.get()));
    }
    // Adds up the four hit sounds, so a test need not know which of them was picked.
    int HitSounds() const { return Plays({"hit", "hit2", "hit3", "hit4"}); }
};

TEST_F(Beams, ALaserBeamBurnsEveryEnemyOnItsLineEachFrameAndTwoBeamsBurnTwice) {
    World_Object* turret = Turret();
    std::vector<Target*> line;
    for (int i = 0; i < 5; ++i) line.push_back(AddTarget("<Fighter>", 500, 200.0f + 100.0f * i, 1000));
    Laser(turret);
    Step(k_Tick);
    for (Target* target : line) EXPECT_FLOAT_EQ(target->hit_points, 996) << target->y;  // 64 x 1/16
    // With two beams the second frame costs 2 x 4 points: 996 - 8 = 988.
    Laser(turret);
    Step(k_Tick);
    for (Target* target : line) EXPECT_FLOAT_EQ(target->hit_points, 988);
    EXPECT_FLOAT_EQ(game->hits, 0) << "beams count no hits";
    EXPECT_EQ(Count(Object_Kind::Effect), 0) << "nor make sparks";
}

// One row: a beam, the tag of its owner, one target, and what a single frame must do to it.
struct Beam_Case {
    const char* name;
    bool jammer;
    const char* owner;
    const char* target;
    bool disabled;
    float hp_after;  // of 100
    int sounds;
    std::vector<std::string> calls;
};

class Beam_Table : public Beams, public ::testing::WithParamInterface<Beam_Case> {};

TEST_P(Beam_Table, WhatEachBeamDoesToEachTag) {
    const Beam_Case& c = GetParam();
    Target* target = AddTarget(c.target, 500, 300, 100);
    target->disabled = c.disabled;
    // The owner's tag is part of the case: a base turret's laser treats bonuses differently from a
    // player turret's.
    World_Object* owner = Turret(c.owner);
    if (c.jammer) {
        Jammer(owner);
    } else {
        // 100 - 25 leaves 75, which is below 80 %, so a damaged target also records the stage
        // "80".
        Laser(owner, 400);  // 25 a frame
    }
    Step(k_Tick);
    EXPECT_FLOAT_EQ(target->hit_points, c.hp_after);
    EXPECT_EQ(HitSounds(), c.sounds);
    EXPECT_EQ(target->calls, c.calls);
}

const char* const k_Turret = "<Player_Turret>";
const char* const k_Base = "<Base_Turret>";
using V = std::vector<std::string>;

// The laser rows expect 75 points with a stage, or 100 without one where the target is spared. The
// jammer rows keep all 100 points: ships and drones are jammed, while a boss, an enemy turret or
// an already disabled ship gives just the sound. The row's name becomes the test's name, so it
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Tags, Beam_Table,
    ::testing::Values(Beam_Case{"LaserEnemy", false, k_Turret, "<Absorber>", false, 75, 1, V{"80"}},
                      Beam_Case{"LaserBonus", false, k_Turret, "<Bonus>", false, 75, 1, V{"80"}},
                      Beam_Case{"LaserUnlock", false, k_Turret, "<Unlock_Bonus>", false, 75, 1, V{"80"}},
                      Beam_Case{"LaserAsteroid", false, k_Turret, "<Asteroid>", false, 75, 1, V{"80"}},
                      Beam_Case{"LaserBaseBonus", false, k_Base, "<Bonus>", false, 100, 0, V{}},
                      // Not damaged, yet not passed over: sounds only.
                      Beam_Case{"LaserBaseUnlock", false, k_Base, "<Unlock_Bonus>", false, 100, 1, V{}},
                      Beam_Case{"LaserBaseAsteroid", false, k_Base, "<Asteroid>", false, 75, 1, V{"80"}},
                      Beam_Case{"LaserShield", false, k_Turret, "<Reflect_Shield>", false, 100, 0, V{}},
                      Beam_Case{"LaserFriendly", false, k_Turret, "<Friendly_Ship>", false, 100, 0, V{}},
                      Beam_Case{"JammerShip", true, k_Turret, "<Carrier>", false, 100, 1, V{"jam"}},
                      Beam_Case{"JammerDrone", true, k_Turret, "<Enemy_Drone>", false, 100, 1, V{"jam"}},
                      Beam_Case{"JammerDisabledShip", true, k_Turret, "<Cruiser>", true, 100, 1, V{}},
                      Beam_Case{"JammerBoss", true, k_Turret, "<Boss>", false, 100, 1, V{}},
                      Beam_Case{"JammerEnemyTurret", true, k_Turret, "<Enemy_Turret>", false, 100, 1, V{}},
                      Beam_Case{"JammerAsteroid", true, k_Turret, "<Asteroid>", false, 100, 0, V{}},
                      Beam_Case{"JammerBonus", true, k_Turret, "<Bonus>", false, 100, 0, V{}},
                      Beam_Case{"JammerBase", true, k_Turret, "<Player_Base>", false, 100, 0, V{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Beams, AnEnemyTheBeamDestroysGetsNoStageNorSound) {
    Target* target = AddTarget("<Fighter>", 500, 300, 20);
    // 400 / 16 = 25 against 20 hit points leaves -5, so this one frame destroys the target.
    Laser(Turret(), 400);
    Step(k_Tick);
    EXPECT_FLOAT_EQ(target->hit_points, -5);
    EXPECT_TRUE(target->calls.empty());
    EXPECT_EQ(HitSounds(), 0);
}

TEST_F(Beams, AShipIsDisabledOnTheFirstContactAfterItsResistanceRunsOut) {
    // Jammable drains by the engine's timer, so the timer must report the same tick that Step
    // runs.
    engine.delta = k_Tick;
    auto* ship = Add(std::make_unique<Jammable>(500, 300, 0.25f));
    Jammer(Turret());
    // 0.25 falls by 0.0625 a frame and is exactly 0 after the fourth, yet the ship still works
    // until the fifth contact.
    for (int frame = 1; frame <= 4; ++frame) {
        Step(k_Tick);
        EXPECT_FALSE(ship->disabled) << frame;
    }
    Step(k_Tick);
    EXPECT_TRUE(ship->disabled);
    // The sixth frame adds no call, so the count stays at the four draining contacts and the one
    // that disabled.
    Step(k_Tick);
    EXPECT_EQ(ship->calls.size(), 5u) << "a disabled ship is jammed no more";
    EXPECT_FLOAT_EQ(ship->hit_points, 100);
}

TEST_F(Beams, TwoJammersDrainTwiceAsFast) {
    engine.delta = k_Tick;
    auto* ship = Add(std::make_unique<Jammable>(500, 300, 0.25f));
    World_Object* turret = Turret();
    Jammer(turret);
    Jammer(turret);
    // Each frame drains 2 x 0.0625, so 0.25 is used up after two frames and a contact in the third
    // disables the ship.
    Step(k_Tick);
    Step(k_Tick);
    EXPECT_FALSE(ship->disabled);
    Step(k_Tick);
    EXPECT_TRUE(ship->disabled);
}

TEST_F(Beams, TheBeamFollowsItsTurretAhead) {
    World_Object* turret = Turret();
    turret->angle = 1.5707964f;  // facing -x in the firing direction
    Laser_Beam* laser = Laser(turret);
    Jammer_Beam* jammer = Jammer(turret);
    // The beams were built below the turret, but the update places them again from its angle: 25
    // px toward -x gives 475 for the laser, 30 px gives 470 for the jammer.
    Step(k_Tick);
    EXPECT_NEAR(laser->x, 475, 1e-3f);
    EXPECT_NEAR(laser->y, 100, 1e-3f);
    EXPECT_NEAR(jammer->x, 470, 1e-3f);
    turret->x = 200;
    turret->y = 300;
    turret->angle = 0;
    // With the turret moved and back at angle 0, the offsets point down again: 300 + 25 = 325 and
    // 300 + 30 = 330.
    Step(k_Tick);
    EXPECT_FLOAT_EQ(laser->angle, 0);
    EXPECT_NEAR(laser->x, 200, 1e-3f);
    EXPECT_NEAR(laser->y, 325, 1e-3f);
    EXPECT_NEAR(jammer->y, 330, 1e-3f);
}

TEST_F(Beams, TheFlashShowsAloneUntilBothItsAlphasAreFullThenTheBodyDraws) {
    Laser_Beam* laser = Laser(Turret());
    const Frame frame = At(k_Tick);
    for (int step = 1; step <= 4; ++step) {
        Step(k_Tick);
        EXPECT_TRUE(laser->flash_phase) << step;
        // The fake engine keeps collecting quads, so the list is emptied before each Render that
        // is counted.
        engine.quads.clear();
        laser->Render(frame);
        EXPECT_EQ(engine.quads.size(), 2u);
    }
    Step(k_Tick);  // the slower flash reaches 255 in its fifth frame
    EXPECT_FALSE(laser->flash_phase);
    engine.quads.clear();
    laser->Render(frame);
    EXPECT_EQ(engine.quads.size(), 7u);  // five body layers and the two flash quads
}

TEST_F(Beams, ABeamEndsWhenItsLifeFallsBelowZeroOrItsTurretIsGone) {
    Laser_Beam* laser = Laser(Turret(), 64, 0.25f);
    // Four ticks use up the 0.25 s exactly. The test for the end is "below 0", so the beam goes in
    // the fifth.
    for (int step = 0; step < 4; ++step) Step(k_Tick);
    EXPECT_TRUE(InWorld(laser));  // at exactly 0 it still burns
    Step(k_Tick);
    EXPECT_FALSE(InWorld(laser));

    // Held by the test and not by the world list, so it can be destroyed between two steps. The
    // beam must notice that its owner is gone and leave on its next update.
    auto turret = std::make_unique<Target>(k_Turret, 500, 100);
    Jammer_Beam* jammer = Jammer(turret.get());
    Step(k_Tick);
    EXPECT_TRUE(InWorld(jammer));
    turret.reset();
    Step(k_Tick);
    EXPECT_FALSE(InWorld(jammer));
}

TEST_F(Beams, EveryBeamSoundsAtFiringWhateverTheSwitch) {
    settings.sound_on = false;
    World_Object* turret = Turret();
    // No Step follows: the sound comes from building the beam, and the second beam sounds although
    // the first has just started.
    Laser(turret);
    Jammer(turret);
    EXPECT_EQ(Plays({"beam"}), 2);
}

// ---- gauss ----

class Gauss : public Shot_Fixture {
protected:
    // Flies toward +x from the left of the targets, without an owner.
    Gauss_Bullet* Bullet(float at_x, float at_y, float speed = 0, World_Object* owner = nullptr) {
        // The angle of -pi/2 points toward +x, and the damage is 10. At the default speed of 0 the
        // bullet stays on its target.
        return Add(
            std::make_unique<Gauss_Bullet>(at_x, at_y, 10, speed, -1.5707964f, owner, &engine, game.get()));
    }
};

TEST_F(Gauss, ABulletDamagesAnEnemyInEveryFrameOfOverlap) {
    Target* target = AddTarget("<Fighter>", 500, 400, 100);
    Bullet(500, 400);
    for (int frame = 0; frame < 3; ++frame) {
        Step(k_Tick);
        // Frees the sound channels between frames, so that a hit sound still playing cannot hold
        // back the next one being counted.
        SilenceChannels();
    }
    EXPECT_FLOAT_EQ(target->hit_points, 70);
    EXPECT_FLOAT_EQ(game->hits, 3);
    EXPECT_EQ(Plays({"hit", "hit2", "hit3", "hit4"}), 3);
    int bursts = 0;
    for (const auto& object : level().world) bursts += dynamic_cast<Hit_Particles*>(object.get()) != nullptr;
    EXPECT_EQ(bursts, 3);
}

TEST_F(Gauss, ABulletPiercesALineOfEnemiesAndFliesOn) {
    Target* weak = AddTarget("<Fighter>", 500, 400, 5);
    Target* strong = AddTarget("<Bomber>", 510, 400, 100);
    Gauss_Bullet* bullet = Bullet(505, 400);
    Step(k_Tick);
    // Both overlap the bullet in the same frame: 5 - 10 = -5 destroys the first, and the second
    // still takes its full 10.
    EXPECT_FLOAT_EQ(weak->hit_points, -5);
    EXPECT_TRUE(weak->calls.empty()) << "a victim taken to 0 gets no stages";
    EXPECT_FLOAT_EQ(strong->hit_points, 90);
    EXPECT_FALSE(bullet->stopped);
    EXPECT_TRUE(InWorld(bullet));
    EXPECT_EQ(Plays({"hit", "hit2", "hit3", "hit4"}), 1);
}

TEST_F(Gauss, ABulletPassesOverAsteroidsAndThePlayersSide) {
    std::vector<Target*> passed;
    for (const char* tag :
         {"<Asteroid>", "<Wall>", "<Player_Base>", "<Shield>", "<Friendly_Ship>", "<Laser>"})
        passed.push_back(AddTarget(tag, 500, 400, 100));
    Bullet(500, 400);
    Step(k_Tick);
    for (Target* target : passed) EXPECT_FLOAT_EQ(target->hit_points, 100) << target->tag;
    EXPECT_EQ(Plays({"hit", "hit2", "hit3", "hit4"}), 0);
}

TEST_F(Gauss, ABaseTurretsBulletSkipsBonusesAndOnlySparksOnUnlocks) {
    Target* owner = AddTarget("<Base_Turret>", 100, 100);
    owner->dead = true;
    owner->angle = -1.5707964f;
    Target* bonus = AddTarget("<Bonus>", 500, 400, 100);
    Target* unlock = AddTarget("<Unlock_Bonus>", 500, 400, 100);
    Bullet(500, 400, 0, owner);
    Step(k_Tick);
    EXPECT_FLOAT_EQ(bonus->hit_points, 100);
    // The unlock bonus accounts for the one hit sound, yet it loses no points and the hit is not
    // counted.
    EXPECT_FLOAT_EQ(unlock->hit_points, 100);
    EXPECT_FLOAT_EQ(game->hits, 0);
    EXPECT_EQ(Plays({"hit", "hit2", "hit3", "hit4"}), 1);
}

TEST_F(Gauss, ABulletStopsFarBeyondTheScreenAndLingersWhileItsTrailPlaysOut) {
    Gauss_Bullet* bullet = Bullet(3520, 400, 160);  // 2500 px beyond a 1024 px screen is 3524
    // The first frame moves 160 / 16 = 10 px, from 3520 to 3530, which is past the 3524 limit.
    Step(k_Tick);
    EXPECT_TRUE(bullet->stopped);
    const float stopped_x = bullet->x;
    // 87 frames are 5.4375 s after the stop, so the bullet must still be there. The 88th completes
    // 5.5 s and removes it.
    for (int frame = 0; frame < 87; ++frame) Step(k_Tick);
    EXPECT_TRUE(InWorld(bullet));
    EXPECT_FLOAT_EQ(bullet->x, stopped_x);
    Step(k_Tick);  // 5.5 s
    EXPECT_FALSE(InWorld(bullet));
}

TEST_F(Gauss, TheStreakFadesOutInThreeQuartersOfASecond) {
    auto* trail = Add(std::make_unique<Gauss_Trail>(500, 400, 0.5f, game.get()));
    // The alpha falls by 350 a second, or 21.875 a tick: 255 - 240.625 = 14.375 after 11 ticks.
    // The twelfth, at 0.75 s, takes it below 0 and the streak goes.
    for (int frame = 0; frame < 11; ++frame) Step(k_Tick);
    EXPECT_TRUE(InWorld(trail));
    EXPECT_FLOAT_EQ(trail->alpha, 255 - 11 * 350 * k_Tick);
    engine.quads.clear();
    trail->Render(At(k_Tick));
    ASSERT_EQ(engine.quads.size(), 1u);
    // The top byte of the vertex colour is the alpha, with 14.375 cut to 14.
    EXPECT_EQ(engine.quads[0].v[0].col >> 24, 14u);
    Step(k_Tick);
    EXPECT_FALSE(InWorld(trail));
}

TEST_F(Gauss, TheGaussGunSoundsWithSoundOffButNeverOverItsLastShot) {
    settings.sound_on = false;
    Bullet(500, 400);
    // Fired while the first shot's sound is still playing, so it adds no second play.
    Bullet(500, 400);
    EXPECT_EQ(Plays({"gauss_gun_fire"}), 1);
}

}  // namespace
