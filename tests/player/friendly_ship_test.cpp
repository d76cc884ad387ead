// Friendly ships over scripted frames: the legs from far cell to far cell, the cells they claim
// and give back, their turrets' own targets and what their death tells the enemies.

#include <gtest/gtest.h>

#include "player/friendly_ship.h"
#include "tests/player/unit_fixture.h"
#include "weapons_effects/npc_weapon.h"

namespace {

// Drives ships and their turrets one frame at a time and reads the result from the grid cells, the
// turrets' targets and the enemies. SetUp supplies a record for each ship kind and one gun, so a
// test adds only the cells and enemies it needs. A ship looks for its destination in its
// constructor, so the cells, the enemies and the scripted draws that should decide its first
// choice must be in place before it is built. Cells added later are found at a following Step.
class Friendly_Ship_Test : public Unit_Fixture {
protected:
    void SetUp() override {
        Unit_Fixture::SetUp();
        Give_Sprite("friendly_destroyer_sprite", 60, 80);
        Give_Sprite("friendly_cruiser_sprite", 80, 100);
        Give_Sprite("player_ship_turret_sprite", 10, 10);
        const char* keys[] = {"<Friendly_Destroyer>", "<Friendly_Cruiser>", "<Friendly_Battleship>"};
        for (int kind = 0; kind < 3; ++kind) {
            auto record = std::make_unique<Npc_Data>("Friendly", keys[kind]);
            // Record index 0 to 2 serves ship kinds 1 to 3, giving 100, 200 and 300 hit points, so
            // the value read back from a ship shows which record it took.
            record->hit_points = 100.0f * (kind + 1);
            // Equal bounds leave a single possible speed, which lets the tests compare with
            // exactly 60.
            record->speed_min = record->speed_max = 60;
            record->turn_time_min = record->turn_time_max = 0.5f;
            for (int i = 0; i < 3; ++i) {
                record->weapon_keys[i] = "<Friendly_Gun>";
                // Only entries 0, 2 and 4 are written, with 0, 10 and 20.
                record->gun_mounts[2 * i] = 10.0f * i;
            }
            level().npc_data.push_back(std::move(record));
        }
        Add_Weapon_Record("<Friendly_Gun>", "<Homing>", 0.5f);
    }
    // The cells taken right now, in grid order.
    std::vector<Place_Point*> Taken() const {
        std::vector<Place_Point*> taken;
        for (const auto& cell : game->placement_grid) {
            if (cell->taken) {
                taken.push_back(cell.get());
            }
        }
        // Comparing this list with a one-element vector proves two things at once: the expected
        // cell is taken and no other is.
        return taken;
    }
};

TEST_F(Friendly_Ship_Test, KindsTakeTheirRecordWhateverTheDifficulty) {
    settings.easy = false;
    settings.hard = true;
    struct Case {
        int kind;
        float hit_points;
        size_t turrets, trails;
    };
    // Each record names three guns, yet kind 1 must carry one turret and kind 2 two: the count
    // follows the kind, not the number of weapon keys filled in.
    for (const Case& c : {Case{1, 100, 1, 2}, Case{2, 200, 2, 4}, Case{3, 300, 3, 4}}) {
        Friendly_Ship ship(c.kind, 100, 100, game.get(), &engine);
        EXPECT_EQ(ship.hit_points, c.hit_points) << c.kind;
        EXPECT_EQ(ship.turrets.size(), c.turrets) << c.kind;
        EXPECT_EQ(ship.trails.size(), c.trails) << c.kind;
    }
}

TEST_F(Friendly_Ship_Test, WithoutARecordTheShipSailsWithoutGuns) {
    // Emptied before the ship is built, because the constructor is what looks for the record.
    level().npc_data.clear();
    auto* ship = Add(std::make_unique<Friendly_Ship>(2, 100.0f, 100.0f, game.get(), &engine));
    Add_Enemy("<Fighter>", 300, 300);
    EXPECT_TRUE(ship->turrets.empty());
    // Nothing is asserted after these frames: running through them with an enemy present and no
    // turrets is the check.
    Step();
    Step();
}

TEST_F(Friendly_Ship_Test, DestinationIsARandomFreeCellStrictlyBeyondFiveHundredPixels) {
    Add_Cell(600, 100);                        // exactly 500 px away: not a candidate
    Place_Point* first = Add_Cell(700, 100);   // candidate 1
    Add_Cell(800, 100, true);                  // taken
    Place_Point* second = Add_Cell(100, 700);  // candidate 2
    // The draw counts from 1 over the cells that qualify, so 2 means (100, 700), 600 px away. Were
    // the cell at exactly 500 px counted, 2 would give (700, 100); were the taken one counted, it
    // would give (800, 100).
    engine.Script_Random_Int({2});
    Friendly_Ship ship(1, 100, 100, game.get(), &engine);
    EXPECT_EQ(ship.destination_x, 100);
    EXPECT_EQ(ship.destination_y, 700);
    EXPECT_TRUE(second->taken);
    EXPECT_EQ(ship.place_point.Get(), second);
    EXPECT_FALSE(first->taken);
    EXPECT_TRUE(ship.travelling);
    EXPECT_EQ(ship.speed, 60);
}

TEST_F(Friendly_Ship_Test, NoFarCellMeansNoDrawAndTheShipWaits) {
    Add_Cell(150, 150);
    // A marker value: choosing a destination would draw an int and use it up, so finding it unused
    // shows that no draw took place. The one cell is only about 71 px away.
    engine.Script_Random_Int({4242});
    auto* ship = Add(std::make_unique<Friendly_Ship>(1, 100.0f, 100.0f, game.get(), &engine));
    Step();
    EXPECT_TRUE(Marker_Unused(4242));
    EXPECT_FALSE(ship->travelling);
    // A far cell freed later is taken at the next frame.
    Place_Point* far = Add_Cell(900, 700);
    // The ship searches again during its own frame, so adding the cell has no effect until this
    // step.
    Step();
    EXPECT_TRUE(ship->travelling);
    EXPECT_EQ(ship->place_point.Get(), far);
}

TEST_F(Friendly_Ship_Test, ArrivalFreesTheCellAndClaimsTheNextInTheSameFrame) {
    Place_Point* a = Add_Cell(700, 100);
    Place_Point* b = Add_Cell(100, 700);
    auto* ship = Add(std::make_unique<Friendly_Ship>(1, 100.0f, 100.0f, game.get(), &engine));
    ASSERT_EQ(ship->place_point.Get(), a);
    // Put it one pixel short of its destination, at rest.
    ship->x = 699;
    ship->y = 100;
    ship->speed = 0;
    Step();
    // Seen from (699, 100), the cell just freed is 1 px away and too near to be chosen again,
    // while b is about 848 px away. It is therefore the only candidate, and no draw needs
    // scripting.
    EXPECT_FALSE(a->taken);
    EXPECT_TRUE(b->taken);
    EXPECT_EQ(ship->place_point.Get(), b);
    EXPECT_TRUE(ship->travelling);
    EXPECT_EQ(ship->speed, 60);
}

TEST_F(Friendly_Ship_Test, ShipHoldsOnlyItsCurrentDestination) {
    // The build click leaves the build cell free for a ship that already claimed a destination.
    Place_Point* build = Add_Cell(100, 100);
    Place_Point* far = Add_Cell(900, 100);
    Add_Cell(100, 700);
    auto* ship = Add(std::make_unique<Friendly_Ship>(1, 100.0f, 100.0f, game.get(), &engine));
    EXPECT_EQ(Taken(), std::vector<Place_Point*>{far});
    ship->x = 899;
    ship->y = 100;
    ship->speed = 0;
    Step();
    // From (899, 100) the build cell is 799 px away and the third cell about 999 px, so both
    // qualify. The list shows that the old destination was given back and that the place the ship
    // was built on can be claimed like any other cell.
    EXPECT_EQ(Taken(), std::vector<Place_Point*>{build});
    EXPECT_EQ(ship->place_point.Get(), build);
}

TEST_F(Friendly_Ship_Test, TurretHoldsItsTargetAtAnyRangeAndReplacesADeadOneAtOnce) {
    Add_Cell(900, 700);
    auto* first = Add_Enemy("<Enemy_Turret>", 2000, 2000);
    auto* second = Add_Enemy("<Fighter>", 300, 400);
    engine.Script_Random_Int({1, 1});  // the destination, then the turret's pick
    auto* ship = Add(std::make_unique<Friendly_Ship>(1, 100.0f, 100.0f, game.get(), &engine));
    Step();
    Player_Ship_Turret& turret = *ship->turrets[0];
    ASSERT_EQ(turret.target.Get(), first);
    // The fighter is about 361 px from the ship and the held target about 2,687 px, so ten more
    // frames would reveal a turret that switches to the nearer enemy.
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    EXPECT_EQ(turret.target.Get(), first);
    first->dead = true;
    Step();
    EXPECT_EQ(turret.target.Get(), second);
    EXPECT_TRUE(turret.has_target);
}

TEST_F(Friendly_Ship_Test, TurretFiresInsideTenDegreesButReloadsWheneverItHoldsATarget) {
    auto* enemy = Add_Enemy("<Bomber>", 100, 600);  // straight below the turret
    Friendly_Ship ship(1, 100, 100, game.get(), &engine);
    Player_Ship_Turret& turret = *ship.turrets[0];
    // Placed by hand so that the enemy is exactly below and the angle of perfect aim is 0.
    turret.x = 100;
    turret.y = 100;
    struct Case {
        float degrees;
        bool fires;
    };
    // 351.5 degrees is only 8.5 short of a full turn, so it must fire: the difference has to be
    // wrapped before it is compared with ten degrees.
    for (const Case& c : {Case{9.5f, true}, Case{10.5f, false}, Case{351.5f, true}}) {
        turret.target = enemy;
        turret.has_target = true;
        turret.angle = c.degrees / 57.29578f;
        // Both flags are cleared for each case, or a true left by the case before would pass for a
        // result of this update.
        turret.weapon->ready = false;
        turret.weapon->trigger = false;
        // A frame of zero length gives the turret no time to turn, so the angle tested is the one
        // just set.
        turret.Update(Make_Frame(0.0f));
        EXPECT_TRUE(turret.weapon->ready) << c.degrees;  // the cycle ran, aligned or not
        EXPECT_EQ(turret.weapon->trigger, c.fires) << c.degrees;
    }
}

TEST_F(Friendly_Ship_Test, DeathTellsItsAttackersPutsOutItsSmokeAndFreesItsCell) {
    Place_Point* cell = Add_Cell(900, 700);
    auto* ship = Add(std::make_unique<Friendly_Ship>(1, 100.0f, 100.0f, game.get(), &engine));
    auto* attacker = Add_Enemy("<Fighter>", 300, 300);
    auto* bystander = Add_Enemy("<Bomber>", 300, 300);
    attacker->target = ship;
    // This enemy aims at something other than the ship, so its target must survive the ship's
    // death.
    bystander->target = attacker;
    ship->OnHpBelow80(&engine, game.get());
    World_Object* smoke = nullptr;
    for (const auto& object : level().world) {
        if (object->tag == "<Smoke>") {
            smoke = object.get();
        }
    }
    ASSERT_NE(smoke, nullptr);
    ship->hit_points = 0;
    Step();
    EXPECT_EQ(attacker->drops, 1);
    EXPECT_FALSE(attacker->target);
    EXPECT_EQ(bystander->target.Get(), attacker);
    EXPECT_TRUE(smoke->dying || !In_World(smoke));
    // The cap makes a ship that never leaves fail the next check instead of hanging the test.
    for (int i = 0; i < 10 && In_World(ship); ++i) {
        Step();
    }
    EXPECT_FALSE(In_World(ship));
    EXPECT_FALSE(cell->taken);
    EXPECT_EQ(Count_Played("medium_explosion"), 1);
}

}  // namespace
