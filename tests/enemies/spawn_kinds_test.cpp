// What the game's spawn table makes once every subsystem has registered its kinds: each name the
// waves and the level spawn by, and no boss whose unit record is missing. A boss class built
// without a record all the same dies at once, as a record-less ship does, and lets its cell go.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/game_kinds.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/spawn_table.h"
#include "data_format/data_words.h"
#include "enemies/boss_faidarin.h"
#include "enemies/boss_karanwar.h"
#include "enemies/boss_krollmox.h"
#include "enemies/boss_krollmox2.h"
#include "player/unit_protocols.h"
#include "tests/enemies/boss_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/shock_waves.h"

namespace {

class Spawn_Kinds_Test : public Boss_Fixture {
protected:
    void SetUp() override {
        Boss_Fixture::SetUp();
        game->stats.asteroid_hp = 30;
        Register_Game_Kinds();
    }
    void TearDown() override {
        Boss_Fixture::TearDown();
        // The player's table, which the fixture leaves alone.
        Unit_Panel_Table() = Unit_Panel_Hooks{};
    }

    std::unique_ptr<World_Object> Spawn(const std::string& name, const std::string& key) {
        Spawn_Request request;
        request.name = name;
        request.key = key;
        request.x = 300;
        request.y = 200;
        return Spawn_Kinds().Spawn(request, game.get(), &engine);
    }
};

struct Kind_Case {
    std::string name;
    std::string key;
    std::string record_type;  // the unit record the kind needs; empty for none
    std::string tag;
    float hit_points;  // what the object starts with
};

TEST_F(Spawn_Kinds_Test, EveryNameTheLevelSpawnsByMakesItsObject) {
    std::vector<Kind_Case> cases = {
        {"<Boss_Karanwar>", "<Boss_Karanwar>", "Boss", "<Boss>", 1000},
        {"<Boss_Karanwar2>", "<Boss_Karanwar2>", "Boss", "<Boss>", 1000},
        {"<Boss_Faidarin>", "<Boss_Faidarin>", "Boss", "<Boss>", 1000},
        {"<Boss_Krollmox>", "<Boss_Krollmox>", "Boss", "<Boss>", 1000},
        {k_Spawn_Final_Boss, k_Spawn_Final_Boss, "Boss_Last", "<Boss>", 1000},
        {k_Spawn_Enemy_Turret, "", "", "<Enemy_Turret>", 30},
        {k_Spawn_Enemy_Turret2, "", "", "<Enemy_Turret>", 60},
        {k_Spawn_Bonus, "<Bonus_ROF>", "", "<Bonus>", 1},
        {k_Spawn_Asteroid, "", "", "<Asteroid>", 30},
    };
    // Every ship type of the spawn lines, under its own record type; the tag names its class.
    for (const auto& [type, spawn_class] : data_words::k_Spawn_Classes) {
        if (data_words::IsShipSpawnType(type)) {
            cases.push_back({type, "<Ship>", type, std::string("<") + spawn_class + ">", 100});
        }
    }
    ASSERT_EQ(cases.size(), 9u + 14u);
    for (const Kind_Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->level->npc_data.clear();
        EXPECT_TRUE(Spawn_Kinds().Has(c.name));
        if (!c.record_type.empty()) {
            AddBossRecord(c.record_type, c.key, 1000.0f);
            game->level->npc_data.back()->hit_points = c.hit_points;
        }
        engine.Script_Random_Int({1, 1});
        std::unique_ptr<World_Object> made = Spawn(c.name, c.key);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->tag, c.tag);
        EXPECT_FLOAT_EQ(made->max_hit_points, c.hit_points);
    }

    // The ring a wave's bonus arrives with is an element of the game, not a world object.
    EXPECT_TRUE(Spawn_Kinds().Has(k_Spawn_Place_Effect));
    Spawn_Request ring;
    ring.name = k_Spawn_Place_Effect;
    ring.tag = "<Bonus_Ring>";
    std::unique_ptr<Window> element = Spawn_Kinds().SpawnElement(ring, game.get(), &engine);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->tag, "<Bonus_Ring>");
    EXPECT_EQ(Spawn(k_Spawn_Place_Effect, ""), nullptr) << "not a world object";
}

struct Boss_Case {
    const char* key;
    const char* record_type;  // the one it needs
    const char* other_type;   // a record of the key under this type does not do
};

const Boss_Case k_Bosses[] = {{"<Boss_Karanwar>", "Boss", "Boss_Last"},
                              {"<Boss_Karanwar2>", "Boss", "Boss_Last"},
                              {"<Boss_Faidarin>", "Boss", "Boss_Last"},
                              {"<Boss_Krollmox>", "Boss", "Boss_Last"},
                              {"<Boss_Krollmox2>", "Boss_Last", "Boss"}};

TEST_F(Spawn_Kinds_Test, ABossWithoutItsRecordIsNotMade) {
    for (const Boss_Case& c : k_Bosses) {
        SCOPED_TRACE(c.key);
        game->level->npc_data.clear();
        EXPECT_EQ(Spawn(c.key, c.key), nullptr) << "no record at all";
        AddBossRecord(c.other_type, c.key);
        AddBossRecord(c.record_type, "<Some_Other_Boss>");
        EXPECT_EQ(Spawn(c.key, c.key), nullptr) << "records of another type or key";
        EXPECT_EQ(game->level->world.size(), 0u);
    }
}

// The level's sprite names of the looks a boss and its turrets show.
std::set<std::string> Looks(const Boss_Base& boss, const Level_Sprites& sprites) {
    std::set<std::string> names;
    auto add = [&](const Sprite* look) {
        for (size_t i = 0; look != nullptr && i < Level_Sprites::k_Sprite_Count; ++i) {
            if (sprites.sprites[i] == look) names.insert(Level_Sprites::k_Sprite_Names[i]);
        }
    };
    add(boss.sprites[0]);
    for (const auto& turret : boss.turrets) add(turret->sprites[0]);
    return names;
}

TEST_F(Spawn_Kinds_Test, EveryBossShowsOnlyTheArtItRegistersAsItsOwn) {
    std::set<std::string> keys;
    for (const Boss_Case& c : k_Bosses) keys.insert(c.key);
    for (const Boss_Case& c : k_Bosses) {
        SCOPED_TRACE(c.key);
        game->level->DestroyAllObjects();
        game->level->npc_data.clear();
        AddBossRecord(c.record_type, c.key);
        std::set<std::string> others = keys;
        others.erase(c.key);
        const std::set<std::string> own = Spawn_Kinds().ArtNotBrought(others);
        const std::set<std::string> not_own = Spawn_Kinds().ArtNotBrought({c.key});
        engine.Script_Random_Int({1, 1});
        std::unique_ptr<World_Object> made = Spawn(c.key, c.key);
        ASSERT_NE(made, nullptr);
        auto* boss = static_cast<Boss_Base*>(made.get());
        std::set<std::string> shown = Looks(*boss, game->level->level_sprites);
        // Every stage of damage puts on a look of its own.
        boss->OnHpBelow80(&engine, game.get());
        shown.merge(Looks(*boss, game->level->level_sprites));
        boss->OnHpBelow50(&engine, game.get());
        shown.merge(Looks(*boss, game->level->level_sprites));
        boss->OnHpBelow30(&engine, game.get());
        shown.merge(Looks(*boss, game->level->level_sprites));
        EXPECT_GE(shown.size(), 5u) << "four hull stages and a turret";
        for (const std::string& name : shown) {
            EXPECT_EQ(own.count(name), 1u) << name << " is not among its own art";
            EXPECT_EQ(not_own.count(name), 0u) << name << " is another boss's";
        }
    }
}

// What the boss classes do when built with no record: no hit points, no turrets, no speed.
template <class Boss>
std::unique_ptr<World_Object> MakeBoss(Game* game, Engine* engine) {
    return std::make_unique<Boss>(game, engine);
}

TEST_F(Spawn_Kinds_Test, ABossBuiltWithoutARecordDiesAtOnceForNoPointsAndGivesItsCellBack) {
    using Maker = std::unique_ptr<World_Object> (*)(Game*, Engine*);
    const Maker makers[] = {MakeBoss<Boss_Karanwar>, MakeBoss<Boss_Karanwar2>, MakeBoss<Boss_Faidarin>,
                            MakeBoss<Boss_Krollmox>, MakeBoss<Boss_Krollmox2>};
    for (size_t i = 0; i < std::size(makers); ++i) {
        SCOPED_TRACE(k_Bosses[i].key);
        game->level->DestroyAllObjects();
        game->elements.Clear();
        game->placement_grid.clear();
        game->level_kills = game->level_score = 0;
        Place_Point* cell = AddCell(900, 600);
        engine.Script_Random_Int({1 /*top edge*/, 1 /*first far cell*/});
        engine.Script_Random_Float({300.0f});
        World_Object* boss = Add(makers[i](game.get(), &engine));
        const auto* hull = static_cast<const Boss_Base*>(boss);
        EXPECT_FLOAT_EQ(boss->hit_points, 0);
        EXPECT_TRUE(hull->turrets.empty());
        EXPECT_TRUE(cell->taken) << "it set off for a cell all the same";
        Step();
        EXPECT_TRUE(boss->dying);
        EXPECT_TRUE(boss->IsDead());
        EXPECT_EQ(game->level->CountLivingEnemies(), 0);
        Steps(7);
        ASSERT_FALSE(InWorld(boss));
        EXPECT_EQ(game->level_kills, 1);
        EXPECT_EQ(game->level_score, 0);
        EXPECT_EQ(Count<Explosion>(), 1);
        EXPECT_EQ(Count<Ring_Wave>(), 1);
        const std::vector<const Score_Text*> texts = Elements<Score_Text>();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->value, 0);
        EXPECT_FALSE(cell->taken);
    }
}

}  // namespace
