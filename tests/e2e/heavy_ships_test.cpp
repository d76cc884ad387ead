// The cruiser, mine carrier, bomber and battleship on the real engine with the generated data set,
// headless: every ship line of the campaign and survival spawns a ship, each kind draws with its
// turrets and stages, a battle is drawn, and a level of every kind plays to its win and its loss.
// The frames are saved under <build>/shots for a look.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/level.h"
#include "core/spawn_table.h"
#include "core/wave.h"
#include "data_format/data_words.h"
#include "enemies/battleship.h"
#include "enemies/bomber.h"
#include "enemies/cruiser.h"
#include "enemies/enemy_magnet_mine.h"
#include "enemies/mine_carrier.h"
#include "engine_toolkit/engine.h"
#include "player/player_base.h"
#include "tests/e2e/battle_fixture.h"
#include "tests/e2e/placed_ship.h"

namespace fs = std::filesystem;

namespace {

constexpr float k_Dt = Harness_World::k_Dt;

// Two short waves with every kind of this file, both variants: one ship of each line, 1 s in.
constexpr const char* k_Fixture_Level =
    "Level ( 7 Fixture 2 5 1 )\n"
    "Briefing ( below )\n"
    "Text ( Fixture. )\n"
    "Pictures ( 0 )\n{\n}\n"
    "New_Items ( 0 )\n{\n}\n"
    "Units ( 0 )\n{\n}\n"
    "Asteroids ( 0 )\n{\n}\n"
    "Waves ( 2 )\n{\n"
    "Wave ( 4 6 )\n{\n"
    "Cruiser ( 0 1 1 <Cruiser_Escort> 1.5 )\n"
    "Mine_Carrier2 ( 0 1 1 <Mine_Layer_Heavy> 1.5 )\n"
    "Bomber ( 0 1 1 <Bomber_Light> 1.5 )\n"
    "Battleship2 ( 0 1 1 <Battleship_Dread> 1.5 )\n"
    "}\n"
    "Wave ( 4 6 )\n{\n"
    "Cruiser2 ( 0 1 1 <Cruiser_Line> 1.5 )\n"
    "Mine_Carrier ( 0 1 1 <Mine_Layer> 1.5 )\n"
    "Bomber2 ( 0 1 1 <Bomber_Heavy> 1.5 )\n"
    "Battleship ( 0 1 1 <Battleship_Guard> 1.5 )\n"
    "}\n"
    "}\n";

class Heavy_Ships : public Battle_Fixture {
protected:
    // The level text given here is what the win and loss test later loads under the name
    // "fixture".
    void SetUp() override { Start_Battle(21, k_Fixture_Level); }

    // A level with the records of this file's kinds, as the level script would load them.
    void OpenLevel() {
        game->level = std::make_unique<Level>(1, game, engine);
        // Only the first entry spells out std::pair: the list's type is deduced from it and the
        // other braces convert to that type. The keys are those the drawing test gives its ships,
        // so a ship added there with a new key should get its pair here.
        for (const auto& [type, key] : {std::pair{"Cruiser", "<Cruiser_Escort>"},
                                        {"Cruiser2", "<Cruiser_Line>"},
                                        {"Mine_Carrier", "<Mine_Layer>"},
                                        {"Mine_Carrier2", "<Mine_Layer_Heavy>"},
                                        {"Bomber", "<Bomber_Light>"},
                                        {"Bomber2", "<Bomber_Heavy>"},
                                        {"Battleship", "<Battleship_Guard>"},
                                        {"Battleship2", "<Battleship_Dread>"}}) {
            game->level->LoadNpcData(type, key, game);
        }
        game->level->LoadWeapons(game);
        game->level_running = true;
    }

    // Ownership of the ship moves on with the call. The pointer that comes back keeps the concrete
    // type, so a test can still call the damage stages or read the turrets, but it must not delete
    // the ship.
    template <class Ship>
    Ship* Place(std::unique_ptr<Ship> ship, float x, float y, float angle = 0.0f) {
        return Place_Ship(game, std::move(ship), x, y, angle);
    }

    // Tests the object's position, not its outline, against the 1024 by 768 screen. The edges are
    // outside: a ship at x = 0 doesn't count yet.
    static bool OnScreen(const World_Object& object) {
        return object.x > 0 && object.x < 1024 && object.y > 0 && object.y < 768;
    }
    // Counts whatever is of kind Enemy, so a living mine of that kind counts as well as a ship.
    int OnScreenEnemies() const {
        int count = 0;
        for (const auto& object : game->level->world) {
            count += object->kind == Object_Kind::Enemy && !object->IsDead() && OnScreen(*object) ? 1 : 0;
        }
        return count;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) game->level->Update(game->MakeFrame(engine, k_Dt));
    }
};

}  // namespace

TEST_F(Heavy_Ships, EveryShipLineOfTheCampaignAndSurvivalSpawnsAShip) {
    // Survival and level_1 to level_25, 26 sections in all.
    std::vector<std::string> sections = {"survival"};
    for (int n = 1; n <= 25; ++n) sections.push_back("level_" + std::to_string(n));
    int lines = 0;
    for (const std::string& section : sections) {
        game->level = std::make_unique<Level>(1, game, engine);
        ASSERT_TRUE(game->level->Load(section, game, engine)) << section;
        for (const auto& wave : game->level->waves) {
            for (const auto& line : wave->spawn_lines) {
                // Waves may hold lines that are no ships; they are neither spawned nor counted.
                if (!data_words::IsShipSpawnType(line->type_name)) continue;
                Spawn_Request request;
                request.name = line->type_name;
                request.key = line->key;
                EXPECT_NE(Spawn_Kinds().Spawn(request, game, engine), nullptr)
                    << section << ": " << line->type_name << " " << line->key;
                ++lines;
            }
        }
    }
    // A floor on the lines checked: without it, sections that load with empty waves would pass
    // with nothing spawned.
    EXPECT_GT(lines, 300);
}

TEST_F(Heavy_Ships, EachKindDrawsWithItsTurretsStagesAndMines) {
    OpenLevel();
    Game* g = game;
    Place(std::make_unique<Cruiser>(1, "<Cruiser_Escort>", g, engine), 150, 130, 0.3f);
    Place(std::make_unique<Cruiser>(2, "<Cruiser_Line>", g, engine), 400, 130, -0.3f);
    Place(std::make_unique<Mine_Carrier>(1, "<Mine_Layer>", g, engine), 650, 130);
    Place(std::make_unique<Mine_Carrier>(2, "<Mine_Layer_Heavy>", g, engine), 880, 130);
    Place(std::make_unique<Bomber>(1, "<Bomber_Light>", g, engine), 150, 360, 0.5f);
    Place(std::make_unique<Bomber>(2, "<Bomber_Heavy>", g, engine), 350, 360, -0.5f);
    // Kept for the turret count below; this one stays undamaged, unlike the second guard in the
    // lower row.
    Battleship* guard = Place(std::make_unique<Battleship>(1, "<Battleship_Guard>", g, engine), 600, 380);
    Place(std::make_unique<Battleship>(2, "<Battleship_Dread>", g, engine), 860, 380, 0.4f);
    for (float x : {200.0f, 240.0f, 280.0f}) {
        auto mine = std::make_unique<Enemy_Magnet_Mine>(x, 600, g, engine);
        // Cleared by hand, since this test runs no level update before the snapshot that could end
        // the appearing.
        mine->appearing = false;
        game->level->AddObject(std::move(mine));
    }
    // Damaged: the stages of the second row.
    Cruiser* hit = Place(std::make_unique<Cruiser>(1, "<Cruiser_Escort>", g, engine), 500, 620, 1.2f);
    // The stages are called directly, from the highest threshold down as falling hit points would
    // reach them. Hit points themselves stay as they are.
    hit->OnHpBelow80(engine, g);
    hit->OnHpBelow50(engine, g);
    Bomber* bomber = Place(std::make_unique<Bomber>(2, "<Bomber_Heavy>", g, engine), 680, 620);
    bomber->OnHpBelow50(engine, g);
    Battleship* wreck =
        Place(std::make_unique<Battleship>(1, "<Battleship_Guard>", g, engine), 880, 620, -0.5f);
    wreck->OnHpBelow80(engine, g);
    wreck->OnHpBelow50(engine, g);
    wreck->OnHpBelow30(engine, g);
    EXPECT_EQ(guard->turrets.size(), 3u);
    const fs::path file = Snapshot("heavy_ships.png");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(Heavy_Ships, AFixtureLevelOfEveryKindPlaysToItsWinAndToItsLoss) {
    for (const bool win : {true, false}) {
        game->level = std::make_unique<Level>(1, game, engine);
        // Score and kills belong to the game and outlive the level, so a new Level doesn't clear
        // them. Left over from the winning pass, they would break the check for 0 kills in the
        // losing one.
        game->level_score = 0;
        game->level_kills = 0;
        ASSERT_TRUE(game->level->Load("fixture", game, engine));
        game->level_running = true;
        auto base = std::make_unique<Player_Base>(512, 384, 0, game, engine);
        // Taken before the move, which leaves `base` empty; the losing pass needs it to bring the
        // base down.
        Player_Base* the_base = base.get();
        game->level->AddObject(std::move(base));
        int expected_score = 0, expected_kills = 0, ships_seen = 0;
        bool battle_shot = false;
        // The limit of 240 * 60 = 14400 frames keeps a level that reaches neither end from hanging
        // the test; the checks after the loop then fail.
        for (int frame = 0; frame < 240 * 60 && !game->level->won && !game->level->failed; ++frame) {
            game->level->Update(game->MakeFrame(engine, k_Dt));
            // One picture a pass, at the first frame with two living enemies on the screen.
            if (!battle_shot && OnScreenEnemies() >= 2) {
                EXPECT_TRUE(
                    fs::exists(Snapshot(win ? "heavy_ships_battle.png" : "heavy_ships_battle_lost.png")));
                battle_shot = true;
            }
            if (!win) {
                // The base falls while the first wave fights on.
                if (frame == 20 * 60) the_base->hit_points = 0;
                // The losing pass skips the kills below, so its kill count must stay 0.
                continue;
            }
            // The player's answer: every enemy on the screen dies a little later.
            if (frame % 90 != 0) continue;
            for (const auto& object : game->level->world) {
                // Dead objects can still be in the world during their death delay; skipping them
                // keeps a kill from being added twice. Enemies outside the screen wait for a later
                // sweep, 90 frames on.
                if (object->kind != Object_Kind::Enemy || object->IsDead() || !OnScreen(*object)) continue;
                // The score is added for mines too, while the kills below leave them out. The
                // game's own totals must follow the same split.
                expected_score += object->score;
                if (object->tag != "<Enemy_Magnet_Mine>") {
                    ++expected_kills;
                    ++ships_seen;
                }
                object->hit_points = 0;
            }
        }
        // The last kills score at the end of their death delay.
        Frames(30);
        if (win) {
            EXPECT_TRUE(game->level->won);
            EXPECT_FALSE(game->level->failed);
            // The fixture has two waves of four lines with one ship each, so at least 8 ships must
            // have come onto the screen and been shot down.
            EXPECT_GE(ships_seen, 8);
            EXPECT_EQ(game->level_kills, expected_kills);
            EXPECT_EQ(game->level_score, expected_score);
        } else {
            EXPECT_TRUE(game->level->failed);
            EXPECT_FALSE(game->level->won);
            EXPECT_EQ(game->level_kills, 0);
            // The ships fly on after the loss without a crash.
            Frames(5 * 60);
            // Counts the whole level, not just the screen, and shows that the frames after the
            // loss really had ships to move.
            EXPECT_GT(game->level->CountLivingEnemies(), 0);
        }
        // The picture is checked only inside the loop, so this catches a pass in which two enemies
        // never shared the screen.
        EXPECT_TRUE(battle_shot);
    }
}
