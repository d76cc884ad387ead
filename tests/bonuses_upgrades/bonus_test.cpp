// The bonus pickup: it pops up, pulses, is shot and collected, or fades away when left alone.

#include <gtest/gtest.h>

#include "bonuses_upgrades/bonus.h"
#include "bonuses_upgrades/register_kinds.h"
#include "tests/enemies/ship_fixture.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/rings.h"

namespace {

class Bonus_Test : public Ship_Fixture {
protected:
    // The place is the one the tests give to AddCell, so the bonus lies on the cell it claims. The
    // world owns the bonus, and the pointer dangles once it has been collected or has faded away.
    Bonus* Drop(const std::string& kind = "<Bonus_ROF>") {
        return Add(std::make_unique<Bonus>(300.0f, 200.0f, kind, game.get(), &engine));
    }
    // Frames until the pop is over.
    void PopUp(Bonus* bonus) {
        for (int i = 0; i < 120 && bonus->appearing; ++i) Step();
        // A failed ASSERT leaves this helper and not the test that called it, so the test runs on
        // with a bonus that is still popping up.
        ASSERT_FALSE(bonus->appearing);
    }
};

// From its creation until the pop ends the bonus reports itself dead and its bounding box stays
// empty, which keeps shots from touching it.
TEST_F(Bonus_Test, ItCannotBeHitWhileItPopsUp) {
    Bonus* bonus = Drop();
    EXPECT_TRUE(bonus->IsDead());
    EXPECT_FLOAT_EQ(bonus->scale, 0.5f);
    int frames = 0;
    float peak = 0;
    while (bonus->appearing && frames < 120) {
        Step();
        ++frames;
        peak = std::max(peak, bonus->scale);
        EXPECT_TRUE(bonus->bounding_box.clean);
    }
    // About 0.7 s up to 1.2 and 0.2 s back to 1.0.
    EXPECT_NEAR(frames / 60.0f, 0.9f, 0.05f);
    // Growing from 0.5 to 1.2 in 0.7 s is about 0.017 a frame, so the tolerance of 0.02 allows for
    // one frame of overshoot.
    EXPECT_NEAR(peak, 1.2f, 0.02f);
    EXPECT_FLOAT_EQ(bonus->scale, 1.0f);
    EXPECT_FALSE(bonus->IsDead());
    EXPECT_EQ(Elements<Pulse_Effect>().size(), 1u);  // when the swell turns
    // The frame that ends the pop still leaves the box empty, as the loop has checked. The box is
    // first filled in the next frame.
    Step();
    EXPECT_FALSE(bonus->bounding_box.clean);
    EXPECT_NEAR(bonus->bounding_box.x2 - bonus->bounding_box.x1, 40.0f, 0.5f);
}

TEST_F(Bonus_Test, EveryThreeSecondsItSwellsAndSettles) {
    Bonus* bonus = Drop();
    PopUp(bonus);
    // One frame short of three seconds, so the swell must not have begun. The 180 frames that
    // follow have to hold both the growth and the return to 1.0.
    Steps(3 * 60 - 1);
    EXPECT_FLOAT_EQ(bonus->scale, 1.0f);
    float peak = 1.0f;
    for (int i = 0; i < 3 * 60; ++i) {
        Step();
        peak = std::max(peak, bonus->scale);
    }
    EXPECT_NEAR(peak, 1.1f, 0.005f);
    EXPECT_FLOAT_EQ(bonus->scale, 1.0f);
    // One pulse comes from the pop and one from this swell.
    EXPECT_EQ(Elements<Pulse_Effect>().size(), 2u);
}

TEST_F(Bonus_Test, ShotItIsCollectedAfterTheDelayAndGivesItsCellBack) {
    Place_Point* cell = AddCell(300, 200);
    Bonus* bonus = Drop();
    // The claim ties the cell to the bonus; through it the collected bonus can free the cell
    // later.
    ASSERT_TRUE(ClaimPlacePoint(bonus, cell));
    PopUp(bonus);
    bonus->hit_points -= 5;
    Step();
    EXPECT_TRUE(bonus->IsDead());
    // The hit may take more than the bonus has, and the remainder is raised back to zero.
    EXPECT_FLOAT_EQ(bonus->hit_points, 0.0f);
    Steps(5);
    // Six frames after the hit the bonus is still there and after eight it is gone, which brackets
    // a delay of about a tenth of a second.
    EXPECT_TRUE(InWorld(bonus));
    Steps(2);
    EXPECT_FALSE(InWorld(bonus));
    EXPECT_FALSE(cell->taken);
    EXPECT_EQ(CountPlayed("bonus_lost"), 0);
    EXPECT_EQ(Count<Bonus_Flash>(), 1);
    const std::vector<const Float_Message*> messages = Elements<Float_Message>();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]->text, "RAte of Fire");
}

// The flag silences the floating text alone: the bonus is still collected and still flashes.
TEST_F(Bonus_Test, WithTextsOffTheCollectedBonusShowsNoMessage) {
    settings.english_flag = false;
    Bonus* bonus = Drop("<Bonus_Superbomb>");
    PopUp(bonus);
    bonus->hit_points = 0;
    Steps(8);
    EXPECT_FALSE(InWorld(bonus));
    EXPECT_EQ(Count<Bonus_Flash>(), 1);
    EXPECT_TRUE(Elements<Float_Message>().empty());
}

TEST_F(Bonus_Test, LeftAloneItFadesAwayWithItsSoundAndKeepsTheCell) {
    Place_Point* cell = AddCell(300, 200);
    Bonus* bonus = Drop();
    ASSERT_TRUE(ClaimPlacePoint(bonus, cell));
    PopUp(bonus);
    for (int i = 0; i < 11 * 60 && !bonus->leaving; ++i) Step();
    ASSERT_TRUE(bonus->leaving);
    // A leaving bonus counts as dead again, so it can no longer be shot during its fade.
    EXPECT_TRUE(bonus->IsDead());
    EXPECT_EQ(CountPlayed("bonus_lost"), 1);
    Step();
    EXPECT_LT(bonus->alpha, 255.0f);
    for (int i = 0; i < 120 && InWorld(bonus); ++i) Step();
    EXPECT_FALSE(InWorld(bonus));
    EXPECT_TRUE(cell->taken);
    EXPECT_EQ(Count<Bonus_Flash>(), 0);
    // The count is checked again after the fade, because the sound belongs to the start of leaving
    // and must not repeat in each frame of it.
    EXPECT_EQ(CountPlayed("bonus_lost"), 1);
}

TEST_F(Bonus_Test, ShotInTheFrameItRunsOutItIsStillCollected) {
    Place_Point* cell = AddCell(300, 200);
    Bonus* bonus = Drop();
    ASSERT_TRUE(ClaimPlacePoint(bonus, cell));
    PopUp(bonus);
    // Less than one frame is left, so the lifetime and the hit points run out in the same update.
    // The bonus is marked as leaving, yet the shot wins: no loss sound is played and the cell is
    // freed.
    bonus->lifetime = 0.001f;
    bonus->hit_points = 0;
    Step();
    EXPECT_TRUE(bonus->leaving);
    EXPECT_EQ(CountPlayed("bonus_lost"), 0);
    Steps(7);
    EXPECT_FALSE(InWorld(bonus));
    EXPECT_FALSE(cell->taken);  // only a collected bonus gives its cell back
}

TEST_F(Bonus_Test, OnceTheLevelIsDecidedAShotBonusStaysUncollected) {
    Bonus* bonus = Drop();
    PopUp(bonus);
    game->level->failed = true;
    bonus->hit_points = 0;
    // Far longer than the usual delay of under eight frames. The bonus does start dying, but the
    // failed level holds back its collection.
    Steps(60);
    EXPECT_TRUE(InWorld(bonus));
    EXPECT_TRUE(bonus->dying);
}

TEST_F(Bonus_Test, UnlockKindsLiveThirtySecondsUnderTheirOwnTag) {
    // Differs from the 30 seconds of the unlock kinds, so the test shows that they ignore this
    // stat while a plain bonus takes it. It is set before the drops because the lifetime is read
    // right after creation.
    game->stats.bonus_lifetime = 12.0f;
    Bonus* unlock = Drop("<Destroyer_Shipyard_Upgrade_Unlock>");
    EXPECT_EQ(unlock->tag, "<Unlock_Bonus>");
    EXPECT_FLOAT_EQ(unlock->lifetime, 30.0f);
    EXPECT_EQ(unlock->sprites[0], LevelSprite("bonus_upgrade_item_unlock_sprite"));
    Bonus* plain = Drop("<Bonus_ROF>");
    EXPECT_EQ(plain->tag, "<Bonus>");
    EXPECT_FLOAT_EQ(plain->lifetime, 12.0f);
    EXPECT_EQ(plain->sprites[0], LevelSprite("bonus_rof_sprite"));
}

TEST_F(Bonus_Test, HintsFollowTheLevelAndTheKind) {
    struct Hint_Case {
        int level_id;
        const char* kind;
        bool level_1, points, unlock;
    };
    // Level 1 gives its own hint whatever the kind, level 2 hints at points, level 3 at unlocks
    // and level 4 at nothing. At most one flag is set in a row.
    const Hint_Case cases[] = {
        {1, "<Bonus_ROF>", true, false, false},
        {1, "<Bonus_HP_Upgrade_Unlock>", true, false, false},
        {2, "<Bonus_10_Upgrade_Points>", false, true, false},
        {2, "<Bonus_ROF>", false, false, false},
        {3, "<Bonus_HP_Upgrade_Unlock>", false, false, true},
        {3, "<Bonus_100_Upgrade_Points>", false, false, false},
        {4, "<Bonus_50_Upgrade_Points>", false, false, false},
    };
    for (const Hint_Case& c : cases) {
        game->level->id = c.level_id;
        // Built after the level id is set and checked without a frame, as the hints are decided in
        // the constructor. It stays outside the world and ends with the loop pass.
        Bonus bonus(0, 0, c.kind, game.get(), &engine);
        EXPECT_EQ(bonus.level_1_hint, c.level_1) << c.level_id << c.kind;
        EXPECT_EQ(bonus.points_hint, c.points) << c.level_id << c.kind;
        EXPECT_EQ(bonus.unlock_hint, c.unlock) << c.level_id << c.kind;
    }
}

TEST_F(Bonus_Test, UnknownKindsAreLoggedAndNotCreated) {
    // Puts the bonus kind into the spawn table that the requests below go through.
    RegisterBonusKinds();
    Spawn_Request request;
    request.name = k_Spawn_Bonus;
    request.key = "<Bonus_rof>";  // compared exactly
    EXPECT_EQ(Spawn_Kinds().Spawn(request, game.get(), &engine), nullptr);
    ASSERT_FALSE(engine.log_lines.empty());
    EXPECT_NE(engine.log_lines.back().find("<Bonus_rof>"), std::string::npos);
    request.key = "<Bonus_Mine_Field>";
    std::unique_ptr<World_Object> bonus = Spawn_Kinds().Spawn(request, game.get(), &engine);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(bonus->kind, Object_Kind::Bonus);
    EXPECT_EQ(static_cast<Bonus*>(bonus.get())->kind_entry->message, std::string("Mine Field"));

    // Built past the check, such a kind shows nothing and can never be hit.
    Bonus* odd = Drop("<Bonus_Nothing>");
    EXPECT_EQ(odd->kind_entry, nullptr);
    EXPECT_EQ(odd->sprites[0], nullptr);
    // Even after the pop, when an ordinary bonus gets its box, this one stays without any.
    PopUp(odd);
    Steps(2);
    EXPECT_TRUE(odd->bounding_box.clean);
}

}  // namespace
