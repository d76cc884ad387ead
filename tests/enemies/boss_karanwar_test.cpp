// The patrolling bosses: entry, the far-cell patrol, the inner zone of their turrets, the stages
// and the death.

#include <gtest/gtest.h>

#include "core/place_point.h"
#include "enemies/boss_karanwar.h"
#include "tests/enemies/boss_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/hit_protocol.h"
#include "weapons_effects/npc_weapon.h"
#include "weapons_effects/shock_waves.h"

namespace {

// Puts a patrolling boss into a level with a few hand-placed cells and checks what it claims, aims
// at and leaves behind. Spawn scripts the entry edge and the cell pick, so cells have to be added
// before it. Most tests then use Park to stop the boss at a chosen spot, which takes its flight
// out of the result, and either step the level or call the damage stages directly. A claimed cell
// ties the tests together: it must be given back on arrival or death, and only by its holder.
constexpr float k_Half_Pi = 1.5707963f;

class Boss_Karanwar_Test : public Boss_Fixture {
protected:
    void SetUp() override {
        Boss_Fixture::SetUp();
        AddBossRecord("Boss", "<Boss_Karanwar2>");
    }
};

TEST_F(Boss_Karanwar_Test, EntersOutsideAnEdgeFacingItsCellWithHitPointsByDifficulty) {
    struct Case {
        bool hard;
        float record_hp;
        float expected;
    };
    // On hard the record's value is multiplied and cut to a whole number: 250.6 x 1.5 = 375.9
    // becomes 375. On easy it is used as it stands, fraction included.
    for (const Case& c : {Case{true, 250.6f, 375.0f}, Case{false, 250.6f, 250.6f}}) {
        settings.hard = c.hard;
        settings.easy = !c.hard;
        game->stats.hard_hp_multiplier = 1.5f;
        game->level->npc_data.back()->hit_points = c.record_hp;
        Place_Point* cell = AddCell(600, 500);
        auto* boss = Spawn<Boss_Karanwar2>(1, 100.0f);
        EXPECT_FLOAT_EQ(boss->x, 100.0f);
        EXPECT_FLOAT_EQ(boss->y, -150.0f);
        EXPECT_FLOAT_EQ(boss->hit_points, c.expected);
        EXPECT_FLOAT_EQ(boss->max_hit_points, c.expected);
        EXPECT_TRUE(cell->taken);
        EXPECT_NEAR(boss->angle, Enemy_Ship::AngleTo(100, -150, 600, 500) - k_Half_Pi, 1e-5f);
        EXPECT_EQ(boss->turrets.size(), 4u);
        game->level->DestroyAllObjects();
        // Without this the first round's cell would remain as a second candidate, and the pick of
        // 1 could land on it.
        game->placement_grid.clear();
    }
}

TEST_F(Boss_Karanwar_Test, ClaimsOnlyFreeCellsStrictlyFartherThanFiveHundredAndTheNextOnArrival) {
    // The boss enters at (100, -150), so this cell is exactly 500 away and does not qualify, while
    // the one at y 352 is 502 away and does. The cell at (900, 600) is far enough but taken, which
    // leaves a single candidate for the pick of 1.
    Place_Point* at_500 = AddCell(100, 350);
    Place_Point* taken = AddCell(900, 600);
    taken->taken = true;
    Place_Point* at_502 = AddCell(100, 352);
    auto* boss = Spawn<Boss_Karanwar2>(1, 100.0f, 1);
    EXPECT_FALSE(at_500->taken);
    EXPECT_TRUE(at_502->taken);
    EXPECT_TRUE(boss->place_point.Is(at_502));
    // After the move to (100, 352) this cell is 800 away, and the two near ones are at distances 0
    // and 2. It is the only possible claim, so no pick needs scripting.
    Place_Point* far = AddCell(900, 352);
    boss->x = 100;
    boss->y = 352;
    Step();
    EXPECT_FALSE(at_502->taken);
    EXPECT_TRUE(far->taken);
    EXPECT_TRUE(boss->travelling);
    EXPECT_FLOAT_EQ(boss->speed, k_Cruise);
}

TEST_F(Boss_Karanwar_Test, WithNoFarCellLeftItClaimsNothingAndNeverFreesACellTakenSince) {
    Place_Point* only = AddCell(100, 352);
    auto* boss = Spawn<Boss_Karanwar2>(1, 100.0f);
    boss->x = 100;
    boss->y = 352;
    Step();  // arrives, gives the cell back and finds nothing to claim
    EXPECT_FALSE(only->taken);
    EXPECT_EQ(boss->place_point.Get(), nullptr);
    Stand_In_Unit* unit = AddUnit("<Wall>", 100, 352);
    // From here the cell belongs to the wall. A boss that still remembered it would free it on one
    // of the repeated arrivals or at its death.
    ASSERT_TRUE(ClaimPlacePoint(unit, only));
    Steps(3);  // arriving again on the old spot every frame
    EXPECT_TRUE(only->taken);
    boss->hit_points = 0;
    Steps(10);
    EXPECT_FALSE(InWorld(boss));
    EXPECT_TRUE(only->taken);
    EXPECT_TRUE(unit->place_point.Is(only));
}

TEST_F(Boss_Karanwar_Test, TurretsActOnlyStrictlyInsideTheZoneAndNotOnceTheLevelIsOver) {
    AddUnit("<Player_Base>", 512, 384);
    AddCell(900, 700);
    auto* boss = Spawn<Boss_Karanwar2>();
    Park(boss, 200, 384);
    // The zone's border lies at x 200 and is itself outside: at 200 the turrets stay idle, at 201
    // they aim.
    Steps(3);
    EXPECT_FALSE(AnyTurretAiming(*boss));
    Park(boss, 201, 384);
    Step();
    EXPECT_TRUE(AnyTurretAiming(*boss));
    // The step above left the turrets with targets; they are dropped here so that any aim seen in
    // the loop would be a new one.
    boss->ClearTurretTargets(&engine, game.get());
    for (bool* over : {&game->level->won, &game->level->failed}) {
        *over = true;
        boss->travelling = true;
        boss->speed = k_Cruise;
        const float before_y = boss->y;
        Steps(3);
        EXPECT_FALSE(AnyTurretAiming(*boss));
        EXPECT_NE(boss->y, before_y);  // the boss itself flies on
        *over = false;
        // Puts the boss back inside the zone, so in the second round only the failed flag can be
        // what keeps the turrets idle.
        Park(boss, 500, 384);
    }
}

TEST_F(Boss_Karanwar_Test, ATargetLostWhileOutsideTheZoneIsNeverReadBack) {
    Stand_In_Unit* unit = AddUnit("<Player_Turret>", 512, 384);
    AddCell(900, 700);
    auto* boss = Spawn<Boss_Karanwar2>();
    Park(boss, 400, 384);
    Step();
    ASSERT_TRUE(boss->turrets[0]->target.Is(unit));
    Park(boss, 100, 384);
    Step();
    // The unit leaves the world without a word while the turrets are idle.
    game->level->world.Walk([&](World_Object& object) { return &object != unit; });
    // Back in the zone the turrets act again, and their old target no longer exists. As it was the
    // only unit, they must end up with none.
    Park(boss, 400, 384);
    Step();
    for (const auto& turret : boss->turrets) {
        EXPECT_EQ(turret->target.Get(), nullptr);
    }
}

TEST_F(Boss_Karanwar_Test, OneBlowThroughEveryStageRunsEachOnceInOrderWithFiveBonuses) {
    AddCell(900, 700);
    auto* boss = Spawn<Boss_Karanwar2>();
    Park(boss, 500, 384);
    boss->hit_points = boss->max_hit_points * 0.2f;
    CallDamageStages(*boss, &engine, game.get());
    // The second call must add nothing, since each stage has already run: the bonuses stay at five
    // and the explosion sounds at three.
    CallDamageStages(*boss, &engine, game.get());
    EXPECT_EQ(BonusKinds(), (std::vector<std::string>{"<Bonus_Wall>", "<Bonus_Plasma>", "<Bonus_Wall>",
                                                      "<Bonus_Plasma>", "<Bonus_Reflect_Shield>"}));
    EXPECT_EQ(boss->sprites[0], LevelSprite("boss4_cd_sprite"));
    EXPECT_EQ(CountPlayed("small_explosion"), 3);
}

TEST_F(Boss_Karanwar_Test, DiesOnceWithRingWaveScoreAndNoBonusAndItsSmokesFade) {
    Place_Point* cell = AddCell(900, 700);
    auto* boss = Spawn<Boss_Karanwar2>();
    Park(boss, 500, 384);
    const Object_Ref<> smokes[] = {AddSmokeOn(boss), AddSmokeOn(boss)};
    // Going from full health straight to zero skips the stage drops too, so the world must hold no
    // bonus at all.
    boss->hit_points = 0;
    Step();
    EXPECT_TRUE(boss->IsDead());
    Steps(10);
    EXPECT_FALSE(InWorld(boss));
    EXPECT_EQ(Count<Ring_Wave>(), 1);
    EXPECT_EQ(Count<Explosion>(), 1);
    EXPECT_EQ(Count<Bonus>(), 0);
    EXPECT_EQ(game->level_score, 5000);
    EXPECT_EQ(game->level_kills, 1);
    EXPECT_EQ(CountPlayed("large_explosion7"), 1);
    // The cell was claimed at the spawn and never reached, so the death itself has to give it
    // back.
    EXPECT_FALSE(cell->taken);
    for (const auto& smoke : smokes) EXPECT_TRUE(GoneOrDying(smoke));
}

TEST_F(Boss_Karanwar_Test, TheThreeTurretTwinArmsFromTheLastThreeKeysEvenWhenTheFirstNamesNothing) {
    Npc_Data& record = AddBossRecord("Boss", "<Boss_Karanwar>");
    // Turret i is armed from key i + 1, so the first turret gets the second key. A first key that
    // matches no weapon must therefore neither leave a turret unarmed nor shift the others.
    record.weapon_keys[0] = "<No_Such_Gun>";
    AddCell(900, 700);
    auto* boss = Spawn<Boss_Karanwar>();
    ASSERT_EQ(boss->turrets.size(), 3u);
    const char* keys[] = {"<Gun_B>", "<Gun_C>", "<Gun_D>"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(boss->turrets[i]->weapon, nullptr);
        EXPECT_EQ(boss->turrets[i]->weapon->key, keys[i]);
    }
    Park(boss, 500, 384);
    boss->hit_points = 1;
    CallDamageStages(*boss, &engine, game.get());
    EXPECT_EQ(BonusKinds(), (std::vector<std::string>{"<Bonus_Battery>", "<Bonus_Extra_Turret>", "<Bonus_DF>",
                                                      "<Bonus_ROF>", "<Bonus_Extra_Turret>"}));
    EXPECT_EQ(boss->sprites[0], LevelSprite("boss1_cd_sprite"));
}

}  // namespace
