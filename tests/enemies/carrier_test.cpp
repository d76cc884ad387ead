// The carrier: drones launched at intervals while it is inside the screen, and three damage stages.

#include <gtest/gtest.h>

#include "enemies/carrier.h"
#include "enemies/enemy_drone.h"
#include "tests/enemies/ship_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/particle_effects.h"

namespace {

class Carrier_Test : public Ship_Fixture {
protected:
    void SetUp() override {
        Ship_Fixture::SetUp();
        AddRecord("Carrier", "<C>", 100.0f, 200, 0, 60.0f);
        AddRecord("Drone", "<Default_Drone>", 10.0f, 5, 0, 80.0f);
        AddRecord("Drone2", "<Default_Drone2>", 10.0f, 5, 0, 80.0f);
        AddUnit("<Player_Base>", 512, 384);
    }
    // From the top edge at (500, -150), heading straight down through (500, 400).
    Carrier* TopCarrier(int variant = 1) {
        engine.Script_Random_Int({1});
        engine.Script_Random_Float({60.0f, 0.5f, 500.0f, 500.0f, 400.0f});
        return Add(std::make_unique<Carrier>(variant, "<C>", game.get(), &engine));
    }
    int Drones() const { return CountTag("<Enemy_Drone>"); }
};

TEST_F(Carrier_Test, TheCountdownRunsOnlyStrictlyInsideTheScreen) {
    Carrier* carrier = TopCarrier();
    // 150 px to cover at 60 px/s before it is inside: the countdown holds.
    Steps(150);
    EXPECT_FLOAT_EQ(carrier->launch_countdown, 3.0f);
    EXPECT_EQ(Drones(), 0);
    // The first drone a full interval after entering.
    for (int i = 0; i < 5 * 60 && carrier->y <= 0; ++i) Step();
    Steps(3 * 60 - 2);
    EXPECT_EQ(Drones(), 0);
    Steps(3);
    EXPECT_EQ(Drones(), 1);
    EXPECT_EQ(CountPlayed("mine_carrier_mine_place"), 1);
}

TEST_F(Carrier_Test, NoLaunchesWhileWonOrDisabled) {
    Carrier* carrier = TopCarrier();
    carrier->y = 300;
    game->level->won = true;
    Steps(4 * 60);
    EXPECT_EQ(Drones(), 0);
    EXPECT_FLOAT_EQ(carrier->launch_countdown, 3.0f);
    game->level->won = false;
    carrier->jam_resistance = 0;
    carrier->Jam(&engine, game.get());
    Steps(4 * 60);
    EXPECT_EQ(Drones(), 0);
}

TEST_F(Carrier_Test, TheSecondVariantLaunchesOnlySecondKindDronesNearItsCentre) {
    Carrier* carrier = TopCarrier(2);
    carrier->y = 300;
    carrier->launch_countdown = 0.001f;
    engine.Script_Random_Float({carrier->x + 20.0f, carrier->y - 20.0f});
    Step();
    Enemy_Drone2* drone = nullptr;
    for (const auto& object : game->level->world) {
        if (object->tag == "<Enemy_Drone>") drone = dynamic_cast<Enemy_Drone2*>(object.get());
    }
    ASSERT_NE(drone, nullptr);
    EXPECT_NEAR(drone->x, carrier->x + 20.0f, 2.0f);
    EXPECT_NEAR(drone->y, carrier->y - 20.0f, 2.0f);
}

TEST_F(Carrier_Test, OneBigHitRunsAllThreeStagesInOrder) {
    Carrier* carrier = TopCarrier();
    carrier->hit_points = 25;
    // The shots' rule: each stage whose flag is clear and whose line is crossed, in this order.
    carrier->OnHpBelow80(&engine, game.get());
    EXPECT_EQ(carrier->sprites[0], LevelSprite("carrier_ld_sprite"));
    carrier->OnHpBelow50(&engine, game.get());
    carrier->OnHpBelow30(&engine, game.get());
    EXPECT_TRUE(carrier->stage_80 && carrier->stage_50 && carrier->stage_30);
    EXPECT_EQ(carrier->sprites[0], LevelSprite("carrier_cd_sprite"));
    EXPECT_EQ(CountPlayed("small_explosion"), 3);
    EXPECT_EQ(Count<Explosion>(), 4);
    EXPECT_EQ(Count<Smoke>(), 3);
}

}  // namespace
