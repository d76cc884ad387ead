// The absorber: waypoints on free cells far away, a stay at each, a player turret as its target.

#include <gtest/gtest.h>

#include <cmath>

#include "enemies/absorber.h"
#include "tests/enemies/ship_fixture.h"

namespace {

constexpr float k_Degree = 3.14159265f / 180.0f;

class Absorber_Test : public Ship_Fixture {
protected:
    void SetUp() override {
        Ship_Fixture::SetUp();
        AddRecord("Absorber", "<A>", 100.0f, 40, 0, 60.0f);
    }
    // From the left edge at (-150, 300).
    Absorber* LeftAbsorber(std::vector<int> cell_picks = {}, int variant = 1) {
        std::vector<int> ints = {3};
        ints.insert(ints.end(), cell_picks.begin(), cell_picks.end());
        engine.Script_Random_Int(ints);
        engine.Script_Random_Float({60.0f, 0.5f, 300.0f});
        return Add(std::make_unique<Absorber>(variant, "<A>", game.get(), &engine));
    }
    // Flies until it stands (at most a minute of frames).
    void FlyUntilArrived(Absorber* absorber) {
        for (int i = 0; i < 3600 && absorber->travelling; ++i) Step();
        ASSERT_FALSE(absorber->travelling);
    }
};

TEST_F(Absorber_Test, ClaimsOnlyFreeCellsStrictlyFartherThan500Pixels) {
    Place_Point* at_500 = AddCell(350, 300);  // exactly 500 px from (-150, 300)
    Place_Point* taken = AddCell(600, 300);
    taken->taken = true;
    Place_Point* far_1 = AddCell(500, 300);
    Place_Point* far_2 = AddCell(700, 500);
    Absorber* absorber = LeftAbsorber({2});
    EXPECT_EQ(absorber->place_point.Get(), far_2);
    EXPECT_TRUE(far_2->taken);
    EXPECT_FALSE(far_1->taken);
    EXPECT_FALSE(at_500->taken);
    EXPECT_FLOAT_EQ(absorber->destination_x, 700.0f);
    EXPECT_FLOAT_EQ(absorber->destination_y, 500.0f);
    // Pointed at its first point from the start.
    EXPECT_NEAR(absorber->angle, Enemy_Ship::AngleTo(-150, 300, 700, 500) - 1.5707963f, 1e-5f);
}

TEST_F(Absorber_Test, FliesStaysFiresAndMovesOnToTheNextCell) {
    Place_Point* first = AddCell(500, 300);
    Place_Point* second = AddCell(-150, 900);
    Stand_In_Unit* turret = AddUnit("<Player_Turret>", 500, 400);
    Absorber* absorber = LeftAbsorber({1});
    EXPECT_EQ(absorber->place_point.Get(), first);
    FlyUntilArrived(absorber);
    EXPECT_LT(Enemy_Ship::Distance(absorber->x, absorber->y, 500, 300), 2);
    EXPECT_TRUE(absorber->stationed);
    EXPECT_EQ(absorber->target.Get(), turret);
    EXPECT_FLOAT_EQ(absorber->speed, 0.0f);

    // It turns to the turret and fires once aimed; the stay lasts the retarget delay.
    Steps(120);
    EXPECT_GT(absorber->gun->fired_frames, 0);
    EXPECT_TRUE(first->taken);
    engine.Script_Random_Int({1});
    Steps(4 * 60);
    EXPECT_FALSE(first->taken);
    EXPECT_EQ(absorber->place_point.Get(), second);
    EXPECT_TRUE(absorber->travelling);
    EXPECT_FALSE(absorber->stationed);
}

TEST_F(Absorber_Test, AimWindowIsFiveWholeDegrees) {
    struct Aim_Case {
        float error_degrees;
        bool fires;
    };
    // Whole degrees: 4.9 counts as 4, 355.9 as 355.
    const Aim_Case cases[] = {{4.9f, true}, {5.1f, false}, {355.9f, false}, {356.1f, true}, {-356.1f, true}};
    for (const Aim_Case& c : cases) {
        game->level->DestroyAllObjects();
        Stand_In_Unit* turret = AddUnit("<Player_Turret>", 500, 600);
        Absorber* absorber = LeftAbsorber();
        absorber->x = 500;
        absorber->y = 500;
        absorber->travelling = false;
        absorber->turn_time = 1e9f;  // holds its angle for the frame
        absorber->ChooseTargetAndFace(&engine, game.get());
        ASSERT_EQ(absorber->target.Get(), turret);
        // The turret lies straight ahead at angle 0.
        absorber->angle = -c.error_degrees * k_Degree;
        Step();
        EXPECT_EQ(absorber->gun->fired_frames > 0, c.fires) << c.error_degrees;
    }
}

TEST_F(Absorber_Test, ATargetThatDiesIsReplacedAndTheStayStartsAgain) {
    AddCell(500, 300);
    Stand_In_Unit* doomed = AddUnit("<Player_Turret>", 500, 400);
    Stand_In_Unit* other = AddUnit("<Player_Turret>", 600, 400);
    Absorber* absorber = LeftAbsorber({1, 1});
    FlyUntilArrived(absorber);
    ASSERT_EQ(absorber->target.Get(), doomed);
    Steps(60);
    EXPECT_LT(absorber->point_delay, 3.5f);
    doomed->dead = true;
    engine.Script_Random_Int({1});
    Step();
    EXPECT_EQ(absorber->target.Get(), other);
    EXPECT_FLOAT_EQ(absorber->point_delay, game->stats.retarget_delay);
    EXPECT_FLOAT_EQ(absorber->destination_x, 600.0f);
}

TEST_F(Absorber_Test, AUnitThatSaysItIsGoneIsNeverPickedAgainInThatCall) {
    AddCell(500, 300);
    Stand_In_Unit* going = AddUnit("<Player_Turret>", 500, 400);
    Stand_In_Unit* other = AddUnit("<Player_Turret>", 600, 400);
    Absorber* absorber = LeftAbsorber({1, 1});
    FlyUntilArrived(absorber);
    ASSERT_EQ(absorber->target.Get(), going);
    // Told before the unit counts itself dead: the pick is among the others only.
    engine.Script_Random_Int({1});
    game->level->DropTargetsOn(going, &engine, game.get());
    EXPECT_EQ(absorber->target.Get(), other);
    EXPECT_TRUE(absorber->stationed);
    EXPECT_FLOAT_EQ(absorber->destination_x, 600.0f);
}

TEST_F(Absorber_Test, WithNoFarCellItDrawsNothingAndNeverFreesAnotherClaim) {
    Place_Point* only = AddCell(500, 300);
    AddUnit("<Player_Turret>", 500, 400);
    Absorber* absorber = LeftAbsorber({1, 1});
    FlyUntilArrived(absorber);
    // The stay ends; the only cell is its own, within 500 px: no draw is made.
    engine.Script_Random_Int({7});
    for (int i = 0; i < 5 * 60 && absorber->place_point.Get() != nullptr; ++i) Step();
    EXPECT_FALSE(only->taken);
    EXPECT_EQ(absorber->place_point.Get(), nullptr);
    EXPECT_EQ(engine.Random_Int(1, 10), 7);
    // The player builds there; the absorber's next stay and its death leave the cell alone.
    Stand_In_Unit builder("<Player_Turret>", 500, 300);
    ASSERT_TRUE(ClaimPlacePoint(&builder, only));
    Steps(6 * 60);
    absorber->hit_points = 0;
    Steps(8);
    EXPECT_FALSE(InWorld(absorber));
    EXPECT_TRUE(only->taken);
    EXPECT_EQ(only->user.Get(), &builder);
}

TEST_F(Absorber_Test, DisabledItDriftsKeepsItsCellAndIsNotCounted) {
    Place_Point* cell = AddCell(500, 300);
    AddUnit("<Player_Turret>", 500, 400);
    Absorber* absorber = LeftAbsorber({1, 1});
    FlyUntilArrived(absorber);
    absorber->jam_resistance = 0;
    absorber->Jam(&engine, game.get());
    EXPECT_TRUE(absorber->disabled);
    EXPECT_FALSE(absorber->stationed);
    EXPECT_EQ(absorber->target.Get(), nullptr);
    EXPECT_EQ(game->level->CountLivingEnemies(), 0);
    absorber->speed = 20.0f;
    Step(1.0f);
    EXPECT_NEAR(absorber->speed, 10.0f, 1e-4f);
    Steps(10 * 60);
    EXPECT_TRUE(cell->taken);
    EXPECT_EQ(absorber->gun->fired_frames, 0);
}

TEST_F(Absorber_Test, ArrivingWithNoTurretItParksForGoodAndNoLongerHoldsUpTheWave) {
    // It hunts only turrets: parked, it can harm nothing and never moves again, so a field the
    // player cannot clear any more would otherwise keep the level running for ever.
    Place_Point* cell = AddCell(500, 300);
    AddUnit("<Player_Base>", 512, 384);
    Absorber* absorber = LeftAbsorber({1});
    EXPECT_EQ(game->level->CountLivingEnemies(), 1) << "on its way it counts";
    FlyUntilArrived(absorber);
    EXPECT_FALSE(absorber->stationed);
    EXPECT_EQ(game->level->CountLivingEnemies(), 0);
    // A turret built later does not wake it: it picks targets only on arrival or when one dies.
    AddUnit("<Player_Turret>", 500, 400);
    Steps(10 * 60);
    EXPECT_FALSE(absorber->travelling);
    EXPECT_EQ(absorber->gun->fired_frames, 0);
    EXPECT_TRUE(cell->taken);
    EXPECT_EQ(game->level->CountLivingEnemies(), 0);
}

TEST_F(Absorber_Test, DeathScoresFreesTheCellAndRollsTheDrop) {
    game->level->npc_data.clear();
    AddRecord("Absorber2", "<A>", 100.0f, 40, 100, 60.0f);
    Place_Point* cell = AddCell(500, 300);
    Absorber* absorber = LeftAbsorber({1}, 2);
    EXPECT_EQ(absorber->sprites[0], LevelSprite("absorber2_sprite"));
    absorber->OnHpBelow50(&engine, game.get());
    EXPECT_TRUE(absorber->stage_80 && absorber->stage_50);
    EXPECT_EQ(absorber->sprites[0], LevelSprite("absorber2_ld_sprite"));
    absorber->hit_points = 0;
    Step();
    EXPECT_TRUE(cell->taken);  // held through the death delay
    engine.Script_Random_Int({1 /*fireball*/, 1 /*sound*/, 100});
    Steps(7);
    EXPECT_FALSE(InWorld(absorber));
    EXPECT_FALSE(cell->taken);
    EXPECT_EQ(game->level_score, 40);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_EQ(CountTag("<Bonus>"), 1);
}

}  // namespace
