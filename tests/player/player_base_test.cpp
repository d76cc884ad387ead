// The player's base over scripted frames: its death fails the level after the countdown, its
// launchers charge and release, its shipyard delivers unit buttons.

#include "player/player_base.h"
#include "core/tags.h"

#include <gtest/gtest.h>

#include "core/music_player.h"
#include "interface/unit_bar.h"
#include "player/generator.h"
#include "tests/player/player_fixture.h"

namespace {

// Counts the times it was told to let go of its targets.
class Watcher : public World_Object {
public:
    explicit Watcher(std::string watcher_tag) : World_Object(Object_Kind::Enemy, std::move(watcher_tag)) {
        hit_points = 1;
    }
    // Counts calls and does nothing else, so the fall test can tell one notice from a notice
    // repeated in each frame.
    void ClearTargets(Engine*, Game*) override { ++clears; }
    int clears = 0;
};

// Fixture with one base in the middle of a running level. The window hooks and the launcher kinds
// are replaced by functions that record what was asked for, and the stats get short times, so that
// a test can count frames at 64 to the second.
class Player_Base_Test : public Player_Fixture {
protected:
    void SetUp() override {
        Player_Fixture::SetUp();
        engine.Add_File(k_Music_Script, "Stream \"silence\" { filename = \"silence.ogg\" }\n");
        engine.Add_File("silence.ogg", "ogg");
        // The player fixture does not declare this sound, and the drone test counts how often it
        // is played.
        engine.Add_File("mine_carrier_mine_place", "wav");
        Screen_Hooks& hooks = Screen_Table();
        // Records the message and makes no window, so the caller gets null. The two unnamed floats
        // are not checked by these tests.
        hooks.popup_message = [this](float x, float y, const std::string& text, const std::string& font,
                                     float seconds, int red, int green, int blue, float, float,
                                     const std::string& tag, Game*, Engine*) -> std::unique_ptr<Window> {
            popups.push_back({text, font, tag});
            popup_place = {x, y, seconds};
            popup_colour = {red, green, blue};
            return nullptr;
        };
        hooks.level_fail = [this](int, const std::string&, float, float, Game*,
                                  Engine*) -> std::unique_ptr<Window> {
            ++fails;
            return nullptr;
        };
        // The stats belong to the game, so the game has to exist before they are set, and they are
        // set before the base is constructed.
        MakeGame();
        game->stats.full_cell_charge = 20;
        game->stats.fail_delay = 2.0f;
        game->stats.base_drone_interval = 2.0f;
        game->stats.base_first_mine_delay = 3.0f;
        game->stats.destroyer_build_time = 1.0f;
        game->stats.cruiser_build_time = 2.0f;
        game->stats.battleship_build_time = 3.0f;
        game->stats.energy_refill_countdown = 1000;
        for (const char* kind : {"<Base_Drone>", "<Base_Mine>"}) {
            Spawn_Kinds().Register(kind, [this](const Spawn_Request& request, Game*, Engine*) {
                // Keeps a copy of the request, so the counts and positions stay readable whatever
                // becomes of the unit.
                launched.push_back(request);
                return std::make_unique<Stub_Unit>(request.name, request.x, request.y);
            });
        }
        // The level owns the base and `base` is a plain pointer, valid only while the base is in
        // the level. A test that outlives the base needs an Object_Ref or has to set the pointer
        // again.
        auto made = std::make_unique<Player_Base>(400, 300, 3, game.get(), &engine);
        base = made.get();
        game->level->AddObject(std::move(made));
    }

    void Frames(int n, float x = 0, float y = 0) {
        for (int i = 0; i < n; ++i) RunFrame(x, y);
    }

    int Launched(const std::string& kind) const {
        int count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Spawn_Request& request : launched) count += request.name == kind;
        return count;
    }

    struct Popup {
        std::string text, font, tag;
    };
    std::vector<Popup> popups;
    std::array<float, 3> popup_place{};
    std::array<int, 3> popup_colour{};
    int fails = 0;
    std::vector<Spawn_Request> launched;
    Player_Base* base = nullptr;
};

TEST_F(Player_Base_Test, ItsFallEndsTheLevelAndTheGeneratorItLinked) {
    // The message is shown in English only; everything else about the fall is the same in both
    // rounds.
    for (bool english : {true, false}) {
        SCOPED_TRACE(english);
        settings.english_flag = english;
        popups.clear();
        engine.played.clear();
        auto player = std::make_unique<Music_Player>(k_Tag_Music_Player, 0.0f, 0.0f, game.get(), &engine);
        game->music_player = player.get();
        game->AddElement(std::move(player));
        Window* game_panel = game->AddElement(std::make_unique<Stub_Element>(Spawn_Request{}));
        game_panel->tag = "<Game_Panel>";
        Window* energy_panel = game->AddElement(std::make_unique<Stub_Element>(Spawn_Request{}));
        energy_panel->tag = "<Energy_Panel>";
        // Two generators show which one the base takes down with it: the one added last drops to
        // zero, while the older keeps its 10 hit points.
        auto first = std::make_unique<Generator>(300, 300, game.get(), &engine);
        auto last = std::make_unique<Generator>(500, 300, game.get(), &engine);
        Generator* older = first.get();
        Generator* newer = last.get();
        game->level->AddObject(std::move(first));
        game->level->AddObject(std::move(last));
        auto watching = std::make_unique<Watcher>("<Fighter>");
        Watcher* fighter = watching.get();
        game->level->AddObject(std::move(watching));
        Frames(20);
        game->placement_mode = true;
        // Marks the level as already won, so the check below proves that the fall overturns a
        // victory.
        game->level->won = true;

        base->hit_points = 0;
        // One frame has to do it all: end the placement, close both panels, start the music and
        // sounds, and tell the enemy to drop its targets.
        RunFrame(0, 0);
        EXPECT_TRUE(base->dying);
        EXPECT_EQ(newer->hit_points, 0.0f);
        EXPECT_EQ(older->hit_points, 10.0f);
        EXPECT_FALSE(game->level->won);
        EXPECT_TRUE(game->level->failed);
        EXPECT_FALSE(game->placement_mode);
        EXPECT_TRUE(game_panel->closing);
        EXPECT_TRUE(energy_panel->closing);
        ASSERT_EQ(popups.size(), english ? 1u : 0u);
        if (english) {
            EXPECT_EQ(popups[0].text, "level fAiled!");
            EXPECT_EQ(popups[0].font, "font_big");
            EXPECT_EQ(popups[0].tag, "<Message>");
            EXPECT_EQ(popup_place, (std::array<float, 3>{400, 100, 5}));
            EXPECT_EQ(popup_colour, (std::array<int, 3>{255, 55, 55}));
        }
        EXPECT_EQ(PlayedCount("lose_short"), 1);
        EXPECT_EQ(PlayedCount("large_explosion"), 1);  // the scripted draw picks the first
        EXPECT_EQ(game->music_player.Get()->track, "silence");
        EXPECT_EQ(fighter->clears, 1);

        // Losing the base fails the level once the fail delay has run out.
        Frames(2 * 64 - 2);
        EXPECT_EQ(fails, 0);
        // The delay of 2 s is 128 frames and the frame of the fall is the first of them. With the
        // 126 after it that makes 127 without a failure, and this one is the 128th.
        RunFrame(0, 0);
        EXPECT_EQ(fails, 1);
        if (!english) break;
        // Another round with a fresh level and base.
        fails = 0;
        // Removes the panels and the music player of this round, because the next one adds others
        // under the same tags.
        game->elements.Clear();
        // Replacing the level destroys the old base, so `base` dangles until it is set again
        // below.
        game->level = std::make_unique<Level>(1, game.get(), &engine);
        auto made = std::make_unique<Player_Base>(400, 300, 3, game.get(), &engine);
        base = made.get();
        game->level->AddObject(std::move(made));
    }
}

TEST_F(Player_Base_Test, TheBaseGoesFiveSecondsAfterItsFall) {
    // The reference turns empty when the base is destroyed, whereas the plain pointer could not be
    // tested after that.
    Object_Ref<Player_Base> kept = base;
    Frames(20);
    base->hit_points = 0;
    // Five seconds are 320 frames: the base is still there after 319 and gone after 321, which
    // leaves one frame of tolerance around the limit.
    Frames(5 * 64 - 1);
    EXPECT_TRUE(kept);
    Frames(2);
    EXPECT_FALSE(kept);
}

TEST_F(Player_Base_Test, TheDroneLauncherReleasesItsChargeAndRechargesToReady) {
    base->drone_launcher.capacity = 10;
    base->drone_launcher.divisor = 1;
    base->drone_launcher.charge = 10;
    base->drone_launcher.releasing = true;
    // Eleven seconds cover the whole release. A charge of 10 at one drone per 2 s gives five
    // drones, and the launcher is already recharging when the frames end, so it is neither
    // releasing nor ready.
    Frames(11 * 64);
    EXPECT_EQ(Launched("<Base_Drone>"), 5);
    EXPECT_FALSE(base->drone_launcher.releasing);
    EXPECT_FALSE(base->drone_launcher.ready);
    // Capacity times divisor seconds to be full again; a charge landing exactly on it counts.
    Frames(9 * 64);
    // Twenty seconds have passed: ten to release and ten to recharge. The charge has to be exactly
    // 10 here, so it may not run past the capacity.
    EXPECT_TRUE(base->drone_launcher.ready);
    EXPECT_EQ(base->drone_launcher.charge, 10.0f);
    for (const Spawn_Request& drone : launched) {
        // The drones start within 20 px of the base's centre along each axis.
        EXPECT_LE(std::abs(drone.x - 400), 20.0f);
        EXPECT_LE(std::abs(drone.y - 300), 20.0f);
    }
    EXPECT_EQ(PlayedCount("mine_carrier_mine_place"), 5);
}

TEST_F(Player_Base_Test, AChargeLandingExactlyOnTheCapacityIsReady) {
    base->mine_launcher.capacity = 1.0f;
    base->mine_launcher.divisor = 1.0f;
    // A frame is 1/64 s, a power of two, so 64 of them add up to exactly 1 with no rounding. A
    // launcher that waited for more than its capacity would not be ready yet.
    Frames(64);
    EXPECT_EQ(base->mine_launcher.charge, 1.0f);
    EXPECT_TRUE(base->mine_launcher.ready);
}

TEST_F(Player_Base_Test, TheFirstMineWaitsLongerThanTheOnesAfterIt) {
    base->mine_launcher.capacity = 8;
    base->mine_launcher.divisor = 1;
    base->mine_launcher.charge = 8;
    base->mine_launcher.releasing = true;
    // The first delay is 3 s, or 192 frames: no mine after 191 and one after 193. The second
    // follows within the next 2 s, so the long delay is not used again.
    Frames(3 * 64 - 1);
    EXPECT_EQ(Launched("<Base_Mine>"), 0);
    Frames(2);
    EXPECT_EQ(Launched("<Base_Mine>"), 1);
    Frames(2 * 64);
    EXPECT_EQ(Launched("<Base_Mine>"), 2);
}

TEST_F(Player_Base_Test, TheShipyardDeliversEachOrderedShipToTheUnitBar) {
    auto made = std::make_unique<Unit_Bar>(1, 100, 33, 0.0f, 0.0f, "<Game_Panel>", game.get(), &engine);
    Unit_Bar* bar = made.get();
    game->unit_bar = bar;
    game->AddElement(std::move(made));
    // One second is 64 frames, so the order is still open after 63 and served by the 65th.
    base->shipyard_countdown = 1.0f;
    base->destroyer_order = true;
    Frames(63);
    EXPECT_TRUE(bar->buttons.empty());
    Frames(2);
    ASSERT_EQ(bar->buttons.size(), 1u);
    EXPECT_EQ(bar->buttons[0]->unit_tag, "<Friendly_Destroyer>");
    EXPECT_FALSE(base->destroyer_order);
    // The countdown restarted from the destroyer's build time serves the next order.
    base->battleship_order = true;
    Frames(64 + 2);
    ASSERT_EQ(bar->buttons.size(), 2u);
    EXPECT_EQ(bar->buttons[1]->unit_tag, "<Friendly_Battleship>");

    // Without a bar the order is served and lost.
    game->unit_bar = nullptr;
    base->cruiser_order = true;
    // The countdown now runs from the battleship's build time of 3 s, so four seconds are enough
    // for the cruiser's turn to come.
    Frames(4 * 64);
    EXPECT_FALSE(base->cruiser_order);
    EXPECT_EQ(bar->buttons.size(), 2u);
}

TEST_F(Player_Base_Test, ThePointerOverTheBaseBelongsToIt) {
    engine.Add_File("unit_energize", "wav");
    Frames(20);
    RunFrame(400, 300);
    EXPECT_TRUE(game->pointer_over_own_unit);
    // The base's sprite reaches 50 px from its centre, and this point is 120 px below it. The flag
    // set in the frame before must not linger.
    RunFrame(400, 420);
    EXPECT_FALSE(game->pointer_over_own_unit);
}

}  // namespace
