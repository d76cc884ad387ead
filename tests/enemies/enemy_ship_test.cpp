// The frame every enemy ship shares, shown on the carrier, the plainest crossing ship.

#include <gtest/gtest.h>

#include "bonuses_upgrades/bonus.h"
#include "bonuses_upgrades/register_kinds.h"
#include "enemies/carrier.h"
#include "enemies/enemy_ship.h"
#include "enemies/register_kinds.h"
#include "tests/enemies/ship_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"

namespace {

// Checks the frame logic enemy ships share: placement at an edge, record lookup, leaving, jamming,
// death and drops, all on a Carrier. TopCarrier queues the random draws first and then builds the
// ship, since the constructor uses them up in that order. A record has to be added before the ship
// that reads it. The tests then write fields such as y or hit_points directly and step frames
// until the world lets the ship go.
class Enemy_Ship_Frame : public Ship_Fixture {
protected:
    // A carrier from the top edge at (x, -150), crossing toward (x, inner_y).
    Carrier* TopCarrier(float carrier_x = 500.0f, float inner_y = 400.0f, int variant = 1) {
        engine.Script_Random_Int({1});
        // carrier_x is queued twice, as the place along the top edge and as the x of the inner
        // point, so the ship flies straight down.
        engine.Script_Random_Float({100.0f /*speed*/, 0.5f /*turn*/, carrier_x, carrier_x, inner_y});
        return Add(std::make_unique<Carrier>(variant, "<C>", game.get(), &engine));
    }
};

struct Edge_Case {
    int edge;
    float expected_x, expected_y;
};

// One int picks the edge and one float the place along it; the other coordinate is fixed. Edge 2
// gives y = 768 + 150 = 918, edge 4 gives x = 1024 + 150 = 1174.
TEST_F(Enemy_Ship_Frame, EachEdgePlacesTheShip150PixelsOutside) {
    const Edge_Case cases[] = {{1, 300, -150}, {2, 300, 768 + 150}, {3, -150, 300}, {4, 1024 + 150, 300}};
    for (const Edge_Case& c : cases) {
        Stand_In_Unit ship("<Ship>", 0, 0);
        engine.Script_Random_Int({c.edge});
        engine.Script_Random_Float({300.0f});
        PlaceAtRandomScreenEdge(&ship, &engine, game.get());
        EXPECT_FLOAT_EQ(ship.x, c.expected_x) << "edge " << c.edge;
        EXPECT_FLOAT_EQ(ship.y, c.expected_y) << "edge " << c.edge;
    }
}

struct Record_Case {
    bool easy, hard;
    float recorded, expected;
};

TEST_F(Enemy_Ship_Frame, HitPointsFollowTheDifficulty) {
    // Hard gives 1.5 times 150 = 225, not 1.5 times 150.7 = 226.05, so the fraction is gone before
    // the scaling. Easy and normal keep the recorded 150.7 as it is.
    const Record_Case cases[] = {
        {true, false, 150.7f, 150.7f}, {false, true, 150.7f, 225.0f}, {false, false, 150.7f, 150.7f}};
    for (const Record_Case& c : cases) {
        game->level->npc_data.clear();
        settings.easy = c.easy;
        settings.hard = c.hard;
        AddRecord("Carrier", "<C>", c.recorded);
        Carrier carrier(1, "<C>", game.get(), &engine);
        EXPECT_FLOAT_EQ(carrier.hit_points, c.expected) << c.easy << c.hard;
        EXPECT_FLOAT_EQ(carrier.max_hit_points, c.expected);
    }
}

TEST_F(Enemy_Ship_Frame, TheLastMatchingRecordStandsWhicheverVariantItNames) {
    AddRecord("Carrier", "<C>", 100.0f, 10);
    AddRecord("Carrier2", "<Other>", 300.0f, 30);
    AddRecord("Carrier", "<C>", 200.0f, 20).bonus_kind = "<Bonus_DF>";
    // Records are matched by key alone: a second-variant ship takes the "Carrier" record, and of
    // the two under "<C>" the later one wins with 200 and 20. The variant still chooses the
    // sprite.
    Carrier carrier(2, "<C>", game.get(), &engine);
    EXPECT_TRUE(carrier.has_record);
    EXPECT_FLOAT_EQ(carrier.hit_points, 200.0f);
    EXPECT_EQ(carrier.score, 20);
    EXPECT_EQ(carrier.bonus_kind, "<Bonus_DF>");
    EXPECT_EQ(carrier.sprites[0], LevelSprite("carrier2_sprite"));
    EXPECT_EQ(carrier.trails.size(), 4u);
}

TEST_F(Enemy_Ship_Frame, AKeyWithoutARecordSpawnsNoShip) {
    RegisterEnemyKinds();
    AddRecord("Carrier", "<C>");
    Spawn_Request request;
    // The name selects the variant and the key selects the record, so "Carrier2" with "<C>" spawns
    // a second-variant ship although that record is named "Carrier".
    request.name = "Carrier2";
    request.key = "<Missing>";
    EXPECT_EQ(Spawn_Kinds().Spawn(request, game.get(), &engine), nullptr);
    request.key = "<C>";
    std::unique_ptr<World_Object> ship = Spawn_Kinds().Spawn(request, game.get(), &engine);
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->tag, "<Carrier>");
    EXPECT_EQ(static_cast<Carrier*>(ship.get())->variant, 2);
}

TEST_F(Enemy_Ship_Frame, EveryShipNameOfTheLevelScriptsIsRegistered) {
    RegisterEnemyKinds();
    RegisterBonusKinds();
    for (const char* name :
         {"Absorber", "Absorber2", "Fighter", "Fighter2", "Carrier", "Carrier2", "Bonus"}) {
        EXPECT_TRUE(Spawn_Kinds().Has(name)) << name;
    }
}

TEST_F(Enemy_Ship_Frame, ACrossingShipLeavesBeyondTheMarginWithoutScoreOrDrop) {
    // A score of 50 and a certain drop make the zeros at the end meaningful: leaving must skip the
    // whole reward.
    AddRecord("Carrier", "<C>", 100.0f, 50, 100);
    Carrier* carrier = TopCarrier();
    // Placed 150 px out, inside the 200 px margin: it stays.
    Step();
    EXPECT_TRUE(InWorld(carrier));
    // Flown through and out of the bottom: 200 px beyond, then 0.1 s more.
    carrier->y = 768 + 200 + 1;
    Step();
    EXPECT_TRUE(carrier->dying);
    EXPECT_FLOAT_EQ(carrier->speed, 0.0f);
    // Seven frames at 60 a second are about 0.117 s, just past the 0.1 s a dying ship stays in the
    // world.
    Steps(7);
    EXPECT_FALSE(InWorld(carrier));
    EXPECT_EQ(game->level_score, 0);
    EXPECT_EQ(game->level_kills, 0);
    EXPECT_EQ(CountTag("<Bonus>"), 0);
}

TEST_F(Enemy_Ship_Frame, JammingDrainsTheResistanceThenDisablesForGood) {
    AddRecord("Carrier", "<C>");
    Carrier* carrier = TopCarrier();
    carrier->y = 300;
    // Each call takes the frame time off the resistance: 9 - 4.5 = 4.5, then 0. Reaching zero does
    // not disable; the next call, which finds nothing left, does.
    engine.delta = 4.5f;
    carrier->Jam(&engine, game.get());
    EXPECT_FLOAT_EQ(carrier->jam_resistance, 4.5f);
    carrier->Jam(&engine, game.get());
    // Used up exactly: still only glowing.
    EXPECT_FLOAT_EQ(carrier->jam_resistance, 0.0f);
    EXPECT_FALSE(carrier->disabled);
    Step();
    EXPECT_GT(carrier->alpha, 0.0f);
    EXPECT_EQ(game->level->CountLivingEnemies(), 1);

    // The queued draw becomes target_angle, while spin_angle starts from the present heading so
    // that the ship does not jump when it begins to turn.
    engine.Script_Random_Float({2.5f});
    carrier->Jam(&engine, game.get());
    EXPECT_TRUE(carrier->disabled);
    EXPECT_EQ(Count<Emp_Flash>(), 1);
    EXPECT_EQ(Count<Smoke_Trail>(), 1);
    EXPECT_FLOAT_EQ(carrier->target_angle, 2.5f);
    EXPECT_FLOAT_EQ(carrier->spin_angle, carrier->angle);
    // A disabled ship no longer counts as a living enemy, even though it stays in the world and
    // can still be shot.
    EXPECT_EQ(game->level->CountLivingEnemies(), 0);

    // It drifts to a stop, is drawn grey, and is never removed for leaving.
    const float speed_before = carrier->speed;
    // A frame of one whole second lets the braking be read off directly as 10 px/s lost per
    // second.
    Step(1.0f);
    EXPECT_NEAR(carrier->speed, speed_before - 10.0f, 1e-3f);
    carrier->y = -1000;
    Steps(3);
    EXPECT_TRUE(InWorld(carrier));
    EXPECT_EQ(carrier->sprites[0]->GetColor(), Enemy_Ship::k_Disabled_Colour);

    // Shot down, it still scores.
    carrier->hit_points = 0;
    Steps(8);
    EXPECT_FALSE(InWorld(carrier));
    EXPECT_EQ(game->level_score, 50);
    EXPECT_EQ(game->level_kills, 1);
}

TEST_F(Enemy_Ship_Frame, DeathScoresAfterTheDelayAndLetsEveryAimerAndSmokeGo) {
    AddRecord("Carrier", "<C>", 100.0f, 70, 0);
    // This pair joins the world ahead of the carrier and is pointed at it later; the second pair
    // joins after it. The release has to reach both, whatever their place in the list.
    Aiming_Unit* before = Add(std::make_unique<Aiming_Unit>(nullptr));
    Smoke* smoke_before = Add(std::make_unique<Smoke>(nullptr, 0.0f, 0.0f, 1.0f, game.get()));
    Carrier* carrier = TopCarrier();
    carrier->y = 300;
    before->target = carrier;
    smoke_before->host = carrier;
    Aiming_Unit* after = Add(std::make_unique<Aiming_Unit>(carrier));
    Smoke* smoke_after = Add(std::make_unique<Smoke>(carrier, 0.0f, 0.0f, 1.0f, game.get()));

    carrier->hit_points = -5;
    Step();
    EXPECT_TRUE(carrier->IsDead());
    EXPECT_FLOAT_EQ(carrier->hit_points, 0.0f);
    EXPECT_EQ(before->drops, 1);
    EXPECT_EQ(after->drops, 1);
    EXPECT_TRUE(smoke_before->dying);
    EXPECT_TRUE(smoke_after->dying);
    // The death frame releases the aimers at once, but score, kill and explosion wait for the
    // removal.
    EXPECT_EQ(game->level_kills, 0);
    EXPECT_EQ(Count<Explosion>(), 0);
    // With the death frame this makes six frames, about 0.1 s, and the ship is still there; two
    // more take it past the delay.
    Steps(5);
    EXPECT_TRUE(InWorld(carrier));
    Steps(2);
    EXPECT_FALSE(InWorld(carrier));
    EXPECT_EQ(game->level_score, 70);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_EQ(CountPlayed("large_explosion"), 1);
    EXPECT_EQ(Count<Explosion>(), 1);
    const std::vector<const Score_Text*> texts = Elements<Score_Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->value, 70);
}

TEST_F(Enemy_Ship_Frame, TheDropRollDecidesTheBonus) {
    struct Drop_Case {
        int chance, roll;
        bool drops;
    };
    // A roll up to and including the chance drops the bonus: 30 against 30 drops, 31 against 30
    // does not, and a chance of 0 fails even the roll of 1.
    for (const Drop_Case c : {Drop_Case{0, 1, false}, Drop_Case{100, 100, true}, Drop_Case{30, 30, true},
                              Drop_Case{30, 31, false}}) {
        game->level->DestroyAllObjects();
        game->level->npc_data.clear();
        AddRecord("Carrier", "<C>", 100.0f, 50, c.chance);
        Carrier* carrier = TopCarrier();
        carrier->y = 300;
        carrier->hit_points = 0;
        Step();
        // These draws are made when the ship is removed, not when it dies, so they are queued
        // after the death frame. The drop roll comes third, behind the explosion's two.
        engine.Script_Random_Int({1 /*fireball*/, 1 /*sound*/, c.roll});
        Steps(7);
        EXPECT_EQ(CountTag("<Bonus>"), c.drops ? 1 : 0) << c.chance << " " << c.roll;
    }
}

TEST_F(Enemy_Ship_Frame, AnUnknownDropKindIsLoggedAndNothingDrops) {
    // With a chance of 100 the roll succeeds, so it is the unknown kind that stops the drop. The
    // ship must still be removed as usual.
    AddRecord("Carrier", "<C>", 100.0f, 50, 100).bonus_kind = "<Bonus_Nonsense>";
    Carrier* carrier = TopCarrier();
    carrier->y = 300;
    carrier->hit_points = 0;
    Steps(8);
    EXPECT_FALSE(InWorld(carrier));
    EXPECT_EQ(CountTag("<Bonus>"), 0);
    bool logged = false;
    for (const std::string& line : engine.log_lines)
        logged |= line.find("<Bonus_Nonsense>") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
