/*
 * Checks how a level ends and what surrounds that moment: the placement grid, the unlocking of
 * upgrades, and the claims that world objects hold on grid cells. The level tests go through
 * Start_Level, which builds a game with a running level and empties the record of opened screens;
 * they then call CompleteLevel or FailLevel and read that record, where the fader comes before the
 * result screen. The grid and upgrade tests need no level and set up the game directly. The claim
 * tests push their own cells into the grid and follow the link between object and cell from both
 * ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/level.h"
#include "core/world_object.h"
#include "tests/support/game_fixture.h"

// The bars belong to the interface library, which these tests do not link; stand-ins give the Game
// live elements to hold references to.
class Unit_Bar : public Window {};
class Bonus_Bar : public Window {};

namespace {

class Level_End_Test : public Game_Fixture {
protected:
    // A running level of that id, with the campaign at `reached` of `count` levels.
    void Start_Level(int id, int reached, int count = 25) {
        Fill_Screen_Table();
        Make_Game();
        game->stats.level_count = count;
        game->settings.current_level = reached;
        // The level needs the game pointer, so this must come after Make_Game. The id is assigned
        // again on the next line, which fixes it whatever the constructor leaves there.
        game->level = std::make_unique<Level>(id, game.get(), &engine);
        game->level->id = id;
        game->level_running = true;
        // Tests read opened[0] and opened[1] as the first screens of the level end, so anything
        // recorded during setup has to go.
        opened.clear();
    }
};

struct Grid_Case {
    // Becomes part of the test's name through the generator lambda. GoogleTest accepts only
    // letters, digits and underscores there, and each name must be unique within its suite.
    const char* name;
    int width, height;
    float cell_size;
    // The expected counts fit whole cells per axis less two: 1366 / 100 gives 13, so 11 columns,
    // and 768 / 100 gives 7, so 5 rows.
    int columns, rows;
    // Centre of the first cell, not its corner. For 1366 wide with 11 columns of 100, 266 px are
    // left over, 133 on each side, and half a cell more gives 183.
    int x0, y0;
};

class Grid_Test : public Level_End_Test, public ::testing::WithParamInterface<Grid_Case> {};

TEST_P(Grid_Test, GridIsCentredRowByRowFromTheTopLeft) {
    const Grid_Case& c = GetParam();
    Make_Game(c.width, c.height);
    game->stats.cell_size = c.cell_size;

    // An assertion rather than an expectation, as is the size check below: front() and the index
    // lookups would be undefined on an empty or short grid.
    ASSERT_TRUE(game->BuildPlacementGrid(&engine));
    ASSERT_EQ(game->placement_grid.size(), static_cast<size_t>(c.columns * c.rows));
    const Place_Point& first = *game->placement_grid.front();
    EXPECT_FLOAT_EQ(first.x, static_cast<float>(c.x0));
    EXPECT_FLOAT_EQ(first.y, static_cast<float>(c.y0));
    // The second cell is to the right of the first, and a row later comes one cell lower.
    EXPECT_FLOAT_EQ(game->placement_grid[1]->x, std::trunc(c.x0 + c.cell_size));
    // Cells are stored row by row, so index `columns` is the first cell of the second row: same x
    // as the first cell, one cell lower.
    EXPECT_FLOAT_EQ(game->placement_grid[c.columns]->x, first.x);
    EXPECT_FLOAT_EQ(game->placement_grid[c.columns]->y, std::trunc(c.y0 + c.cell_size));
    // Centred: the space left of the first cell equals the space right of the last one, to a pixel.
    const Place_Point& last = *game->placement_grid.back();
    // Positions are centres, so half a cell is taken off to reach the edge. For 1024 wide with 64
    // px cells, left is 96 - 32 = 64; the last centre is 96 + 13 * 64 = 928, so right is 1024 -
    // 960 = 64.
    const float left = first.x - c.cell_size / 2;
    const float right = static_cast<float>(c.width) - (last.x + c.cell_size / 2);
    EXPECT_NEAR(left, right, 1.0f);
    for (const auto& cell : game->placement_grid) {
        EXPECT_TRUE(cell->shown);
        EXPECT_EQ(cell->tag, "");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Grid_Test,
                         ::testing::Values(Grid_Case{"Size1024By768Cell64", 1024, 768, 64.0f, 14, 10, 96, 96},
                                           Grid_Case{"Size1366By768Cell100", 1366, 768, 100.0f, 11, 5, 183,
                                                     184},
                                           Grid_Case{"Size800By600Cell50", 800, 600, 50.0f, 14, 10, 75, 75}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Level_End_Test, CellsUnderTheBaseStartTaken) {
    Make_Game(800, 600);
    // Strictly inside 100 px of the centre (400, 300), on both axes.
    EXPECT_FALSE(Place_Point(300, 300, 0, 0, "", &engine, game.get()).taken);
    // The constructor works out `taken` from the position alone. This point lies 99 px from the
    // centre on both axes, so it is under the base; (499, 400) below is exactly 100 px off in y
    // and stays free.
    EXPECT_TRUE(Place_Point(301, 201, 0, 0, "", &engine, game.get()).taken);
    EXPECT_TRUE(Place_Point(499, 399, 0, 0, "", &engine, game.get()).taken);
    EXPECT_FALSE(Place_Point(499, 400, 0, 0, "", &engine, game.get()).taken);
    EXPECT_FALSE(Place_Point(500, 300, 0, 0, "", &engine, game.get()).taken);

    game->stats.cell_size = 50.0f;
    ASSERT_TRUE(game->BuildPlacementGrid(&engine));
    int taken = 0;
    for (const auto& cell : game->placement_grid) {
        taken += cell->taken;
    }
    EXPECT_EQ(taken, 16);  // x 325..475 and y 225..375: four by four
}

TEST_F(Level_End_Test, UnusableCellSizeBuildsNoGrid) {
    Make_Game();
    // A size of 1 is positive and finite yet still refused, so a plain check for more than zero
    // would not be enough. NaN needs care too, since every ordering comparison with it is false.
    for (float size : {0.0f, -64.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()}) {
        game->stats.cell_size = size;
        // Cleared on each pass so that the count below is one log line per refused size, not a
        // running total.
        engine.log_lines.clear();
        EXPECT_FALSE(game->BuildPlacementGrid(&engine)) << size;
        EXPECT_TRUE(game->placement_grid.empty()) << size;
        EXPECT_EQ(engine.log_lines.size(), 1u) << size;
    }
}

TEST_F(Level_End_Test, ShowPlacePointsOffersEveryCellAgainButKeepsTakenOnes) {
    Make_Game();
    game->stats.cell_size = 64.0f;
    ASSERT_TRUE(game->BuildPlacementGrid(&engine));
    game->placement_grid[0]->shown = false;
    // Cell 1 is both hidden and taken, cell 0 just hidden. Together they show that the call
    // changes `shown` and leaves `taken` alone in both directions.
    game->placement_grid[1]->shown = false;
    game->placement_grid[1]->taken = true;

    game->ShowPlacePoints(&engine);
    EXPECT_TRUE(game->placement_grid[0]->shown);
    EXPECT_TRUE(game->placement_grid[1]->shown);
    EXPECT_TRUE(game->placement_grid[1]->taken);
    EXPECT_FALSE(game->placement_grid[0]->taken);
}

struct Complete_Case {
    const char* name;
    int level_id;
    bool survival_flag;
    int reached, count;
    // The campaign may end one past the last level: winning level 25 of 25 gives 26, and winning
    // it again leaves 26. Survival wins leave the value as it was.
    int reached_after;
    // For a campaign win this is the level reached afterwards, so winning level 3 shows 4. For
    // survival it is 1000, even when the level id is 1 and only the flag says survival.
    int screen_number;
};

class Complete_Test : public Level_End_Test, public ::testing::WithParamInterface<Complete_Case> {};

TEST_P(Complete_Test, CompleteLevelAdvancesTheCampaignAndOpensTheResult) {
    const Complete_Case& c = GetParam();
    Start_Level(c.level_id, c.reached, c.count);
    game->survival_level = c.survival_flag;

    game->CompleteLevel(&engine);
    EXPECT_EQ(game->settings.current_level, c.reached_after);
    // Must stop the test on a mismatch, because opened[1] is read next. The order matters as well:
    // the fader opens first, then the result.
    ASSERT_EQ(Opened_Names(), (std::vector<std::string>{"Fader", "Level_Complete"}));
    EXPECT_EQ(opened[1].tag, "<Level_Complete>");
    EXPECT_EQ(opened[1].number, c.screen_number);
    EXPECT_FLOAT_EQ(opened[1].a, 0.0f);
    EXPECT_FLOAT_EQ(opened[1].b, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Complete_Test,
                         ::testing::Values(Complete_Case{"MidCampaign", 3, false, 3, 25, 4, 4},
                                           Complete_Case{"LastLevel", 25, false, 25, 25, 26, 26},
                                           Complete_Case{"AfterTheLastLevel", 25, false, 26, 25, 26, 26},
                                           Complete_Case{"SurvivalById", 1000, false, 7, 25, 7, 1000},
                                           Complete_Case{"SurvivalByFlag", 1, true, 7, 25, 7, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Level_End_Test, LevelEndFadesClosesTheLevelElementsAndForgetsTheBars) {
    for (bool won : {true, false}) {
        // Runs once per outcome. Start_Level clears `opened`, so opened[0] is the fader of this
        // pass and not of the win before it.
        Start_Level(4, 4);
        // The two probes differ in their tag: the one tagged <Game> has to close with the level,
        // while the <Main_Menu> one has to survive.
        Probe_Element* panel = Add_Probe("panel", 1, "<Game>");
        Probe_Element* menu = Add_Probe("menu", 1, "<Main_Menu>");
        game->unit_bar = static_cast<Unit_Bar*>(game->AddElement(std::make_unique<Unit_Bar>()));
        game->bonus_bar = static_cast<Bonus_Bar*>(game->AddElement(std::make_unique<Bonus_Bar>()));
        // Both references must be set beforehand, or the null checks after the level end would
        // pass without proving anything.
        ASSERT_TRUE(game->unit_bar && game->bonus_bar);

        won ? game->CompleteLevel(&engine) : game->FailLevel(&engine);
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened[0].screen, "Fader");
        EXPECT_EQ(opened[0].tag, "<Fader>");
        EXPECT_FLOAT_EQ(opened[0].a, 600.0f);
        EXPECT_FLOAT_EQ(opened[0].b, 300.0f);
        EXPECT_TRUE(panel->closing);
        EXPECT_FALSE(menu->closing);
        // The fader is opened by the same call that closes the level's elements, so it must not be
        // caught by that closing.
        EXPECT_FALSE(game->FindElement("<Fader>")->closing);
        EXPECT_EQ(game->unit_bar.Get(), nullptr);
        EXPECT_EQ(game->bonus_bar.Get(), nullptr);
        EXPECT_NE(game->level, nullptr);  // the result screen tears the level down
    }
}

struct Fail_Case {
    const char* name;
    int level_id;
    bool survival_flag;
    // The failed level's own id, not the campaign's progress: losing level 2 with 6 reached passes
    // 2. With the survival flag set it is 1000, whatever the id.
    int screen_id;
};

class Fail_Test : public Level_End_Test, public ::testing::WithParamInterface<Fail_Case> {};

TEST_P(Fail_Test, FailLevelPassesTheLevelIdAndKeepsTheCampaign) {
    const Fail_Case& c = GetParam();
    Start_Level(c.level_id, 6);
    game->survival_level = c.survival_flag;

    game->FailLevel(&engine);
    EXPECT_EQ(game->settings.current_level, 6);
    ASSERT_EQ(Opened_Names(), (std::vector<std::string>{"Fader", "Level_Fail"}));
    EXPECT_EQ(opened[1].tag, "<Level_Fail>");
    EXPECT_EQ(opened[1].number, c.screen_id);
    EXPECT_FLOAT_EQ(opened[1].a, 0.0f);
    EXPECT_FLOAT_EQ(opened[1].b, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fail_Test,
                         ::testing::Values(Fail_Case{"Campaign", 6, false, 6},
                                           Fail_Case{"OlderCampaignLevel", 2, false, 2},
                                           Fail_Case{"Survival", 1000, false, 1000},
                                           Fail_Case{"SurvivalByFlag", 3, true, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Level_End_Test, CampaignWinAfterALostSurvivalRunShowsTheLevelNumber) {
    Start_Level(1000, 5);
    game->survival_level = true;
    game->FailLevel(&engine);
    // The next level loaded is a campaign one, which clears the survival flag.
    game->level = std::make_unique<Level>(5, game.get(), &engine);
    game->level->id = 5;
    // Cleared by hand in place of the loading step. If the flag stayed set, the win below would
    // show 1000, as in the SurvivalByFlag case, instead of 5 + 1 = 6.
    game->survival_level = false;
    opened.clear();

    game->CompleteLevel(&engine);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].number, 6);
}

TEST_F(Level_End_Test, LevelEndWithoutScreensBuiltInOpensNothing) {
    Start_Level(3, 3);
    // Has to follow Start_Level, which fills the table. With empty hooks the campaign must still
    // advance from 3 to 4, and the failure after it must leave that 4 in place.
    Screen_Table() = Screen_Hooks{};
    const size_t before = game->elements.size();  // the logo
    game->CompleteLevel(&engine);
    game->FailLevel(&engine);
    EXPECT_EQ(game->settings.current_level, 4);
    EXPECT_EQ(game->elements.size(), before);
    EXPECT_TRUE(opened.empty());
}

struct Unlock_Case {
    const char* tag;
    bool hidden_before;
    // In the listed chains the lower tiers become hidden and the last one visible. Items outside
    // them keep their flag, whether hidden like <Laser_Turret_Upgrade> or shown like
    // <Turret_Agility_Upgrade>.
    bool hidden_after;
};

TEST_F(Level_End_Test, UnlockAllOffersOnlyTheTopTierOfEachChain) {
    Make_Game();
    const Unlock_Case cases[] = {
        {"<HP_Upgrade>", false, true},
        {"<HP_Upgrade_2>", false, true},
        {"<HP_Upgrade_3>", true, false},
        {"<Base_Drones_Upgrade>", false, true},
        {"<Base_Drones_Upgrade_2>", true, false},
        {"<Base_Magnet_Mines_Upgrade>", false, true},
        {"<Base_Magnet_Mines_Upgrade_2>", true, false},
        {"<Laser_Turret_Upgrade>", true, true},
        {"<Turret_Agility_Upgrade>", false, false},
        {"<hp_upgrade>", false, false},  // tags compare exactly
    };
    for (const Unlock_Case& c : cases) {
        game->upgrade_items.push_back(std::make_unique<Upgrade_Item>(c.tag, "Base", "n", "d", "p", 10, true,
                                                                     c.hidden_before, game.get(), &engine));
    }
    game->UnlockAllUpgradeItems(&engine);
    // Items are matched to cases by index, which relies on the item list being empty after
    // Make_Game. Every item ends up unlocked, including those whose tag matches no chain.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_FALSE(game->upgrade_items[i]->locked) << cases[i].tag;
        EXPECT_EQ(game->upgrade_items[i]->hidden, cases[i].hidden_after) << cases[i].tag;
        EXPECT_FALSE(game->upgrade_items[i]->is_new) << cases[i].tag;
    }
}

TEST_F(Level_End_Test, HasUnlockedUpgradeItemLooksForAnyUnlockedItem) {
    Make_Game();
    EXPECT_FALSE(game->HasUnlockedUpgradeItem());
    for (int i = 0; i < 3; ++i) {
        game->upgrade_items.push_back(
            std::make_unique<Upgrade_Item>("<T>", "k", "n", "d", "p", 1, true, false, game.get(), &engine));
    }
    EXPECT_FALSE(game->HasUnlockedUpgradeItem());
    // Unlocks the last item, so a search that stopped at the first one would fail here. An empty
    // list and a fully locked one both count as having none.
    game->upgrade_items[2]->locked = false;
    EXPECT_TRUE(game->HasUnlockedUpgradeItem());
}

TEST(Upgrade_Item_Test, TextsAreCutToTheirFieldsAndUnderscoresShowAsBlanks) {
    const std::string long_word(80, 'w');
    const std::string long_description(300, '_');
    // The name has 13 + 80 = 93 characters and the description 300, both beyond their limits. The
    // game and engine are null, so the constructor must work without them.
    Upgrade_Item item("<HP_Upgrade_2>", "Base", "Hull_Plating_" + long_word, long_description,
                      "hp_upgrade_sprite", 15, true, false, nullptr, nullptr);
    // Underscores turn into blanks in the name and description but stay in the tag and picture,
    // and tags are compared exactly elsewhere.
    EXPECT_EQ(item.tag, "<HP_Upgrade_2>");
    EXPECT_EQ(item.picture, "hp_upgrade_sprite");
    EXPECT_EQ(item.name.size(), k_Upgrade_Word_Length);
    EXPECT_EQ(item.name.substr(0, 13), "Hull Plating ");
    EXPECT_EQ(item.description, std::string(k_Upgrade_Description_Length, ' '));
    EXPECT_EQ(Upgrade_Item(long_word, "k", "n", "d", "p", 0, false, false, nullptr, nullptr).tag.size(),
              k_Upgrade_Word_Length);
    EXPECT_EQ(item.cost, 15);
    EXPECT_TRUE(item.locked);
    EXPECT_FALSE(item.hidden);
    EXPECT_FALSE(item.is_new);
}

class Claim_Test : public Level_End_Test {
protected:
    void SetUp() override {
        Level_End_Test::SetUp();
        Make_Game();
        for (int i = 0; i < 3; ++i) {
            // Three cells in a row at x 10, 74 and 138. They have to lie clear of the base,
            // because a cell under it starts taken and could not be claimed.
            game->placement_grid.push_back(
                std::make_unique<Place_Point>(10 + 64 * i, 10, 0, 0, "", &engine, game.get()));
        }
    }
    // A plain pointer into the grid, which owns the cells; it dangles once the grid is cleared.
    Place_Point* Cell(int i) { return game->placement_grid[static_cast<size_t>(i)].get(); }
};

TEST_F(Claim_Test, ClaimTakesAFreeCellOnly) {
    World_Object ship(Object_Kind::Enemy, "<Fighter>");
    World_Object other(Object_Kind::Enemy, "<Cruiser>");
    // A successful claim changes both ends: the cell becomes taken and records its user, and the
    // object remembers the cell. A refused claim, on a taken cell or on null, returns false and
    // leaves the object without one.
    EXPECT_TRUE(ClaimPlacePoint(&ship, Cell(0)));
    EXPECT_TRUE(Cell(0)->taken);
    EXPECT_EQ(ship.place_point.Get(), Cell(0));
    EXPECT_TRUE(Cell(0)->user.Is(&ship));

    EXPECT_FALSE(ClaimPlacePoint(&other, Cell(0)));
    EXPECT_EQ(other.place_point.Get(), nullptr);
    EXPECT_FALSE(ClaimPlacePoint(&other, nullptr));
}

TEST_F(Claim_Test, AReleasedClaimIsForgottenAndNeverReleasedTwice) {
    World_Object ship(Object_Kind::Enemy, "<Fighter>");
    World_Object other(Object_Kind::Enemy, "<Cruiser>");
    ASSERT_TRUE(ClaimPlacePoint(&ship, Cell(0)));
    // Release finds the cell through the object's own reference and then empties it. That is why
    // the second release below has nothing to act on and cannot free the other ship's cell.
    ReleasePlacePoint(&ship);
    EXPECT_FALSE(Cell(0)->taken);
    EXPECT_EQ(ship.place_point.Get(), nullptr);

    ASSERT_TRUE(ClaimPlacePoint(&other, Cell(0)));
    ReleasePlacePoint(&ship);  // the ship moved on long ago: the other's claim stands
    EXPECT_TRUE(Cell(0)->taken);
    EXPECT_EQ(other.place_point.Get(), Cell(0));
}

TEST_F(Claim_Test, ANewClaimGivesTheOldCellBack) {
    World_Object ship(Object_Kind::Enemy, "<Fighter>");
    ASSERT_TRUE(ClaimPlacePoint(&ship, Cell(0)));
    // The object holds one cell at a time, so claiming the second must free the first; otherwise
    // cell 0 would stay taken with nobody left to release it.
    ASSERT_TRUE(ClaimPlacePoint(&ship, Cell(1)));
    EXPECT_FALSE(Cell(0)->taken);
    EXPECT_TRUE(Cell(1)->taken);
    EXPECT_EQ(ship.place_point.Get(), Cell(1));
}

TEST_F(Claim_Test, ACellStaysTakenWhenItsHolderDiesWithoutGivingItBack) {
    {
        World_Object turret(Object_Kind::Player_Unit, "<Player_Turret>");
        ASSERT_TRUE(ClaimPlacePoint(&turret, Cell(2)));
    }
    EXPECT_TRUE(Cell(2)->taken);
    // `taken` is a flag of its own and is not derived from `user`. The turret's destruction
    // empties the reference but does not free the cell, so a null user does not mean a free cell.
    EXPECT_EQ(Cell(2)->user.Get(), nullptr);
}

TEST_F(Claim_Test, TheHolderForgetsACellThatTheGridDestroys) {
    World_Object ship(Object_Kind::Enemy, "<Fighter>");
    ASSERT_TRUE(ClaimPlacePoint(&ship, Cell(1)));
    game->placement_grid.clear();
    // The object's reference does not keep the cell alive; it turns null when the grid destroys
    // the cell, so releasing afterwards does nothing.
    EXPECT_EQ(ship.place_point.Get(), nullptr);
    ReleasePlacePoint(&ship);  // nothing left to give back
}

}  // namespace
