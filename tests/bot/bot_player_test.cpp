// The bot's run on scripted screens: a level's record is taken from the result screen (with the
// base's hit points and the units lost from the field before it), a loss is tried again while
// tries are left, upgrade points are spent within the budget, and the run is over once the last
// level lost is shown, or the last level won has been left through "next Level" (which saves).

#include <gtest/gtest.h>

#include "bot/bot_player.h"
#include "tests/bot/view_fixture.h"

namespace {

Screen_View Arranging(int level) {
    Screen_View view = BattleView();
    view.waves_running = false;
    view.arrange_phase = true;
    view.level_id = level;
    return view;
}

Screen_View Fighting(int level, float base_hp, float time) {
    Screen_View view = BattleView();
    view.level_id = level;
    view.objects[0].hit_points = base_hp;
    view.level_time = time;
    return view;
}

// The field is gone; the statistics stay for the screen, its buttons as given.
Screen_View Result(bool won, std::vector<std::string> captions, float time) {
    Screen_View view;
    view.screen_width = 1024;
    view.screen_height = 768;
    view.complete_screen = won;
    view.fail_screen = !won;
    view.level_time = time;
    view.score = 1200;
    view.kills = 20;
    view.shots = 400;
    view.hits = 100;
    float y = 650;
    for (const std::string& caption : captions) {
        view.buttons.push_back(Seen_Button{caption, BoxAround(900, y, 15)});
        y += 50;
    }
    return view;
}

// The next level's briefing, which the game opens on "next Level".
Screen_View Briefing() {
    Screen_View view;
    view.screen_width = 1024;
    view.screen_height = 768;
    view.buttons.push_back(Seen_Button{"stArt", BoxAround(900, 700, 15)});
    return view;
}

TEST(Bot_Player, RecordsTheLevelFromItsResultScreenAndEndsWithTheRange) {
    Bot_Plan plan;
    plan.first_level = 1;
    plan.last_level = 1;
    Bot_Player player(plan);
    player.Step(Arranging(1), 0);
    EXPECT_EQ(player.CurrentPhase(), Bot_Player::Phase::Arrange);
    player.Step(Fighting(1, 7, 100), 100);
    EXPECT_EQ(player.CurrentPhase(), Bot_Player::Phase::Waves);
    player.Step(Result(true, {}, 118.5f), 200);
    ASSERT_EQ(player.Records().size(), 1u);
    const Level_Record& record = player.Records()[0];
    EXPECT_EQ(record.level, 1);
    EXPECT_TRUE(record.won);
    EXPECT_FLOAT_EQ(record.time, 118.5f);
    EXPECT_EQ(record.score, 1200);
    EXPECT_EQ(record.kills, 20);
    EXPECT_FLOAT_EQ(record.hits, 100);
    EXPECT_FLOAT_EQ(record.shots, 400);
    EXPECT_FLOAT_EQ(record.base_hit_points, 7);
    EXPECT_FLOAT_EQ(record.base_max_hit_points, 10);
    EXPECT_FALSE(player.Done()) << "the screen's buttons are not up yet";
    // The game saves the progress on "next Level", so the range's last level goes on that far.
    const Hand_Intent next = player.Step(Result(true, {"mAin Menu", "next Level"}, 118.5f), 300);
    EXPECT_EQ(next.left, Hand_Intent::Left::Press);
    EXPECT_FLOAT_EQ(next.y, 700) << "on \"next Level\"";
    EXPECT_FALSE(player.Done());
    const Hand_Intent rest = player.Step(Briefing(), 400);
    EXPECT_TRUE(player.Done());
    EXPECT_NE(rest.left, Hand_Intent::Left::Press) << "the range is over: nothing more is pressed";
    EXPECT_EQ(player.Records().size(), 1u);
}

TEST(Bot_Player, TriesALostLevelAgainWhileTriesAreLeft) {
    Bot_Plan plan;
    plan.first_level = 3;
    plan.last_level = 4;
    plan.tries = 2;
    Bot_Player player(plan);
    player.Step(Arranging(3), 0);
    player.Step(Fighting(3, 2, 50), 10);
    player.Step(Result(false, {"MAin Menu", "Try AgAin"}, 61), 100);
    ASSERT_EQ(player.Records().size(), 1u);
    EXPECT_FALSE(player.Records()[0].won);
    EXPECT_FLOAT_EQ(player.Records()[0].base_hit_points, 0);
    Hand_Intent retry = player.Step(Result(false, {"MAin Menu", "Try AgAin"}, 61), 200);
    EXPECT_EQ(retry.left, Hand_Intent::Left::Press);
    EXPECT_FLOAT_EQ(retry.y, 700) << "on \"Try AgAin\"";
    EXPECT_FALSE(player.Done());

    // The second try is lost as well: no third.
    player.Step(Arranging(3), 300);
    player.Step(Fighting(3, 1, 40), 310);
    player.Step(Result(false, {"MAin Menu", "Try AgAin"}, 45), 400);
    ASSERT_EQ(player.Records().size(), 2u);
    EXPECT_EQ(player.Records()[1].attempt, 2);
    const Hand_Intent last = player.Step(Result(false, {"MAin Menu", "Try AgAin"}, 45), 500);
    EXPECT_TRUE(player.Done());
    EXPECT_NE(last.left, Hand_Intent::Left::Press);
    EXPECT_TRUE(player.LostForGood());
}

TEST(Bot_Player, ALossWonBackOnARetryIsNotLostForGood) {
    Bot_Plan plan;
    plan.first_level = 3;
    plan.last_level = 3;
    plan.tries = 3;
    Bot_Player player(plan);
    EXPECT_FALSE(player.LostForGood()) << "nothing played yet";
    player.Step(Arranging(3), 0);
    player.Step(Fighting(3, 2, 50), 10);
    player.Step(Result(false, {"MAin Menu", "Try AgAin"}, 61), 100);
    EXPECT_TRUE(player.LostForGood()) << "no try has won it yet";
    player.Step(Result(false, {"MAin Menu", "Try AgAin"}, 61), 200);
    player.Step(Arranging(3), 300);
    player.Step(Fighting(3, 6, 40), 310);
    player.Step(Result(true, {"mAin Menu", "next Level"}, 150), 400);
    ASSERT_EQ(player.Records().size(), 2u);
    EXPECT_FALSE(player.Records()[0].won);
    EXPECT_TRUE(player.Records()[1].won);
    EXPECT_FALSE(player.LostForGood());
    player.Step(Briefing(), 500);
    EXPECT_TRUE(player.Done());
}

TEST(Bot_Player, RecordsTheBasesLowestHitPointsAndTheUnitsLostWhileItStood) {
    Bot_Plan plan;
    plan.first_level = 2;
    plan.last_level = 3;
    plan.tries = 2;
    Bot_Player player(plan);
    player.Step(Arranging(2), 0);
    player.Step(Fighting(2, 4, 50), 10);
    Screen_View hit = Fighting(2, 6, 60);
    hit.objects[1].alive = false;  // a turret going down, seen over two frames
    hit.objects[1].hit_points = 0;
    player.Step(hit, 11);
    player.Step(hit, 12);
    player.Step(Fighting(2, 10, 90), 20);  // repaired once the field is clear
    player.Step(Result(true, {}, 95), 100);
    ASSERT_EQ(player.Records().size(), 1u);
    EXPECT_FLOAT_EQ(player.Records()[0].base_hit_points, 10);
    EXPECT_FLOAT_EQ(player.Records()[0].base_lowest_hit_points, 4);
    EXPECT_EQ(player.Records()[0].units_lost, 1);

    // The next level starts afresh; the units that fall with the base are not counted.
    player.Step(Result(true, {"mAin Menu", "next Level"}, 95), 200);
    player.Step(Arranging(3), 300);
    player.Step(Fighting(3, 8, 20), 310);
    Screen_View fallen = Fighting(3, 0, 30);
    for (Seen_Object& object : fallen.objects) {
        object.alive = false;
        object.hit_points = 0;
    }
    player.Step(fallen, 320);
    player.Step(Result(false, {"MAin Menu", "Try AgAin"}, 33), 400);
    ASSERT_EQ(player.Records().size(), 2u);
    EXPECT_FLOAT_EQ(player.Records()[1].base_lowest_hit_points, 0);
    EXPECT_EQ(player.Records()[1].units_lost, 0);
}

TEST(Bot_Player, SpendsNoMoreUpgradePointsThanItsBudget) {
    Bot_Plan plan;
    plan.first_level = 1;
    plan.last_level = 1;
    plan.upgrade_points = 50;
    Bot_Player player(plan);
    Screen_View shop = Arranging(1);
    shop.upgrade_points = 100;
    shop.upgrades_on_offer = true;
    shop.upgrade_panel_open = true;
    auto offer = [](const char* tag, int cost, float x, bool installed) {
        Seen_Upgrade_Box box;
        box.item_tag = tag;
        box.cost = cost;
        box.available = true;
        box.installed = installed;
        box.box = BoxAround(x, 100, 20);
        return box;
    };
    shop.upgrade_boxes = {offer("<Plasma_Turret_Upgrade>", 60, 100, false),
                          offer("<HP_Upgrade>", 30, 200, false)};
    player.Step(shop, 0);  // nothing left to place: on to the upgrades
    const Hand_Intent buy = player.Step(shop, 100);
    EXPECT_EQ(buy.left, Hand_Intent::Left::Press);
    EXPECT_FLOAT_EQ(buy.x, 200) << "the plating, since the cannon costs more than the budget";

    // 30 spent, 20 left: the next plating is out of reach, so the panel is closed.
    shop.upgrade_points = 70;
    shop.upgrade_boxes = {offer("<Plasma_Turret_Upgrade>", 60, 100, false),
                          offer("<HP_Upgrade>", 30, 200, true), offer("<HP_Upgrade_2>", 60, 300, false)};
    player.Step(shop, 110);
    const Hand_Intent close = player.Step(shop, 200);
    EXPECT_EQ(close.left, Hand_Intent::Left::Press);
    EXPECT_FLOAT_EQ(close.x, 12) << "on the field's edge, away from the panel";
    player.Step(Fighting(1, 10, 30), 300);
    player.Step(Result(true, {}, 60), 400);
    ASSERT_EQ(player.Records().size(), 1u);
    EXPECT_EQ(player.Records()[0].points_spent, 30);
}

TEST(Bot_Player, GoesOnToTheCampaignsEndAfterItsLastLevel) {
    Bot_Plan plan;
    plan.first_level = 25;
    plan.last_level = 25;
    Bot_Player player(plan);
    player.Step(Arranging(25), 0);
    player.Step(Fighting(25, 10, 500), 10);
    player.Step(Result(true, {"main Menu", "next"}, 603), 100);
    const Hand_Intent next = player.Step(Result(true, {"main Menu", "next"}, 603), 200);
    EXPECT_EQ(next.left, Hand_Intent::Left::Press);
    EXPECT_FLOAT_EQ(next.y, 700) << "on \"next\"";
    EXPECT_FALSE(player.Done());
    Screen_View end;
    end.screen_width = 1024;
    end.screen_height = 768;
    end.game_complete_screen = true;
    player.Step(end, 300);
    EXPECT_FALSE(player.Done()) << "its menu is still fading in";
    end.buttons.push_back(Seen_Button{"mAin menu", BoxAround(900, 700, 15)});
    player.Step(end, 400);
    EXPECT_TRUE(player.Done());
}

}  // namespace
