// The homing magnet mine, and the mine carrier that lays it.

#include <gtest/gtest.h>

#include <cmath>

#include "enemies/enemy_magnet_mine.h"
#include "enemies/mine_carrier.h"
#include "interface/energy_cell.h"
#include "player/player_mines.h"
#include "tests/enemies/hull_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"

namespace {

class Magnet_Mine_Test : public Hull_Fixture {
protected:
    // A mine whose pop is over.
    Enemy_Magnet_Mine* ReadyMine(float mine_x, float mine_y) {
        Enemy_Magnet_Mine* mine =
            Add(std::make_unique<Enemy_Magnet_Mine>(mine_x, mine_y, game.get(), &engine));
        // Clearing both flags by hand skips the pop, during which the mine counts as dead and
        // stays where it was put.
        mine->appearing = false;
        mine->growing = false;
        return mine;
    }
    // A unit whose box covers (x, y).
    Stand_In_Unit* UnitAt(const char* unit_tag, float unit_x, float unit_y) {
        Stand_In_Unit* unit = AddUnit(unit_tag, unit_x, unit_y);
        unit->bounding_box = Rect(unit_x - 10, unit_y - 10, unit_x + 10, unit_y + 10);
        return unit;
    }
    // The caller owns the cell and the unit only refers to it, so it must be kept for as long as
    // the test reads last_cell.
    std::unique_ptr<Energy_Cell> CellOf(World_Object* unit, int energy) {
        auto cell = std::make_unique<Energy_Cell>(unit->x, unit->y, 0.0f, 0.0f, game.get());
        cell->energy = energy;
        unit->last_cell = cell.get();
        return cell;
    }
    int ExplosionsNear(float at_x) const {
        int found = 0;
        for (const auto& object : game->level->world) {
            // Only x is compared, within 1 px, so units under test at the same time need columns
            // of their own.
            if (dynamic_cast<const Explosion*>(object.get()) != nullptr && std::fabs(object->x - at_x) < 1)
                ++found;
        }
        return found;
    }
};

TEST_F(Magnet_Mine_Test, ContactDrainsOrHurtsTheFirstUnitAndBlowsUpReflectionTurnsIt) {
    struct Contact_Case {
        const char* unit_tag;
        bool with_cell, fading;
        int energy_after;  // of the unit's cell; -1: no cell
        float hp_after;    // of the unit
        bool blows_up;     // explosion, 10 points and a score text
        bool mine_removed;
    };
    // The fixture sets mine damage to 3. A cell of 10 drops to 7 and its unit keeps all 10 hit
    // points; the wall, which has no cell, goes from 10 to 7 itself. A generator without a cell
    // loses nothing, yet the mine still blows up.
    const Contact_Case cases[] = {
        {"<Player_Base>", true, false, 7, 10, true, true},
        {"<Player_Base>", true, true, 10, 10, true, true},  // a fading cell is spared, the mine still goes
        {"<Player_Turret>", true, false, 7, 10, true, true},
        {"<Generator>", true, false, 7, 10, true, true},
        {"<Generator>", false, false, -1, 10, true, true},  // a unit without cells yet
        {"<Wall>", false, false, -1, 7, true, true},
        {"<Reflect_Shield>", false, false, -1, 10, false, true},
        {"<Friendly_Ship>", false, false, -1, 10, false, false},  // friendly ships are left alone
    };
    // Keeps the cells alive until the checks at the end have read them.
    std::vector<std::unique_ptr<Energy_Cell>> cells;
    std::vector<Stand_In_Unit*> units;
    // These references read as null once a mine has left the world, so its removal can be checked
    // without touching a freed object.
    std::vector<Object_Ref<World_Object>> mines;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Columns run from 60 to 900 in steps of 120, on the 1024 px screen and too far apart for
        // the 20 px boxes to meet a neighbour's mine.
        const float at_x = 60.0f + 120.0f * static_cast<float>(i);
        units.push_back(UnitAt(cases[i].unit_tag, at_x, 300));
        if (cases[i].with_cell) {
            cells.push_back(CellOf(units.back(), 10));
            cells.back()->disappearing = cases[i].fading;
        }
        mines.push_back(ReadyMine(at_x, 300));
    }
    Steps(8);
    int blow_ups = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Contact_Case& c = cases[i];
        const float at_x = 60.0f + 120.0f * static_cast<float>(i);
        if (c.energy_after >= 0) {
            EXPECT_EQ(units[i]->last_cell.Get()->energy, c.energy_after) << i;
        }
        EXPECT_FLOAT_EQ(units[i]->hit_points, c.hp_after) << i;
        EXPECT_EQ(ExplosionsNear(at_x), c.blows_up ? 1 : 0) << i;
        EXPECT_EQ(mines[i].Get() == nullptr, c.mine_removed) << i;
        blow_ups += c.blows_up ? 1 : 0;
    }
    // Six of the eight cases blow up, giving 60 points and six score texts, while the kill count
    // stays at zero.
    EXPECT_EQ(game->level_score, 10 * blow_ups);
    EXPECT_EQ(game->level_kills, 0);
    EXPECT_EQ(Elements<Score_Text>().size(), static_cast<size_t>(blow_ups));
    // The one player mine comes from the reflect shield, which turns the enemy mine instead of
    // setting it off.
    EXPECT_EQ(Count<Player_Magnet_Mine>(), 1);
}

TEST_F(Magnet_Mine_Test, OnlyTheFirstOfTwoOverlappingUnitsIsStruck) {
    Stand_In_Unit* first = UnitAt("<Wall>", 500, 300);
    // Same place and same box as the first, so only the order in which they were added tells them
    // apart.
    Stand_In_Unit* second = UnitAt("<Wall>", 500, 300);
    ReadyMine(500, 300);
    Steps(8);
    EXPECT_FLOAT_EQ(first->hit_points, 7.0f);
    EXPECT_FLOAT_EQ(second->hit_points, 10.0f);
}

TEST_F(Magnet_Mine_Test, ShotDownBelowZeroItStillGivesExactlyTenPoints) {
    Enemy_Magnet_Mine* mine = ReadyMine(500, 300);
    const Object_Ref<World_Object> mine_ref = mine;
    // No unit is near, so the blow-up can come only from the hit points, and the overshoot to -4
    // must not change the score.
    mine->hit_points = -4;
    Steps(8);
    EXPECT_EQ(mine_ref.Get(), nullptr);
    EXPECT_EQ(game->level_score, 10);
    EXPECT_EQ(Count<Explosion>(), 1);
}

TEST_F(Magnet_Mine_Test, ItPopsInBeforeItCountsThenHomesAtOnceAndCoastsWhenNothingIsLeft) {
    Stand_In_Unit* below = AddUnit("<Player_Turret>", 500, 600);
    Stand_In_Unit* right = AddUnit("<Generator>", 900, 300);
    // Stays alive to the end but is not picked: once the other two are dead the mine coasts as if
    // nothing were left.
    AddUnit("<Wall>", 100, 300);
    Enemy_Magnet_Mine* mine = Add(std::make_unique<Enemy_Magnet_Mine>(500.0f, 300.0f, game.get(), &engine));
    // A mine that is still popping in reports itself dead, which keeps it out of the count of
    // living enemies.
    EXPECT_TRUE(mine->IsDead());
    EXPECT_EQ(game->level->CountLivingEnemies(), 0);
    // After 12 frames, 0.2 s, the pop is still running; after 30 frames, 0.5 s, it is over.
    Steps(12);
    EXPECT_TRUE(mine->appearing);
    EXPECT_FLOAT_EQ(mine->x, 500.0f);
    Steps(18);
    EXPECT_FALSE(mine->appearing);
    EXPECT_FLOAT_EQ(mine->scale, 1.0f);
    EXPECT_EQ(game->level->CountLivingEnemies(), 1);

    // Fixes the random pick on the first candidate, the unit below.
    engine.Script_Random_Int({1});
    Steps(30);
    ASSERT_EQ(mine->target.Get(), below);
    EXPECT_NEAR(mine->angle, 0.0f, 1e-5f);  // facing +y, straight at it
    const float speed = mine->speed;
    // Half a second at 60 px/s per second gives at most 30, so 20 leaves room for the frames
    // around the pick.
    EXPECT_GT(speed, 20.0f);
    // Losing a target takes two frames: the first update lets go of the dead unit, the next one
    // picks the unit on the right.
    below->dead = true;
    Step();
    EXPECT_EQ(mine->target.Get(), nullptr);
    Step();
    EXPECT_EQ(mine->target.Get(), right);
    // AngleTo measures from +x, while a facing of 0 points along +y, hence the quarter turn taken
    // off.
    EXPECT_NEAR(mine->angle, Enemy_Magnet_Mine::AngleTo(mine->x, mine->y, 900, 300) - 1.5707963f, 1e-4f);
    // Two frames have passed but only one frame of acceleration shows, 60 / 60 = 1.
    EXPECT_NEAR(mine->speed, speed + 1.0f, 0.1f);
    right->dead = true;
    Step();
    const float coasting = mine->speed;
    Steps(60);
    // Without a target it slows by 20 px/s each second.
    EXPECT_NEAR(mine->speed, coasting - 20.0f, 0.1f);
    // About 11 px/s are left and two more seconds would take off 40, so this shows that the speed
    // stops at zero and does not turn negative.
    Steps(120);
    EXPECT_FLOAT_EQ(mine->speed, 0.0f);
    EXPECT_FALSE(mine->homing);
}

TEST_F(Magnet_Mine_Test, AfterTheWinItTouchesNothingAndFarOffScreenItGoesSilently) {
    Stand_In_Unit* wall = UnitAt("<Wall>", 500, 300);
    Enemy_Magnet_Mine* mine = ReadyMine(500, 300);
    // The mine already overlaps the wall, so only the won level keeps it from striking.
    game->level->won = true;
    Steps(8);
    EXPECT_TRUE(InWorld(mine));
    EXPECT_FLOAT_EQ(wall->hit_points, 10.0f);
    // Starts 201 px left of the screen. The level is still won, so removal out there goes on after
    // the win, without score or explosion.
    Enemy_Magnet_Mine* lost = ReadyMine(-201, 300);
    const Object_Ref<World_Object> lost_ref = lost;
    Steps(8);
    EXPECT_EQ(lost_ref.Get(), nullptr);
    EXPECT_EQ(game->level_score, 0);
    EXPECT_EQ(Count<Explosion>(), 0);
}

class Mine_Carrier_Test : public Hull_Fixture {
protected:
    void SetUp() override {
        Hull_Fixture::SetUp();
        // Hit points 100, score 70, no drop, speed 60. With 100 hit points, damage taken reads
        // directly as a percentage.
        AddRecord("Mine_Carrier", "<M>", 100.0f, 70, 0, 60.0f);
    }
    // From the top edge at (500, -150), heading straight down through (500, 400).
    Mine_Carrier* TopCarrier(int variant = 1) {
        // Script the draws before construction, which uses them in this order: the top edge, then
        // speed, turn time, starting x and the point to head through.
        engine.Script_Random_Int({1});
        engine.Script_Random_Float({60.0f, 0.5f, 500.0f, 500.0f, 400.0f});
        return Add(std::make_unique<Mine_Carrier>(variant, "<M>", game.get(), &engine));
    }
    int Mines() const { return CountTag("<Enemy_Magnet_Mine>"); }
};

TEST_F(Mine_Carrier_Test, LaysAMineAtItsCentreEveryIntervalOnlyWellInsideTheScreen) {
    Mine_Carrier* carrier = TopCarrier();
    // 200 px to go at 60 px/s before it is 50 px inside: the countdown holds.
    Steps(3 * 60);
    // 180 frames at 1 px each bring it from y = -150 to 30, still short of 50.
    EXPECT_FLOAT_EQ(carrier->lay_countdown, 2.0f);
    int frames = 0;
    // The cap of ten seconds ends the loop if no mine is ever laid, and the assertion below then
    // fails.
    while (Mines() == 0 && frames < 10 * 60) {
        Step();
        ++frames;
    }
    ASSERT_EQ(Mines(), 1);
    const World_Object* mine = nullptr;
    for (const auto& object : game->level->world) {
        if (object->tag == "<Enemy_Magnet_Mine>") mine = object.get();
    }
    // Exact equality works because the loop stops in the frame of the laying and a fresh mine does
    // not move while it pops in.
    EXPECT_FLOAT_EQ(mine->x, carrier->x);
    EXPECT_FLOAT_EQ(mine->y, carrier->y);
    // The first one a full interval after it came 50 px inside.
    EXPECT_NEAR(mine->y, 50.0f + 2.0f * 60.0f, 2.0f);
    // The extra frame keeps the second laying from hanging on rounding in the summed frame times.
    Steps(2 * 60 + 1);
    EXPECT_EQ(Mines(), 2);
    EXPECT_EQ(CountPlayed("mine_carrier_mine_place"), 2);
}

TEST_F(Mine_Carrier_Test, ACornerCrossingOrAWonLevelLaysNothing) {
    Mine_Carrier* corner = TopCarrier();
    corner->x = -100;
    corner->y = 30;
    // It moves from x = -100 to 200 in the first five seconds, so it is well inside sideways, but
    // y stays at 30 and that alone holds its countdown.
    corner->angle = -1.5707963f;  // along +x, never 50 px inside the top edge
    Mine_Carrier* late = TopCarrier();
    late->y = 300;
    late->angle = 0;
    // Standing still at y = 300 keeps it inside the margin for the whole test, so its countdown
    // never has to wait.
    late->speed = 0;
    Steps(5 * 60);
    // With an interval of 2 s, five seconds give mines at about 2 s and 4 s; the next would be due
    // at 6 s, after the win.
    EXPECT_EQ(Mines(), 2);  // the one standing in the middle lays
    game->level->won = true;
    Steps(5 * 60);
    EXPECT_EQ(Mines(), 2);
    EXPECT_FLOAT_EQ(corner->lay_countdown, 2.0f);
    EXPECT_TRUE(InWorld(late));
}

TEST_F(Mine_Carrier_Test, OneHitToFortyFivePercentRunsBothStagesAndDeathScoresWithTheDrop) {
    // The last record is the one from SetUp; a chance of 100 makes the drop certain.
    game->level->npc_data.back()->drop_chance = 100;
    Mine_Carrier* carrier = TopCarrier(2);
    const Object_Ref<World_Object> carrier_ref = carrier;
    carrier->y = 300;
    // 100 - 55 leaves 45, below both the 80 and the 50 percent lines, so one call runs two stages.
    // Each adds an explosion and smoke, and the sprite ends on the later stage's art.
    Hit(carrier, 55);
    EXPECT_TRUE(carrier->stage_80 && carrier->stage_50);
    EXPECT_EQ(carrier->sprites[0], LevelSprite("mine_carrier2_md_sprite"));
    EXPECT_EQ(Count<Explosion>(), 2);
    EXPECT_EQ(Count<Smoke>(), 2);
    EXPECT_EQ(CountPlayed("small_explosion"), 2);
    // Takes the last 45 points, to exactly zero, which is enough to die.
    Hit(carrier, 45);
    Steps(8);
    EXPECT_EQ(carrier_ref.Get(), nullptr);
    EXPECT_EQ(game->level_score, 70);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_EQ(CountPlayed("medium_explosion"), 1);
    EXPECT_EQ(CountTag("<Bonus>"), 1);
}

}  // namespace
