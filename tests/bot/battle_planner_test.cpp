// The battle decisions on scripted screens: which enemy the pointer goes to, how far ahead of a
// moving one, that it never rests over the base (where the turrets hold fire), and when a click
// goes to a repair, a hack, a bonus or a unit to build instead.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "bot/battle_planner.h"
#include "tests/bot/view_fixture.h"

namespace {

using Action = Battle_Planner::Action;

Seen_Box Grow(const Seen_Box& box, float by) {
    return Seen_Box{box.x1 - by, box.y1 - by, box.x2 + by, box.y2 + by};
}
using Left = Hand_Intent::Left;

TEST(Battle_Planner, AimsAtTheEnemyNearestTheUnitsAndHoldsFire) {
    Screen_View view = BattleView();
    AddObject(&view, 10, Seen_Kind::Enemy, "<Absorber>", 900, 100);
    AddObject(&view, 11, Seen_Kind::Enemy, "<Fighter>", 300, 250);  // close to the left turret
    Battle_Planner planner;
    const Hand_Intent intent = planner.Decide(view, 0);
    EXPECT_EQ(planner.LastAction(), Action::Fire);
    EXPECT_EQ(planner.Target(), 11u);
    EXPECT_EQ(intent.left, Left::Hold);
    EXPECT_FLOAT_EQ(intent.x, 300);  // nothing known of its motion yet
    EXPECT_FLOAT_EQ(intent.y, 250);
}

TEST(Battle_Planner, TakesTheQuickKillNearTheUnitsBeforeABigHullAndNeverAShield) {
    struct Case {
        const char* name;
        bool shield_up;
        float turret_x, turret_y;  // an enemy turret near the base
        uint64_t expected;
    };
    const Case cases[] = {
        {"a gun platform by the base before the boss", false, 620, 300, 11},
        {"the boss when nothing small is near", false, 950, 700, 10},
        {"never the shield", true, 950, 700, 11},
        {"nor what sits inside the shield", true, 300, 560, 12},
    };
    for (const Case& c : cases) {
        Screen_View view = BattleView();
        Seen_Object& boss = AddObject(&view, 10, Seen_Kind::Enemy, "<Boss>", 250, 600, 150);
        boss.hit_points = boss.max_hit_points = 2000;
        boss.shielded = c.shield_up;
        AddObject(&view, 11, Seen_Kind::Enemy, "<Enemy_Turret>", c.turret_x, c.turret_y, 32).hit_points = 35;
        if (c.expected == 12) {
            // Two platforms: the near one under the boss's shield, one further off in the open.
            AddObject(&view, 12, Seen_Kind::Enemy, "<Enemy_Turret>", 900, 100, 32).hit_points = 35;
        }
        Battle_Planner planner;
        planner.Decide(view, 0);
        EXPECT_EQ(planner.Target(), c.expected) << c.name;
    }
}

TEST(Battle_Planner, LeadsAMovingEnemyByTheBoltsFlightTime) {
    Screen_View view = BattleView();
    Seen_Object& enemy = AddObject(&view, 10, Seen_Kind::Enemy, "<Fighter>", 200, 150);
    Battle_Planner planner;
    Hand_Intent intent;
    // Four pixels a frame to the right: 240 px/s.
    for (int frame = 0; frame < 60; ++frame) {
        enemy.x = 200.0f + 4.0f * static_cast<float>(frame);
        intent = planner.Decide(view, frame);
    }
    EXPECT_EQ(intent.left, Left::Hold);
    EXPECT_GT(intent.x, enemy.x + 20) << "ahead of it";
    EXPECT_NEAR(intent.y, enemy.y, 2.0f) << "it keeps its height";
    // The turrets' middle is about 340 px away: over half a second of flight at 600 px/s.
    EXPECT_NEAR(intent.x - enemy.x, 240.0f * 0.55f, 40.0f);
}

TEST(Battle_Planner, NeverRestsThePointerOnOwnUnitsOrThePanels) {
    Screen_View view = BattleView();
    AddObject(&view, 10, Seen_Kind::Enemy, "<Bomber>", 540, 370);  // right over the base
    view.interface_boxes.push_back(Seen_Box{0, 0, 1024, 70});
    AddObject(&view, 11, Seen_Kind::Enemy, "<Fighter>", 200, 700);
    const Seen_Object& base = view.objects[0];
    Battle_Planner planner;
    const Hand_Intent intent = planner.Decide(view, 0);
    EXPECT_EQ(planner.Target(), 10u);
    EXPECT_FALSE(base.box.Contains(intent.x, intent.y)) << intent.x << "," << intent.y;
    EXPECT_EQ(intent.left, Left::Hold);

    // A gun platform parked on a turret: the cursor over an own turret holds every turret's fire,
    // so the pointer goes to a part of the platform clear of the turret.
    Screen_View parked = BattleView();
    const Seen_Object platform = AddObject(&parked, 13, Seen_Kind::Enemy, "<Enemy_Turret>", 372, 370, 32);
    const Seen_Object& turret = parked.objects[1];  // (352, 384), 20 px either side
    const Hand_Intent clear = Battle_Planner().Decide(parked, 0);
    EXPECT_FALSE(Grow(turret.box, 6).Contains(clear.x, clear.y)) << clear.x << "," << clear.y;
    EXPECT_TRUE(platform.box.Contains(clear.x, clear.y)) << clear.x << "," << clear.y;

    // An enemy under the top bar: the point beyond it would be under the bar too; the bot keeps
    // to the enemy, whose line the bolts still cross.
    Screen_View top = BattleView();
    top.interface_boxes.push_back(Seen_Box{0, 0, 1024, 70});
    AddObject(&top, 12, Seen_Kind::Enemy, "<Fighter>", 700, 40);
    const Hand_Intent up = Battle_Planner().Decide(top, 0);
    EXPECT_FLOAT_EQ(up.x, 700);
    EXPECT_FLOAT_EQ(up.y, 40);
}

TEST(Battle_Planner, SpendsSpareCellsOnTheBaseFirstAndKeepsAReserve) {
    struct Case {
        const char* name;
        int energy;
        float base_hp, turret_hp;
        float base_last_cell;  // the charge left in the base's last cell
        Action expected;
        uint64_t clicked;  // the unit clicked, 0 for none
    };
    const Case cases[] = {
        {"base damaged", 5, 6, 10, 1, Action::Repair, 1},
        {"base before a turret", 5, 8, 2, 1, Action::Repair, 1},
        {"a turret when the base is whole", 5, 10, 4, 1, Action::Repair, 2},
        {"a turret needs a cell more to spare", 3, 10, 4, 1, Action::Fire, 0},
        {"the last cells are kept", 1, 6, 10, 1, Action::Fire, 0},
        {"a last cell that lost little waits", 5, 9, 10, 0.8f, Action::Fire, 0},
        {"a drained last cell is topped up", 5, 9, 10, 0.3f, Action::Repair, 1},
        {"a full stock tops up whatever it can", 10, 9, 10, 0.8f, Action::Repair, 1},
    };
    for (const Case& c : cases) {
        Screen_View view = BattleView();
        view.energy_cells = c.energy;
        view.objects[0].hit_points = c.base_hp;
        view.objects[0].last_cell_charge = c.base_last_cell;
        view.objects[1].hit_points = c.turret_hp;
        AddObject(&view, 10, Seen_Kind::Enemy, "<Fighter>", 200, 150);
        Battle_Planner planner;
        const Hand_Intent intent = planner.Decide(view, 100);
        EXPECT_EQ(planner.LastAction(), c.expected) << c.name;
        if (c.clicked != 0) {
            const Seen_Object* unit = view.Find(c.clicked);
            EXPECT_EQ(intent.left, Left::Press) << c.name;
            EXPECT_TRUE(unit->box.Contains(intent.x, intent.y)) << c.name;
            // The next frame goes back to the fight; the next repair waits its turn.
            planner.Decide(view, 101);
            EXPECT_EQ(planner.LastAction(), Action::Fire) << c.name;
        }
    }
}

TEST(Battle_Planner, LetsTheBaseGoOnceNothingIsLeftToFightWith) {
    // The base alone under fire cannot win the waves; cells spent on it would keep the level
    // going for ever. Anything that can still hurt an enemy makes it worth holding.
    struct Case {
        const char* name;
        std::vector<const char*> units;  // beside the damaged base
        int base_upgrades;
        Action expected;
    };
    const Case cases[] = {
        {"the base alone", {}, 0, Action::Fire},
        {"a generator and a wall do not fight", {"<Generator>", "<Wall>"}, 0, Action::Fire},
        {"a turret", {"<Player_Turret>"}, 0, Action::Repair},
        {"a mine", {"<Player_Mine>"}, 0, Action::Repair},
        {"a friendly ship", {"<Friendly_Ship>"}, 0, Action::Repair},
        {"a base with an upgrade", {}, 1, Action::Repair},
    };
    for (const Case& c : cases) {
        Screen_View view = BattleView();
        view.objects.resize(1);  // the turrets are gone
        view.objects[0].hit_points = 6;
        view.objects[0].upgrades = c.base_upgrades;
        float x = 300;
        for (const char* unit : c.units) {
            AddObject(&view, static_cast<uint64_t>(x), Seen_Kind::Own_Unit, unit, x, 600);
            x += 100;
        }
        AddObject(&view, 10, Seen_Kind::Enemy, "<Bomber>", 200, 150);
        Battle_Planner planner;
        planner.Decide(view, 100);
        // With nothing to fight with the pointer still follows the enemy; no cell is spent.
        EXPECT_EQ(planner.LastAction(), c.expected) << c.name;
    }
    // Turrets that are dying fight no more.
    Screen_View dying = BattleView();
    dying.objects[0].hit_points = 6;
    for (size_t i = 1; i < dying.objects.size(); ++i) {
        dying.objects[i].hit_points = 0;
        dying.objects[i].alive = false;
    }
    AddObject(&dying, 10, Seen_Kind::Enemy, "<Bomber>", 200, 150);
    Battle_Planner planner;
    planner.Decide(dying, 100);
    EXPECT_EQ(planner.LastAction(), Action::Fire);
}

TEST(Battle_Planner, HacksATurretByRapidClicksAtAHumanPace) {
    Screen_View view = BattleView();
    view.hacking_device = true;
    AddObject(&view, 11, Seen_Kind::Enemy, "<Fighter>", 200, 150);
    Seen_Object& turret = AddObject(&view, 10, Seen_Kind::Enemy, "<Enemy_Turret>", 800, 600);
    turret.hackable = true;
    Battle_Planner planner;
    int presses = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const Hand_Intent intent = planner.Decide(view, frame);
        EXPECT_EQ(planner.LastAction(), Action::Hack);
        EXPECT_TRUE(turret.box.Contains(intent.x, intent.y));
        presses += intent.left == Left::Press;
        EXPECT_NE(intent.left, Left::Hold) << "between clicks the button is up";
    }
    EXPECT_EQ(presses, 60 / Battle_Planner::k_Hack_Click_Gap);
}

TEST(Battle_Planner, CollectsBonusesUnlessAnEnemyIsOnTheUnits) {
    Screen_View view = BattleView();
    AddObject(&view, 20, Seen_Kind::Bonus, "<Bonus>", 800, 200);
    AddObject(&view, 10, Seen_Kind::Enemy, "<Fighter>", 60, 700);  // far from every unit
    Battle_Planner planner;
    Hand_Intent intent = planner.Decide(view, 0);
    EXPECT_EQ(planner.LastAction(), Action::Collect);
    EXPECT_FLOAT_EQ(intent.x, 800);
    EXPECT_FLOAT_EQ(intent.y, 200);
    EXPECT_EQ(intent.left, Left::Hold);

    // An enemy right on a turret comes first.
    view.objects.back().x = 330;
    view.objects.back().y = 330;
    view.objects.back().box = BoxAround(330, 330, 20);
    intent = planner.Decide(view, 1);
    EXPECT_EQ(planner.LastAction(), Action::Fire);
    EXPECT_EQ(planner.Target(), 10u);
}

TEST(Battle_Planner, BuildsAUnitThatArrivesOnTheBarWhileTheFieldIsQuiet) {
    Screen_View view = BattleView();
    view.unit_buttons.push_back(Seen_Unit_Button{"<Player_Turret>", BoxAround(100, 33, 25)});
    Battle_Planner planner;
    Hand_Intent intent = planner.Decide(view, 0);
    EXPECT_EQ(planner.LastAction(), Action::Build);
    EXPECT_EQ(intent.left, Left::Press);
    EXPECT_FLOAT_EQ(intent.x, 100);
    EXPECT_FLOAT_EQ(intent.y, 33);

    // Placing: the click goes to a free cell of the turret ring.
    view.unit_buttons.clear();
    view.placement_mode = true;
    view.placing_unit_tag = "<Player_Turret>";
    AddFreeCells(&view);
    intent = planner.Decide(view, 5);
    EXPECT_EQ(planner.LastAction(), Action::Build);
    EXPECT_NE(intent.left, Left::Press) << "the last click is too recent";
    intent = planner.Decide(view, 5 + Battle_Planner::k_Build_Click_Gap);
    EXPECT_EQ(intent.left, Left::Press);
    const float d = std::hypot(intent.x - 512, intent.y - 384);
    EXPECT_GE(d, Arrange_Planner::k_Turret_Ring_Min);
    EXPECT_LE(d, Arrange_Planner::k_Turret_Ring_Max);
}

TEST(Battle_Planner, IdlesWithTheButtonUpWhenTheFieldIsEmpty) {
    Screen_View view = BattleView();
    AddObject(&view, 10, Seen_Kind::Enemy, "<Fighter>", -50, 300);  // still off the screen
    Battle_Planner planner;
    const Hand_Intent intent = planner.Decide(view, 0);
    EXPECT_EQ(planner.LastAction(), Action::Idle);
    EXPECT_EQ(intent.left, Left::Up);
}

}  // namespace
