// The drones: a waypoint near a chosen unit, a hold before firing, a periodic new choice.

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "enemies/enemy_drone.h"
#include "tests/enemies/ship_fixture.h"

namespace {

class Drone_Test : public Ship_Fixture {
protected:
    void SetUp() override {
        Ship_Fixture::SetUp();
        AddRecord("Drone", "<Default_Drone>", 10.0f, 5, 100, 80.0f);
        AddRecord("Drone2", "<Default_Drone2>", 10.0f, 5, 100, 80.0f);
    }
    template <class Drone>
    Drone* Launch(float drone_x, float drone_y, std::vector<float> more_floats = {}) {
        std::vector<float> floats = {80.0f, 0.5f};
        floats.insert(floats.end(), more_floats.begin(), more_floats.end());
        engine.Script_Random_Float(floats);
        const char* key = std::is_same_v<Drone, Enemy_Drone2> ? "<Default_Drone2>" : "<Default_Drone>";
        return Add(std::make_unique<Drone>(drone_x, drone_y, key, game.get(), &engine));
    }
    // A drone standing at (500, 500), facing its target straight ahead at (500, 560) once turned
    // there by `angle_degrees` off.
    template <class Drone>
    Drone* Standing(float angle_degrees) {
        AddUnit("<Player_Base>", 500, 560);
        Drone* drone = Launch<Drone>(500, 500);
        drone->turn_time = 1e9f;
        drone->angle = angle_degrees * 3.14159265f / 180.0f;
        return drone;
    }
};

TEST_F(Drone_Test, AFarTargetGivesAScatteredPointPulledBackAgainstTheHeading) {
    game->stats.retarget_delay = 100.0f;  // no new choice on the way
    AddUnit("<Player_Base>", 500, 500);
    // Scatter (+30, -40), then pull-backs of 160 and 190 px against the heading, +y at launch.
    Enemy_Drone* drone = Launch<Enemy_Drone>(500, 100, {30.0f, -40.0f, 160.0f, 190.0f});
    EXPECT_TRUE(drone->moving);
    EXPECT_TRUE(drone->has_target);
    EXPECT_NEAR(drone->destination_x, 530.0f, 1e-3f);
    EXPECT_NEAR(drone->destination_y, 460.0f - 190.0f, 1e-3f);
    EXPECT_EQ(drone->draw_layer, 2);

    // It accelerates toward the point, brakes and stands there.
    for (int i = 0; i < 60 * 60 && drone->moving; ++i) Step();
    EXPECT_FALSE(drone->moving);
    EXPECT_NEAR(drone->y, 270.0f, 2.0f);
    EXPECT_FLOAT_EQ(drone->speed, 0.0f);
    // Standing, it turns to its target itself.
    EXPECT_FLOAT_EQ(drone->destination_x, 500.0f);
    EXPECT_FLOAT_EQ(drone->destination_y, 500.0f);
}

TEST_F(Drone_Test, ANearTargetGivesNoFlight) {
    AddUnit("<Player_Base>", 550, 150);
    Enemy_Drone* drone = Launch<Enemy_Drone>(500, 100);
    EXPECT_FALSE(drone->moving);
    EXPECT_FLOAT_EQ(drone->destination_x, 0.0f);
    EXPECT_FLOAT_EQ(drone->destination_y, 0.0f);
    Steps(30);
    EXPECT_FLOAT_EQ(drone->x, 500.0f);
    EXPECT_FLOAT_EQ(drone->y, 100.0f);
}

TEST_F(Drone_Test, TheFirstKindFiresWithinTenDegreesTheSecondWhereverItPoints) {
    struct Fire_Case {
        bool second_kind;
        float off_degrees;
        bool fires;
    };
    for (const Fire_Case c :
         {Fire_Case{false, 9.5f, true}, Fire_Case{false, 10.5f, false}, Fire_Case{false, 180.0f, false},
          Fire_Case{false, 350.5f, false}, Fire_Case{false, 351.5f, true}, Fire_Case{true, 180.0f, true}}) {
        game->level->DestroyAllObjects();
        Enemy_Drone* drone =
            c.second_kind ? Standing<Enemy_Drone2>(c.off_degrees) : Standing<Enemy_Drone>(c.off_degrees);
        // The hold of the attack delay comes first.
        Steps(59);
        EXPECT_EQ(drone->gun->fired_frames, 0);
        Steps(2);
        EXPECT_EQ(drone->gun->fired_frames > 0, c.fires) << c.second_kind << " " << c.off_degrees;
    }
}

TEST_F(Drone_Test, APeriodicNewChoiceRestoresTheHoldALostTargetDoesNot) {
    Enemy_Drone* drone = Standing<Enemy_Drone>(0.0f);
    Stand_In_Unit* target = static_cast<Stand_In_Unit*>(drone->target.Get());
    ASSERT_NE(target, nullptr);
    Steps(2 * 60);
    EXPECT_FLOAT_EQ(drone->fire_hold, 0.0f);
    // The target dies: a new one at once, and no new hold.
    Stand_In_Unit* next = AddUnit("<Generator>", 520, 540);
    target->dead = true;
    Step();
    EXPECT_EQ(drone->target.Get(), next);
    EXPECT_FLOAT_EQ(drone->fire_hold, 0.0f);
    EXPECT_FLOAT_EQ(drone->destination_x, 520.0f);
    // The periodic choice does hold fire again.
    for (int i = 0; i < 10 * 60 && drone->fire_hold == 0.0f; ++i) Step();
    // Restored in that frame, and that frame's time already counted off.
    EXPECT_NEAR(drone->fire_hold, game->stats.attack_delay - k_Dt, 1e-5f);
    EXPECT_FLOAT_EQ(drone->retarget_countdown, game->stats.retarget_delay);
}

TEST_F(Drone_Test, DisabledItNeverFiresAgainAndDiesWithoutADrop) {
    Enemy_Drone* drone = Standing<Enemy_Drone>(0.0f);
    Steps(2 * 60);
    const int fired = drone->gun->fired_frames;
    ASSERT_GT(fired, 0);
    drone->jam_resistance = 0;
    drone->Jam(&engine, game.get());
    EXPECT_FALSE(drone->has_target);
    Steps(60);
    EXPECT_EQ(drone->gun->fired_frames, fired);
    drone->y = -5000;
    Steps(3);
    EXPECT_TRUE(InWorld(drone));

    drone->hit_points = 0;
    Steps(8);
    EXPECT_FALSE(InWorld(drone));
    EXPECT_EQ(game->level_score, 5);
    EXPECT_EQ(CountTag("<Bonus>"), 0);  // its record's drop chance is 100
    // Quieter than the ships.
    ASSERT_FALSE(engine.played.empty());
    EXPECT_EQ(engine.played.back().volume, settings.sound_volume - 20);
}

TEST_F(Drone_Test, AfterTheWinItNeitherRetargetsNorFires) {
    Enemy_Drone* drone = Standing<Enemy_Drone>(0.0f);
    game->level->won = true;
    Steps(6 * 60);
    EXPECT_EQ(drone->gun->fired_frames, 0);
    EXPECT_FLOAT_EQ(drone->fire_hold, game->stats.attack_delay);
}

}  // namespace
