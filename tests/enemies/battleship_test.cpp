// The battleship: it turns on the spot before it moves, stands at far cells, and its three turrets
// fight only while it stands.

#include <gtest/gtest.h>

#include <cmath>

#include "enemies/battleship.h"
#include "tests/enemies/hull_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/npc_weapon.h"
#include "weapons_effects/particle_effects.h"

namespace {

// Ship angles are in radians while the cases below are written in degrees: 90 * k_Degree is about
// 1.5708.
constexpr float k_Degree = 3.14159265f / 180.0f;

class Battleship_Test : public Hull_Fixture {
protected:
    void SetUp() override {
        Hull_Fixture::SetUp();
        AddWeapon("<Gun_A>");
        AddWeapon("<Gun_B>");
        AddWeapon("<Gun_C>");
        // The ship has 300 hit points, scores 500 and has a drop chance of 0, which the last test
        // raises for itself.
        Npc_Data& record = AddRecord("Battleship", "<Bs>", 300.0f, 500, 0, 60.0f);
        record.weapon_keys[2] = "<Gun_C>";
        record.gun_mounts[0] = 30;
        record.gun_mounts[2] = -30;
        // This entry sets the third turret 15 px across the heading, as the first test checks.
        record.gun_mounts[5] = 15;
    }
    // From the left edge at (-150, 300).
    Battleship* LeftBattleship(std::vector<int> cell_picks = {}, int variant = 1) {
        // The 3 is drawn before the cell picks. A pick counts from 1 among the free cells far
        // enough away, so a test that adds no cells passes none.
        std::vector<int> ints = {3};
        ints.insert(ints.end(), cell_picks.begin(), cell_picks.end());
        engine.Script_Random_Int(ints);
        engine.Script_Random_Float({60.0f, 0.5f, 300.0f});
        return Add(std::make_unique<Battleship>(variant, "<Bs>", game.get(), &engine));
    }
    // The limit of 3600 frames, a minute, keeps a ship that never arrives from hanging the test. A
    // failed assertion leaves only this helper, not the calling test.
    void FlyUntilArrived(Battleship* ship) {
        for (int i = 0; i < 3600 && ship->travelling; ++i) Step();
        ASSERT_FALSE(ship->travelling);
    }
    // One aiming turret is enough for true, so a false result means that none aims; it is also
    // false for a ship with no turrets.
    bool AnyTurretAims(const Battleship* ship) const {
        for (const auto& turret : ship->turrets) {
            if (turret->has_target) return true;
        }
        return false;
    }
};

TEST_F(Battleship_Test, ThreeTurretsOfTheVariantsKindsFromTheRecordsKeys) {
    Battleship* first = LeftBattleship();
    ASSERT_EQ(first->turrets.size(), 3u);
    EXPECT_FLOAT_EQ(first->turrets[0]->muzzle_distance, 18.0f);  // the missile turret
    EXPECT_FLOAT_EQ(first->turrets[2]->muzzle_distance, 12.0f);
    EXPECT_EQ(first->turrets[2]->weapon->key, "<Gun_C>");
    EXPECT_EQ(first->turrets[1]->sprites[0], LevelSprite("enemy_ship_turret_sprite"));
    Battleship* second = LeftBattleship({}, 2);
    EXPECT_EQ(second->turrets[0]->sprites[0], LevelSprite("enemy_ship_turret2_sprite"));
    EXPECT_EQ(second->sprites[0], LevelSprite("battleship2_sprite"));
    // Starting at angle 0, the third turret sits 15 px across the heading.
    EXPECT_FLOAT_EQ(first->angle, 0.0f);
    // At angle 0 the ship points down the screen, so across the heading is along x.
    EXPECT_NEAR(first->turrets[2]->x, first->x + 15, 1e-3f);

    // Built while the record still exists, this ship must outlive the clearing of the list; the
    // one built afterwards gets no turrets and is gone within ten frames. That one is watched
    // through a reference, since its raw pointer would dangle once it is removed.
    Battleship* bare = LeftBattleship();
    game->level->npc_data.clear();
    Battleship* no_record = Add(std::make_unique<Battleship>(1, "<Bs>", game.get(), &engine));
    const Object_Ref<World_Object> no_record_ref = no_record;
    EXPECT_TRUE(no_record->turrets.empty());
    Steps(10);
    EXPECT_EQ(no_record_ref.Get(), nullptr);
    EXPECT_TRUE(InWorld(bare));
}

TEST_F(Battleship_Test, ItGathersSpeedOnlyWhilePointingWithinTwentyDegrees) {
    struct Align_Case {
        float error_degrees;
        bool moves;
    };
    // The window is not symmetric: on one side it ends between 19.9 and 20.05 degrees, on the
    // other it begins between 350.95 and 351.05, about 9 degrees short of a full turn.
    const Align_Case cases[] = {{19.9f, true}, {20.05f, false}, {350.95f, false}, {351.05f, true}};
    for (const Align_Case& c : cases) {
        game->level->DestroyAllObjects();
        Battleship* ship = LeftBattleship();
        ship->x = 500;
        ship->y = 100;
        ship->destination_x = 500;  // straight ahead at angle 0
        ship->destination_y = 600;
        // A huge turn time keeps the ship from turning noticeably in the frame, so the error set
        // below is the one tested.
        ship->turn_time = 1e9f;
        // The bearing of the destination is 0, so an angle of -19.9 degrees leaves an error of 0 -
        // (-19.9) = 19.9.
        ship->angle = -c.error_degrees * k_Degree;
        Step();
        EXPECT_EQ(ship->speed > 0, c.moves) << c.error_degrees;
    }
}

TEST_F(Battleship_Test, AMisalignedFrameHoldsTheSpeed) {
    Battleship* ship = LeftBattleship();
    ship->x = 500;
    ship->y = 100;
    ship->destination_x = 500;
    ship->destination_y = 700;
    ship->turn_time = 1e9f;
    // Pointing straight at its destination, the ship gathers speed for a second, so there is a
    // speed to hold when it is turned away.
    Steps(60);
    ASSERT_TRUE(ship->accelerating);
    const float speed = ship->speed;
    ship->angle = 90 * k_Degree;
    Step();
    EXPECT_FLOAT_EQ(ship->speed, speed);
}

TEST_F(Battleship_Test, ItTurnsFirstStandsAtEachCellAndItsTurretsFightOnlyThere) {
    // From (-150, 300) the cells are 650 and 600 px away, so both are candidates and pick 1 takes
    // the first. From there the second is about 885 px away and the only one left.
    Place_Point* first = AddCell(500, 300);
    Place_Point* second = AddCell(-150, 900);
    Stand_In_Unit* base = AddUnit("<Player_Base>", 500, 500);
    Battleship* ship = LeftBattleship({1});
    EXPECT_EQ(ship->place_point.Get(), first);
    // It points down at the start and its point is to the right: it turns before it moves.
    Step();
    EXPECT_FLOAT_EQ(ship->speed, 0.0f);
    EXPECT_FLOAT_EQ(ship->x, -150.0f);
    // The flight is stepped here rather than by the helper so the turrets can be checked on each
    // frame. The inner test skips the frame of arrival, when they may already have picked targets.
    for (int i = 0; i < 3600 && ship->travelling; ++i) {
        Step();
        if (ship->travelling) {
            EXPECT_FALSE(AnyTurretAims(ship));
        }
    }
    ASSERT_FALSE(ship->travelling);
    EXPECT_TRUE(ship->stationed);
    for (const auto& turret : ship->turrets) EXPECT_EQ(turret->target.Get(), base);
    Steps(2 * 60);
    EXPECT_GT(Shots(), 0);
    // The stay lasts the retarget delay, then it moves on with its turrets let go.
    engine.Script_Random_Int({1});
    // With the two seconds above this makes 241 frames, one past the 4 second stay.
    Steps(2 * 60 + 1);
    EXPECT_FALSE(first->taken);
    EXPECT_EQ(ship->place_point.Get(), second);
    EXPECT_TRUE(ship->travelling);
    EXPECT_FALSE(ship->stationed);
    // The delay is full again as the ship leaves, ready for the next stay.
    EXPECT_FLOAT_EQ(ship->point_delay, 4.0f);
}

TEST_F(Battleship_Test, WithNoPlayerUnitItStillStaysAndMovesOn) {
    Place_Point* cell = AddCell(500, 300);
    AddCell(-150, 900);
    Battleship* ship = LeftBattleship({1});
    FlyUntilArrived(ship);
    EXPECT_TRUE(ship->stationed);
    EXPECT_FALSE(AnyTurretAims(ship));
    // Three seconds in, the cell must still be held; the 61 frames below carry the stay past its
    // fourth second.
    Steps(3 * 60);
    EXPECT_TRUE(cell->taken);
    engine.Script_Random_Int({1});
    Steps(60 + 1);
    EXPECT_FALSE(cell->taken);
    EXPECT_TRUE(ship->travelling);
}

TEST_F(Battleship_Test, WonFailedOrDisabledItsTurretsNeitherTurnNorFire) {
    AddCell(500, 300);
    AddUnit("<Player_Base>", 500, 500);
    Battleship* ship = LeftBattleship({1});
    FlyUntilArrived(ship);
    game->level->failed = true;
    // Taken once the turrets have a target, so an unchanged angle shows that they stopped
    // following it.
    const float turret_angle = ship->turrets[0]->angle;
    Steps(2 * 60);
    EXPECT_FLOAT_EQ(ship->turrets[0]->angle, turret_angle);
    EXPECT_EQ(Shots(), 0);
    EXPECT_TRUE(ship->stationed);
    game->level->failed = false;
    // With no resistance left, a single jam disables the ship.
    ship->jam_resistance = 0;
    ship->Jam(&engine, game.get());
    EXPECT_TRUE(ship->disabled);
    EXPECT_FALSE(ship->stationed);
    EXPECT_FALSE(AnyTurretAims(ship));
    Steps(2 * 60);
    EXPECT_EQ(Shots(), 0);
    // Drawn without its turrets: three quads fewer.
    engine.quads.clear();
    ship->Render(game->MakeFrame(&engine, k_Dt));
    const size_t disabled_quads = engine.quads.size();
    // Only this flag changes between the two drawings, so the three extra quads are the turrets.
    ship->disabled = false;
    engine.quads.clear();
    ship->Render(game->MakeFrame(&engine, k_Dt));
    EXPECT_EQ(engine.quads.size(), disabled_quads + 3);
}

TEST_F(Battleship_Test, TheBasesFallClearsEveryBattleshipsTurretsAndStay) {
    AddCell(500, 300);
    AddCell(700, 300);
    Player_Base* base = AddBase(500, 500);
    Battleship* one = LeftBattleship({1});
    // The same pick gives another cell, because the first ship has already claimed (500, 300) and
    // only (700, 300) is free. This ship flies 200 px farther and must arrive before the first
    // one's stay ends, or the two would not be stationed together.
    Battleship* two = LeftBattleship({1});
    FlyUntilArrived(one);
    FlyUntilArrived(two);
    ASSERT_TRUE(one->stationed && two->stationed);
    Fall(base);
    for (const Battleship* ship : {one, two}) {
        EXPECT_FALSE(ship->stationed);
        EXPECT_FALSE(AnyTurretAims(ship));
    }
}

TEST_F(Battleship_Test, OneBlowBelowThirtyPercentRunsThreeStagesThenALargeDeath) {
    // Raised before the ship is built, so the death below is sure to leave a bonus.
    game->level->npc_data.back()->drop_chance = 100;
    Battleship* ship = LeftBattleship();
    const Object_Ref<World_Object> ship_ref = ship;
    ship->x = 500;
    ship->y = 300;
    // 300 - 220 leaves 80, about 27 percent, which passes the 80, 50 and 30 percent marks in one
    // blow. Each stage must still run, hence three explosions, smokes and sounds.
    Hit(ship, 220);
    EXPECT_TRUE(ship->stage_80 && ship->stage_50 && ship->stage_30);
    EXPECT_EQ(ship->sprites[0], LevelSprite("battleship_cd_sprite"));
    EXPECT_EQ(Count<Explosion>(), 3);
    EXPECT_EQ(Count<Smoke>(), 3);
    EXPECT_EQ(CountPlayed("small_explosion"), 3);
    Hit(ship, 100);
    // Removal comes only after a short death delay, so the score, kill and drop are checked after
    // these frames.
    Steps(8);
    EXPECT_EQ(ship_ref.Get(), nullptr);
    EXPECT_EQ(game->level_score, 500);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_EQ(CountPlayed("large_explosion"), 1);
    EXPECT_EQ(CountTag("<Bonus>"), 1);
}

}  // namespace
