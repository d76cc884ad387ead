// Where the bot builds and what it buys, on scripted screens of the arrange phase.

#include <gtest/gtest.h>

#include <cmath>

#include "bot/arrange_planner.h"
#include "tests/bot/view_fixture.h"

namespace {

// Checks the planner's choice of build cell, upgrade box and units to visit on screens set up by
// hand, with the base at the middle. Placement tests go through Build, which applies each pick to
// the screen, so a later pick sees the units already standing. A new planner is made for each
// call, so what one pick leaves for the next is carried by the screen alone. Positions are judged
// by distance and angle from the base's centre (512, 384), not by exact cells.
constexpr float k_Pi = 3.14159265f;

Screen_View ArrangeView() {
    Screen_View view;
    view.screen_width = 1024;
    view.screen_height = 768;
    view.level_running = true;
    view.arrange_phase = true;
    view.placement_mode = true;
    AddObject(&view, 1, Seen_Kind::Own_Unit, "<Player_Base>", 512, 384, 60);
    AddFreeCells(&view);
    return view;
}

// Builds the unit where the planner says, as the game would: the cell is taken, the unit stands.
Seen_Cell Build(Screen_View* view, const std::string& tag, uint64_t id) {
    const Seen_Cell* cell = Arrange_Planner().PickCell(tag, *view);
    if (cell == nullptr) {
        // ADD_FAILURE fails the test without stopping it; the caller goes on with a default cell
        // and the screen is left unchanged.
        ADD_FAILURE() << "no cell for " << tag;
        return {};
    }
    // Copied before the erase, after which the pointer no longer names the picked cell.
    const Seen_Cell built = *cell;
    // The index comes from pointer subtraction, so PickCell has to return a pointer into this same
    // free_cells vector, not to a copy.
    view->free_cells.erase(view->free_cells.begin() + (cell - view->free_cells.data()));
    AddObject(view, id, Seen_Kind::Own_Unit, tag, built.x, built.y);
    return built;
}

float Angle(const Seen_Cell& cell) {
    return std::atan2(cell.y - 384, cell.x - 512);
}

// Angles at the two ends of atan2's range are neighbours: 3.0 and -3.0 differ by 6.0, more than
// k_Pi, so the gap is 2 * k_Pi - 6.0, about 0.28. The result lies between 0 and k_Pi.
float Gap(float a, float b) {
    const float gap = std::fmod(std::fabs(a - b), 2 * k_Pi);
    return gap > k_Pi ? 2 * k_Pi - gap : gap;
}

TEST(Arrange_Planner, TurretsRingTheBaseAndSpreadToEverySide) {
    Screen_View view = ArrangeView();
    std::vector<Seen_Cell> turrets;
    // Ids start at 2 because the base holds 1.
    for (uint64_t id = 2; id < 6; ++id) turrets.push_back(Build(&view, "<Player_Turret>", id));
    for (size_t i = 0; i < turrets.size(); ++i) {
        const float d = std::hypot(turrets[i].x - 512, turrets[i].y - 384);
        EXPECT_GE(d, Arrange_Planner::k_Turret_Ring_Min) << i;
        EXPECT_LE(d, Arrange_Planner::k_Turret_Ring_Max) << i;
        for (size_t j = 0; j < i; ++j) {
            // Four turrets: a quarter turn apart, give or take the grid.
            EXPECT_GT(Gap(Angle(turrets[i]), Angle(turrets[j])), k_Pi / 2 * 0.6f) << i << " and " << j;
        }
    }
}

TEST(Arrange_Planner, TheGeneratorStaysNearTheBaseAndWallsGuardTheTurrets) {
    Screen_View view = ArrangeView();
    // Build order matters: the generator's side is judged against the turret, and the wall against
    // both.
    const Seen_Cell turret = Build(&view, "<Player_Turret>", 2);
    const Seen_Cell generator = Build(&view, "<Generator>", 3);
    EXPECT_LT(std::hypot(generator.x - 512, generator.y - 384), 290.0f);
    EXPECT_GT(Gap(Angle(generator), Angle(turret)), k_Pi / 2) << "away from the turret's side";
    const Seen_Cell wall = Build(&view, "<Wall_A>", 4);
    const float wall_d = std::hypot(wall.x - 512, wall.y - 384);
    const float turret_d = std::hypot(turret.x - 512, turret.y - 384);
    EXPECT_GT(wall_d, turret_d) << "outside the ring";
    // The wall may stand behind either unit, so the smaller gap counts; 0.5 radians is about 29
    // degrees.
    EXPECT_LT(std::min(Gap(Angle(wall), Angle(turret)), Gap(Angle(wall), Angle(generator))), 0.5f)
        << "on the line out through a unit";
}

TEST(Arrange_Planner, NoCellNoPlace) {
    Screen_View view = ArrangeView();
    view.free_cells.clear();
    EXPECT_EQ(Arrange_Planner().PickCell("<Player_Turret>", view), nullptr);
}

// Boxes share one screen position, so a pick cannot be told apart by place, just by tag, cost and
// flags.
Seen_Upgrade_Box Box(const char* tag, int cost, bool available, bool installed = false) {
    Seen_Upgrade_Box box;
    box.item_tag = tag;
    box.cost = cost;
    box.available = available;
    box.installed = installed;
    box.box = BoxAround(100, 100, 20);
    return box;
}

TEST(Arrange_Planner, BuysAWeaponForTheBaseThenPlatingAndNeverSellsBack) {
    struct Case {
        const char* name;
        std::vector<Seen_Upgrade_Box> boxes;
        const char* expected;  // null: nothing to buy
        // With -1 the available flag alone limits the pick; 0 is a real budget that buys nothing.
        // At 59 the plasma box, available at 60, gives way to the laser at 40.
        int budget = -1;
    };
    const std::vector<Case> cases = {
        {"the strongest weapon affordable",
         {Box("<HP_Upgrade>", 30, true), Box("<Laser_Turret_Upgrade>", 40, true),
          Box("<Plasma_Turret_Upgrade>", 60, true), Box("<Gauss_Turret_Upgrade>", 90, false)},
         "<Plasma_Turret_Upgrade>"},
        {"one weapon only: plating next",
         {Box("<HP_Upgrade>", 30, true), Box("<Laser_Turret_Upgrade>", 40, true, true),
          Box("<Plasma_Turret_Upgrade>", 60, true)},
         "<HP_Upgrade>"},
        {"an installed box would sell it back", {Box("<HP_Upgrade>", 30, true, true)}, nullptr},
        {"nothing affordable", {Box("<HP_Upgrade>", 30, false)}, nullptr},
        {"a locked box",
         {[] {
             // Available and not installed, so the lock is the one thing left to rule this box
             // out.
             Seen_Upgrade_Box b = Box("<HP_Upgrade>", 30, true);
             b.locked = true;
             return b;
         }()},
         nullptr},
        {"the launchers need the control panel: left alone",
         {Box("<Base_Drones_Upgrade>", 50, true)},
         nullptr},
        {"the best weapon the budget pays for",
         {Box("<Laser_Turret_Upgrade>", 40, true), Box("<Plasma_Turret_Upgrade>", 60, true)},
         "<Laser_Turret_Upgrade>",
         59},
        {"a budget of exactly the cost", {Box("<HP_Upgrade>", 30, true)}, "<HP_Upgrade>", 30},
        {"no budget left", {Box("<HP_Upgrade>", 30, true)}, nullptr, 0},
    };
    for (const Case& c : cases) {
        Screen_View view = ArrangeView();
        view.upgrade_panel_open = true;
        view.upgrade_boxes = c.boxes;
        const Seen_Upgrade_Box* pick = Arrange_Planner().PickUpgrade(view, c.budget);
        if (c.expected == nullptr) {
            EXPECT_EQ(pick, nullptr) << c.name;
        } else {
            // ASSERT ends the whole test on null, as the next line dereferences the pick; cases
            // after it are then not run.
            ASSERT_NE(pick, nullptr) << c.name;
            EXPECT_EQ(pick->item_tag, c.expected) << c.name;
        }
    }
}

TEST(Arrange_Planner, VisitsTheBaseFirstThenUnitsWithFreeSlots) {
    Screen_View view = ArrangeView();
    view.objects[0].upgrade_slots = 2;
    AddObject(&view, 7, Seen_Kind::Own_Unit, "<Generator>", 400, 300).upgrade_slots = 1;
    // Both fields are set before the next AddObject, since a growing list may move its elements
    // and leave this reference dangling.
    Seen_Object& full = AddObject(&view, 5, Seen_Kind::Own_Unit, "<Player_Turret>", 300, 300);
    full.upgrade_slots = 1;
    full.upgrades = 1;
    AddObject(&view, 6, Seen_Kind::Own_Unit, "<Player_Turret>", 700, 300).upgrade_slots = 1;
    AddObject(&view, 8, Seen_Kind::Own_Unit, "<Wall_A>", 800, 300).upgrade_slots = 1;
    // Unit 7 was added before 6 but comes after it, so the result does not follow list order.
    // Turret 5 has its single slot filled, and the wall is passed over despite a free one.
    EXPECT_EQ(Arrange_Planner().UnitsToUpgrade(view), (std::vector<uint64_t>{1, 6, 7}));
}

}  // namespace
