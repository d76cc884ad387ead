/*
 * Checks how a row of energy cells follows the stock in the game's stats and how the slots without
 * a cell are filled in. Update adds or removes cells, Render puts locked and empty slots beneath
 * them, and Drawn turns the resulting quads back into slots by their width. The panel reads the
 * stats live, so a test changes max_energy_cells or energy_cells and then runs frames or draws
 * again. Run only updates, so nothing is drawn until Drawn is called.
 */
#include "interface/energy_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interface/hud_fixture.h"

namespace {

// One drawn slot, told apart by the test sprites' sizes.
struct Slot {
    char kind;  // 'c' cell, 'e' empty, 'l' locked
    float x, y;
    uint32_t colour;
};

}  // namespace

class Energy_Panel_Test : public Hud_Fixture {
protected:
    void SetUp() override {
        Hud_Fixture::SetUp();
        Make_Hud_Game();
        game->stats.max_energy_cells = 10;
        game->stats.energy_cells = 10;
    }

    // The panel past its delay and fade, with every cell faded in.
    Energy_Panel* Make_Panel() {
        panel =
            std::make_unique<Energy_Panel>(300.0f, 33.0f, 0.0f, 0.0f, "<Energy_Panel>", &engine, game.get());
        Run(2.0f);
        return panel.get();
    }

    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0; t < seconds; t += dt) {
            panel->Update(At(dt));
        }
    }

    std::vector<Slot> Drawn() {
        engine.quads.clear();
        // A step of zero, so that drawing can't move any fade along between two looks at the
        // panel.
        panel->Render(At(0.0f));
        std::vector<Slot> slots;
        for (const Quad& quad : engine.quads) {
            const float size = quad.v[1].x - quad.v[0].x;
            // The slots sit on whole pixels, so the widths compare exactly. Any width other than
            // 16 or 15 counts as locked.
            const char kind = size == 16.0f ? 'c' : size == 15.0f ? 'e' : 'l';
            slots.push_back({kind, quad.v[0].x, quad.v[0].y, quad.v[0].col});
        }
        return slots;
    }

    static std::string Kinds(const std::vector<Slot>& slots) {
        std::string kinds;
        for (const Slot& slot : slots) {
            kinds += slot.kind;
        }
        return kinds;
    }

    std::unique_ptr<Energy_Panel> panel;
};

TEST_F(Energy_Panel_Test, ShowsTheStockThenLockedSlotsUpToTwenty) {
    Make_Panel();
    const std::vector<Slot> slots = Drawn();
    // Locked slots are drawn first, then the cells over them.
    ASSERT_EQ(Kinds(slots),
              "llllllllll"
              "cccccccccc");
    for (int i = 0; i < 10; ++i) {
        // The ten cells take 180 px at 18 px each, so the locked slots start at 480 and the last
        // one lands at 642.
        EXPECT_FLOAT_EQ(slots[i].x, 300.0f + 180.0f + 18.0f * i);
        EXPECT_FLOAT_EQ(slots[i].y, 34.0f);
        EXPECT_EQ(slots[i].colour, 0x64FFFFFFu);
        EXPECT_FLOAT_EQ(slots[10 + i].x, 300.0f + 18.0f * i);
        EXPECT_FLOAT_EQ(slots[10 + i].y, 33.0f);
    }
    EXPECT_FLOAT_EQ(slots.back().x, 462.0f);
    EXPECT_FLOAT_EQ(slots[9].x, 642.0f);

    // Raising the maximum alone turns the ten locked slots into empty ones. No frame is run, so
    // Render must read the maximum itself.
    game->stats.max_energy_cells = 20;
    EXPECT_EQ(Kinds(Drawn()), std::string(10, 'e') + std::string(10, 'c'));
}

TEST_F(Energy_Panel_Test, FollowsTheStockOneCellPerFrame) {
    Make_Panel();
    // Two cells too many take three frames to leave, because a cell told to go is removed one
    // frame later, when the next one is told.
    game->stats.energy_cells = 8;
    panel->Update(At(0.016f));  // the last cell told to go
    panel->Update(At(0.016f));  // gone; the next told
    EXPECT_EQ(panel->cells.size(), 9u);
    panel->Update(At(0.016f));
    ASSERT_EQ(panel->cells.size(), 8u);
    std::vector<Slot> slots = Drawn();
    EXPECT_EQ(Kinds(slots), "ee" + std::string(10, 'l') + std::string(8, 'c'));
    EXPECT_FLOAT_EQ(slots[0].x, 300.0f + 8 * 18.0f);

    // Refilled: a new cell 18 px right of the last, unseen for its 0.05 s delay.
    game->stats.energy_cells = 9;
    panel->Update(At(0.016f));
    ASSERT_EQ(panel->cells.size(), 9u);
    EXPECT_FLOAT_EQ(panel->cells.back()->x, 300.0f + 8 * 18.0f);
    EXPECT_FLOAT_EQ(panel->cells.back()->alpha, 0.0f);
    // Two frames of 0.02 s. The 0.016 s frame that added the cell must not count towards its
    // delay, or it would be at 0.056 s and already fading.
    Run(0.04f, 0.02f);
    EXPECT_FLOAT_EQ(panel->cells.back()->alpha, 0.0f);
    Run(0.3f, 0.02f);
    EXPECT_GT(panel->cells.back()->alpha, 0.0f);
}

TEST_F(Energy_Panel_Test, ARebuildForANewMaximumFadesInFromTheLeft) {
    Make_Panel();
    game->stats.max_energy_cells = 15;
    game->stats.energy_cells = 15;
    panel->RebuildCells(18.0f, &engine, game.get());
    ASSERT_EQ(panel->cells.size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_FLOAT_EQ(panel->cells[i]->x, 300.0f + 18.0f * i);
        // The cells start 0.05 s apart, so the fifteenth waits 0.7 s.
        EXPECT_NEAR(panel->cells[i]->appear_delay, 0.05f * i, 1e-6f);
    }
    // Drawn straight after the rebuild with no frame in between: cells still waiting out their
    // delay are drawn as quads too.
    EXPECT_EQ(Kinds(Drawn()), std::string(5, 'l') + std::string(15, 'c'));
}

TEST_F(Energy_Panel_Test, ARowDrainedEmptyStartsAgainAtThePanel) {
    Make_Panel();
    // Every cell drained in one frame while the stock stays up.
    for (const auto& cell : panel->cells) {
        cell->energy = 0;
    }
    panel->Update(At(0.016f));
    ASSERT_EQ(panel->cells.size(), 1u);  // emptied, then one appended in the same frame
    // With no last cell left to be placed 18 px to the right of, the new one takes the panel's own
    // position.
    EXPECT_FLOAT_EQ(panel->cells[0]->x, 300.0f);
    EXPECT_FLOAT_EQ(panel->cells[0]->y, 33.0f);
}

TEST_F(Energy_Panel_Test, ShowsNothingWhileAppearingAndLeavesWithItsCellsWhenClosed) {
    panel = std::make_unique<Energy_Panel>(300.0f, 33.0f, 1.5f, 0.0f, "<Energy_Panel>", &engine, game.get());
    Run(1.0f);
    EXPECT_TRUE(Drawn().empty());
    Run(1.0f);
    EXPECT_EQ(panel->cells.size(), 10u);

    panel->Close(game.get());
    EXPECT_FALSE(panel->Update(At(0.016f)));
    EXPECT_TRUE(panel->cells.empty());
}

TEST_F(Energy_Panel_Test, AnAbsurdMaximumFromTheGameDataDrawsABoundedRow) {
    // Two billion still fits an int, but a cell for each or a width of 18 px times that would not
    // be workable. The limit holds for the cells kept and for all slots drawn.
    game->stats.max_energy_cells = 2000000000;
    game->stats.energy_cells = 2000000000;
    Make_Panel();
    EXPECT_LE(panel->cells.size(), 200u);
    EXPECT_LE(Drawn().size(), 200u);
}
