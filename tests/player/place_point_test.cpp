// The placement grid's cells: which are offered, how they fade, and the click that builds a unit.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/upgrade_item.h"
#include "interface/unit_bar.h"
#include "player/player_turret.h"
#include "player/register_kinds.h"
#include "tests/player/player_fixture.h"

namespace {

// Fixture for the grid tests. A test adds cells, starts placing a unit and runs frames; the player
// fixture's hook answers with its stub button and the chosen tag, and the spawn table turns that
// tag into a unit. What the click did is then read from the cell, the level and the recorded
// requests.
class Place_Point_Test : public Player_Fixture {
protected:
    // Every build tag spawns a Stub_Unit of that tag, recorded in `built`.
    void RegisterUnits() {
        for (const char* tag :
             {"<Player_Turret>", "<Extra_Turret>", "<Player_Mine>", "<Asteroid>", "<Wall_A>", "<Wall_B>",
              "<Generator>", "<Friendly_Destroyer>", "<Friendly_Cruiser>", "<Friendly_Battleship>"}) {
            // The level ends up owning the returned unit and `built` keeps a plain pointer to it,
            // so that pointer is dead once the game or its level is gone.
            Spawn_Kinds().Register(tag, [this](const Spawn_Request& request, Game*, Engine*) {
                auto unit = std::make_unique<Stub_Unit>(request.name, request.x, request.y);
                built.push_back(unit.get());
                return unit;
            });
        }
    }
    std::vector<World_Object*> built;
};

TEST_F(Place_Point_Test, CellsUnderTheBaseStartTakenStrictlyInsideTheCentralSquare) {
    MakeGame(800, 600);
    struct Case {
        int x, y;
        bool taken;
    };
    // The game is 800 by 600, so its centre is (400, 300) and the square reaches 100 px from it
    // along each axis. Each row keeps one coordinate on the centre line and moves the other across
    // an edge: x = 300 lies on the edge and is free, x = 301 is inside and taken.
    const Case cases[] = {{300, 300, false}, {301, 300, true}, {499, 300, true}, {500, 300, false},
                          {400, 200, false}, {400, 201, true}, {400, 399, true}, {400, 400, false}};
    for (const Case& c : cases) {
        // The cell is not added to the grid and no frame runs, so this checks what the constructor
        // alone decides.
        Place_Point cell(c.x, c.y, 0, 0, "", &engine, game.get());
        EXPECT_EQ(cell.taken, c.taken) << c.x << "," << c.y;
    }
}

TEST_F(Place_Point_Test, WhilePlacingAGeneratorOnlyCellsWithinReachStayOffered) {
    MakeGame(800, 600);
    // The reach is 300 px from the centre at (400, 300), measured after the distance is cut to a
    // whole number. This cell lies exactly 300 away and is still offered, while the one at (400,
    // 601) lies 301 away and is hidden.
    Place_Point* at_300 = AddCell(700, 300);
    Place_Point* at_300_9 = AddCell(700, 323);  // 300.88 px, truncated to 300
    Place_Point* at_301 = AddCell(400, 601);
    StartPlacing("<Generator>");
    // Hiding happens in the frame's update, so the cells can be checked only after it. The pointer
    // at (0, 0) is far from all three.
    RunFrame(0, 0);
    EXPECT_TRUE(at_300->shown);
    EXPECT_TRUE(at_300_9->shown);
    EXPECT_FALSE(at_301->shown);
    // Hidden for the rest of this placement, offered again by the next one.
    StartPlacing("<Player_Turret>");
    RunFrame(0, 0);
    EXPECT_TRUE(at_301->shown);
}

TEST_F(Place_Point_Test, HoverFadesTheCellOutAndTheHighlightInAndBack) {
    MakeGame();
    Place_Point* cell = AddCell(100, 100);
    StartPlacing("<Player_Turret>");
    RunFrame(0, 0);  // the first update ends the appearing
    for (int i = 0; i < 40; ++i) RunFrame(0, 0);
    ASSERT_EQ(cell->alpha, 255.0f);
    // The first frame under the pointer marks the hover; then 255 at 2000 per second goes in
    // 0.1275 s, just over 8 frames of 1/64 s.
    for (int i = 0; i < 9; ++i) RunFrame(100, 100);
    // Each fading frame takes 2000 / 64 = 31.25. The first of the nine only marks the hover, so
    // eight steps take 250 and leave 5. The steps are exact in binary, which is why the floats can
    // be compared for equality.
    EXPECT_EQ(cell->alpha, 5.0f);
    RunFrame(100, 100);
    // A full step from 5 would end at -26.25, so this also checks that the fade stops at zero.
    EXPECT_EQ(cell->alpha, 0.0f);
    EXPECT_EQ(cell->highlight, 255.0f);
    // Leaving: the cell back at 1000 per second (0.255 s), the highlight out at 500 (0.51 s).
    for (int i = 0; i < 17; ++i) RunFrame(0, 0);
    // One frame to notice that the pointer left, then 16 steps of 1000 / 64 = 15.625 make 250.
    EXPECT_EQ(cell->alpha, 250.0f);
    RunFrame(0, 0);
    EXPECT_EQ(cell->alpha, 255.0f);
    for (int i = 0; i < 15; ++i) RunFrame(0, 0);
    // The highlight has been fading since the pointer left: 17 + 1 + 15 = 33 frames, less the one
    // that notices, are 32 steps of 7.8125, or 250 of the 255.
    EXPECT_EQ(cell->highlight, 5.0f);
    RunFrame(0, 0);
    EXPECT_EQ(cell->highlight, 0.0f);
}

TEST_F(Place_Point_Test, AClickOnAFreeCellBuildsTheChosenUnitWithItsRingAndSound) {
    struct Case {
        std::string tag;
        int red, green, blue;
        std::string sound;  // empty: none
    };
    const Case cases[] = {
        {"<Player_Turret>", 200, 0, 255, "unit_place"},
        {"<Extra_Turret>", 200, 0, 255, "unit_place"},
        {"<Player_Mine>", 255, 0, 0, "mine"},
        {"<Asteroid>", 200, 0, 255, "asteroid_place"},
        {"<Wall_A>", 200, 0, 255, "wall_place"},
        {"<Wall_B>", 200, 0, 255, "wall_place"},
        {"<Generator>", 200, 0, 255, ""},
        {"<Friendly_Destroyer>", 200, 0, 255, "unit_place"},
        {"<Friendly_Cruiser>", 200, 0, 255, "unit_place"},
        {"<Friendly_Battleship>", 200, 0, 255, "unit_place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        MakeGame();
        RegisterUnits();
        // The records and the stub button belong to the fixture and outlive each game, so they are
        // emptied by hand. Otherwise the counts below would include the rounds before.
        built.clear();
        element_requests.clear();
        engine.played.clear();
        button.closes = 0;
        Place_Point* cell = AddCell(300, 200);
        StartPlacing(c.tag);
        // The click comes in the first frame after the cell is offered, so building does not wait
        // for the cell to fade in.
        RunFrame(300, 200, true);

        ASSERT_EQ(built.size(), 1u);
        EXPECT_EQ(built[0]->tag, c.tag);
        EXPECT_EQ(built[0]->x, 300.0f);
        EXPECT_EQ(built[0]->y, 200.0f);
        ASSERT_EQ(game->level->world.size(), 1u);
        EXPECT_EQ(button.closes, 1);
        EXPECT_FALSE(game->placement_mode);
        EXPECT_TRUE(cell->taken);
        // The link has two sides: the cell is marked taken and the unit refers back to its cell.
        EXPECT_EQ(built[0]->place_point.Get(), cell);
        ASSERT_EQ(element_requests.size(), 1u);
        EXPECT_EQ(element_requests[0].tag, "<Click_Effect>");
        EXPECT_EQ(element_requests[0].x, 300.0f);
        EXPECT_EQ(element_requests[0].red, c.red);
        EXPECT_EQ(element_requests[0].green, c.green);
        EXPECT_EQ(element_requests[0].blue, c.blue);
        // The generator's row has no sound name, so nothing at all may have been played. The other
        // rows allow exactly one sound, which makes index 0 below valid.
        ASSERT_EQ(engine.played.size(), c.sound.empty() ? 0u : 1u);
        if (!c.sound.empty()) {
            EXPECT_EQ(engine.Effect_Name(engine.played[0].effect), c.sound);
            EXPECT_EQ(engine.played[0].volume, settings.sound_volume);
        }
        game.reset();
    }
}

TEST_F(Place_Point_Test, OneClickOverOverlappingCellsBuildsOneUnit) {
    MakeGame();
    RegisterUnits();
    // 20 px sprites answer over 44 px: cells 32 px apart share the pointer at 316.
    Place_Point* first = AddCell(300, 100);
    Place_Point* second = AddCell(332, 100);
    StartPlacing("<Player_Turret>");
    // The pointer is 16 px from both centres and each cell answers up to 22 px away, so both are
    // hit by the same press. The cell added first gets the unit.
    RunFrame(316, 100, true);
    EXPECT_EQ(built.size(), 1u);
    EXPECT_EQ(button.closes, 1);
    EXPECT_TRUE(first->taken);
    EXPECT_FALSE(second->taken);
    EXPECT_EQ(PlayedCount("unit_place"), 1);
}

TEST_F(Place_Point_Test, TakenCellsAndUnknownUnitsBuildNothing) {
    MakeGame();
    RegisterUnits();
    Place_Point* cell = AddCell(300, 100);
    cell->taken = true;
    StartPlacing("<Player_Turret>");
    RunFrame(300, 100, true);
    EXPECT_TRUE(built.empty());
    // A taken cell does not claim the pointer, unlike a free one whose unit turns out to be
    // unknown, as the second half shows.
    EXPECT_FALSE(game->pointer_over_element);
    EXPECT_TRUE(game->placement_mode);

    // An unknown unit: nothing changes, but the pointer still belongs to the grid.
    cell->taken = false;
    // No constructor is registered under this tag, so the click finds a free cell but gets no
    // unit. The button must stay open and the cell free, so that placing can go on.
    StartPlacing("<Battlecruiser>");
    RunFrame(300, 100, true);
    EXPECT_TRUE(built.empty());
    EXPECT_TRUE(game->pointer_over_element);
    EXPECT_TRUE(game->placement_mode);
    EXPECT_FALSE(cell->taken);
    EXPECT_EQ(button.closes, 0);
    EXPECT_TRUE(element_requests.empty());
}

TEST_F(Place_Point_Test, AShipThatClaimsItsDestinationLeavesTheBuildCellFree) {
    MakeGame();
    Place_Point* build_cell = AddCell(100, 100);
    Place_Point* destination = AddCell(700, 500);
    Spawn_Kinds().Register("<Friendly_Cruiser>", [destination](const Spawn_Request& request, Game*, Engine*) {
        auto ship = std::make_unique<Stub_Unit>("<Friendly_Ship>", request.x, request.y);
        // The claim is made while the unit is being constructed, so the ship already has a place
        // point when the click's code gets it back. That code must leave the claim alone and not
        // take the clicked cell as well.
        ClaimPlacePoint(ship.get(), destination);
        return ship;
    });
    StartPlacing("<Friendly_Cruiser>");
    RunFrame(100, 100, true);
    ASSERT_EQ(game->level->world.size(), 1u);
    EXPECT_FALSE(build_cell->taken);
    EXPECT_TRUE(destination->taken);
    EXPECT_EQ(game->level->world.begin()->get()->place_point.Get(), destination);
}

TEST_F(Place_Point_Test, RenderDrawsTheHighlightUnderTheCell) {
    MakeGame();
    Place_Point* cell = AddCell(100, 100);
    // The fraction shows that the alpha is truncated: 128.6 becomes 128, where rounding would give
    // 129. No update runs before the drawing, so the values set here are the ones drawn.
    cell->highlight = 128.6f;
    cell->alpha = 40.0f;
    game->placement_mode = true;
    engine.quads.clear();
    game->Render(&engine, k_Dt);
    ASSERT_EQ(engine.quads.size(), 2u);
    // The top byte of the vertex colour is the alpha. The two different values tell the quads
    // apart: the highlight comes first and so lies beneath the cell.
    EXPECT_EQ(engine.quads[0].v[0].col >> 24, 128u);
    EXPECT_EQ(engine.quads[1].v[0].col >> 24, 40u);
    // Outside placement mode no cell is drawn.
    game->placement_mode = false;
    engine.quads.clear();
    game->Render(&engine, k_Dt);
    EXPECT_TRUE(engine.quads.empty());
}

}  // namespace

namespace {

TEST_F(Place_Point_Test, TheRegisteredKindsBuildARealTurretFromARealButton) {
    // Clears the fixture's hook, which would answer with the stub button, before the real kinds
    // are registered.
    Placement_Table() = Placement_Hooks{};
    RegisterPlayerKinds();
    MakeGame();
    auto made = std::make_unique<Unit_Button>(0, 0, "<Player_Turret>", 0.0f, 0.0f, "", game.get(), &engine);
    Unit_Button* real_button = made.get();
    game->AddElement(std::move(made));
    // Set by hand because StartPlacing only feeds the fixture's own hook, which is gone here.
    game->unit_button_being_placed = real_button;
    game->placement_mode = true;
    Place_Point* cell = AddCell(300, 200);
    RunFrame(300, 200, true);
    ASSERT_EQ(game->level->world.size(), 1u);
    EXPECT_NE(dynamic_cast<Player_Turret*>(game->level->world.begin()->get()), nullptr);
    EXPECT_TRUE(real_button->closing);
    EXPECT_FALSE(game->unit_button_being_placed);
    EXPECT_TRUE(cell->taken);
}

}  // namespace

namespace {

TEST_F(Place_Point_Test, TheClickThatBuildsAUnitOpensNoUpgradePanel) {
    Placement_Table() = Placement_Hooks{};
    RegisterPlayerKinds();
    MakeGame();
    // With these settings a click on a turret does open a panel, as the last frame shows. Without
    // them the checks for no panel would prove nothing.
    game->level_running = true;
    game->upgrade_phase = true;
    game->upgrade_items.push_back(std::make_unique<Upgrade_Item>("<HP_Upgrade>", "", "hp", "", "", 10, false,
                                                                 false, game.get(), &engine));
    std::vector<std::string> panels;
    // The hook holds a reference to the local `panels`, so it must not be called after the test
    // body ends. The fixture's TearDown resets the table.
    Unit_Panel_Table().upgrade_panel = [&panels](World_Object*, float, float, const std::string& tag, Game*,
                                                 Engine*) {
        panels.push_back(tag);
        return std::make_unique<Stub_Element>(Spawn_Request{});
    };
    // One whole frame, drawing included: the units open their panels from their drawing.
    auto frame = [this](bool click) {
        engine.Set_Mouse(300, 200);
        if (click) engine.Press_Key(KEY_LBUTTON);
        game->Update(&engine, k_Dt);
        game->Render(&engine, k_Dt);
        // Moves on only after both the update and the drawing, so that the two see the same press.
        // This is the case under test: the update builds the turret and the drawing then meets it
        // with the click still fresh.
        engine.Next_Frame();
        engine.Release_Key(KEY_LBUTTON);
    };
    game->unit_button_being_placed = static_cast<Unit_Button*>(game->AddElement(
        std::make_unique<Unit_Button>(0, 0, "<Player_Turret>", 0.0f, 0.0f, "", game.get(), &engine)));
    game->placement_mode = true;
    AddCell(300, 200);
    frame(true);
    ASSERT_EQ(game->level->world.size(), 1u);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(panels.empty()) << "the build click also opened " << panels.front();
    // A frame without a click shows that the panel was not merely put off until the next drawing.
    frame(false);
    EXPECT_TRUE(panels.empty());
    // The next click on the turret is its own, and opens the panel.
    frame(true);
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0], "<Turret_Upgrade_Panel>");
}

}  // namespace
