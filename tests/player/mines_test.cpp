// The player's mines over scripted frames: the proximity mine on its cell, the magnet mine of the
// bonuses and the base's own homing mine.

#include <gtest/gtest.h>

#include "player/base_drone.h"
#include "player/player_mines.h"
#include "tests/player/unit_fixture.h"

namespace {

// Takes each mine from its appearing pop through contact, or the loss of its target, to its
// removal, and tells the outcomes apart by hit points, effects and sounds. Tests that need an
// active mine call Settle before they add enemies, so the next Step is the first in which the two
// can meet. Scripted floats must be queued before a mine is built, since the constructor may draw
// from them.
class Mines_Test : public Unit_Fixture {
protected:
    void SetUp() override {
        Unit_Fixture::SetUp();
        Give_Sprite("mine_sprite", 20, 20);
        Give_Sprite("magnet_mine_sprite", 20, 20);
    }
    // Frames until the appearing pop is over (about 0.4 s).
    void Settle(World_Object* mine) {
        // Sixty frames are one second, more than twice the expected time, so a mine that never
        // finishes appearing fails the assertion below rather than looping forever. That failure
        // ends only this helper; the calling test runs on.
        for (int i = 0; i < 60 && mine->appearing; ++i) {
            Step();
        }
        ASSERT_FALSE(mine->appearing);
    }
    // Frames until the object has left the world; the count of frames taken.
    int Run_Out(World_Object* object, int limit = 200) {
        int frames = 0;
        // A result equal to the limit can also mean that the object never left, so ask In_World
        // where the difference matters.
        while (In_World(object) && frames < limit) {
            Step();
            ++frames;
        }
        return frames;
    }
};

TEST_F(Mines_Test, ProximityMineAppearsWithOnePulseAndThrobsEveryThreeSeconds) {
    auto* mine = Add(std::make_unique<Player_Mine>(400.0f, 300.0f, game.get(), &engine));
    int frames = 0;
    while (mine->appearing && frames < 100) {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, 0.4f, 0.05f);
    EXPECT_EQ(Count_Pulses(), 1);
    // 185 frames are about 3.08 s: enough for the throb due after three seconds, too short for
    // another at six.
    for (int i = 0; i < 185; ++i) {
        Step();
    }
    EXPECT_EQ(Count_Pulses(), 2);
}

TEST_F(Mines_Test, ProximityMineHurtsEveryEnemyOnItOnceAndFreesItsCell) {
    Place_Point* cell = Add_Cell(400, 300);
    auto* mine = Add(std::make_unique<Player_Mine>(400.0f, 300.0f, game.get(), &engine));
    // The mine is built directly at its position, so the test makes the claim that its death must
    // release.
    ClaimPlacePoint(mine, cell);
    Settle(mine);
    auto* fighter = Add_Enemy("<Fighter>", 405, 300);
    auto* boss = Add_Enemy("<Boss>", 395, 305);
    auto* far_bomber = Add_Enemy("<Bomber>", 600, 300);
    auto* turret = Add_Enemy("<Enemy_Turret>", 400, 300);  // not on the proximity mine's list
    auto* ship = Add_Enemy("<Friendly_Ship>", 400, 300);
    Step();
    // 100 less 40 leaves 60, for the boss as for the fighter: one contact hurts each listed enemy
    // in the box, not just the first.
    EXPECT_EQ(fighter->hit_points, 60);  // the survivor keeps the rest
    EXPECT_EQ(boss->hit_points, 60);
    EXPECT_EQ(far_bomber->hit_points, 100);
    EXPECT_EQ(turret->hit_points, 100);
    EXPECT_EQ(ship->hit_points, 100);
    EXPECT_TRUE(mine->dying);
    Run_Out(mine);
    EXPECT_FALSE(In_World(mine));
    EXPECT_EQ(fighter->hit_points, 60);  // hit once, not every frame of its death
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 1);
    EXPECT_EQ(Count_Played("small_explosion"), 0);
    EXPECT_FALSE(cell->taken);
}

TEST_F(Mines_Test, ProximityMineIgnoresEnemiesWhileAppearing) {
    // The fighter stands on the spot before the mine exists, so only the appearing state can spare
    // it.
    auto* fighter = Add_Enemy("<Fighter>", 400, 300);
    auto* mine = Add(std::make_unique<Player_Mine>(400.0f, 300.0f, game.get(), &engine));
    Step();
    EXPECT_TRUE(mine->appearing);
    EXPECT_EQ(fighter->hit_points, 100);
}

TEST_F(Mines_Test, MagnetMineSeeksTheFirstListedEnemyInRangeNotTheNearest) {
    auto* mine = Add(std::make_unique<Player_Magnet_Mine>(400.0f, 300.0f, game.get(), &engine));
    Settle(mine);
    Add_Enemy("<Enemy_Drone>", 420, 300);  // never sought
    Add_Enemy("<Boss>", 410, 300);         // never sought
    Add_Enemy("<Fighter>", 800, 300);      // beyond the seek radius of 300
    // This turret is 250 px away, inside the radius, and the bomber only 50 px, so a search for
    // the nearest enemy would pick the wrong one.
    auto* turret = Add_Enemy("<Enemy_Turret>", 400, 550);
    Add_Enemy("<Bomber>", 400, 350);  // nearer, but later in the list
    Step();
    EXPECT_TRUE(mine->has_target);
    EXPECT_EQ(mine->target.Get(), turret);
    EXPECT_GT(mine->speed, 0);
}

TEST_F(Mines_Test, MagnetMineDestroysEveryListedEnemyInItsBoxButBossesAndDrones) {
    auto* mine = Add(std::make_unique<Player_Magnet_Mine>(400.0f, 300.0f, game.get(), &engine));
    Settle(mine);
    auto* fighter = Add_Enemy("<Fighter>", 410, 300);
    auto* cruiser = Add_Enemy("<Cruiser>", 390, 300);
    auto* enemy_mine = Add_Enemy("<Enemy_Magnet_Mine>", 400, 310);
    auto* boss = Add_Enemy("<Boss>", 400, 300);
    auto* drone = Add_Enemy("<Enemy_Drone>", 400, 300);
    Step();
    EXPECT_EQ(fighter->hit_points, 0);
    EXPECT_EQ(cruiser->hit_points, 0);
    EXPECT_EQ(enemy_mine->hit_points, 0);
    EXPECT_EQ(boss->hit_points, 100);
    EXPECT_EQ(drone->hit_points, 100);
    Run_Out(mine);
    // Three enemies are destroyed, but the mine goes off once: one effect and one sound.
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 1);
    EXPECT_EQ(Count_Played("small_explosion"), 1);
}

TEST_F(Mines_Test, MagnetMineThatDriftsOffTheScreenEndsSilently) {
    auto* mine = Add(std::make_unique<Player_Magnet_Mine>(5.0f, 300.0f, game.get(), &engine));
    Settle(mine);
    auto* fighter = Add_Enemy("<Fighter>", 5, 540);  // within the seek radius, out of reach
    Step();
    ASSERT_TRUE(mine->has_target);
    // The target flies away beyond the lose distance: the mine coasts on its heading.
    fighter->MoveTo(5, 2000);
    Step();
    EXPECT_FALSE(mine->has_target);
    const float speed = mine->speed;
    Step();
    // Coasting sheds 20 per second, so one frame of 1/60 s takes off about 0.33.
    EXPECT_NEAR(mine->speed, speed - 20.0f / 60.0f, 1e-3f);
    mine->angle = 1.5708f;  // heading off the left edge
    // Set by hand because a coasting mine slows down; from x = 5 this speed soon carries it over
    // the edge.
    mine->speed = 200;
    Run_Out(mine);
    EXPECT_FALSE(In_World(mine));
    // Leaving the screen is a different end from contact: the mine is removed with neither effect
    // nor sound.
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 0);
    EXPECT_EQ(Count_Played("small_explosion"), 0);
}

TEST_F(Mines_Test, ReflectedMineStartsAtRestAndAppearing) {
    Player_Magnet_Mine mine(300, 200, game.get(), &engine);
    EXPECT_TRUE(mine.appearing);
    // A mine that is still appearing already answers true here, so IsDead must not be read as
    // proof that it was hit.
    EXPECT_TRUE(mine.IsDead());
    EXPECT_EQ(mine.speed, 0);
    EXPECT_EQ(mine.tag, "<Player_Mine>");
}

TEST_F(Mines_Test, BaseMineDamagesOnlyTheFirstEnemyItTouches) {
    // The first float drawn by the constructor becomes the top speed.
    engine.Script_Random_Float({120.0f});
    auto* mine = Add(std::make_unique<Base_Mine>(400.0f, 300.0f, game.get(), &engine));
    EXPECT_EQ(mine->max_speed, 120.0f);
    Settle(mine);
    auto* drone = Add_Enemy("<Enemy_Drone>", 400, 300);  // passed over
    auto* first = Add_Enemy("<Enemy_Turret>", 405, 300);
    auto* second = Add_Enemy("<Fighter>", 395, 300);
    Step();
    EXPECT_EQ(drone->hit_points, 100);
    // Both this turret and the fighter overlap the mine, but only the first takes the 25 points;
    // the drone ahead of them does not use up the hit.
    EXPECT_EQ(first->hit_points, 75);
    EXPECT_EQ(second->hit_points, 100);
    Run_Out(mine);
    EXPECT_EQ(Count_Kind(Object_Kind::Effect), 1);
    EXPECT_EQ(Count_Played("small_explosion"), 0);  // the base's mine blows up silently
}

TEST_F(Mines_Test, BaseMineCoastsToRestAtThirtyPerSecondOnceItLosesItsTarget) {
    engine.Script_Random_Float({150.0f});
    auto* mine = Add(std::make_unique<Base_Mine>(400.0f, 300.0f, game.get(), &engine));
    Settle(mine);
    auto* bomber = Add_Enemy("<Bomber>", 400, 540);
    // Half a second of pursuit builds up the speed that the coasting check needs; a mine near rest
    // could not lose a full 0.5.
    for (int i = 0; i < 30; ++i) {
        Step();
    }
    ASSERT_TRUE(mine->has_target);
    const float heading = mine->angle;
    bomber->dead = true;
    Step();
    EXPECT_FALSE(mine->has_target);
    const float speed = mine->speed;
    Step();
    // 30 per second over 1/60 s is 0.5, a stronger brake than the magnet mine's 20.
    EXPECT_NEAR(mine->speed, speed - 0.5f, 1e-3f);
    EXPECT_EQ(mine->angle, heading);
}

}  // namespace
