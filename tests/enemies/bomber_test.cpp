// The bomber: waypoints on free cells far away, a stay at each, the base, a turret or the generator
// as the target of both its guns.

#include <gtest/gtest.h>

#include <cmath>

#include "enemies/bomber.h"
#include "tests/enemies/hull_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/shock_waves.h"

namespace {

// Each test scripts the random numbers a bomber will draw, then checks its target, guns, cell and
// the objects around it after single calls or whole frames. LeftBomber goes through the real
// entry, and FlyUntilArrived steps the level until the bomber reaches its cell; StationedOn skips
// the flight and puts it in front of a unit. Scripted integers are used up in the order the game
// code draws them, so a script has to be in place before the step or call that draws from it.
constexpr float k_Degree = 3.14159265f / 180.0f;

class Bomber_Test : public Hull_Fixture {
protected:
    void SetUp() override {
        Hull_Fixture::SetUp();
        AddWeapon("<Gun_A>");
        AddWeapon("<Gun_B>", "<Homing>", 2.0f);
        Npc_Data& record = AddRecord("Bomber", "<B>", 100.0f, 60, 0, 60.0f);
        record.gun_mounts[1] = -10;
        record.gun_mounts[3] = 10;
    }
    // From the left edge at (-150, 300).
    Bomber* LeftBomber(std::vector<int> cell_picks = {}, int variant = 1) {
        // The edge is the first integer drawn (3 is the left one), so the cell picks have to come
        // after it. The floats are also taken in order: the cruise speed first, the position along
        // the edge last.
        std::vector<int> ints = {3};
        ints.insert(ints.end(), cell_picks.begin(), cell_picks.end());
        engine.Script_Random_Int(ints);
        engine.Script_Random_Float({60.0f, 0.5f, 300.0f});
        return Add(std::make_unique<Bomber>(variant, "<B>", game.get(), &engine));
    }
    void FlyUntilArrived(Bomber* bomber) {
        // The cap of 3600 frames turns a bomber that never arrives into a failure instead of an
        // endless loop. The assertion leaves only this helper, so the calling test still runs on
        // after a failure.
        for (int i = 0; i < 3600 && bomber->travelling; ++i) Step();
        ASSERT_FALSE(bomber->travelling);
    }
    // Standing at (500, 500) with the unit straight ahead at angle 0, holding its angle.
    Bomber* StationedOn(World_Object* unit) {
        Bomber* bomber = LeftBomber();
        bomber->x = 500;
        bomber->y = 500;
        bomber->travelling = false;
        bomber->turn_time = 1e9f;
        engine.Script_Random_Int({1});
        bomber->ChooseTargetAndFace(&engine, game.get());
        // ASSERT_EQ can't be used here because it needs a function returning void. The pick of 1
        // means the unit must be the first candidate in the level.
        EXPECT_EQ(bomber->target.Get(), unit);
        return bomber;
    }
};

TEST_F(Bomber_Test, FliesToAFarCellAndBombardsWithBothGunsThenMovesOn) {
    Place_Point* first = AddCell(500, 300);
    // The entry point at (-150, 300) is 650 away from the first cell and 600 from this one, so the
    // scripted pick of 1 decides between them.
    Place_Point* second = AddCell(-150, 900);
    Stand_In_Unit* base = AddUnit("<Player_Base>", 500, 400);
    Bomber* bomber = LeftBomber({1});
    EXPECT_EQ(bomber->place_point.Get(), first);
    EXPECT_EQ(bomber->trails.size(), 3u);
    EXPECT_NEAR(bomber->angle, Enemy_Ship::AngleTo(-150, 300, 500, 300) - 1.5707963f, 1e-5f);
    FlyUntilArrived(bomber);
    EXPECT_TRUE(bomber->stationed);
    EXPECT_EQ(bomber->target.Get(), base);
    Steps(90);
    // Each gun on its own reload: the short one has fired again, the long one not yet.
    EXPECT_GT(bomber->guns[0]->fired_frames, 0);
    // This counts frames spent firing, not shots: it is equal for both guns although three shots
    // from two guns mean that one of them has fired twice.
    EXPECT_EQ(bomber->guns[0]->fired_frames, bomber->guns[1]->fired_frames);
    EXPECT_EQ(Shots(), 3);
    engine.Script_Random_Int({1});
    Steps(3 * 60);
    // The end of the stay does all of this together: the old cell is given back, the next one is
    // claimed, and the target is let go for the flight.
    EXPECT_FALSE(first->taken);
    EXPECT_EQ(bomber->place_point.Get(), second);
    EXPECT_TRUE(bomber->travelling);
    EXPECT_FALSE(bomber->stationed);
    EXPECT_EQ(bomber->target.Get(), nullptr);
}

TEST_F(Bomber_Test, AimWindowIsThirtyWholeDegrees) {
    struct Aim_Case {
        float error_degrees;
        bool fires;
    };
    // The error is cut to whole degrees before it is compared: 29.9 becomes 29 and fires, 30.05
    // becomes 30 and does not. On the other side 330.95 becomes 330 and holds fire, while 331.05
    // becomes 331 and fires. Comparing the raw angle would wrongly let 330.95 through.
    const Aim_Case cases[] = {{29.9f, true}, {30.05f, false}, {330.95f, false}, {331.05f, true}};
    for (const Aim_Case& c : cases) {
        // Removes the previous round's generator and bomber, so the pick of 1 can only mean the
        // new unit.
        game->level->DestroyAllObjects();
        Bomber* bomber = StationedOn(AddUnit("<Generator>", 500, 600));
        bomber->angle = -c.error_degrees * k_Degree;
        Step();
        EXPECT_EQ(bomber->guns[0]->fired_frames > 0, c.fires) << c.error_degrees;
        EXPECT_EQ(bomber->guns[1]->fired_frames > 0, c.fires) << c.error_degrees;
    }
}

TEST_F(Bomber_Test, TheChoiceCountsBaseTurretsAndGeneratorTogether) {
    AddUnit("<Player_Base>", 100, 100);
    for (int i = 0; i < 3; ++i) AddUnit("<Player_Turret>", 200.0f + 10.0f * i, 100);
    AddUnit("<Friendly_Ship>", 300, 100);
    // The friendly ship and this dead turret come before the generator. Counting either of them
    // would move the generator past place 5, and the pick would land on something else.
    AddUnit("<Player_Turret>", 350, 100)->dead = true;
    Stand_In_Unit* generator = AddUnit("<Generator>", 400, 100);
    Bomber* bomber = LeftBomber();
    // A pick past the count would come back clamped by a faulty count; 5 of 5 is the generator.
    engine.Script_Random_Int({5});
    bomber->ChooseTarget(&engine, game.get());
    EXPECT_EQ(bomber->target.Get(), generator);
    EXPECT_TRUE(bomber->stationed);
}

TEST_F(Bomber_Test, ADeadTargetEndsTheStayBeforeTheNextChoice) {
    AddCell(500, 300);
    Stand_In_Unit* doomed = AddUnit("<Player_Turret>", 500, 400);
    Bomber* bomber = LeftBomber({1});
    FlyUntilArrived(bomber);
    ASSERT_EQ(bomber->target.Get(), doomed);
    Stand_In_Unit* other = AddUnit("<Generator>", 600, 400);
    doomed->dead = true;
    engine.Script_Random_Int({1});
    // One frame covers both halves: the dead target is dropped and the generator chosen, so the
    // bomber is stationed again by the end of it.
    Step();
    EXPECT_EQ(bomber->target.Get(), other);
    EXPECT_TRUE(bomber->stationed);
    EXPECT_FLOAT_EQ(bomber->destination_x, 600.0f);
    // With nothing left it stays on its cell without counting down.
    other->dead = true;
    Step();
    EXPECT_FALSE(bomber->stationed);
    const float left = bomber->point_delay;
    Steps(10 * 60);
    EXPECT_FLOAT_EQ(bomber->point_delay, left);
    EXPECT_TRUE(bomber->place_point.Get() != nullptr);
}

TEST_F(Bomber_Test, AUnitDeathMakesItPickAnotherTheBasesFallOnlyLetsGo) {
    Player_Base* base = AddBase(500, 600);
    Stand_In_Unit* turret = AddUnit("<Player_Turret>", 600, 600);
    Bomber* bomber = StationedOn(base);
    engine.Script_Random_Int({1});
    bomber->ChooseTarget(&engine, game.get());
    ASSERT_EQ(bomber->target.Get(), base);
    // The bomber is aiming at the base here, so news about the turret must leave its target alone.
    game->level->DropTargetsOn(turret, &engine, game.get());
    EXPECT_EQ(bomber->target.Get(), base);

    engine.Script_Random_Int({2});
    bomber->ChooseTarget(&engine, game.get());
    ASSERT_EQ(bomber->target.Get(), turret);
    engine.Script_Random_Int({1});
    // Now the lost unit is its own target, and it chooses again within this call; the scripted 1
    // gives the base. Merely letting go would leave the target null.
    game->level->DropTargetsOn(turret, &engine, game.get());
    EXPECT_EQ(bomber->target.Get(), base);
    EXPECT_TRUE(bomber->stationed);

    // With the turret still standing it picks nothing.
    Fall(base);
    EXPECT_EQ(bomber->target.Get(), nullptr);
    EXPECT_FALSE(bomber->stationed);
}

TEST_F(Bomber_Test, AnEmpWaveDisablesItInThatFrameWhateverItsResistance) {
    Bomber* bomber = LeftBomber();
    bomber->x = 500;
    bomber->y = 400;
    bomber->jam_resistance = 3.0f;
    game->level->AddObject(std::make_unique<Emp_Wave>(500.0f, 400.0f, game.get()));
    // Stops at the first frame that finds the bomber disabled, so the counts below describe that
    // same frame. Its smoke trails must already exist and it must no longer count as a living
    // enemy.
    for (int i = 0; i < 30 && !bomber->disabled; ++i) Step();
    EXPECT_TRUE(bomber->disabled);
    EXPECT_EQ(Count<Smoke_Trail>(), 2);
    EXPECT_EQ(game->level->CountLivingEnemies(), 0);
}

TEST_F(Bomber_Test, TheStageExplodesBesideItAndItsSmokeSitsAtTheMount) {
    Bomber* bomber = LeftBomber({}, 2);
    bomber->x = 400;
    bomber->y = 300;
    bomber->angle = 0.3f;
    // 45 of 100 hit points is below the 80 and 50 percent marks but above 30, so one call passes
    // two stages and leaves the third unset.
    bomber->hit_points = 45;
    CallDamageStages(*bomber, &engine, game.get());
    EXPECT_TRUE(bomber->stage_80 && bomber->stage_50);
    EXPECT_FALSE(bomber->stage_30);
    EXPECT_EQ(bomber->sprites[0], LevelSprite("bomber2_ld_sprite"));
    ASSERT_EQ(Count<Explosion>(), 1);
    for (const auto& object : game->level->world) {
        if (dynamic_cast<Explosion*>(object.get()) != nullptr) {
            EXPECT_NEAR(object->x, 400 + 18 * std::cos(0.3f) + 18 * std::sin(0.3f), 1e-3f);
            EXPECT_NEAR(object->y, 300.0f, 1e-3f);
        }
        if (auto* smoke = dynamic_cast<Smoke*>(object.get())) {
            EXPECT_TRUE(smoke->host.Is(bomber));
        }
    }
    EXPECT_EQ(Count<Smoke>(), 1);
    EXPECT_EQ(CountPlayed("small_explosion"), 1);
}

TEST_F(Bomber_Test, WithoutASoundDeviceTheStageExplosionIsSilentAndDrawsNoNumberForIt) {
    Bomber* bomber = LeftBomber({}, 2);
    bomber->hit_points = 45;
    engine.sound_device = false;
    // With a sound device the explosion sound would draw a number of its own, as the death test's
    // script shows. It would take the 77 here, and the check below would get something else.
    engine.Script_Random_Int({2, 77});
    CallDamageStages(*bomber, &engine, game.get());
    EXPECT_EQ(Count<Explosion>(), 1);
    EXPECT_EQ(CountPlayed("small_explosion"), 0);
    EXPECT_EQ(engine.Random_Int(1, 100), 77) << "the fireball drew the 2, the sound nothing";
    EXPECT_TRUE(settings.sound_on) << "the player's setting stays";
}

TEST_F(Bomber_Test, InItsDeathFrameSmokeAndAimersLetGoWhereverTheyStand) {
    game->level->npc_data.back()->drop_chance = 50;
    Place_Point* cell = AddCell(500, 300);
    // Created before the bomber so that it stands ahead of it in the world, with its target set
    // afterwards; the other aimer stands behind. Both must let go in the same frame, whatever the
    // update order.
    auto* before = Add(std::make_unique<Aiming_Unit>(nullptr));
    Bomber* bomber = LeftBomber({1});
    // The bomber leaves the world during this test, so its end is checked through the reference
    // and not through the raw pointer.
    const Object_Ref<World_Object> bomber_ref = bomber;
    before->target = bomber;
    auto* after = Add(std::make_unique<Aiming_Unit>(bomber));
    bomber->OnHpBelow50(&engine, game.get());
    bomber->hit_points = 0;
    Step();
    EXPECT_TRUE(bomber->dying);
    EXPECT_EQ(before->drops, 1);
    EXPECT_EQ(after->drops, 1);
    for (const auto& object : game->level->world) {
        if (auto* smoke = dynamic_cast<Smoke*>(object.get())) {
            EXPECT_TRUE(smoke->dying);
        }
    }
    // A dying bomber still holds its cell; the cell comes free only once the bomber has left the
    // world.
    EXPECT_TRUE(cell->taken);
    // The roll of 51 is just above the drop chance of 50, so no bonus appears.
    engine.Script_Random_Int({1 /*fireball*/, 1 /*sound*/, 51 /*roll*/});
    Steps(7);
    EXPECT_EQ(bomber_ref.Get(), nullptr);
    EXPECT_FALSE(cell->taken);
    EXPECT_EQ(game->level_score, 60);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_EQ(CountTag("<Bonus>"), 0);
}

}  // namespace
