// The enemy's bolt, EMP ball and missile: the last energy cell they drain, the hit points they take,
// where they are spent, and the player shots a reflect shield makes of them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemies/enemy_missile.h"
#include "interface/energy_cell.h"
#include "player/player_base.h"
#include "player/player_turret.h"
#include "tests/weapons_effects/shot_fixture.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/player_shots.h"

namespace {

constexpr float k_Tick = 0.0625f;

class Enemy_Shots : public Shot_Fixture {
protected:
    // A unit whose hit points are held as cells, its last cell with this charge.
    Target* CellUnit(const std::string& tag, int charge, float at_x = 500, float at_y = 400) {
        // The 5 hit points must stay untouched by a shot: the damage goes to the cell.
        Target* unit = AddTarget(tag, at_x, at_y, 5);
        // The fixture owns the cell and the unit merely refers to it, so a cell has to outlive the
        // steps that may drain it.
        cells.push_back(std::make_unique<Energy_Cell>(0, 0, 0, 0, game.get()));
        cells.back()->energy = charge;
        unit->last_cell = cells.back().get();
        return unit;
    }
    // At the default speed of 10 a bolt moves 0.625 px a tick, so it is still on its target when
    // the hit is tested.
    Red_Laser* Bolt(float damage = 3, float at_x = 500, float at_y = 400, float speed = 10, float angle = 0) {
        return Add(
            std::make_unique<Red_Laser>(at_x, at_y, damage, speed, angle, nullptr, &engine, game.get()));
    }
    Enemy_Missile* EnemyMissile(float damage = 3, float at_x = 500, float at_y = 400, float speed = 10) {
        return Add(
            std::make_unique<Enemy_Missile>(at_x, at_y, damage, speed, 0, nullptr, &engine, game.get()));
    }
    Emp_Ball* Ball(float at_x = 500, float at_y = 400) {
        return Add(std::make_unique<Emp_Ball>(at_x, at_y, 5, 10, 0, nullptr, &engine, game.get()));
    }
    // The real units, standing and hit by nothing else, with a 40 px box round them.
    template <class Unit>
    Unit* Standing(std::unique_ptr<Unit> unit, float at_x, float at_y) {
        // Everything is set before the unit is moved into the world, because the pointer is empty
        // afterwards.
        unit->hit_points = unit->max_hit_points = 5;
        // Skips the appearing phase, so the unit can be hit in the very first frame.
        unit->appearing = false;
        // Set by hand, so the box is in place before the unit's first update.
        unit->bounding_box = Rect(at_x - 20, at_y - 20, at_x + 20, at_y + 20);
        return Add(std::move(unit));
    }
    Player_Turret* Turret(float at_x, float at_y) {
        return Standing(std::make_unique<Player_Turret>(at_x, at_y, game.get(), &engine), at_x, at_y);
    }

    template <class T>
    std::vector<T*> All() {
        // Collects matches in world list order. An empty result means that no such object exists,
        // which several tests check.
        std::vector<T*> found;
        for (const auto& object : level().world)
            if (auto* one = dynamic_cast<T*>(object.get())) found.push_back(one);
        return found;
    }

    std::vector<std::unique_ptr<Energy_Cell>> cells;
};

// One row: a unit, the damage of one shot, and the state expected after a single frame. The charge
// is read just for units that hold cells.
struct Bolt_Case {
    const char* name;
    const char* tag;
    bool holds_cells;
    float damage;
    int charge_after;  // of 10, for units with cells
    float hp_after;    // of 100 (5 for units with cells)
    bool spent;
};

class Bolt_Table : public Enemy_Shots, public ::testing::WithParamInterface<Bolt_Case> {};

TEST_P(Bolt_Table, DrainDamageAndWhetherTheBoltIsSpent) {
    const Bolt_Case& c = GetParam();
    Target* target = c.holds_cells ? CellUnit(c.tag, 10) : AddTarget(c.tag, 500, 400, 100);
    World_Object* shot = Bolt(c.damage);
    // The second pass repeats the same expectations with a missile, so one row covers both kinds
    // of shot.
    for (int both = 0; both < 2; ++both) {  // each shot, the bolt and the missile, by the same rules
        Step(k_Tick);
        if (c.holds_cells) {
            EXPECT_EQ(target->last_cell.Get()->energy, c.charge_after);
        }
        EXPECT_FLOAT_EQ(target->hit_points, c.hp_after);
        EXPECT_EQ(!InWorld(shot), c.spent);
        // The Walk drops the bolt, because its callback returns false for that object alone. A
        // bolt that flew on would otherwise strike the restored target together with the missile.
        if (both == 0) {
            // Put the target back as it was and send a missile.
            level().world.Walk([&](World_Object& object) { return &object != shot; });
            target->hit_points = c.holds_cells ? 5 : 100;
            if (c.holds_cells) target->last_cell.Get()->energy = 10;
            shot = EnemyMissile(c.damage);
        }
    }
}

// Cell holders lose charge and keep their 5 points: 10 - 2.5 = 7.5 is stored as 7. Walls,
// asteroids, friendly ships and base drones lose hit points instead. A shield or an unlock bonus
// spends the shot unharmed, the last five tags let it pass, and a wall taken to 0 does not spend
// it.
INSTANTIATE_TEST_SUITE_P(
    Tags, Bolt_Table,
    ::testing::Values(Bolt_Case{"Base", "<Player_Base>", true, 3, 7, 5, true},
                      Bolt_Case{"Turret", "<Player_Turret>", true, 2.5f, 7, 5, true},
                      Bolt_Case{"Generator", "<Generator>", true, 3, 7, 5, true},
                      // Damage beyond the cell's charge is lost with the cell.
                      Bolt_Case{"BeyondTheCell", "<Generator>", true, 17.5f, -7, 5, true},
                      Bolt_Case{"Wall", "<Wall>", false, 3, 0, 97, true},
                      Bolt_Case{"Asteroid", "<Asteroid>", false, 3, 0, 97, true},
                      Bolt_Case{"FriendlyShip", "<Friendly_Ship>", false, 3, 0, 97, true},
                      Bolt_Case{"BaseDrone", "<Base_Drone>", false, 3, 0, 97, true},
                      Bolt_Case{"KilledWall", "<Wall>", false, 100, 0, 0, false},
                      Bolt_Case{"Shield", "<Shield>", false, 3, 0, 100, true},
                      Bolt_Case{"Unlock", "<Unlock_Bonus>", false, 3, 0, 100, true},
                      Bolt_Case{"Bonus", "<Bonus>", false, 3, 0, 100, false},
                      Bolt_Case{"Fighter", "<Fighter>", false, 3, 0, 100, false},
                      Bolt_Case{"ExtraTurret", "<Extra_Turret>", false, 3, 0, 100, false},
                      Bolt_Case{"Mine", "<Player_Mine>", false, 3, 0, 100, false},
                      Bolt_Case{"OtherShot", "<Laser>", false, 3, 0, 100, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Enemy_Shots, TheChargeIsTruncatedTowardZero) {
    Target* turret = CellUnit("<Player_Turret>", 3);
    Bolt(7.5f);
    Step(k_Tick);
    // 3 - 7.5 = -4.5 becomes -4, where rounding down would give -5. The table's 10 - 2.5 = 7 shows
    // that the result is cut and not the damage, which would leave 8.
    EXPECT_EQ(turret->last_cell.Get()->energy, -4);
}

TEST_F(Enemy_Shots, NothingIsDrainedOnceWonOnADisappearingCellOrWithoutACell) {
    Target* base = CellUnit("<Player_Base>", 10);
    level().won = true;
    Bolt();
    Step(k_Tick);
    EXPECT_EQ(base->last_cell.Get()->energy, 10);
    // Cleared again, so that the next bolt is held back by the disappearing cell and not by the
    // won level.
    level().won = false;
    base->last_cell.Get()->disappearing = true;
    Bolt();
    Step(k_Tick);
    EXPECT_EQ(base->last_cell.Get()->energy, 10);
    base->last_cell = nullptr;  // the bar has no cells left
    Red_Laser* bolt = Bolt();
    Step(k_Tick);
    EXPECT_FALSE(InWorld(bolt)) << "still spent on the unit";
    EXPECT_FLOAT_EQ(base->hit_points, 5);
}

TEST_F(Enemy_Shots, ABoltThatDestroysAWallFliesOnAndIsSpentOnTheNextObject) {
    Target* wall = AddTarget("<Wall>", 500, 400, 2);
    Target* asteroid = AddTarget("<Asteroid>", 505, 405, 100);
    Target* behind = AddTarget("<Friendly_Ship>", 505, 405, 100);
    Red_Laser* bolt = Bolt(3);
    // All of this happens in one frame: the wall falls to 2 - 3 = -1 without a stage call, then
    // the same bolt takes 3 from the asteroid and is spent. At 97 the asteroid is still above its
    // first stage.
    Step(k_Tick);
    EXPECT_FLOAT_EQ(wall->hit_points, -1);
    EXPECT_TRUE(wall->calls.empty());
    EXPECT_FLOAT_EQ(asteroid->hit_points, 97);
    EXPECT_EQ(asteroid->calls, std::vector<std::string>{});
    EXPECT_FLOAT_EQ(behind->hit_points, 100) << "spent on the asteroid first in the list";
    EXPECT_FALSE(InWorld(bolt));
    // One sound and one burst of particles for the two objects struck.
    EXPECT_EQ(Plays({"enemy_hit", "enemy_hit2", "enemy_hit3", "enemy_hit4"}), 1);
    EXPECT_EQ(All<Hit_Particles>().size(), 1u);
}

TEST_F(Enemy_Shots, AReflectShieldTurnsABoltIntoAPlayerBoltOfTheBase) {
    Target* base = AddTarget("<Player_Base>", 100, 100);
    // A dead base still lends its angle and becomes the owner of the reflected bolt.
    base->dead = true;
    base->angle = 0.8f;
    AddTarget("<Reflect_Shield>", 500, 400, 1000);
    // The mouse position becomes the stop point of the reflected bolt, hence the 300 expected
    // below.
    engine.Set_Mouse(300, 200);
    Bolt(3, 500, 400, 200, 2.0f);
    Step(k_Tick);
    const std::vector<Green_Laser*> reflected = All<Green_Laser>();
    ASSERT_EQ(reflected.size(), 1u);
    // The new bolt does not inherit the damage of 3. It keeps the size of the speed with the sign
    // turned, 200 to -200, and takes its heading from the base, not the 2.0 of the bolt that came
    // in.
    EXPECT_FLOAT_EQ(reflected[0]->damage, 1);
    EXPECT_FLOAT_EQ(reflected[0]->speed, -200);
    EXPECT_FLOAT_EQ(reflected[0]->heading, 0.8f);
    EXPECT_EQ(reflected[0]->owner.Get(), base);
    EXPECT_TRUE(reflected[0]->has_stop_point);
    EXPECT_FLOAT_EQ(reflected[0]->stop_x, 300);
}

TEST_F(Enemy_Shots, WithoutABaseTheReflectedBoltKeepsTheBoltsLine) {
    Target* shield = AddTarget("<Reflect_Shield>", 500, 400, 1000);
    // With no base to aim from, the heading of 2.0 is kept, and there is neither an owner nor a
    // stop point. The shield loses nothing.
    Bolt(3, 500, 400, 200, 2.0f);
    Step(k_Tick);
    const std::vector<Green_Laser*> reflected = All<Green_Laser>();
    ASSERT_EQ(reflected.size(), 1u);
    EXPECT_FLOAT_EQ(reflected[0]->heading, 2.0f);
    EXPECT_EQ(reflected[0]->owner.Get(), nullptr);
    EXPECT_FALSE(reflected[0]->has_stop_point);
    EXPECT_FLOAT_EQ(shield->hit_points, 1000);
}

TEST_F(Enemy_Shots, ABoltLeavesFiveHundredPixelsBeyondTheScreen) {
    // Speed 0 leaves the start position to decide: -490 is within the 500 px margin, -501 is past
    // it.
    Red_Laser* inside = Bolt(3, -490, 100, 0);
    Red_Laser* outside = Bolt(3, -501, 100, 0);
    Step(k_Tick);
    EXPECT_TRUE(InWorld(inside));
    EXPECT_FALSE(InWorld(outside));
}

TEST_F(Enemy_Shots, AnEmpBallDisablesEveryTurretItTouchesAndStopsWhereItHit) {
    game->stats.player_turret_emp_time = 4;
    Player_Turret* first = Turret(500, 400);
    Player_Turret* second = Turret(505, 400);
    // Scripts the picks for the two disables, so the first plays emp_hit2 and the second emp_hit3.
    // Each disable draws one number.
    engine.Script_Random_Int({2, 3});
    Emp_Ball* ball = Ball();
    // Both turrets overlap the ball in this frame, and the second is still disabled although the
    // first has already been hit.
    Step(k_Tick);
    EXPECT_TRUE(first->disabled);
    EXPECT_TRUE(second->disabled);
    EXPECT_EQ(Plays({"emp_hit2"}), 1);
    EXPECT_EQ(Plays({"emp_hit3"}), 1) << "every disable sounds, without waiting for the last";
    EXPECT_FLOAT_EQ(first->hit_points, 5);
    EXPECT_EQ(All<Emp_Flash>().size(), 2u);
    int jammed = 0;
    // The messages live in the game's element list, not among the world objects.
    for (const auto& element : game->elements) {
        const auto* message = dynamic_cast<const Float_Message*>(element.get());
        jammed += message != nullptr && message->text == "Jammed" && message->tag == "<Score_Text>";
    }
    EXPECT_EQ(jammed, 2);
    ASSERT_TRUE(ball->hit);
    const float x = ball->x, y = ball->y;
    // Hit: it stays, does nothing more and goes 2 s later.
    for (int frame = 0; frame < 30; ++frame) Step(k_Tick);
    EXPECT_TRUE(InWorld(ball));
    EXPECT_FLOAT_EQ(ball->x, x);
    EXPECT_FLOAT_EQ(ball->y, y);
    EXPECT_EQ(All<Emp_Flash>().size(), 2u) << "a hit ball touches nothing more";
    // Counting the frame of the hit, this is the 32nd: 32 / 16 = 2 s.
    Step(k_Tick);
    EXPECT_FALSE(InWorld(ball));
}

TEST_F(Enemy_Shots, ASecondEmpBallRestartsADisabledTurretsTime) {
    game->stats.player_turret_emp_time = 4;
    Player_Turret* turret = Turret(500, 400);
    Ball();
    Step(k_Tick);
    // 16 ticks let one second of the 4 run off, so a restart can be told from a countdown that
    // simply went on.
    for (int frame = 0; frame < 16; ++frame) Step(k_Tick);
    ASSERT_TRUE(turret->disabled);
    const float left = turret->disabled_countdown;
    EXPECT_LT(left, 4);
    Ball();
    Step(k_Tick);
    // Compared with the earlier value and not with 4, since the turret may already have counted
    // down in the same step.
    EXPECT_GT(turret->disabled_countdown, left);
    // One flash for each ball: the first has hit, lingers on the turret and adds no more.
    EXPECT_EQ(All<Emp_Flash>().size(), 2u);
}

TEST_F(Enemy_Shots, ABoltOnTheShieldedBaseIsSpentWithoutDraining) {
    Player_Base* base = Standing(std::make_unique<Player_Base>(500, 400, 0, game.get(), &engine), 500, 400);
    cells.push_back(std::make_unique<Energy_Cell>(0, 0, 0, 0, game.get()));
    cells.back()->energy = 10;
    base->last_cell = cells.back().get();
    base->shield = true;
    Red_Laser* bolt = Bolt(3);
    // The missile strikes the same shielded base in the same frame and must be spent without
    // draining too.
    EnemyMissile(3);
    Step(k_Tick);
    EXPECT_EQ(base->last_cell.Get()->energy, 10);
    EXPECT_FALSE(InWorld(bolt));
    EXPECT_EQ(All<Enemy_Missile>().size(), 0u);
    // The same base without its shield loses 3, from 10 to 7, which shows that the shield alone
    // held back the drain.
    base->shield = false;
    Bolt(3);
    Step(k_Tick);
    EXPECT_EQ(base->last_cell.Get()->energy, 7);
}

TEST_F(Enemy_Shots, AnEmpBallStopsSilentlyOnAnAsteroidAndPassesThePlayersOtherUnits) {
    for (const char* tag : {"<Player_Base>", "<Generator>", "<Extra_Turret>", "<Friendly_Ship>",
                            "<Player_Mine>", "<Bonus>", "<Fighter>"}) {
        AddTarget(tag, 500, 400);
    }
    Emp_Ball* passing = Ball();
    Step(k_Tick);
    // Checked before the asteroid is added, because this ball stays on the spot and would meet it
    // in the next step.
    EXPECT_FALSE(passing->hit);
    AddTarget("<Asteroid>", 500, 400);
    Emp_Ball* stopped = Ball();
    Step(k_Tick);
    EXPECT_TRUE(stopped->hit);
    EXPECT_TRUE(All<Emp_Flash>().empty());
    EXPECT_EQ(Plays({"emp_hit", "emp_hit2", "emp_hit3"}), 0);
    // No random number was drawn, so a silent stop does not even pick a sound.
    EXPECT_EQ(engine.random_ints, 0);
}

TEST_F(Enemy_Shots, AnEnemyMissileSpeedsUpByThirtyEachSecond) {
    Enemy_Missile* missile = EnemyMissile(3, 500, 100, 100);
    for (int frame = 0; frame < 32; ++frame) Step(k_Tick);  // 2 s
    // About 100 t + 15 t^2 = 260 px; each frame moves at the speed before it grows.
    EXPECT_NEAR(missile->y - 100, 260, 2);
    // 100 + 30 x 2 s = 160.
    EXPECT_FLOAT_EQ(missile->speed, 160);
}

TEST_F(Enemy_Shots, AReflectedEnemyMissileExplodesAndAPlayerMissileStartsFromThere) {
    Target* base = AddTarget("<Player_Base>", 100, 100);
    base->dead = true;
    AddTarget("<Reflect_Shield>", 500, 400, 1000);
    Enemy_Missile* missile = EnemyMissile(3, 500, 400, 40);
    Step(k_Tick);
    EXPECT_FALSE(InWorld(missile));
    const std::vector<Missile*> reflected = All<Missile>();
    ASSERT_EQ(reflected.size(), 1u);
    // As with the bolt, the damage becomes 1 whatever the enemy missile carried. The new missile
    // starts where the old one was, and the old one leaves an explosion.
    EXPECT_FLOAT_EQ(reflected[0]->damage, 1);
    EXPECT_FLOAT_EQ(reflected[0]->x, 500);
    EXPECT_GT(reflected[0]->speed, 0) << "the enemy missile's own speed, not negated";
    EXPECT_EQ(reflected[0]->owner.Get(), base);
    EXPECT_EQ(All<Explosion>().size(), 1u);
}

TEST_F(Enemy_Shots, AShotDownMissileGoesAndAFarOneVanishes) {
    Enemy_Missile* shot_down = EnemyMissile(3, 300, 300, 0);
    // A missile has a single hit point, so any player hit of 1 or more brings it down.
    EXPECT_FLOAT_EQ(shot_down->hit_points, 1);
    EXPECT_FALSE(shot_down->IsDead());
    // Stands in for a hit by the player: the missile finds itself at 0 on its next update,
    // explodes and goes.
    shot_down->hit_points = 0;
    Enemy_Missile* far = EnemyMissile(3, 300, 1269, 0);
    Step(k_Tick);
    EXPECT_FALSE(InWorld(shot_down));
    EXPECT_FALSE(InWorld(far));
    EXPECT_EQ(All<Explosion>().size(), 1u) << "only the one shot down explodes";
}

TEST_F(Enemy_Shots, FindPlayerBaseTakesTheFirstBaseDeadOrNot) {
    // An empty world gives null, so a caller must be ready for no base.
    EXPECT_EQ(Enemy_Missile::FindPlayerBase(&engine, game.get()), nullptr);
    AddTarget("<Player_Turret>", 0, 0);
    Target* first = AddTarget("<Player_Base>", 0, 0);
    first->dead = true;
    AddTarget("<Player_Base>", 10, 10);
    // The turret ahead of it is skipped by its tag, the dead flag is ignored, and the later base
    // does not replace the first.
    EXPECT_EQ(Enemy_Missile::FindPlayerBase(&engine, game.get()), first);
}

}  // namespace
