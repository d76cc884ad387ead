// The boss of legs and stands: stand lengths, launches, turret drops and the end of the level.

#include <gtest/gtest.h>

#include "enemies/boss_faidarin.h"
#include "enemies/enemy_drone.h"
#include "enemies/enemy_magnet_mine.h"
#include "enemies/enemy_turret.h"
#include "tests/enemies/boss_fixture.h"

namespace {

class Boss_Faidarin_Test : public Boss_Fixture {
protected:
    void SetUp() override {
        Boss_Fixture::SetUp();
        AddBossRecord("Boss", "<Boss_Faidarin>");
        AddRecord("Drone2", "<Default_Drone2>");
        AddUnit("<Player_Base>", 512, 384);
    }
    // A boss on the frame of arrival at its cell in the middle of the field.
    Boss_Faidarin* Arriving() {
        first = AddCell(800, 400);
        second = AddCell(50, 50);
        auto* boss = Spawn<Boss_Faidarin>(3, 400.0f);
        boss->x = first->x;
        boss->y = first->y;
        boss->speed = 0;
        return boss;
    }
    Place_Point* first = nullptr;
    Place_Point* second = nullptr;
};

TEST_F(Boss_Faidarin_Test, StandsTenSecondsFirstThenTheStatsTimeLaunchingEverySecondWithItsCellHeld) {
    auto* boss = Arriving();
    Step(0.25f);
    ASSERT_FALSE(boss->travelling);
    EXPECT_FLOAT_EQ(boss->speed, 0.0f);
    EXPECT_TRUE(first->taken);
    Steps(2, 0.25f);
    EXPECT_EQ(Count<Enemy_Drone2>(), 0);
    Step(0.25f);  // one second into the stand, the frame of arrival being its first
    EXPECT_EQ(Count<Enemy_Drone2>(), 1);
    EXPECT_EQ(Count<Enemy_Magnet_Mine>(), 1);
    EXPECT_TRUE(AnyTurretAiming(*boss));
    Steps(35, 0.25f);  // 9.75 s
    EXPECT_FALSE(boss->travelling);
    Step(0.25f);  // the tenth second ends the stand
    EXPECT_TRUE(boss->travelling);
    EXPECT_FALSE(first->taken);
    EXPECT_TRUE(second->taken);
    EXPECT_FALSE(AnyTurretAiming(*boss));
    EXPECT_FLOAT_EQ(boss->stand_timer, game->stats.retarget_delay);
    EXPECT_EQ(Count<Enemy_Drone2>(), 10);
    EXPECT_EQ(Count<Enemy_Magnet_Mine>(), 10);
}

TEST_F(Boss_Faidarin_Test, ALaunchTimerThatRunsOutDropsItsOvershoot) {
    auto* boss = Arriving();
    Step(0.3f);      // arrival, the first frame of the stand
    Steps(3, 0.3f);  // 1.0 - 4 x 0.3 runs out on the fourth frame
    EXPECT_EQ(Count<Enemy_Drone2>(), 1);
    EXPECT_FLOAT_EQ(boss->drone_timer, 1.0f);
    Steps(3, 0.3f);
    EXPECT_EQ(Count<Enemy_Drone2>(), 1);
    Step(0.3f);
    EXPECT_EQ(Count<Enemy_Drone2>(), 2);
}

TEST_F(Boss_Faidarin_Test, DropsTurretsOnlyTravellingInsideTheMarginFromItsFirstFrameThere) {
    AddCell(800, 400);
    auto* boss = Spawn<Boss_Faidarin>(3, 400.0f);
    Steps(5);
    EXPECT_EQ(Count<Enemy_Turret2>(), 0);  // still outside the margin
    boss->x = 60;
    engine.Script_Random_Int({2});
    Step();
    ASSERT_EQ(Count<Enemy_Turret2>(), 1);
    for (const auto& object : game->level->world) {
        if (const auto* turret = dynamic_cast<const Enemy_Turret2*>(object.get())) {
            EXPECT_EQ(turret->drop_kind, "<Bonus_Plasma>");
            EXPECT_EQ(turret->drop_chance, 80);
            EXPECT_FLOAT_EQ(turret->angle, -boss->angle);
            EXPECT_LE(std::abs(turret->x - boss->x), 61.0f);
        }
    }
    EXPECT_EQ(CountPlayed("mine_carrier_mine_place"), 1);
    EXPECT_FLOAT_EQ(boss->turret_drop_timer, 7.0f);
    boss->x = 20;  // back outside: the timer stands still
    Steps(10);
    EXPECT_FLOAT_EQ(boss->turret_drop_timer, 7.0f);
}

TEST_F(Boss_Faidarin_Test, OnceTheLevelIsOverItFinishesItsLegThenStandsForGoodWithIdleTurrets) {
    auto* boss = Arriving();
    boss->x = first->x - 30;
    game->level->won = true;
    Steps(600);
    EXPECT_FALSE(boss->travelling);
    EXPECT_NEAR(boss->x, first->x, 2.0f);
    EXPECT_FLOAT_EQ(boss->stand_timer, Boss_Faidarin::k_First_Stand);
    EXPECT_FALSE(AnyTurretAiming(*boss));
    EXPECT_EQ(Count<Enemy_Drone2>(), 0);
    EXPECT_EQ(Count<Enemy_Magnet_Mine>(), 0);
}

TEST_F(Boss_Faidarin_Test, ItsDeathLetsGoOfEveryAimAndSmokeInTheFrameItsHitPointsRunOut) {
    auto* boss = Arriving();
    Aiming_Unit* aiming = Add(std::make_unique<Aiming_Unit>(boss));
    const Object_Ref<> smoke = AddSmokeOn(boss);
    boss->hit_points = 0;
    Step();
    EXPECT_EQ(aiming->drops, 1);
    EXPECT_TRUE(GoneOrDying(smoke));
    EXPECT_TRUE(InWorld(boss));
    Steps(10);
    EXPECT_FALSE(InWorld(boss));
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_FALSE(first->taken);
}

}  // namespace
