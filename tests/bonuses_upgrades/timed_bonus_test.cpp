// The timed bonuses: which pickups start, refresh or are refused, when their effects switch on and
// off, and how the column lays out and goes at the level's end.

#include <gtest/gtest.h>

#include "core/tags.h"
#include "player/shields.h"
#include "tests/bonuses_upgrades/bonus_fixture.h"

namespace {

class Timed_Bonus_Test : public Bonus_Fixture {};

struct Add_Case {
    std::vector<std::string> running;  // added first, in order, each left to fade in
    bool close_first;                  // the first running one is fading out when the new one comes
    std::string added;
    size_t indicators_after;
    bool refreshed_first;  // the first running indicator's time is back at its duration
};

TEST_F(Timed_Bonus_Test, AddBonusStartsRefreshesOrRefuses) {
    const Add_Case cases[] = {
        {{}, false, "<Bonus_ROF>", 1, false},
        {{"<Bonus_ROF>"}, false, "<Bonus_ROF>", 1, true},
        {{"<Bonus_ROF>"}, true, "<Bonus_ROF>", 1, true},
        {{"<Bonus_ROF>"}, false, "<Bonus_DF>", 2, false},
        {{"<Bonus_Superweapon>"}, false, "<Bonus_ROF>", 1, false},
        {{"<Bonus_Superweapon>"}, true, "<Bonus_DF>", 1, false},
        {{"<Bonus_Superweapon>"}, false, "<Bonus_Plasma>", 2, false},
        {{"<Bonus_Hack_Device>"}, false, "<Bonus_Hack_Device>", 1, false},
    };
    for (const Add_Case& c : cases) {
        SCOPED_TRACE(c.added);
        Bar().indicators.clear();
        for (const std::string& kind : c.running) Bar().AddBonus(kind, game.get(), &engine);
        Steps(40);
        if (!c.running.empty()) {
            Bar().indicators[0]->time_left = 1.0f;
            if (c.close_first) Bar().indicators[0]->Close(game.get());
        }
        Bar().AddBonus(c.added, game.get(), &engine);
        EXPECT_EQ(Bar().indicators.size(), c.indicators_after);
        if (c.refreshed_first) {
            EXPECT_FLOAT_EQ(Bar().indicators[0]->time_left, Bar().indicators[0]->duration);
            EXPECT_EQ(Bar().indicators[0]->closing, c.close_first);  // a fading one still goes
        }
    }
}

TEST_F(Timed_Bonus_Test, TheEffectStartsAtFullAlphaAndRevertsWhenTimeRunsOut) {
    Player_Turret* turret = AddTurret();
    SettleUnits();
    Bar().AddBonus("<Bonus_ROF>", game.get(), &engine);
    Bonus_Indicator* rof = Indicator("<Bonus_ROF>");
    EXPECT_FLOAT_EQ(rof->time_left, 10.0f);
    Steps(31);  // 500 alpha a second: 0.48 s
    EXPECT_FALSE(turret->rate_of_fire);
    Steps(2);
    EXPECT_TRUE(turret->rate_of_fire);
    // Frozen while paused and at the level's end.
    const float left = rof->time_left;
    game->paused = true;
    Steps(60);
    game->paused = false;
    game->level->won = true;
    Steps(60);
    game->level->won = false;
    EXPECT_FLOAT_EQ(rof->time_left, left);
    Steps(static_cast<int>(left / k_Dt) + 2);
    EXPECT_FALSE(turret->rate_of_fire);
    EXPECT_TRUE(rof->closing);
    EXPECT_EQ(PlayedCount("bonus_time_out"), 0);
    Steps(20);  // 0.255 s fade-out
    EXPECT_EQ(Bar().indicators.size(), 0u);
    EXPECT_EQ(PlayedCount("bonus_time_out"), 1);
}

TEST_F(Timed_Bonus_Test, AnIndicatorStillFadingInAppliesWhilePaused) {
    Player_Turret* turret = AddTurret();
    SettleUnits();
    game->paused = true;
    Bar().AddBonus("<Bonus_DF>", game.get(), &engine);
    Steps(40);
    EXPECT_TRUE(turret->double_fire);
    EXPECT_FLOAT_EQ(Indicator("<Bonus_DF>")->time_left, 11.0f);
}

TEST_F(Timed_Bonus_Test, BeamCutsPlasmaShortWithoutGoingBackToTheLaser) {
    Player_Turret* turret = AddTurret();
    SettleUnits();
    Bar().AddBonus("<Bonus_Plasma>", game.get(), &engine);
    Steps(40);
    EXPECT_TRUE(turret->plasma_cannon);
    Bar().AddBonus("<Bonus_Beam>", game.get(), &engine);
    Steps(20);
    EXPECT_FALSE(Indicator("<Bonus_Plasma>")->closing);  // the beam has not faded in yet
    Steps(20);
    EXPECT_TRUE(turret->beam_laser);
    EXPECT_FALSE(turret->plasma_cannon);
    Steps(20);
    EXPECT_EQ(Indicators("<Bonus_Plasma>"), 0);
    EXPECT_TRUE(turret->beam_laser);  // the cut-short plasma did not set the laser back
    // Running out gives the laser back.
    Indicator("<Bonus_Beam>")->time_left = 0.01f;
    Steps(2);
    EXPECT_FALSE(turret->beam_laser);
    EXPECT_FALSE(turret->plasma_cannon);
}

TEST_F(Timed_Bonus_Test, SuperweaponEndsRateAndDoubleFireAndRestoresSpeedsWhenDone) {
    Player_Turret* turret = AddTurret();
    SettleUnits();
    const float laser_speed = turret->laser_shot_speed;
    ASSERT_GT(laser_speed, 0.0f);
    Bar().AddBonus("<Bonus_ROF>", game.get(), &engine);
    Bar().AddBonus("<Bonus_DF>", game.get(), &engine);
    Steps(40);
    Bar().AddBonus("<Bonus_Superweapon>", game.get(), &engine);
    Steps(40);
    EXPECT_TRUE(turret->superweapon && turret->rate_of_fire && turret->double_fire);
    EXPECT_TRUE(Indicator("<Bonus_ROF>") == nullptr || Indicator("<Bonus_ROF>")->closing);
    EXPECT_FLOAT_EQ(turret->weapon_1->speed, 2 * laser_speed);
    EXPECT_FLOAT_EQ(turret->weapon_2->speed, 2 * laser_speed);
    EXPECT_EQ(turret->weapon_2->reload_timer, turret->weapon_1->reload_timer);
    Indicator("<Bonus_Superweapon>")->time_left = 0.01f;
    Steps(2);
    EXPECT_FALSE(turret->superweapon || turret->rate_of_fire || turret->double_fire);
    EXPECT_FLOAT_EQ(turret->weapon_1->speed, laser_speed);
    EXPECT_FALSE(turret->plasma_cannon || turret->beam_laser);  // the weapon kind is kept
}

TEST_F(Timed_Bonus_Test, ShieldsMakeBubblesARepeatRenewsThemAndTheEndLowersTheFlag) {
    Player_Base* base = AddBase();
    SettleUnits();
    Bar().AddBonus("<Bonus_Shield>", game.get(), &engine);
    Steps(40);
    EXPECT_TRUE(base->shield);
    ASSERT_EQ(Count_Tag("<Shield>"), 1);
    Shield_Bubble* bubble = nullptr;
    for (const auto& object : game->level->world) {
        if (object->tag == "<Shield>") bubble = dynamic_cast<Shield_Bubble*>(object.get());
    }
    ASSERT_NE(bubble, nullptr);
    Steps(60);
    EXPECT_LT(bubble->life, 12.0f);
    Bar().AddBonus("<Bonus_Shield>", game.get(), &engine);
    EXPECT_FLOAT_EQ(bubble->life, 12.0f);
    EXPECT_EQ(Count_Tag("<Shield>"), 1);
    // The reflecting kind takes over: the plain one closes, the base stays shielded.
    Bar().AddBonus("<Bonus_Reflect_Shield>", game.get(), &engine);
    Steps(40);
    EXPECT_TRUE(base->shield);
    EXPECT_EQ(Count_Tag("<Reflect_Shield>"), 1);
    Indicator("<Bonus_Reflect_Shield>")->time_left = 0.01f;
    Steps(2);
    EXPECT_FALSE(base->shield);
    // A shield into an empty column renews the bubbles still up from before.
    Steps(30);
    ASSERT_TRUE(Bar().indicators.empty());
    const float left = bubble->life;
    Bar().AddBonus("<Bonus_Shield>", game.get(), &engine);
    EXPECT_LT(left, 12.0f);
    EXPECT_FLOAT_EQ(bubble->life, 12.0f);
}

TEST_F(Timed_Bonus_Test, TheHackDeviceNeverCountsAndShowsInf) {
    Bar().AddBonus("<Bonus_Hack_Device>", game.get(), &engine);
    Steps(40);
    EXPECT_TRUE(game->level->hacking_device);
    Steps(600);
    EXPECT_FALSE(Indicator("<Bonus_Hack_Device>")->closing);
}

TEST_F(Timed_Bonus_Test, TheColumnStacksAndTheLevelEndTakesItWithoutASound) {
    Player_Turret* turret = AddTurret();
    SettleUnits();
    for (const char* kind : {"<Bonus_ROF>", "<Bonus_DF>", "<Bonus_Plasma>"}) {
        Bar().AddBonus(kind, game.get(), &engine);
    }
    Steps(40);
    bool over_ui = false;
    const Frame frame{k_Dt, &engine, game.get(), &over_ui};
    Bar().Render(frame);
    EXPECT_FLOAT_EQ(Bar().indicators[2]->x, 984.0f);
    EXPECT_FLOAT_EQ(Bar().indicators[2]->y, 240.0f);
    game->CloseByTag(k_Tag_Game_Panel);
    EXPECT_FALSE(turret->rate_of_fire || turret->double_fire);
    EXPECT_TRUE(turret->plasma_cannon);  // cut short: the weapon stays
    Steps(1);
    EXPECT_EQ(game->bonus_bar.Get(), nullptr);
    EXPECT_EQ(PlayedCount("bonus_time_out"), 0);
}

}  // namespace
