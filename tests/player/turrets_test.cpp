// The automatic turrets over scripted frames: the base's gun and the extra turret pick their own
// targets, turn, fire inside their aim window and let go by their own rules.

#include <gtest/gtest.h>

#include "player/base_turret.h"
#include "player/extra_turret.h"
#include "tests/player/unit_fixture.h"
#include "weapons_effects/turret_weapon.h"

namespace {

class Turret_Test : public Unit_Fixture {
protected:
    void SetUp() override {
        Unit_Fixture::SetUp();
        for (const char* key :
             {"<Base_Laser_Gun>", "<Base_Gauss_Gun>", "<Jammer_Beam>", "<Extra_Turret_Laser>"}) {
            Add_Weapon_Record(key, "<Direct>", 0.25f);
        }
        base.x = 512;
        base.y = 384;
    }
    World_Object base{Object_Kind::Player_Unit, "<Player_Base>"};
};

TEST_F(Turret_Test, BaseTurretChoosesOnlyUndisabledShipsWithinReachOfTheCentre) {
    // The centre is (512, 384): 799 px is in reach, 800 px is not.
    auto* near_edge = Add_Enemy("<Fighter>", 512 + 799, 384);
    Add_Enemy("<Fighter>", 512 + 800, 384);
    Add_Enemy("<Bomber>", 600, 384)->disabled = true;
    Add_Enemy("<Enemy_Turret>", 520, 384);
    auto* boss = Add_Enemy("<Boss>", 500, 384);
    struct Case {
        const char* kind;
        int pick;
        World_Object* chosen;
    };
    for (const Case& c : {Case{"<Base_Laser_Gun>", 1, near_edge}, Case{"<Base_Laser_Gun>", 2, boss},
                          Case{"<Jammer_Beam>", 1, near_edge}}) {
        Base_Turret turret(c.kind, &base, game.get(), &engine);
        // The jammer has one candidate, so its draw is 1 of 1; a pick of 2 would be clamped.
        engine.Script_Random_Int({c.pick, 4242});
        turret.ChooseTarget(&engine, game.get());
        EXPECT_EQ(turret.target.Get(), c.chosen) << c.kind << " " << c.pick;
        EXPECT_TRUE(Marker_Unused(4242));
    }
}

TEST_F(Turret_Test, BaseTurretWithNothingInReachDrawsNothingAndSwingsBackToRest) {
    Add_Enemy("<Fighter>", 512 + 900, 384);
    Base_Turret turret("<Base_Laser_Gun>", &base, game.get(), &engine);
    turret.angle = 1.0f;
    engine.Script_Random_Int({4242});
    turret.Update(Make_Frame(0.05f));
    EXPECT_FALSE(turret.has_target);
    EXPECT_NEAR(turret.angle, 0.5f, 1e-5f);
    EXPECT_TRUE(Marker_Unused(4242));
}

TEST_F(Turret_Test, BaseTurretFiresInsideTwentyDegreesWithBothBarrelsAtOnce) {
    auto* enemy = Add_Enemy("<Fighter>", 512, 700);  // straight below: target angle 0
    struct Case {
        const char* kind;
        float degrees;
        bool first, second;
    };
    for (const Case& c :
         {Case{"<Base_Laser_Gun>", 19.5f, true, true}, Case{"<Base_Laser_Gun>", 20.5f, false, false},
          Case{"<Base_Laser_Gun>", 341.5f, true, true}, Case{"<Base_Gauss_Gun>", 0, true, false}}) {
        Base_Turret turret(c.kind, &base, game.get(), &engine);
        turret.target = enemy;
        turret.has_target = true;
        // Facing away, the weapons only read ready; a frame of 0 s keeps the angle where it is put.
        turret.angle = 3.14159f;
        turret.Update(Make_Frame(0.0f));
        ASSERT_FALSE(turret.weapon1->trigger);
        turret.angle = c.degrees / 57.29578f;
        turret.Update(Make_Frame(0.0f));
        EXPECT_EQ(turret.weapon1->trigger, c.first) << c.kind << " " << c.degrees;
        EXPECT_EQ(turret.weapon2->trigger, c.second) << c.kind << " " << c.degrees;
    }
}

TEST_F(Turret_Test, BaseTurretDropRules) {
    // A normal gun keeps a ship that became disabled; the jammer lets go of it in its next update
    // and picks another undisabled ship in the one after.
    auto* jammed = Add_Enemy("<Cruiser>", 512, 600);
    auto* other = Add_Enemy("<Fighter>", 400, 600);
    Base_Turret laser("<Base_Laser_Gun>", &base, game.get(), &engine);
    Base_Turret jammer("<Jammer_Beam>", &base, game.get(), &engine);
    for (Base_Turret* turret : {&laser, &jammer}) {
        turret->target = jammed;
        turret->has_target = true;
    }
    jammed->disabled = true;
    laser.Update(Make_Frame());
    jammer.Update(Make_Frame());
    EXPECT_EQ(laser.target.Get(), jammed);
    EXPECT_FALSE(jammer.has_target);
    jammer.Update(Make_Frame());
    EXPECT_EQ(jammer.target.Get(), other);

    // Dead, or more than 800 px from the turret: dropped.
    other->dead = true;
    jammer.Update(Make_Frame());
    EXPECT_FALSE(jammer.has_target);
    jammed->disabled = false;
    jammed->MoveTo(512 + 801, 384);
    laser.Update(Make_Frame());
    EXPECT_FALSE(laser.has_target);
}

TEST_F(Turret_Test, ExtraTurretLifecycleFromPopToGone) {
    Place_Point* cell = Add_Cell(300, 300);
    auto* turret = Add(std::make_unique<Extra_Turret>(300.0f, 300.0f, game.get(), &engine));
    ClaimPlacePoint(turret, cell);
    const float dt = 1.0f / 64.0f;
    float t = 0;
    float appeared_at = -1, leaving_at = -1;
    while (In_World(turret) && t < 20) {
        Step(dt);
        t += dt;
        if (appeared_at < 0 && !turret->appearing) {
            appeared_at = t;
            EXPECT_EQ(turret->lifetime_left, game->stats.extra_turret_lifetime);  // it did not run yet
        }
        if (leaving_at < 0 && turret->leaving) {
            leaving_at = t;
        }
    }
    EXPECT_NEAR(appeared_at, 0.4f, 0.03f);
    EXPECT_NEAR(leaving_at - appeared_at, 10.0f, 0.03f);
    EXPECT_NEAR(t - leaving_at, 0.25f + 0.1f, 0.05f);
    EXPECT_EQ(Count_Pulses(), 1);
    EXPECT_FALSE(cell->taken);
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 0);
}

TEST_F(Turret_Test, HackedExtraTurretFreesNoCell) {
    Place_Point* cell = Add_Cell(300, 300, true);
    auto* turret = Add(std::make_unique<Extra_Turret>(300.0f, 300.0f, game.get(), &engine));
    turret->lifetime_left = 0.01f;
    for (int i = 0; i < 100 && In_World(turret); ++i) {
        Step();
    }
    EXPECT_FALSE(In_World(turret));
    EXPECT_TRUE(cell->taken);
}

TEST_F(Turret_Test, ExtraTurretFiresAndReloadsOnlyInsideThirtyDegrees) {
    auto* enemy = Add_Enemy("<Bomber>", 300, 600);  // straight below
    struct Case {
        float degrees;
        bool runs;
    };
    for (const Case& c : {Case{29.5f, true}, Case{30.5f, false}, Case{331.5f, true}}) {
        Extra_Turret turret(300, 300, game.get(), &engine);
        turret.appearing = false;
        turret.target = enemy;
        turret.has_target = true;
        turret.angle = c.degrees / 57.29578f;
        turret.Update(Make_Frame(0.0f));
        // A weapon that ran has read ready; one that did not is still unready.
        EXPECT_EQ(turret.weapon->ready, c.runs) << c.degrees;
    }
}

TEST_F(Turret_Test, ExtraTurretPicksAnywhereAndDropsAFarTargetAfterOneTurn) {
    Add_Enemy("<Enemy_Turret>", 310, 300);  // never a candidate
    auto* far = Add_Enemy("<Battleship>", 300 + 900, 300);
    auto* near = Add_Enemy("<Fighter>", 300, 500);
    Extra_Turret turret(300, 300, game.get(), &engine);
    turret.appearing = false;
    engine.Script_Random_Int({1});
    turret.Update(Make_Frame());
    ASSERT_EQ(turret.target.Get(), far);
    turret.Update(Make_Frame());  // one turning step, then the drop
    EXPECT_FALSE(turret.has_target);
    EXPECT_NE(turret.angle, 0.0f);
    engine.Script_Random_Int({2});
    turret.Update(Make_Frame());
    EXPECT_EQ(turret.target.Get(), near);
}

TEST_F(Turret_Test, DyingEnemyMakesTheExtraTurretLetGo) {
    auto* enemy = Add_Enemy("<Fighter>", 300, 500);
    auto* turret = Add(std::make_unique<Extra_Turret>(300.0f, 300.0f, game.get(), &engine));
    turret->appearing = false;
    turret->target = enemy;
    turret->has_target = true;
    level().DropTargetsOn(enemy, &engine, game.get());
    EXPECT_FALSE(turret->has_target);
    EXPECT_FALSE(turret->target);
}

}  // namespace
