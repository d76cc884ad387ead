// The enemy turrets and the five bosses on the real engine with the generated data set, headless:
// each boss drawn with its turrets (the final one shielded), the turrets with the hacking device
// running, and a fixture level of boss waves played to its win. The frames are saved under
// <build>/shots for a look.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/level.h"
#include "enemies/boss_faidarin.h"
#include "enemies/boss_karanwar.h"
#include "enemies/boss_krollmox.h"
#include "enemies/boss_krollmox2.h"
#include "enemies/enemy_turret.h"
#include "engine_toolkit/engine.h"
#include "player/extra_turret.h"
#include "player/player_base.h"
#include "tests/e2e/battle_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr float k_Dt = 1.0f / 60.0f;

// Enemy turrets, then the four bosses a wave each, then the final boss.
constexpr const char* k_Fixture_Level =
    "Level ( 7 Fixture 6 5 1 )\n"
    "Briefing ( below )\n"
    "Text ( Fixture. )\n"
    "Pictures ( 0 )\n{\n}\n"
    "New_Items ( 0 )\n{\n}\n"
    "Units ( 0 )\n{\n}\n"
    "Asteroids ( 0 )\n{\n}\n"
    "Waves ( 6 )\n{\n"
    "Wave ( 2 6 )\n{\n"
    "Enemy_Turret ( 1 0 0 <Enemy_Turret> 0 )\n"
    "Enemy_Turret2 ( 1 0 0 <Enemy_Turret2> 0 )\n"
    "}\n"
    "Wave ( 1 6 )\n{\n"
    "Boss ( 1 1 1 <Boss_Karanwar> 0 )\n"
    "}\n"
    "Wave ( 1 6 )\n{\n"
    "Boss ( 1 1 1 <Boss_Karanwar2> 0 )\n"
    "}\n"
    "Wave ( 1 6 )\n{\n"
    "Boss ( 1 1 1 <Boss_Faidarin> 0 )\n"
    "}\n"
    "Wave ( 1 6 )\n{\n"
    "Boss ( 1 1 1 <Boss_Krollmox> 0 )\n"
    "}\n"
    "Wave ( 1 6 )\n{\n"
    "Boss_Last ( 1 1 1 <Boss_Krollmox2> 0 )\n"
    "}\n"
    "}\n";

class Boss_Fights : public Battle_Fixture {
protected:
    void SetUp() override { Start_Battle(21, k_Fixture_Level); }

    // The level of this file, with its records, weapons and the player's base.
    Player_Base* OpenLevel() {
        game->level = std::make_unique<Level>(1, game, engine);
        EXPECT_TRUE(game->level->Load("fixture", game, engine));
        game->level_running = true;
        auto base = std::make_unique<Player_Base>(512, 384, 0, game, engine);
        Player_Base* raw = base.get();
        game->level->AddObject(std::move(base));
        return raw;
    }

    // A boss parked in view, its turrets on their mounts.
    template <class Boss>
    Boss* Place(float x, float y, float angle) {
        auto boss = std::make_unique<Boss>(game, engine);
        Boss* raw = boss.get();
        EXPECT_TRUE(raw->has_record) << raw->tag;
        EXPECT_NE(raw->sprites[0], nullptr);
        raw->x = x;
        raw->y = y;
        raw->angle = angle;
        raw->speed = 0;
        raw->travelling = false;
        raw->PlaceTurrets(angle);
        game->level->AddObject(std::move(boss));
        return raw;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) game->level->Update(game->MakeFrame(engine, k_Dt));
    }
};

}  // namespace

TEST_F(Boss_Fights, EachBossDrawsWithItsTurretsAndTheFinalOneShielded) {
    OpenLevel();
    Place<Boss_Karanwar>(200, 200, 0.3f);
    Place<Boss_Karanwar2>(780, 200, -0.4f)->OnHpBelow80(engine, game);
    Place<Boss_Faidarin>(250, 560, 0.0f);
    Place<Boss_Krollmox>(770, 560, 2.8f);
    EXPECT_TRUE(fs::exists(Snapshot("bosses_four.png")));
    game->level->DestroyAllObjects();

    Boss_Krollmox2* last = Place<Boss_Krollmox2>(512, 384, 0.5f);
    Frames(1);  // the shield rises in the first frame
    ASSERT_TRUE(last->shield_up);
    last->alpha = 255;
    EXPECT_EQ(last->turrets.size(), 4u);
    EXPECT_TRUE(fs::exists(Snapshot("boss_final_shielded.png")));
}

TEST_F(Boss_Fights, EnemyTurretsDrawAndAHackedOneTurnsIntoAPlayerTurret) {
    OpenLevel();
    game->level->hacking_device = true;
    auto add = [&](std::unique_ptr<Enemy_Turret> turret) {
        Enemy_Turret* raw = turret.get();
        raw->appearing = false;
        game->level->AddObject(std::move(turret));
        return raw;
    };
    add(std::make_unique<Enemy_Turret>(300, 300, 0.0f, "<None>", 0, game, engine));
    Enemy_Turret* hacked = add(std::make_unique<Enemy_Turret2>(700, 300, 0.0f, "<None>", 0, game, engine));
    Frames(130);  // the second one drifts to a halt, both turn to the base
    EXPECT_TRUE(fs::exists(Snapshot("enemy_turrets.png")));
    hacked->hack_progress = Enemy_Turret::k_Hack_Goal + 5;
    Frames(20);
    int converted = 0;
    for (const auto& object : game->level->world)
        converted += dynamic_cast<Extra_Turret*>(object.get()) ? 1 : 0;
    EXPECT_EQ(converted, 1);
    EXPECT_TRUE(fs::exists(Snapshot("enemy_turret_hacked.png")));
}

TEST_F(Boss_Fights, AFixtureLevelOfBossWavesPlaysToItsWin) {
    OpenLevel();
    bool final_shot = false, final_seen = false;
    for (int frame = 0; frame < 600 * 60 && !game->level->won && !game->level->failed; ++frame) {
        game->level->Update(game->MakeFrame(engine, k_Dt));
        for (const auto& object : game->level->world) {
            if (auto* last = dynamic_cast<Boss_Krollmox2*>(object.get())) {
                final_seen = true;
                if (!final_shot && last->x > 60 && last->x < 964 && last->y > 60 && last->y < 708) {
                    EXPECT_TRUE(fs::exists(Snapshot("boss_final_in_play.png")));
                    final_shot = true;
                }
            }
        }
        // The player's answer: every enemy in view is struck down now and then; a shielded final
        // boss shrugs it off until its shield falls.
        if (frame % 120 != 0) continue;
        for (const auto& object : game->level->world) {
            if (object->kind != Object_Kind::Enemy || object->IsDead()) continue;
            if (object->x < 100 || object->x > 924 || object->y < 100 || object->y > 668) continue;
            object->hit_points = 0;
        }
    }
    ASSERT_TRUE(game->level->won);
    EXPECT_FALSE(game->level->failed);
    EXPECT_TRUE(final_seen);
    // A boss still in the world at the win is one in its last tenth of a second.
    for (const auto& object : game->level->world) {
        if (object->tag == "<Boss>") {
            EXPECT_TRUE(object->IsDead()) << object->hit_points;
        }
    }
    Frames(30);
    EXPECT_TRUE(final_shot);
    for (const auto& object : game->level->world) EXPECT_NE(object->tag, "<Boss>");
    EXPECT_GE(game->level_kills, 5);
    EXPECT_GT(game->level_score, 0);
}
