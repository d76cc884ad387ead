// The turrets hulls carry, and the cruiser that crosses the screen with two of them.

#include <gtest/gtest.h>

#include <cmath>

#include "enemies/cruiser.h"
#include "enemies/enemy_ship_turret.h"
#include "tests/enemies/hull_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/npc_weapon.h"
#include "weapons_effects/particle_effects.h"

namespace {

// Radians in one degree; the angles of hulls and turrets are in radians.
constexpr float k_Degree = 3.14159265f / 180.0f;

class Turret_Test : public Hull_Fixture {
protected:
    void SetUp() override {
        Hull_Fixture::SetUp();
        // Must come before MakeTurret, whose turret names this key for its weapon.
        AddWeapon("<Gun_A>");
        hull = AddUnit("<Hull>", 500, 300);
    }
    std::unique_ptr<Enemy_Ship_Turret> MakeTurret(const char* kind = "<Enemy_Ship_Turret_Laser>") {
        return std::make_unique<Enemy_Ship_Turret>(kind, "<Gun_A>", hull, game.get(), &engine);
    }
    // Passes on what Update returns: true while the turret stays, false once its hull is dead.
    bool Run(Enemy_Ship_Turret& turret, float dt = k_Dt) {
        return turret.Update(game->MakeFrame(&engine, dt));
    }
    // Owned by the world; tests turn it or kill it through this pointer.
    Stand_In_Unit* hull = nullptr;
};

TEST_F(Turret_Test, FiresOnlyWithinTenWholeDegreesEitherWay) {
    struct Aim_Case {
        float error_degrees;
        bool fires;
    };
    // Whole degrees, truncated: just past 10 is 10, just past 350 is 350.
    const Aim_Case cases[] = {{9.9f, true},     {10.05f, false}, {180.0f, false},
                              {350.05f, false}, {351.05f, true}, {355.0f, true}};
    auto turret = MakeTurret();
    for (const Aim_Case& c : cases) {
        turret->angle = 0;
        turret->target_angle = c.error_degrees * k_Degree;
        // Both flags are set again for each case, since the call before may have changed them.
        turret->weapon->ready = true;
        turret->weapon->trigger = false;
        // Called directly rather than through Update, so no target pick or turn alters the two
        // angles. The error is cut to whole degrees and must be under 10 or over 350: 9.9 becomes
        // 9 and fires, 10.05 becomes 10 and does not, 351.05 becomes 351 and fires.
        turret->TryFire(k_Dt, &engine, game.get());
        EXPECT_EQ(turret->weapon->trigger, c.fires) << c.error_degrees;
    }
    // Aimed but still reloading: no trigger.
    turret->target_angle = 0;
    // The error is now zero, so only the reload can hold the shot back.
    turret->weapon->ready = false;
    turret->weapon->trigger = false;
    turret->TryFire(k_Dt, &engine, game.get());
    EXPECT_FALSE(turret->weapon->trigger);
}

TEST_F(Turret_Test, KindsGiveSpriteAndMuzzleAndAnUnknownKindIsInert) {
    EXPECT_FLOAT_EQ(MakeTurret("<Enemy_Ship_Turret_Laser>")->muzzle_distance, 12.0f);
    EXPECT_FLOAT_EQ(MakeTurret("<Enemy_Ship_Turret_Missile2>")->muzzle_distance, 18.0f);
    EXPECT_EQ(MakeTurret("<Enemy_Ship_Turret_Laser2>")->sprites[0], LevelSprite("enemy_ship_turret2_sprite"));
    // An unknown kind still builds, but gets neither weapon nor sprite, and both its update and
    // its drawing have to cope with the nulls.
    auto odd = MakeTurret("<Turret_Nobody_Knows>");
    EXPECT_EQ(odd->weapon, nullptr);
    EXPECT_EQ(odd->sprites[0], nullptr);
    // A live target within reach of the pick, so the lack of shots comes from the missing weapon
    // and not from having nothing to aim at.
    AddUnit("<Player_Base>", 500, 600);
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(Run(*odd));
    odd->Render(game->MakeFrame(&engine, k_Dt));
    EXPECT_EQ(Shots(), 0);
    // Never a live object, so nothing aims at it and nothing counts it.
    EXPECT_TRUE(odd->IsDead());
}

TEST_F(Turret_Test, PicksALiveUnitTurnsAtItAndFiresAlongItsOwnMuzzle) {
    // Added first but already dead: the scripted pick of 1 lands on the base, so dead units are
    // left out before the draw.
    AddUnit("<Player_Turret>", 100, 300)->dead = true;
    Stand_In_Unit* base = AddUnit("<Player_Base>", 500, 600);  // straight below: angle 0 aims at it
    AddUnit("<Wall>", 500, 700);
    auto turret = MakeTurret();
    // About 57 degrees off the base, outside the firing window, so it has to turn before the first
    // shot.
    turret->angle = 1.0f;
    engine.Script_Random_Int({1});
    Run(*turret);
    EXPECT_TRUE(turret->has_target);
    EXPECT_EQ(turret->target.Get(), base);
    // The pick is handed on to the weapon as well, which keeps a target reference of its own.
    EXPECT_EQ(turret->weapon->target.Get(), base);
    for (int i = 0; i < 400 && Shots() == 0; ++i) Run(*turret);
    ASSERT_EQ(Shots(), 1);
    // Fired within the window, from the muzzle 12 px ahead of the turret's centre.
    EXPECT_LT(std::fabs(turret->angle), 10 * k_Degree);
    for (const auto& object : game->level->world) {
        if (dynamic_cast<Projectile*>(object.get()) != nullptr) {
            // The world is not stepped here, so the shot still lies where it was created, 12 px
            // from the turret's place on the hull.
            EXPECT_NEAR(std::hypot(object->x - 500.0f, object->y - 300.0f), 12.0f, 0.01f);
            EXPECT_GT(object->y, 300.0f);
        }
    }
    // It opens fire as soon as it is inside the window, before it is fully lined up, and goes on
    // turning until the error is gone.
    for (int i = 0; i < 400; ++i) Run(*turret);
    EXPECT_NEAR(turret->angle, 0.0f, 0.01f);
}

TEST_F(Turret_Test, WithoutALiveUnitItEasesBackToTheHullHeadingAndItsWeaponStandsStill) {
    hull->angle = 0.5f;
    auto turret = MakeTurret();
    turret->angle = -1.0f;
    turret->weapon->reload_timer = 0.3f;
    for (int i = 0; i < 400; ++i) Run(*turret);
    EXPECT_FALSE(turret->has_target);
    EXPECT_NEAR(turret->angle, 0.5f, 0.01f);
    // Timers advance only in frames with a target.
    EXPECT_FLOAT_EQ(turret->weapon->reload_timer, 0.3f);
    EXPECT_EQ(Shots(), 0);
}

TEST_F(Turret_Test, ADeadHullStopsItBeforeItTouchesWeaponOrAngle) {
    AddUnit("<Player_Base>", 500, 600);
    auto turret = MakeTurret();
    Run(*turret);
    ASSERT_TRUE(turret->has_target);
    turret->angle = 2.0f;
    // Angle and timer get values that a normal update with a target would change, so finding them
    // untouched shows that the dead hull is checked first.
    turret->weapon->reload_timer = 0.3f;
    hull->dead = true;
    EXPECT_FALSE(Run(*turret));
    EXPECT_FLOAT_EQ(turret->angle, 2.0f);
    EXPECT_FLOAT_EQ(turret->weapon->reload_timer, 0.3f);
}

TEST_F(Turret_Test, ALostTargetIsReplacedAtOnceAClearedOneOnTheNextUpdate) {
    Stand_In_Unit* first = AddUnit("<Generator>", 300, 500);
    Stand_In_Unit* second = AddUnit("<Friendly_Ship>", 700, 500);
    auto turret = MakeTurret();
    engine.Script_Random_Int({1});
    Run(*turret);
    ASSERT_EQ(turret->target.Get(), first);
    // Dead in this frame: a new pick in the same update.
    first->dead = true;
    // Needs no scripted draw: with the first unit dead, the second is the only one left to pick.
    Run(*turret);
    EXPECT_EQ(turret->target.Get(), second);
    // Cleared by a dying unit: the weapon keeps its aim until the next pick.
    turret->ClearTarget(&engine, game.get());
    EXPECT_FALSE(turret->has_target);
    EXPECT_EQ(turret->weapon->target.Get(), second);
    // Alive again, the first unit is back at the front of the draw, so the new pick differs from
    // the target the weapon still holds and shows both references changing.
    first->dead = false;
    engine.Script_Random_Int({1});
    Run(*turret);
    EXPECT_EQ(turret->target.Get(), first);
    EXPECT_EQ(turret->weapon->target.Get(), first);
}

TEST_F(Turret_Test, ADirectWeaponShootsAlongTheHullButOnlyWhenTheTurretIsAimed) {
    // Drops the homing record from SetUp, so that the key can lead only to the direct weapon.
    game->level->weapon_data.clear();
    AddWeapon("<Gun_A>", "<Direct>");
    // The hull points along 1.2 while the base lies at angle 0, so a shot's heading shows whether
    // it followed the hull or the turret.
    hull->angle = 1.2f;
    AddUnit("<Player_Base>", 500, 600);
    auto turret = MakeTurret();
    turret->angle = 3.0f;  // facing away: it turns before it fires
    // From 3.0 rad, about 172 degrees away, two frames of turning are not enough to reach the
    // window.
    Run(*turret);
    Run(*turret);
    EXPECT_EQ(Shots(), 0);
    for (int i = 0; i < 400; ++i) Run(*turret);
    ASSERT_GT(Shots(), 0);
    for (const auto& object : game->level->world) {
        if (auto* shot = dynamic_cast<Projectile*>(object.get())) {
            // The turret's aim decides when to fire, but the shot takes the hull's heading.
            EXPECT_NEAR(shot->heading, 1.2f, 1e-4f);
        }
    }
}

class Cruiser_Test : public Hull_Fixture {
protected:
    void SetUp() override {
        Hull_Fixture::SetUp();
        AddWeapon("<Gun_A>");
        AddWeapon("<Gun_B>");
        // Hit points 100, score 150, no drop, speed 40. AddRecord gives each record the keys of
        // the two weapons added above, one for each turret.
        Npc_Data& record = AddRecord("Cruiser", "<Cr>", 100.0f, 150, 0, 40.0f);
        // Offsets run along the hull, and a positive one lies towards the stern.
        record.gun_mounts[0] = 10;   // turret 1: 10 px behind the centre
        record.gun_mounts[2] = -20;  // turret 2: 20 px ahead
    }
    // From the top edge at (500, -150), heading down through (500, 400).
    Cruiser* TopCruiser(int variant = 1, const char* key = "<Cr>") {
        // Has to be scripted before the constructor draws: the top edge, then speed, turn time,
        // starting x and the point to head through.
        engine.Script_Random_Int({1});
        engine.Script_Random_Float({40.0f, 0.5f, 500.0f, 500.0f, 400.0f});
        return Add(std::make_unique<Cruiser>(variant, key, game.get(), &engine));
    }
    void BringOnScreen(Cruiser* cruiser) {
        // Only the hull is moved; the step that follows brings the turrets onto their mounts and
        // starts the attack delay running.
        cruiser->y = 300;
        Step();
    }
};

TEST_F(Cruiser_Test, CrossesStraightWithTurretsOnItsMountsThatStartAfterTheAttackDelay) {
    // Far ahead on its line, so the turrets can settle on it.
    Stand_In_Unit* base = AddUnit("<Player_Base>", 560, 760);
    Cruiser* cruiser = TopCruiser();
    ASSERT_EQ(cruiser->turrets.size(), 2u);
    EXPECT_EQ(cruiser->turrets[0]->sprites[0], LevelSprite("enemy_ship_turret_sprite"));
    BringOnScreen(cruiser);
    const float heading = cruiser->angle;
    // The hull heads down (+y): a mount behind is above the centre.
    EXPECT_NEAR(cruiser->turrets[0]->y, cruiser->y - 10, 0.01f);
    // Mount -20 on a hull heading down puts the turret 20 px further down.
    EXPECT_NEAR(cruiser->turrets[1]->y, cruiser->y + 20, 0.01f);
    // The attack delay is 1 s, or 60 frames. Together with the step in BringOnScreen this makes
    // 51, so the turrets must still be idle.
    Steps(50);
    EXPECT_FALSE(cruiser->turrets[0]->has_target);
    EXPECT_EQ(Shots(), 0);
    Steps(70);
    EXPECT_TRUE(cruiser->turrets[0]->has_target);
    EXPECT_EQ(cruiser->turrets[1]->target.Get(), base);
    // The countdown stops at exactly zero, although about twice the delay has passed.
    EXPECT_FLOAT_EQ(cruiser->attack_delay, 0.0f);
    Steps(120);
    EXPECT_GT(Shots(), 0);
    // Aiming and firing leave the hull's course and speed as they were.
    EXPECT_FLOAT_EQ(cruiser->angle, heading);
    EXPECT_FLOAT_EQ(cruiser->speed, 40.0f);
}

TEST_F(Cruiser_Test, DisabledBeforeTheAttackDelayEndsItNeverOpensFire) {
    AddUnit("<Player_Base>", 700, 300);
    Cruiser* cruiser = TopCruiser();
    BringOnScreen(cruiser);
    // With no resistance left, a single jam is enough to disable it.
    cruiser->jam_resistance = 0;
    cruiser->Jam(&engine, game.get());
    ASSERT_TRUE(cruiser->disabled);
    // A disabled ship is not dead and stays in the world, but it no longer counts as a living
    // enemy.
    EXPECT_FALSE(cruiser->IsDead());
    EXPECT_EQ(game->level->CountLivingEnemies(), 0);
    // Five times the attack delay, so the delay would long have ended on a working ship.
    Steps(5 * 60);
    EXPECT_FALSE(cruiser->turrets[0]->has_target);
    EXPECT_FALSE(cruiser->turrets[1]->has_target);
    EXPECT_EQ(Shots(), 0);
    // Drawn without its turrets: one quad fewer each.
    engine.quads.clear();
    cruiser->Render(game->MakeFrame(&engine, k_Dt));
    const size_t disabled_quads = engine.quads.size();
    // Switched back by hand, so the same ship is drawn both ways and the difference in quads is
    // its two turrets alone.
    cruiser->disabled = false;
    engine.quads.clear();
    cruiser->Render(game->MakeFrame(&engine, k_Dt));
    EXPECT_EQ(engine.quads.size(), disabled_quads + 2);
}

TEST_F(Cruiser_Test, AfterTheWinItsTurretsKeepAimingAndFiring) {
    AddUnit("<Player_Base>", 560, 760);
    Cruiser* cruiser = TopCruiser();
    BringOnScreen(cruiser);
    // Set one frame into the attack delay: the delay still runs out after the win, and the turrets
    // then pick and fire.
    game->level->won = true;
    Steps(4 * 60);
    EXPECT_TRUE(cruiser->turrets[0]->has_target);
    EXPECT_GT(Shots(), 0);
}

TEST_F(Cruiser_Test, TheBasesFallMakesBothTurretsLetGoAndPickAgain) {
    // The real base is needed, since its own update on falling is what tells the ships to let go.
    Player_Base* base = AddBase(700, 300);
    Stand_In_Unit* turret_unit = AddUnit("<Player_Turret>", 300, 300);
    Cruiser* cruiser = TopCruiser();
    BringOnScreen(cruiser);
    // One draw for each turret, made when the attack delay ends. The base is candidate 1, so 2
    // puts both turrets on the other unit.
    engine.Script_Random_Int({2, 2});
    Steps(70);
    ASSERT_EQ(cruiser->turrets[0]->target.Get(), turret_unit);
    // Another unit's death leaves turrets aiming elsewhere alone.
    Stand_In_Unit* other = AddUnit("<Generator>", 100, 100);
    game->level->DropTargetsOn(other, &engine, game.get());
    EXPECT_TRUE(cruiser->turrets[0]->has_target);
    Fall(base);
    // Neither turret was aiming at the base, yet both let go: its fall clears whatever target they
    // hold, unlike the death of another unit above.
    EXPECT_FALSE(cruiser->turrets[0]->has_target);
    EXPECT_FALSE(cruiser->turrets[1]->has_target);
    // Leaves one live unit, so the next pick is certain without a scripted draw.
    other->dead = true;
    Step();
    EXPECT_EQ(cruiser->turrets[0]->target.Get(), turret_unit);
    EXPECT_EQ(cruiser->turrets[1]->target.Get(), turret_unit);
}

TEST_F(Cruiser_Test, EitherRecordNameServesEitherVariantAndNoRecordMeansNoTurrets) {
    // Without the record from SetUp, the 80 hit points below can come only from the one named for
    // the other variant.
    game->level->npc_data.clear();
    AddRecord("Cruiser2", "<Cr>", 80.0f);
    Cruiser* first = TopCruiser(1);
    EXPECT_FLOAT_EQ(first->hit_points, 80.0f);
    ASSERT_EQ(first->turrets.size(), 2u);
    EXPECT_EQ(first->turrets[0]->sprites[0], LevelSprite("enemy_ship_turret_sprite"));
    Cruiser* second = TopCruiser(2);
    // The art follows the variant asked for, not the name of the record that served it.
    EXPECT_EQ(second->turrets[1]->sprites[0], LevelSprite("enemy_ship_turret2_sprite"));
    EXPECT_EQ(second->sprites[0], LevelSprite("cruiser2_sprite"));

    Cruiser* bare = TopCruiser(1, "<Nobody>");

    // Taken before stepping, because the plain pointer must not be used once the ship has left the
    // world.
    const Object_Ref<World_Object> bare_ref = bare;
    EXPECT_TRUE(bare->turrets.empty());
    AddUnit("<Player_Base>", 700, 300);
    Steps(10);  // it dies at once: nothing to place, run or draw
    EXPECT_EQ(bare_ref.Get(), nullptr);
}

TEST_F(Cruiser_Test, StagesAndDeathLeaveTheirEffectsScoreAndDrop) {
    // Matches the roll of 30 scripted below: a roll equal to the chance still drops the bonus.
    game->level->npc_data.back()->drop_chance = 30;
    AddUnit("<Player_Base>", 700, 300);
    Cruiser* cruiser = TopCruiser();
    const Object_Ref<World_Object> cruiser_ref = cruiser;
    BringOnScreen(cruiser);
    Steps(70);
    Hit(cruiser, 55);
    EXPECT_TRUE(cruiser->stage_80 && cruiser->stage_50);
    // 45 of 100 points are left, below the 80 and 50 percent lines but above 30.
    EXPECT_FALSE(cruiser->stage_30);
    EXPECT_EQ(cruiser->sprites[0], LevelSprite("cruiser_md_sprite"));
    EXPECT_EQ(Count<Explosion>(), 2);
    EXPECT_EQ(Count<Smoke>(), 2);
    // Brings it to -5, past the remaining stage and dead.
    Hit(cruiser, 50);
    Step();
    // After one frame the dying ship is still in the world and can be read, but its turrets have
    // already let go of the living base.
    EXPECT_FALSE(cruiser->turrets[0]->has_target);
    // Scripted only now, so the step above cannot use up these values; the removal in the coming
    // frames draws them in this order.
    engine.Script_Random_Int({1 /*fireball*/, 2 /*sound*/, 30 /*roll*/});
    Steps(7);
    EXPECT_EQ(cruiser_ref.Get(), nullptr);
    EXPECT_EQ(game->level_score, 150);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_EQ(CountTag("<Bonus>"), 1);
    EXPECT_EQ(CountPlayed("medium_explosion"), 1);
}

}  // namespace
