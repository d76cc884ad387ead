// The hit-point row of a player unit: drained cells cost hit points, and the row follows hit points
// changed elsewhere without costing any more.

#include "player/cells_bar.h"

#include <gtest/gtest.h>

#include "interface/energy_cell.h"
#include "tests/player/player_fixture.h"

namespace {

class Cells_Bar_Test : public Player_Fixture {
protected:
    void SetUp() override {
        Player_Fixture::SetUp();
        MakeGame();
        game->stats.full_cell_charge = 20;
        auto unit = std::make_unique<Stub_Unit>("<Player_Turret>", 100, 100);
        owner = unit.get();
        game->level->AddObject(std::move(unit));
    }

    // A bar for the owner at `hp`, fully shown: the bar has faded in and every cell appeared.
    Cells_Bar* MakeBar(float hp) {
        owner->hit_points = hp;
        bar_ref = static_cast<Cells_Bar*>(
            game->AddElement(std::make_unique<Cells_Bar>(0.0f, 0.0f, "<Game>", &engine, game.get(), owner)));
        Frames(80);
        return bar_ref.Get();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) RunFrame(0, 0);
    }

    World_Object* owner = nullptr;
    Object_Ref<Cells_Bar> bar_ref;
};

TEST_F(Cells_Bar_Test, ShotsDrainTheLastCellAndAGoneCellCostsOneHitPoint) {
    Cells_Bar* bar = MakeBar(10);
    ASSERT_EQ(bar->CellCount(), 10u);
    EXPECT_EQ(bar->Cell(0)->x, 100.0f - 25.0f);  // 2.5 px per hit point left of the unit
    EXPECT_EQ(bar->Cell(9)->x, 100.0f - 25.0f + 54.0f);
    EXPECT_EQ(owner->last_cell.Get(), bar->Cell(9));

    owner->last_cell.Get()->energy -= 7;
    EXPECT_EQ(owner->last_cell.Get()->energy, 13);
    owner->last_cell.Get()->energy -= 7;
    owner->last_cell.Get()->energy -= 7;
    RunFrame(0, 0);
    EXPECT_EQ(owner->hit_points, 9.0f);
    ASSERT_EQ(bar->CellCount(), 9u);
    EXPECT_EQ(owner->last_cell.Get(), bar->Cell(8));
    // Re-centred at 3 px per hit point, 6 px apart.
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(bar->Cell(i)->x, 100.0f - 27.0f + 6.0f * static_cast<float>(i));

    // However large the shot, one cell and one hit point.
    owner->last_cell.Get()->energy -= 1000;
    Frames(5);
    EXPECT_EQ(owner->hit_points, 8.0f);
    EXPECT_EQ(bar->CellCount(), 8u);
}

TEST_F(Cells_Bar_Test, HitPointsChangedElsewhereAreFollowedWithoutCostingMore) {
    struct Case {
        float start, set_to;
        size_t cells;
    };
    // Raised by a repair, lowered directly, or left with a fraction: the row settles on one cell
    // per whole hit point and the hit points stay where they were put.
    const Case cases[] = {{7, 10, 10}, {10, 9, 9}, {10, 6, 6}, {10, 9.5f, 9}, {3.5f, 3.5f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set_to);
        Cells_Bar* bar = MakeBar(c.start);
        const size_t before = bar->CellCount();
        owner->hit_points = c.set_to;
        if (c.cells > before) {
            // One cell a frame, each 6 px right of the one before.
            RunFrame(0, 0);
            EXPECT_EQ(bar->CellCount(), before + 1);
            EXPECT_EQ(bar->Cell(before)->x, bar->Cell(before - 1)->x + 6.0f);
            EXPECT_EQ(bar->Cell(before)->appear_delay, 0.05f);
        }
        Frames(60);
        EXPECT_EQ(bar->CellCount(), c.cells);
        EXPECT_EQ(owner->hit_points, c.set_to);
        EXPECT_EQ(owner->last_cell.Get(), bar->Cell(c.cells - 1));
        bar->Close(game.get());
        Frames(2);
    }
}

TEST_F(Cells_Bar_Test, CellsAreTintedByTheirCountAndHiddenWhileAnUpgradePanelIsOpen) {
    struct Case {
        float hp;
        uint32_t tint;
    };
    const Case cases[] = {{1, 255}, {10, 250}, {20, 240}};
    for (const Case& c : cases) {
        Cells_Bar* bar = MakeBar(c.hp);
        engine.quads.clear();
        bar->Render(game->MakeFrame(&engine, k_Dt));
        ASSERT_EQ(engine.quads.size(), static_cast<size_t>(c.hp));
        EXPECT_EQ(engine.quads[0].v[0].col & 0xFFu, c.tint) << c.hp;
        bar->Close(game.get());
        Frames(2);
    }

    Cells_Bar* bar = MakeBar(5);
    Window* panel = game->AddElement(std::make_unique<Stub_Element>(Spawn_Request{}));
    panel->tag = "<Turret_Upgrade_Panel>";
    engine.quads.clear();
    bar->Render(game->MakeFrame(&engine, k_Dt));
    EXPECT_TRUE(engine.quads.empty());
    panel->tag.clear();
    game->level->failed = true;
    bar->Render(game->MakeFrame(&engine, k_Dt));
    EXPECT_TRUE(engine.quads.empty());
}

TEST_F(Cells_Bar_Test, TheOwnersLastCellReadsNullOnceTheCellOrTheBarIsGone) {
    // Whoever frees a cell, a reference to it reads null.
    auto loose = std::make_unique<Energy_Cell>(0.0f, 0.0f, 0.0f, 0.0f, game.get());
    owner->last_cell = loose.get();
    ASSERT_EQ(owner->last_cell.Get(), loose.get());
    loose.reset();
    EXPECT_EQ(owner->last_cell.Get(), nullptr);

    // A bar destroyed without a close leaves nothing behind for shots to reach.
    Cells_Bar* bar = MakeBar(3);
    ASSERT_EQ(owner->last_cell.Get(), bar->Cell(2));
    game->elements.Clear();
    EXPECT_FALSE(bar_ref);
    EXPECT_EQ(owner->last_cell.Get(), nullptr);
}

TEST_F(Cells_Bar_Test, AnOwnerOutOfHitPointsClosesTheBarWhichLetsGoOfIt) {
    MakeBar(1);
    owner->last_cell.Get()->energy = 0;
    RunFrame(0, 0);
    EXPECT_EQ(owner->hit_points, 0.0f);
    RunFrame(0, 0);
    EXPECT_FALSE(bar_ref);
    EXPECT_EQ(owner->last_cell.Get(), nullptr);

    // A bar whose owner is destroyed while it closes never reaches it.
    Cells_Bar* bar = MakeBar(4);
    bar->Close(game.get());
    EXPECT_EQ(owner->last_cell.Get(), nullptr);
    game->level->DestroyAllObjects();
    Frames(2);
    EXPECT_FALSE(bar_ref);
}

}  // namespace
