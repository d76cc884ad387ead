// The generator: the energy it adds while it stands and gives back when it falls, the base's
// reference to it, and the side its panel arm takes.

#include "player/generator.h"

#include <gtest/gtest.h>

#include "interface/energy_panel.h"
#include "player/player_base.h"
#include "tests/player/player_fixture.h"

namespace {

class Generator_Test : public Player_Fixture {
protected:
    void SetUp() override {
        Player_Fixture::SetUp();
        MakeGame();
        game->stats.full_cell_charge = 20;
        game->stats.energy_refill_period = 4.0f;
        game->stats.generator_refill_reduction = 1.0f;
        game->stats.energy_cells = 3;
        game->stats.max_energy_cells = 10;
        game->stats.energy_refill_countdown = 1000;
    }

    Generator* Build(float x, float y) {
        auto made = std::make_unique<Generator>(x, y, game.get(), &engine);
        Generator* generator = made.get();
        game->level->AddObject(std::move(made));
        return generator;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) RunFrame(0, 0);
    }
};

TEST_F(Generator_Test, StandingItRaisesAndRefillsTheStockAndFallingItGivesThatBack) {
    auto panel = std::make_unique<Energy_Panel>(10, 10, 0.0f, 0.0f, "<Energy_Panel>", &engine, game.get());
    Energy_Panel* energy_panel = panel.get();
    game->AddElement(std::move(panel));
    Generator* first = Build(300, 300);
    EXPECT_EQ(game->stats.max_energy_cells, 15);
    EXPECT_EQ(game->stats.energy_cells, 15);
    EXPECT_EQ(game->stats.energy_refill_period, 3.0f);
    EXPECT_EQ(energy_panel->cells.size(), 15u);
    Build(500, 300);
    EXPECT_EQ(game->stats.max_energy_cells, 20);
    EXPECT_EQ(game->stats.energy_refill_period, 2.0f);

    // Destroyed while the level runs: the stock refills to the lowered maximum.
    Frames(20);
    game->stats.energy_cells = 2;
    first->hit_points = 0;
    RunFrame(0, 0);
    EXPECT_EQ(game->stats.max_energy_cells, 15);
    EXPECT_EQ(game->stats.energy_cells, 15);
    EXPECT_EQ(game->stats.energy_refill_period, 3.0f);
    EXPECT_TRUE(first->dying);
}

TEST_F(Generator_Test, FallingWithTheLevelLostItLeavesTheStockButNotTheNextLevelsRefill) {
    Generator* generator = Build(300, 300);
    Frames(20);
    game->level->failed = true;
    generator->hit_points = 0;
    RunFrame(0, 0);
    EXPECT_EQ(game->stats.max_energy_cells, 15);
    EXPECT_EQ(game->stats.energy_refill_period, 3.0f);

    // The level's world goes with the level; with it the shorter period, standing or fallen.
    Build(500, 300);
    EXPECT_EQ(game->stats.energy_refill_period, 2.0f);
    game->level->DestroyAllObjects();
    EXPECT_EQ(game->stats.energy_refill_period, 4.0f);
}

TEST_F(Generator_Test, TheBaseKillsOnlyTheGeneratorBuiltLastAndForgetsADeadOne) {
    auto made = std::make_unique<Player_Base>(400, 300, 3, game.get(), &engine);
    Player_Base* base = made.get();
    game->level->AddObject(std::move(made));
    Generator* older = Build(300, 300);
    EXPECT_EQ(base->generator.Get(), older);
    Generator* newer = Build(500, 300);
    EXPECT_EQ(base->generator.Get(), newer);
    Frames(20);
    newer->hit_points = 0;
    RunFrame(0, 0);
    RunFrame(0, 0);
    EXPECT_FALSE(base->generator);
    base->generator = older;
    base->hit_points = 0;
    RunFrame(0, 0);
    EXPECT_EQ(older->hit_points, 0.0f);
}

TEST_F(Generator_Test, ItsUpgradePanelArmPointsAwayFromTheCentre) {
    struct Case {
        float x;
        size_t arm_quads;  // five per arm
        float arm_rotation_sign;
    };
    const Case cases[] = {{500, 5, -1}, {300, 5, 1}, {400, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        game->elements.Clear();
        game->level->DestroyAllObjects();
        Generator* generator = Build(c.x, 450);
        Window* panel = game->AddElement(std::make_unique<Stub_Element>(Spawn_Request{}));
        panel->tag = "<Generator_Upgrade_Panel>";
        Unit_Panel_Table().unit_of_panel = [generator](const Window&) { return generator; };
        game->level->failed = true;  // no link beam: only the arms
        engine.quads.clear();
        generator->Render(game->MakeFrame(&engine, k_Dt));
        ASSERT_EQ(engine.quads.size(), c.arm_quads + 1);  // and the generator itself
        if (c.arm_quads > 0) {
            // The strip runs down its length from the generator: turned by -pi/2 it runs to +x.
            const Vertex& far = engine.quads[0].v[3];
            EXPECT_GT((far.x - c.x) * -c.arm_rotation_sign, 90.0f);
        }
        game->level->failed = false;
    }
}

}  // namespace
