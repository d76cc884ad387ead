// The two bosses that hold fire for half a minute and drop hackable turrets; the final one's
// shield cycle.

#include <gtest/gtest.h>

#include "enemies/boss_krollmox.h"
#include "enemies/boss_krollmox2.h"
#include "enemies/enemy_turret.h"
#include "tests/enemies/boss_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/hit_protocol.h"
#include "weapons_effects/rings.h"
#include "weapons_effects/shock_waves.h"

namespace {

// Runs the two bosses through long stretches of level time, mostly in steps of half a second or a
// second, so that each timer runs out on a step that can be counted by hand. Both share the
// opening hold on fire, which passes only while the level is running. The final boss adds a shield
// that stores its hit points when it rises and puts them back each frame, so damage and death
// count only while it is down. SetUp supplies a base to aim at, two cells to fly between and the
// shield and drop times.
class Boss_Krollmox_Test : public Boss_Fixture {
protected:
    void SetUp() override {
        Boss_Fixture::SetUp();
        AddBossRecord("Boss", "<Boss_Krollmox>");
        AddBossRecord("Boss_Last", "<Boss_Krollmox2>", 1000.0f, 9000);
        game->stats.boss_shield_on_time = 8.0f;
        game->stats.boss_shield_off_time = 5.0f;
        game->stats.boss_turret_drop_interval = 6.0f;
        AddUnit("<Player_Base>", 512, 384);
        AddCell(900, 700);
        AddCell(100, 100);
    }
    // Finds the heavier turrets as well, since they derive from Enemy_Turret; tests that care
    // about the kind cast again. The list is built anew on each call, and its pointers are good
    // only while the turrets stay in the world.
    std::vector<const Enemy_Turret*> Dropped() const {
        std::vector<const Enemy_Turret*> found;
        for (const auto& object : game->level->world) {
            if (const auto* turret = dynamic_cast<const Enemy_Turret*>(object.get())) found.push_back(turret);
        }
        return found;
    }
};

TEST_F(Boss_Krollmox_Test, BothHoldFireThirtySecondsOfRunningLevelThenFireAnywhere) {
    for (bool final_boss : {false, true}) {
        SCOPED_TRACE(final_boss ? "final boss" : "boss");
        // The two boss types have no common pointer type of their own, so each branch is cast to
        // the base. Only the chosen branch runs, so one boss is spawned per round.
        Boss_Base* boss = final_boss ? static_cast<Boss_Base*>(Spawn<Boss_Krollmox2>())
                                     : static_cast<Boss_Base*>(Spawn<Boss_Krollmox>());
        Park(boss, 30, 30);  // near the corner: no zone holds these turrets back
        game->level->won = true;
        // Forty seconds would be more than enough to end the hold, but a won level does not count
        // it down. The full thirty seconds are still ahead: nothing after 29 more, aiming by 31.
        Steps(40, 1.0f);
        EXPECT_FALSE(AnyTurretAiming(*boss));
        game->level->won = false;
        Steps(29, 1.0f);
        EXPECT_FALSE(AnyTurretAiming(*boss));
        Steps(2, 1.0f);
        EXPECT_TRUE(AnyTurretAiming(*boss));
        game->level->DestroyAllObjects();
        // Clearing the world took the base with it, and without a target the second boss could
        // never be seen to aim.
        AddUnit("<Player_Base>", 512, 384);
    }
}

TEST_F(Boss_Krollmox_Test, DropsABonuslessTurretEveryFiveSecondsOfTravelInsideTheMargin) {
    auto* boss = Spawn<Boss_Krollmox>(3, 400.0f);
    Steps(5);
    EXPECT_TRUE(Dropped().empty());
    boss->x = 500;  // far enough in that the dropped turrets drift to a halt on the screen
    // The first turret falls on the first frame inside the margin, without waiting out an
    // interval. The next nine half seconds make 4.5 and bring nothing; the tenth completes the
    // five.
    Step(0.5f);
    ASSERT_EQ(Dropped().size(), 1u);
    const Enemy_Turret* turret = Dropped()[0];
    EXPECT_EQ(turret->drop_chance, 0);
    EXPECT_EQ(turret->drop_kind, "<None>");
    EXPECT_EQ(dynamic_cast<const Enemy_Turret2*>(turret), nullptr);
    Steps(9, 0.5f);
    EXPECT_EQ(Dropped().size(), 1u);
    Step(0.5f);
    EXPECT_EQ(Dropped().size(), 2u);
}

TEST_F(Boss_Krollmox_Test, AHitThroughEveryStageDropsEightBonuses) {
    auto* boss = Spawn<Boss_Krollmox>();
    Park(boss, 500, 384);
    // One hit point of 1000 is below every stage mark, so a single call runs them all, and the
    // list shows the bonuses in the order they entered the world.
    boss->hit_points = 1;
    CallDamageStages(*boss, &engine, game.get());
    EXPECT_EQ(BonusKinds(),
              (std::vector<std::string>{"<Bonus_Unit_Repair>", "<Bonus_Battery>", "<Bonus_Extra_Turret>",
                                        "<Bonus_DF>", "<Bonus_Unit_Repair>", "<Bonus_ROF>",
                                        "<Bonus_Extra_Turret>", "<Bonus_Unit_Repair>"}));
    EXPECT_EQ(boss->sprites[0], LevelSprite("boss2_cd_sprite"));
}

TEST_F(Boss_Krollmox_Test, TheFinalShieldRisesAtOnceRestoresItsHitPointsAndFallsOnTime) {
    auto* boss = Spawn<Boss_Krollmox2>();
    Park(boss, 500, 384);
    Step(0.5f);
    EXPECT_TRUE(boss->shield_up);
    EXPECT_EQ(CountPlayed("shield2"), 1);
    EXPECT_FLOAT_EQ(boss->held_hit_points, 1000.0f);
    // A shot leaves it at no hit points: it still counts as living, and its next frame restores it.
    boss->hit_points = -50;
    // Being dead depends on the shield as well as on the hit points. Otherwise the boss would die
    // in the gap between the shot and the frame that restores it.
    EXPECT_FALSE(boss->IsDead());
    Step(0.5f);
    EXPECT_FLOAT_EQ(boss->hit_points, 1000.0f);
    EXPECT_FALSE(boss->dying);
    EXPECT_TRUE(Elements<Pulse_Effect>().empty());
    Steps(5, 0.5f);  // three seconds up
    EXPECT_EQ(Elements<Pulse_Effect>().size(), 2u);
    Steps(11, 0.5f);  // the eight seconds run out
    EXPECT_FALSE(boss->shield_up);
    EXPECT_EQ(CountPlayed("bonus_lost"), 1);
    // With the shield down, damage stays. When it rises again it stores these 400, not the
    // maximum, so it never heals earlier losses.
    boss->hit_points = 400;
    Step(0.5f);
    EXPECT_FLOAT_EQ(boss->hit_points, 400.0f);
    Steps(10, 0.5f);  // five seconds down, then up again holding the new value
    EXPECT_TRUE(boss->shield_up);
    EXPECT_FLOAT_EQ(boss->held_hit_points, 400.0f);
}

TEST_F(Boss_Krollmox_Test, AShieldedFinalBossKeepsTheLastWaveOpen) {
    auto* boss = Spawn<Boss_Krollmox2>();
    Park(boss, 500, 384);
    Step();
    // No step follows, so the hit points are still zero when the enemies are counted; only the
    // raised shield keeps the boss among the living.
    boss->hit_points = 0;
    // What the level's win check counts after every update of the frame.
    EXPECT_EQ(game->level->CountLivingEnemies(), 1);
}

TEST_F(Boss_Krollmox_Test, TheFinalBossDropsItsHeavierTurretFirstAfterTheStatsInterval) {
    auto* boss = Spawn<Boss_Krollmox2>(3, 400.0f);
    boss->x = 100;
    // Eleven half seconds make 5.5, short of the interval of 6, and the twelfth reaches it. Unlike
    // the other boss, this one waits a full interval before its first drop.
    Steps(11, 0.5f);
    EXPECT_TRUE(Dropped().empty());
    Step(0.5f);
    ASSERT_EQ(Dropped().size(), 1u);
    EXPECT_NE(dynamic_cast<const Enemy_Turret2*>(Dropped()[0]), nullptr);
    EXPECT_EQ(Dropped()[0]->drop_chance, 0);
}

TEST_F(Boss_Krollmox_Test, TheFinalBossDiesOnlyUnshieldedWithScoreRingAndNoBonus) {
    auto* boss = Spawn<Boss_Krollmox2>();
    Park(boss, 500, 384);
    const Object_Ref<> smoke = AddSmokeOn(boss);
    boss->hit_points = 1;
    CallDamageStages(*boss, &engine, game.get());
    EXPECT_EQ(Count<Bonus>(), 0);
    EXPECT_EQ(boss->sprites[0], LevelSprite("boss5_cd_sprite"));
    Step();  // the shield rises holding one hit point
    // Cuts the eight seconds of shield short, so that it falls on the next step.
    boss->shield_up_countdown = 0.001f;
    Step();
    ASSERT_FALSE(boss->shield_up);
    // This works only with the shield down, hence the assertion before it; a raised shield would
    // put the one stored hit point back.
    boss->hit_points = 0;
    Steps(10);
    EXPECT_FALSE(InWorld(boss));
    EXPECT_EQ(Count<Ring_Wave>(), 1);
    EXPECT_EQ(Count<Bonus>(), 0);
    EXPECT_EQ(game->level_score, 9000);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_TRUE(GoneOrDying(smoke));
    EXPECT_EQ(Elements<Score_Text>().size(), 1u);
    // Whichever of the two cells the boss had claimed, its death must leave both free.
    for (const auto& cell : game->placement_grid) EXPECT_FALSE(cell->taken);
}

}  // namespace
