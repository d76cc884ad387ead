// The fighter: one straight strafing run at a unit chosen as it enters.

#include <gtest/gtest.h>

#include "enemies/fighter.h"
#include "tests/enemies/ship_fixture.h"
#include "tests/support/fixture_weapon.h"

namespace {

// Sends fighters in from a chosen edge and follows the strafing run, its end and the firing of
// both guns. A fighter picks its target while it is being built, so units must be in the world
// before Enter is called. Enter queues the draws in the order they are used: the edge and then the
// pick, and the speed, the turn and the place along the edge, followed by a crossing point if
// there is no target.
class Fighter_Test : public Ship_Fixture {
protected:
    void SetUp() override {
        Ship_Fixture::SetUp();
        AddRecord("Fighter", "<F>", 100.0f, 25, 0, 120.0f);
    }
    Fighter* Enter(int edge, float along, std::vector<int> more_ints = {},
                   std::vector<float> more_floats = {}) {
        std::vector<int> ints = {edge};
        ints.insert(ints.end(), more_ints.begin(), more_ints.end());
        std::vector<float> floats = {120.0f, 0.5f, along};
        floats.insert(floats.end(), more_floats.begin(), more_floats.end());
        engine.Script_Random_Int(ints);
        engine.Script_Random_Float(floats);
        return Add(std::make_unique<Fighter>(1, "<F>", game.get(), &engine));
    }
};

TEST_F(Fighter_Test, ThePickCountsOnlyLiveUnitsOfTheAttackedKinds) {
    // The dead turret and the wall are left out of the numbering, so pick 1 is the base and pick 2
    // the generator.
    AddUnit("<Player_Turret>", 100, 100)->dead = true;
    AddUnit("<Wall>", 200, 200);
    Stand_In_Unit* base = AddUnit("<Player_Base>", 512, 384);
    Stand_In_Unit* generator = AddUnit("<Generator>", 700, 500);
    Fighter* first = Enter(1, 300, {1});
    EXPECT_EQ(first->target.Get(), base);
    Fighter* second = Enter(1, 300, {2});
    EXPECT_EQ(second->target.Get(), generator);
    EXPECT_TRUE(second->run);
    EXPECT_FLOAT_EQ(second->destination_x, 700.0f);
    // The quarter turn is taken off because a ship at angle 0 faces down the screen, where AngleTo
    // gives a quarter turn.
    EXPECT_NEAR(second->angle, Enemy_Ship::AngleTo(300, -150, 700, 500) - 1.5707963f, 1e-5f);
}

TEST_F(Fighter_Test, WithNothingToAttackItCrossesWithoutFiring) {
    Fighter* fighter = Enter(3, 300, {}, {400.0f, 250.0f});
    EXPECT_EQ(fighter->target.Get(), nullptr);
    EXPECT_FALSE(fighter->run);
    EXPECT_FLOAT_EQ(fighter->destination_x, 400.0f);
    EXPECT_FLOAT_EQ(fighter->destination_y, 250.0f);
    // Ten seconds at 120 px/s are about 1200 px, from x = -150 to roughly 1045: the fighter has
    // crossed the screen but is not yet far enough out to be removed.
    Steps(600);
    EXPECT_EQ(fighter->guns[0]->fired_frames, 0);
}

TEST_F(Fighter_Test, LeftAndTopEntriesHoldFireUntilOnScreenRightAndBottomDoNot) {
    struct Entry_Case {
        int edge;
        bool fires_at_once;
    };
    // All four start 150 px outside, yet only a negative coordinate holds the fire. From y = 918
    // or x = 1174 the guns shoot in the first frame.
    for (const Entry_Case c :
         {Entry_Case{1, false}, Entry_Case{2, true}, Entry_Case{3, false}, Entry_Case{4, true}}) {
        game->level->DestroyAllObjects();
        AddUnit("<Player_Base>", 512, 384);
        Fighter* fighter = Enter(c.edge, 384, {1});
        Step();
        EXPECT_EQ(fighter->guns[0]->fired_frames > 0, c.fires_at_once) << "edge " << c.edge;
        EXPECT_EQ(fighter->guns[1]->fired_frames, fighter->guns[0]->fired_frames);
    }
}

TEST_F(Fighter_Test, TheRunEndsWithinTenPixelsOrWhenTheTargetDies) {
    Stand_In_Unit* base = AddUnit("<Player_Base>", 512, 384);
    Fighter* fighter = Enter(1, 512, {1});
    // Without speed the fighter stays where the test puts it, so the distances are exact: 10 px
    // keeps the run going, 9.5 px ends it.
    fighter->speed = 0;
    fighter->x = 512;
    fighter->y = 384 - 10;
    Step();
    EXPECT_TRUE(fighter->run);
    fighter->y = 384 - 9.5f;
    Step();
    EXPECT_FALSE(fighter->run);
    EXPECT_EQ(fighter->target.Get(), base);  // kept, but it never fires again

    Fighter* other = Enter(1, 512, {1});
    other->y = 100;
    Step();
    base->dead = true;
    Step();
    // Unlike an arrival, which keeps the target, a death also clears it.
    EXPECT_FALSE(other->run);
    EXPECT_EQ(other->target.Get(), nullptr);
}

TEST_F(Fighter_Test, AUnitThatDiesEndsTheRunOfEveryFighterOnIt) {
    Stand_In_Unit* base = AddUnit("<Player_Base>", 512, 384);
    Stand_In_Unit* turret = AddUnit("<Player_Turret>", 300, 300);
    Fighter* on_base = Enter(1, 512, {1});
    Fighter* on_turret = Enter(1, 512, {2});
    // Works without a step, and touches just the fighter aimed at this unit.
    game->level->DropTargetsOn(base, &engine, game.get());
    EXPECT_FALSE(on_base->run);
    EXPECT_EQ(on_base->target.Get(), nullptr);
    EXPECT_TRUE(on_turret->run);
    EXPECT_EQ(on_turret->target.Get(), turret);
}

TEST_F(Fighter_Test, BothGunsShootFromTheirMountsAtTheTarget) {
    for (const char* key : {"<Gun_A>", "<Gun_B>"}) {
        game->level->weapon_data.push_back(Fixture_Weapon(key, "<Red_Laser>", "<Homing>", 1, 0.5f, 300));
    }
    // The last record is the fighter's own from SetUp; its mounts are filled in before Enter
    // builds the ship.
    Npc_Data& record = *game->level->npc_data.back();
    record.gun_mounts[1] = -12;  // gun 1: 12 px across the heading one way
    record.gun_mounts[3] = 12;   // gun 2: the other way
    AddUnit("<Player_Base>", 512, 600);
    // Comes in from the bottom, an edge that does not hold the fire.
    Fighter* fighter = Enter(2, 512, {1});
    fighter->x = 512;
    fighter->y = 300;
    // Facing straight down, across the heading means along x, so the mounts show up as 12 px to
    // either side of 512.
    fighter->angle = 0;
    fighter->speed = 0;
    Steps(2);
    std::vector<float> shot_x;
    for (const auto& object : game->level->world) {
        if (object->tag == "<Laser>") shot_x.push_back(object->x);
    }
    ASSERT_EQ(shot_x.size(), 2u);
    EXPECT_NEAR(shot_x[0], 512 - 12, 3.0f);
    EXPECT_NEAR(shot_x[1], 512 + 12, 3.0f);
    // Reloading: no more shots until the reload is over.
    Steps(20);
    EXPECT_EQ(CountTag("<Laser>"), 2);
}

TEST_F(Fighter_Test, DisabledItStopsFiringAndDiesWithItsScore) {
    AddUnit("<Player_Base>", 512, 384);
    Fighter* fighter = Enter(2, 512, {1});
    Step();
    const int fired = fighter->guns[0]->fired_frames;
    // With no resistance left a single Jam call disables the fighter and ends its run.
    fighter->jam_resistance = 0;
    fighter->Jam(&engine, game.get());
    EXPECT_FALSE(fighter->run);
    Steps(30);
    EXPECT_EQ(fighter->guns[0]->fired_frames, fired);
    // Damage stages still change the sprite of a disabled fighter.
    fighter->OnHpBelow50(&engine, game.get());
    EXPECT_EQ(fighter->sprites[0], LevelSprite("fighter_ld_sprite"));
    fighter->hit_points = 0;
    Steps(8);
    EXPECT_FALSE(InWorld(fighter));
    EXPECT_EQ(game->level_score, 25);
}

}  // namespace
