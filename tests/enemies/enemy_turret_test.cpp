// Enemy turrets: pop-in, drift, targeting, the off-screen death and the hacking arithmetic.

#include <gtest/gtest.h>

#include "bonuses_upgrades/bonus.h"
#include "enemies/enemy_turret.h"
#include "engine_toolkit/sprite.h"
#include "player/extra_turret.h"
#include "tests/enemies/ship_fixture.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/npc_weapon.h"
#include "weapons_effects/rings.h"

namespace {

// Steps enemy turrets through pop-in, drift, targeting, hacking and their removal at the screen
// edge. Active skips the pop-in, but the turret takes its hit box in its first step, so the
// hacking tests run a frame of zero length before they use the pointer. Hacking depends on state
// in three places: progress on the turret, the hacking_device switch on the level and the click
// bonus in the stats. Frame puts one step between pressing and releasing the button.
class Enemy_Turret_Test : public Ship_Fixture {
protected:
    void SetUp() override {
        // Added ahead of the base set-up, so the sound file is already there for whatever that
        // set-up loads.
        engine.Add_File("hacked", "wav");
        Ship_Fixture::SetUp();
        for (const char* name :
             {"enemy_turret_sprite", "enemy_turret_platform_sprite", "enemy_turret_platform2_sprite",
              "extra_turret_sprite", "extra_turret_platform_sprite"}) {
            // At 40 px wide a turret reaches about 20 px from its centre, which is why a pointer
            // offset of 30 counts as a miss below.
            GiveSprite(name, 40, 40);
        }
        game->stats.enemy_turret_hp = 30;
        game->stats.enemy_turret2_hp = 60;
        // The two lifetimes differ so that a converted turret shows which of them it was given.
        game->stats.hacked_turret_lifetime = 12.0f;
        game->stats.extra_turret_lifetime = 99.0f;
    }
    // A turret past its pop-in, its box taken in the first step.
    Enemy_Turret* Active(float tx = 500, float ty = 400, const std::string& drop = "<Bonus_Wall>",
                         int chance = 0) {
        Enemy_Turret* turret =
            Add(std::make_unique<Enemy_Turret>(tx, ty, 0.0f, drop, chance, game.get(), &engine));
        turret->appearing = false;
        return turret;
    }
    // One frame with the pointer on the turret, pressing the button or not.
    void Frame(Enemy_Turret* turret, bool click, float dt = 0.1f) {
        engine.Set_Mouse(turret->x, turret->y);
        if (click) engine.Press_Key(KEY_LBUTTON);
        Step(dt);
        engine.Release_Key(KEY_LBUTTON);
        // Moves the input on after the release, so the press does not carry over into the next
        // frame.
        engine.Next_Frame();
    }
};

TEST_F(Enemy_Turret_Test, HackProgressFollowsDecayFloorAndClickGain) {
    struct Case {
        const char* name;
        bool hack_mode;
        float pointer_offset;
        float before;
        bool click;
        float bonus;
        float after;
        bool hacked;
    };
    // With the 0.1 s step the decay is 1, and it comes before the click. 26 falls to 25, exactly
    // half the goal of 50, and still gets the flat 8, making 33. 41 falls to 40 and gains 50/40 +
    // 0.5, making 41.75. 1.5 would fall to 0.5 and is held at the floor of 1.
    const Case cases[] = {
        {"fresh turret sits at the floor", true, 0, 0.0f, false, 0, 1.0f, false},
        {"decay never goes below the floor", true, 0, 1.5f, false, 0, 1.0f, false},
        {"a click up to half the goal adds 8", true, 0, 26.0f, true, 0, 33.0f, false},
        {"above half a click adds goal over progress plus the bonus", true, 0, 41.0f, true, 0.5f,
         40.0f + 50.0f / 40.0f + 0.5f, false},
        {"at the goal after decay the turret is hacked", true, 0, 51.0f, false, 0, 50.0f, true},
        {"just under the goal after decay it is not", true, 0, 50.5f, false, 0, 49.5f, false},
        {"without hack mode clicks do nothing", false, 0, 26.0f, true, 0, 25.0f, false},
        {"a click beside the box does nothing", true, 30, 26.0f, true, 0, 25.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->level->hacking_device = c.hack_mode;
        game->stats.hack_click_progress = c.bonus;
        Enemy_Turret* turret = Active();
        // Zero time means no decay here; the starting progress is written afterwards so that the
        // floor applied in this step cannot alter the row's value.
        Step(0.0f);  // takes the box
        turret->hack_progress = c.before;
        engine.Set_Mouse(turret->x + c.pointer_offset, turret->y);
        if (c.click) engine.Press_Key(KEY_LBUTTON);
        // Cleared by hand, so a true value afterwards can come only from the step under test.
        game->pointer_over_hackable_turret = false;
        Step(0.1f);
        engine.Release_Key(KEY_LBUTTON);
        engine.Next_Frame();
        EXPECT_NEAR(turret->hack_progress, c.after, 1e-4f);
        EXPECT_EQ(turret->hacked, c.hacked);
        EXPECT_EQ(game->pointer_over_hackable_turret, c.hack_mode && c.pointer_offset == 0);
        game->level->DestroyAllObjects();
    }
}

TEST_F(Enemy_Turret_Test, TheHackBarShowsItsProgressOnlyInHackModeUnderThePointer) {
    Sprite bar(Sprite_Texture::Untextured(), 0, 0, 117, 9), fill(Sprite_Texture::Untextured(), 0, 0, 117, 9);
    game->interface_sprites.small_progress_bar_sprite = &bar;
    game->interface_sprites.small_progress_line_sprite = &fill;
    struct Case {
        bool hack_mode;
        float pointer_offset;
        size_t quads;
    };
    // Two quads are the turret and its platform; the bar and its fill make four. Losing either
    // hack mode or the hover takes both bar quads away.
    for (const Case& c : {Case{true, 0, 4}, Case{false, 0, 2}, Case{true, 30, 2}}) {
        game->level->hacking_device = c.hack_mode;
        Enemy_Turret* turret = Active();
        Step(0.0f);
        turret->hack_progress = 25.0f;
        engine.Set_Mouse(turret->x + c.pointer_offset, turret->y);
        // Drops the quads of the first step, so the count covers a single frame.
        engine.quads.clear();
        Step(0.1f);
        ASSERT_EQ(engine.quads.size(), c.quads);
        if (c.quads == 4) {
            // The width stands for the progress before this frame's decay: 25 of 50.
            const Quad& drawn = engine.quads.back();
            // Half of the 117 px bar is 58.5 px. Drawn after the decay it would be 24/50 of 117,
            // or 56.16 px, well outside the tolerance.
            EXPECT_NEAR(drawn.v[1].x - drawn.v[0].x, 58.5f, 0.01f);
            EXPECT_EQ(drawn.v[0].col, 0xFFFF3737u);
        }
        game->level->DestroyAllObjects();
    }
    // Both sprites are locals of this test, so the shared interface must let go of them before
    // they are destroyed.
    game->interface_sprites.small_progress_bar_sprite = nullptr;
    game->interface_sprites.small_progress_line_sprite = nullptr;
}

// A frame decays first, then checks the goal, then adds the click. Progress gained by a click is
// therefore judged in the following frame, after one more decay.
TEST_F(Enemy_Turret_Test, AClickReachingTheGoalConvertsOnlyIfTheNextDecayLeavesIt) {
    game->level->hacking_device = true;
    Enemy_Turret* turret = Active();
    Step(0.0f);
    turret->hack_progress = 44.0f;
    // 44 - 1 + 50/43 = 44.16: short of the goal.
    Frame(turret, true);
    EXPECT_FALSE(turret->hacked);
    turret->hack_progress = 49.0f;
    Frame(turret, true, 0.0f);  // 49 + 50/49 = 50.02 after the click
    EXPECT_FALSE(turret->hacked);
    Frame(turret, false, 0.1f);  // this frame's decay takes it back under the goal
    EXPECT_FALSE(turret->hacked);
    turret->hack_progress = 49.0f;
    game->stats.hack_click_progress = 3.0f;
    Frame(turret, true, 0.0f);  // 49 + 50/49 + 3 = 53.02
    EXPECT_FALSE(turret->hacked);
    Frame(turret, false, 0.1f);  // 52.02 after decay: converted now
    EXPECT_TRUE(turret->hacked);
}

TEST_F(Enemy_Turret_Test, AHackedTurretBecomesATimedPlayerTurretWithoutExplosionOrScore) {
    game->level->hacking_device = true;
    Enemy_Turret* turret = Active(300, 300, "<Bonus_Wall>", 100);
    Step(0.0f);
    // The 0.01 s step takes off 0.1, leaving 59.9, so the turret converts in that very step.
    turret->hack_progress = 60.0f;
    Step(0.01f);
    ASSERT_EQ(Count<Extra_Turret>(), 1);
    for (const auto& object : game->level->world) {
        if (auto* converted = dynamic_cast<Extra_Turret*>(object.get())) {
            // Exactly 12 shows that the hacked lifetime was used and not the 99, and that the new
            // turret has not aged in the frame that created it.
            EXPECT_FLOAT_EQ(converted->lifetime_left, 12.0f);
            EXPECT_FLOAT_EQ(converted->x, 300.0f);
        }
    }
    EXPECT_EQ(Count<Explosion>(), 0);
    EXPECT_EQ(CountPlayed("hacked"), 1);
    EXPECT_EQ(CountPlayed("small_explosion"), 0);
    const auto texts = Elements<Float_Message>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "HAcked!");
    // The enemy turret lingers after the conversion; 0.2 s is enough for it to be removed and its
    // drop to be rolled.
    Steps(10, 0.02f);
    EXPECT_FALSE(InWorld(turret));
    // The drop roll is made for a hacked turret too.
    EXPECT_EQ(Count<Bonus>(), 1);
    EXPECT_EQ(game->level_score, 0);
    EXPECT_EQ(game->level_kills, 0);
}

TEST_F(Enemy_Turret_Test, APushedOffScreenTurretExplodesAndRollsItsDrop) {
    // Turrets have no 200 px margin like the crossing ships: 5 px past the left edge is enough to
    // set off the explosion. Nothing is scored for it.
    Enemy_Turret* turret = Active(-5, 300, "<Bonus_Wall>", 50);
    Step();
    EXPECT_TRUE(turret->dying);
    EXPECT_EQ(Count<Explosion>(), 1);
    EXPECT_EQ(CountPlayed("small_explosion"), 1);
    Steps(10);
    EXPECT_FALSE(InWorld(turret));
    EXPECT_EQ(Count<Bonus>(), 1);  // the unscripted roll draws 1
    EXPECT_EQ(game->level_score, 0);
}

TEST_F(Enemy_Turret_Test, TargetsBeyondReachOrDeadAreDroppedWithTheWeaponsAim) {
    Stand_In_Unit* far_unit = AddUnit("<Player_Turret>", 1020, 760);
    // From (10, 10) the unit is about 1258 px away. The choice itself ignores reach, so the unit
    // is taken first and given up by the next frame's check.
    Enemy_Turret* turret = Active(10, 10);
    engine.Script_Random_Int({1});
    Step();
    // Chosen in the first frame; beyond 1000 px it is dropped in the next, homing aim too.
    EXPECT_TRUE(turret->target.Is(far_unit));
    EXPECT_TRUE(turret->weapon->target.Is(far_unit));
    Step();
    EXPECT_FALSE(turret->has_target);
    EXPECT_EQ(turret->weapon->target.Get(), nullptr);
    // Now the unit is about 134 px away, so the same target is chosen and kept until it dies.
    turret->x = 900;
    turret->y = 700;
    Step();
    EXPECT_TRUE(turret->target.Is(far_unit));
    far_unit->dead = true;
    Step();
    EXPECT_FALSE(turret->has_target);
    EXPECT_EQ(turret->weapon->target.Get(), nullptr);
    // A unit that dies tells the world, so nothing aims at it.
    Stand_In_Unit* dying = AddUnit("<Player_Turret>", 950, 700);
    Step();
    ASSERT_TRUE(turret->target.Is(dying));
    // Clears the turret's target and the weapon's own copy at once, with no step in between.
    game->level->DropTargetsOn(dying, &engine, game.get());
    EXPECT_EQ(turret->weapon->target.Get(), nullptr);
    EXPECT_FALSE(turret->has_target);
}

TEST_F(Enemy_Turret_Test, PopInLeavesNoBoxNoHoverAndNoClicks) {
    game->level->hacking_device = true;
    Enemy_Turret* turret =
        Add(std::make_unique<Enemy_Turret>(400, 400, 0.0f, "<None>", 0, game.get(), &engine));
    // A turret still popping in reports itself dead, so whoever looks for live targets passes it
    // over.
    EXPECT_TRUE(turret->IsDead());
    // Twenty frames of 0.01 s cover 0.2 s, about half of the pop-in, with a click in each of them.
    for (int i = 0; i < 20; ++i) {
        Frame(turret, true, 0.01f);
        EXPECT_FALSE(turret->IsMouseOver(&engine));
    }
    EXPECT_TRUE(turret->appearing);
    // Zero, not the floor of 1, shows that the hacking step has not run at all during the pop-in.
    EXPECT_FLOAT_EQ(turret->hack_progress, 0.0f);
    EXPECT_FALSE(game->pointer_over_hackable_turret);
    Steps(40, 0.01f);  // the pop-in lasts about 0.4 s
    EXPECT_FALSE(turret->appearing);
    EXPECT_FLOAT_EQ(turret->pop.scale, 1.0f);
    EXPECT_FALSE(turret->IsDead());
    EXPECT_EQ(Elements<Pulse_Effect>().size(), 1u);
}

TEST_F(Enemy_Turret_Test, OnlyTheSecondKindDriftsFromAWaveSlidingAHundredPixelsDown) {
    Enemy_Turret* first = Active(300, 300);
    Enemy_Turret* second =
        Add(std::make_unique<Enemy_Turret2>(600, 300, 0.0f, "<Bonus_Wall>", 0, game.get(), &engine));
    second->appearing = false;
    EXPECT_FLOAT_EQ(second->hit_points, 60.0f);
    // In 2.5 s the wave runs out completely: the second kind ends 100 px lower with no drift speed
    // left, while x never changes.
    Steps(250, 0.01f);
    EXPECT_FLOAT_EQ(first->y, 300.0f);
    EXPECT_NEAR(second->y, 400.0f, 1.0f);
    EXPECT_FLOAT_EQ(second->x, 600.0f);
    EXPECT_FLOAT_EQ(second->drift_speed, 0.0f);
}

}  // namespace
