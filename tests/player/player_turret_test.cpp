// The player turret over scripted frames: it turns to the pointer and fires while the button is
// held, unless the pointer belongs to something else; repairs spend energy; EMP, weapon switches and
// its death.

#include "player/player_turret.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "interface/energy_cell.h"
#include "tests/player/player_fixture.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/turret_weapon.h"

namespace {

constexpr float k_Pi = 3.14159265f;

// A world object that runs the test's step in its update, before the turrets behind it.
class Step_Object : public World_Object {
public:
    Step_Object(std::function<void(const Frame&)> step_in, std::string object_tag = {})
        : World_Object(Object_Kind::Other, std::move(object_tag)), step(std::move(step_in)) {}
    bool Update(const Frame& frame) override {
        // The death test passes nullptr as the step, and calling an empty std::function would
        // throw.
        if (step) {
            step(frame);
        }
        return true;
    }
    // Stores the address for comparison only; the object it names may be gone later.
    void DropTarget(const World_Object* gone, Engine*, Game*) override { dropped.push_back(gone); }
    std::function<void(const Frame&)> step;
    std::vector<const World_Object*> dropped;
};

// Fixture for a turret in a running level. Its weapon records share the same values, so
// differences between weapons come from the turret's own code, and its stats are chosen to give
// short, countable times.
class Player_Turret_Test : public Player_Fixture {
protected:
    void SetUp() override {
        Player_Fixture::SetUp();
        engine.Add_File("particle_sprite", "png");
        MakeGame();
        for (const char* key :
             {"<Player_Laser>", "<Plasma_Cannon>", "<Missile_Launcher>", "<Beam_Laser>", "<Gauss_Gun>"}) {
            // The weapon switches pick a record by its key, so each weapon a test switches to
            // needs one here.
            auto record = std::make_unique<Weapon_Data>(key);
            record->projectile_kind = "<Green_Laser>";
            record->weapon_type = "<Projectile>";
            record->speed = 300;
            record->burst_count = 1;
            record->reload = 2.0f;  // never used: the turret sets its own
            game->level->weapon_data.push_back(std::move(record));
        }
        game->stats.player_turret_turn_time = 0.2f;
        // This is the reload under the rate-of-fire bonus. Without the bonus the turret waits
        // twice as long, 0.1 s.
        game->stats.player_turret_reload = 0.05f;
        game->stats.player_turret_emp_time = 3.0f;
        game->stats.full_cell_charge = 20;
        game->stats.energy_cells = 5;
        game->stats.max_energy_cells = 10;
        game->stats.energy_refill_countdown = 1000;
    }

    Player_Turret* AddTurret(float x = 400, float y = 450) {
        // The level owns the turret, so the returned pointer is valid only until the turret is
        // removed, for instance by DestroyAllObjects.
        auto turret = std::make_unique<Player_Turret>(x, y, game.get(), &engine);
        Player_Turret* made = turret.get();
        game->level->AddObject(std::move(turret));
        return made;
    }

    // The button goes down in the first frame and stays down until all frames have run, unlike in
    // RunFrame, which releases it after each frame. With `press_first` false the pointer just
    // rests at the given point.
    void Hold(float x, float y, int frames, bool press_first = true) {
        engine.Set_Mouse(x, y);
        for (int i = 0; i < frames; ++i) {
            if (press_first && i == 0) {
                engine.Press_Key(KEY_LBUTTON);
            }
            game->Update(&engine, k_Dt);
            engine.Next_Frame();
        }
        engine.Release_Key(KEY_LBUTTON);
    }
};

TEST_F(Player_Turret_Test, TurnsToThePointerAndFiresOnlyWhenThePointerIsFree) {
    enum class Block { None, Element, Own_Unit, Hackable_Turret, Placement, Hold_Off };
    struct Case {
        const char* name;
        Block block;
        bool turns, fires;
    };
    // Two kinds of block: a pointer that belongs to something else stops both turning and firing,
    // while placement and the hold-off stop the firing but let the gun follow the pointer.
    const Case cases[] = {
        {"free", Block::None, true, true},
        {"over an element", Block::Element, false, false},
        {"over the base or a generator", Block::Own_Unit, false, false},
        {"over a hackable turret", Block::Hackable_Turret, false, false},
        {"placing a unit", Block::Placement, true, false},
        {"hold-off running", Block::Hold_Off, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->level->DestroyAllObjects();
        game->placement_mode = c.block == Block::Placement;
        // A hold-off of 10 is far more than one turret can use up in the 100 frames, about 1.6 s,
        // that the round lasts.
        game->fire_hold_off = c.block == Block::Hold_Off ? 10.0f : 0.0f;
        game->AddElement(std::make_unique<Stub_Element>(Spawn_Request{}));
        // Sets the flags anew in each frame's update, and is added ahead of the turret so that the
        // turret reads them in the same frame.
        game->level->AddObject(std::make_unique<Step_Object>([&c](const Frame& frame) {
            if (c.block == Block::Element) *frame.pointer_over_ui = true;
            if (c.block == Block::Own_Unit) frame.game->pointer_over_own_unit = true;
            if (c.block == Block::Hackable_Turret) frame.game->pointer_over_hackable_turret = true;
        }));
        Player_Turret* turret = AddTurret();
        game->shots = 0;
        // The pointer right of the turret: the gun, drawn facing +y, turns to -pi/2.
        Hold(600, 450, 100);
        // Comparing with the row's flag checks both directions: a blocked turret must not have
        // reached the angle either.
        EXPECT_EQ(std::fabs(turret->angle + k_Pi / 2) < 0.01f, c.turns) << turret->angle;
        EXPECT_EQ(game->shots > 0, c.fires) << game->shots;
    }
}

TEST_F(Player_Turret_Test, FiresOnlyWhileTheButtonIsHeldAtItsOwnReload) {
    Player_Turret* turret = AddTurret();
    Hold(400, 600, 20, false);
    EXPECT_EQ(game->shots, 0.0f);
    // 0.1 s between shots, whatever the record says (2 s): about eight a second with the cycle's
    // frame of readiness.
    Hold(400, 600, 64);
    const float normal = game->shots;
    // 0.1 s is 6.4 frames, so a reload takes 7 whole frames and the ready frame makes 8: about 64
    // / 8 = 8 shots. The bounds leave room for where the cycle starts.
    EXPECT_GE(normal, 7.0f);
    EXPECT_LE(normal, 10.0f);
    turret->rate_of_fire = true;
    game->shots = 0;
    Hold(400, 600, 64);
    // The factor is 1.5 and not 2 because reloads last whole frames: 0.05 s is 3.2 frames, so 4
    // plus the ready one make 5, against 8 at the normal rate.
    EXPECT_GT(game->shots, 1.5f * normal);
    EXPECT_EQ(turret->weapon_1->reload_time, 0.05f);
}

TEST_F(Player_Turret_Test, TheHoldOffRunsOutFasterWithMoreTurrets) {
    for (int turrets : {1, 3}) {
        game->level->DestroyAllObjects();
        for (int i = 0; i < turrets; ++i) AddTurret(200.0f + 100.0f * static_cast<float>(i), 450);
        game->fire_hold_off = 1.0f;
        // A third of a second: three turrets are free to fire, one still waits.
        Hold(400, 600, 22, false);
        // Each turret takes the frame time off the same shared value. 22 frames are 0.34 s, so
        // three turrets take off 1.03 and use up the 1.0, while a single one leaves about 0.66.
        EXPECT_EQ(game->fire_hold_off <= 0.0f, turrets == 3) << turrets;
    }
}

TEST_F(Player_Turret_Test, RepairClicksSpendOneCellOfTheStockAndKeepTheLastOne) {
    struct Case {
        const char* name;
        int stock;
        float hp;
        int last_cell_energy;
        float hp_after;
        int stock_after;
        int last_cell_after;
        bool energize;
    };
    // A repair needs a damaged turret, a full last cell and more than one cell in stock; it then
    // adds one hit point and costs one cell. If the last cell is drained, the click spends a cell
    // on refilling it from 7 to 20 and the turret stays at 9. With full hit points nothing is
    // spent, not even on a drained cell.
    const Case cases[] = {
        {"stock of one", 1, 9, 20, 9, 1, 20, false},
        {"stock of two", 2, 9, 20, 10, 1, 20, true},
        {"drained last cell", 5, 9, 7, 9, 4, 20, false},
        {"full hit points, drained cell", 5, 10, 7, 10, 5, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->level->DestroyAllObjects();
        Player_Turret* turret = AddTurret();
        turret->hit_points = c.hp;
        Hold(0, 0, 80, false);  // the bar fades in and follows the hit points
        // The energy and the stock are set after the settling frames, so the click meets exactly
        // the values of the row.
        turret->last_cell.Get()->energy = c.last_cell_energy;
        game->stats.energy_cells = c.stock;
        engine.played.clear();
        Hold(400, 450, 1);
        EXPECT_EQ(turret->hit_points, c.hp_after);
        EXPECT_EQ(game->stats.energy_cells, c.stock_after);
        EXPECT_EQ(turret->last_cell.Get()->energy, c.last_cell_after);
        EXPECT_EQ(PlayedCount("unit_energize"), c.energize ? 1 : 0);
    }
}

TEST_F(Player_Turret_Test, AnEmpDisablesItForItsTimeAndOnlyTheFirstHitSmokes) {
    Player_Turret* turret = AddTurret();
    turret->hit_points = 9;
    Hold(0, 0, 80, false);
    auto trails = [this] {
        int count = 0;
        // Trails are found by their type, since they sit among the other objects of the level.
        for (const auto& object : game->level->world)
            count += dynamic_cast<Smoke_Trail*>(object.get()) != nullptr;
        return count;
    };
    turret->Disable(&engine, game.get());
    EXPECT_TRUE(turret->disabled);
    EXPECT_EQ(trails(), 1);
    Hold(400, 600, 64);  // a second of held fire
    turret->Disable(&engine, game.get());
    // A second hit starts the full 3 s again, although one of them had already passed, but adds no
    // smoke.
    EXPECT_EQ(turret->disabled_countdown, 3.0f);
    EXPECT_EQ(trails(), 1);
    // The same click on a turret with 9 hit points does repair in the test above, so the unchanged
    // value is due to the EMP.
    Hold(400, 450, 1);
    EXPECT_EQ(turret->hit_points, 9.0f);  // no repair while disabled
    EXPECT_EQ(game->shots, 0.0f);
    // Four seconds cover the 3 s of the countdown and leave almost one to turn and fire.
    Hold(400, 600, 4 * 64);
    EXPECT_FALSE(turret->disabled);
    EXPECT_GT(game->shots, 0.0f);
}

TEST_F(Player_Turret_Test, MuzzlesSitAheadOfTheGunInEachLayout) {
    Player_Turret* turret = AddTurret(100, 100);
    struct Case {
        bool double_fire, missiles;
        float angle;
        float x1, y1, x2, y2;  // weapon 2 only with double fire
    };
    // The muzzles sit 35 px ahead of the centre at (100, 100). Double fire moves them 5 px to
    // either side, or 13 with missiles. At pi/2 the gun faces -x, so ahead becomes x = 65 and the
    // sideways offset moves to y: weapon 1 with missiles goes from (87, 135) to (65, 87).
    const Case cases[] = {
        {false, false, 0, 100, 135, 0, 0},        {true, false, 0, 95, 135, 105, 135},
        {true, true, 0, 87, 135, 113, 135},       {false, false, k_Pi / 2, 65, 100, 0, 0},
        {true, false, k_Pi / 2, 65, 95, 65, 105}, {true, true, k_Pi / 2, 65, 87, 65, 113},
    };
    for (const Case& c : cases) {
        turret->double_fire = c.double_fire;
        turret->missile_launcher = c.missiles;
        turret->angle = c.angle;
        // Zeroed before each shot, so that a row without double fire shows that weapon 2 was left
        // untouched.
        turret->weapon_2->muzzle_x = turret->weapon_2->muzzle_y = 0;
        // Fires directly, without a frame, because the turret's update would turn the gun away
        // from the angle under test.
        turret->Fire(k_Dt, &engine, game.get());
        EXPECT_NEAR(turret->weapon_1->muzzle_x, c.x1, 0.01f);
        EXPECT_NEAR(turret->weapon_1->muzzle_y, c.y1, 0.01f);
        EXPECT_NEAR(turret->weapon_2->muzzle_x, c.x2, 0.01f);
        EXPECT_NEAR(turret->weapon_2->muzzle_y, c.y2, 0.01f);
    }
}

TEST_F(Player_Turret_Test, WeaponSwitchesKeepOrEndTheBonuses) {
    Player_Turret* turret = AddTurret();
    EXPECT_EQ(turret->laser_shot_speed, 300.0f);

    // Plasma under double fire and the superweapon: barrels in step, speeds doubled.
    turret->double_fire = turret->superweapon = true;
    turret->SetPlasmaCannon(game.get());
    EXPECT_TRUE(turret->plasma_cannon);
    EXPECT_EQ(turret->weapon_1->key, "<Plasma_Cannon>");
    EXPECT_EQ(turret->weapon_2->key, "<Plasma_Cannon>");
    // The record's 300 doubled by the superweapon. Both barrels must get it, or their shots would
    // drift apart.
    EXPECT_EQ(turret->weapon_1->speed, 600.0f);
    EXPECT_EQ(turret->weapon_2->speed, 600.0f);

    // The beam ends the superweapon and both fire bonuses and restores the laser's speed.
    turret->rate_of_fire = true;
    // A value that neither the record nor the doubling gives, so 300 below can only come from the
    // switch setting the speed again.
    turret->weapon_1->speed = 999;
    turret->SetBeamLaser(game.get());
    EXPECT_TRUE(turret->beam_laser);
    EXPECT_FALSE(turret->plasma_cannon);
    EXPECT_FALSE(turret->double_fire || turret->rate_of_fire || turret->superweapon);
    EXPECT_EQ(turret->weapon_1->speed, 300.0f);

    // Without the superweapon the gauss gun keeps its own speed, and still ends the fire bonuses.
    turret->double_fire = true;
    turret->SetGaussGun(game.get());
    EXPECT_FALSE(turret->double_fire);
    EXPECT_TRUE(turret->gauss_gun && !turret->beam_laser);
    // The second weapon is switched too, although double fire has just ended, so it matches the
    // first if the bonus comes back.
    EXPECT_EQ(turret->weapon_2->key, "<Gauss_Gun>");

    turret->SetLaser(game.get());
    EXPECT_FALSE(turret->gauss_gun || turret->beam_laser || turret->plasma_cannon ||
                 turret->missile_launcher);
    EXPECT_EQ(turret->weapon_1->key, "<Player_Laser>");
}

TEST_F(Player_Turret_Test, ItsDeathMakesWhatAimsAtItLetGoAndItGoesAfterFiveSeconds) {
    auto watcher = std::make_unique<Step_Object>(nullptr, "<Fighter>");
    Step_Object* fighter = watcher.get();
    game->level->AddObject(std::move(watcher));
    // An Object_Ref, because the test has to see the moment the level removes the turret.
    Object_Ref<Player_Turret> turret = AddTurret();
    Hold(0, 0, 2, false);
    turret.Get()->hit_points = 0;
    Hold(0, 0, 1, false);
    // One frame after the hit points reach zero the notice must have gone out exactly once.
    ASSERT_EQ(fighter->dropped.size(), 1u);
    EXPECT_EQ(fighter->dropped[0], turret.Get());
    EXPECT_TRUE(turret.Get()->dying);
    // It already counts as dead while the object itself stays in the level for its dying time.
    EXPECT_TRUE(turret.Get()->IsDead());
    // It keeps its cell and neither turns nor fires while it dies.
    game->shots = 0;
    // With the frame of its death this makes 319 of the 320 frames in five seconds, so the turret
    // is still there. The three that follow pass the limit.
    Hold(400, 600, 5 * 64 - 2);
    EXPECT_TRUE(turret);
    EXPECT_EQ(game->shots, 0.0f);
    Hold(0, 0, 3, false);
    EXPECT_FALSE(turret);
}

}  // namespace
