// The enemy ships and a bonus on the real engine with the generated data set, headless: every ship
// kind loads its unit record and its art, flies a few frames of a battle and is drawn; the frames
// are saved under <build>/shots for a look.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bonuses_upgrades/bonus.h"
#include "core/game.h"
#include "core/level.h"
#include "enemies/absorber.h"
#include "enemies/carrier.h"
#include "enemies/enemy_drone.h"
#include "enemies/fighter.h"
#include "engine_toolkit/engine.h"
#include "tests/e2e/battle_fixture.h"
#include "tests/e2e/placed_ship.h"

namespace fs = std::filesystem;

namespace {

constexpr float k_Dt = Harness_World::k_Dt;

// A player unit of the base's tag at the centre, for the ships to aim at.
class Stand_In_Base : public World_Object {
public:
    Stand_In_Base(float base_x, float base_y) : World_Object(Object_Kind::Player_Unit, "<Player_Base>") {
        x = base_x;
        y = base_y;
        hit_points = max_hit_points = 10;
    }
};

class Enemy_Ships_On_Screen : public Battle_Fixture {
protected:
    void SetUp() override {
        Start_Battle(12);
        if (HasFatalFailure()) return;
        game->level = std::make_unique<Level>(1, game, engine);
        Level& level = *game->level;
        for (const auto& [type, key] : {std::pair{"Absorber", "<Absorber_Light>"},
                                        {"Absorber2", "<Absorber_Heavy>"},
                                        {"Fighter", "<Fighter_Scout>"},
                                        {"Fighter2", "<Fighter_Raider>"},
                                        {"Carrier", "<Carrier_Hive>"},
                                        {"Carrier2", "<Carrier_Swarm>"},
                                        {"Drone", "<Default_Drone>"},
                                        {"Drone2", "<Default_Drone2>"}}) {
            level.LoadNpcData(type, key, game);
        }
        level.LoadWeapons(game);
        game->level_running = true;
    }

    template <class Ship>
    Ship* Place(std::unique_ptr<Ship> ship, float x, float y, float angle = 0.0f) {
        return Place_Ship(game, std::move(ship), x, y, angle);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) game->level->Update(game->MakeFrame(engine, k_Dt));
    }

    // Draws one frame of the whole game, and saves it when named.
    fs::path Draw(const std::string& name = {}) { return world_.Draw(name, 0xFF000008); }
};
}  // namespace

TEST_F(Enemy_Ships_On_Screen, EveryShipKindDrawsFromTheDataSet) {
    Game* g = game;
    game->level->AddObject(std::make_unique<Stand_In_Base>(512, 650));
    Place(std::make_unique<Absorber>(1, "<Absorber_Light>", g, engine), 130, 130);
    Place(std::make_unique<Absorber>(2, "<Absorber_Heavy>", g, engine), 330, 130);
    Place(std::make_unique<Fighter>(1, "<Fighter_Scout>", g, engine), 530, 130);
    Place(std::make_unique<Fighter>(2, "<Fighter_Raider>", g, engine), 730, 130);
    Place(std::make_unique<Enemy_Drone>(880, 130, "<Default_Drone>", g, engine), 880, 130);
    Place(std::make_unique<Enemy_Drone2>(960, 130, "<Default_Drone2>", g, engine), 960, 130);
    Place(std::make_unique<Carrier>(1, "<Carrier_Hive>", g, engine), 250, 380);
    Place(std::make_unique<Carrier>(2, "<Carrier_Swarm>", g, engine), 650, 380);
    std::unique_ptr<Bonus> bonus = Bonus::Create(900, 400, "<Bonus_ROF>", g, engine);
    ASSERT_NE(bonus, nullptr);
    bonus->appearing = false;
    bonus->scale = 1.0f;
    game->level->AddObject(std::move(bonus));
    game->level->AddObject(Bonus::Create(900, 520, "<Bonus_HP_Upgrade_Unlock>", g, engine));
    EXPECT_TRUE(fs::exists(Draw("enemy_ships.png")));
}

TEST_F(Enemy_Ships_On_Screen, DamagedJammedAndDisabledShipsDrawTheirStages) {
    Game* g = game;
    game->level->AddObject(std::make_unique<Stand_In_Base>(512, 650));
    Carrier* carrier = Place(std::make_unique<Carrier>(1, "<Carrier_Hive>", g, engine), 250, 300, 0.6f);
    carrier->OnHpBelow80(engine, g);
    carrier->OnHpBelow50(engine, g);
    carrier->OnHpBelow30(engine, g);
    Carrier* swarm = Place(std::make_unique<Carrier>(2, "<Carrier_Swarm>", g, engine), 700, 300, -0.4f);
    swarm->OnHpBelow80(engine, g);
    Absorber* absorber = Place(std::make_unique<Absorber>(2, "<Absorber_Heavy>", g, engine), 200, 600);
    absorber->travelling = false;  // held in place for the picture
    absorber->OnHpBelow50(engine, g);
    Fighter* jammed = Place(std::make_unique<Fighter>(1, "<Fighter_Scout>", g, engine), 800, 600, 1.0f);
    Fighter* disabled = Place(std::make_unique<Fighter>(2, "<Fighter_Raider>", g, engine), 950, 600);
    disabled->jam_resistance = 0;
    disabled->Jam(engine, g);
    EXPECT_TRUE(disabled->disabled);
    // The stage explosions at their height, then the hulls once they have burnt out, with the
    // jam glow built up over the last frames.
    Frames(10);
    EXPECT_TRUE(fs::exists(Draw("enemy_ships_hits.png")));
    Frames(220);
    // The glow rises as it is drawn.
    for (int i = 0; i < 20; ++i) {
        jammed->Jam(engine, g);
        Frames(1);
        Draw();
    }
    EXPECT_GT(jammed->alpha, 200.0f);
    EXPECT_FALSE(jammed->disabled);
    EXPECT_EQ(carrier->sprites[0], game->level->level_sprites.GetSprite("carrier_cd_sprite"));
    EXPECT_TRUE(fs::exists(Draw("enemy_ships_damaged.png")));
}
