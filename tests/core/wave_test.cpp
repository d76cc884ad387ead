/*
 * Steps waves through frames of fixed length and checks which spawn lines fire, in which frame and
 * with what request. A test registers the kinds it needs, adds lines to a wave, runs frames and
 * then reads the recorded requests in spawns, the lines left in the wave and its clock. Frames go
 * either straight to the wave's Update or through the level's wave step, which also stores the
 * clock the wave returns. Random numbers have to be scripted before the call that draws them, and
 * tests that loop over cases clear the shared records first.
 */
#include "core/wave.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/place_point.h"
#include "tests/core/level_fixture.h"

namespace {

class Wave_Test : public Level_Fixture {
protected:
    // The base set-up has to run before the game is made, and the kinds are registered last.
    // Fighter and Fighter2 share one tag but differ in type name, so a test with two lines can
    // tell from the name which line spawned.
    void SetUp() override {
        Level_Fixture::SetUp();
        MakeGame();
        RegisterKind("Fighter", "<Fighter>", Object_Kind::Enemy);
        RegisterKind("Fighter2", "<Fighter>", Object_Kind::Enemy);
    }

    // The level owns the wave through a unique_ptr, so the reference survives growth of the vector
    // but dangles once level().waves is cleared.
    Wave& AddWave(float duration) {
        level().waves.push_back(std::make_unique<Wave>(1, duration, &engine, game.get()));
        return *level().waves.back();
    }

    // The line's countdown is drawn at construction: unscripted, the fake gives the minimum.
    static void AddLine(Wave& wave, const std::string& type, const std::string& key, float start, float end,
                        float min_interval, float max_interval, Engine* engine) {
        // Lines are appended, and the wave walks them in that order, which the boss and expiry
        // tests rely on.
        wave.spawn_lines.push_back(
            std::make_unique<Spawn_Group_Entry>(type, key, start, end, min_interval, max_interval, engine));
    }

    // Frames (from 1) in which something was spawned.
    std::vector<int> RunFrames(Wave& wave, int frames, float dt) {
        // A frame number is entered once per spawn, so a frame with two spawns appears twice and
        // one with none is absent. Counting restarts at 1 in each call.
        std::vector<int> spawn_frames;
        for (int frame = 1; frame <= frames; ++frame) {
            size_t before = spawns.size();
            // Update is called directly and the clock it returns is dropped. Tests that look at
            // the level's current_wave fields use RunLevelFrames instead.
            wave.Update(game->MakeFrame(&engine, dt));
            for (size_t i = before; i < spawns.size(); ++i) spawn_frames.push_back(frame);
        }
        return spawn_frames;
    }

    // Frames of the level's wave step, which runs the current wave and takes its clock.
    void RunLevelFrames(int frames, float dt) {
        for (int frame = 1; frame <= frames; ++frame) level().CheckWaveProgress(game->MakeFrame(&engine, dt));
    }

    // The grid owns the cell and the pointer is only borrowed. Cells stay in the order they were
    // added, which is the order a bonus counts them in.
    Place_Point* AddCell(int x, int y) {
        game->placement_grid.push_back(std::make_unique<Place_Point>(x, y, 0, 0, "", &engine, game.get()));
        return game->placement_grid.back().get();
    }
};

}  // namespace

TEST_F(Wave_Test, TheConstructorTakesTheTimesInItsOwnOrder) {
    // The scripted 0.7 lies outside the interval of 3 to 4 and differs from every time passed in,
    // so the countdown check cannot pass by picking up another field. Likewise 1, 2, 3 and 4 are
    // all different, so two swapped parameters of the same type would show.
    engine.Script_Random_Float({0.7f});
    Spawn_Group_Entry line("Fighter", "<Fighter_A>", 1.0f, 2.0f, 3.0f, 4.0f, &engine);
    EXPECT_EQ(line.type_name, "Fighter");
    EXPECT_EQ(line.key, "<Fighter_A>");
    EXPECT_FLOAT_EQ(line.start, 1.0f);
    EXPECT_FLOAT_EQ(line.end, 2.0f);
    EXPECT_FLOAT_EQ(line.min_interval, 3.0f);
    EXPECT_FLOAT_EQ(line.max_interval, 4.0f);
    EXPECT_FLOAT_EQ(line.countdown, 0.7f);
    EXPECT_FALSE(line.started);
}

TEST_F(Wave_Test, SpawnTiming) {
    struct Case {
        const char* name;
        // An end of 0 means the line has no end of its own. With an end, the line goes in the
        // frame whose elapsed time reaches it, before it can spawn: for an end of 1.25 that is
        // frame 5, so the last ship comes in frame 4.
        float start, end, min_interval, max_interval, duration;
        int frames;
        std::vector<int> spawn_frames;
    };
    // dt 0.25 throughout, so every time is exact.
    const Case cases[] = {
        // Active in frame 1; the first ship comes once the countdown drawn then has run out.
        {"start 0, every 0.5 s", 0.0f, 0.0f, 0.5f, 0.5f, 2.0f, 10, {3, 5, 7}},
        // Intervals of 0: a ship in every frame after the start, until the end removes the line.
        {"intervals 0 until the end", 0.5f, 1.25f, 0.0f, 0.0f, 2.0f, 10, {3, 4}},
        // No end: every frame until the wave's duration is over.
        {"intervals 0, no end", 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 10, {2, 3, 4}},
        // A start later than the duration never comes.
        {"start after the wave", 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spawns.clear();
        level().waves.clear();
        Wave& wave = AddWave(c.duration);
        AddLine(wave, "Fighter", "<Fighter_A>", c.start, c.end, c.min_interval, c.max_interval, &engine);
        // Ten frames make 2.5 s, longer than the longest duration of 2 s, so every case also runs
        // past its wave's end. In the first case elapsed reaches 2.0 in frame 8, so the ship due
        // in frame 9 never comes.
        EXPECT_EQ(RunFrames(wave, c.frames, 0.25f), c.spawn_frames);
        EXPECT_FALSE(wave.spawning);
        EXPECT_FLOAT_EQ(wave.elapsed, c.duration);
    }
}

TEST_F(Wave_Test, SpawnsGoByTypeNameWithTheKeyAndIntoTheWorld) {
    Wave& wave = AddWave(10.0f);
    AddLine(wave, "Fighter2", "<Fighter_B>", 0.0f, 0.0f, 0.0f, 0.0f, &engine);
    // A type the table has no constructor for spawns nothing and says so once.
    AddLine(wave, "Cruiser", "<Cruiser_A>", 0.0f, 0.0f, 0.0f, 0.0f, &engine);
    // Both lines start in frame 1. With intervals of 0 the Fighter2 line then spawns in frames 2,
    // 3 and 4, which gives the three spawns below.
    RunLevelFrames(4, 0.25f);
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_EQ(spawns[0].name, "Fighter2");
    EXPECT_EQ(spawns[0].key, "<Fighter_B>");
    EXPECT_EQ(level().world.size(), 3u);
    int reports = 0;
    // Adding the bool counts the log lines that name the type. The count must stay at 1 however
    // many frames have run.
    for (const std::string& line : engine.log_lines) reports += line.find("'Cruiser'") != std::string::npos;
    EXPECT_EQ(reports, 1);
    // The running wave's clock is the level's.
    EXPECT_FLOAT_EQ(level().current_wave_duration, 10.0f);
    EXPECT_FLOAT_EQ(level().current_wave_elapsed, 1.0f);
}

TEST_F(Wave_Test, TheClockComesBackOnlyWhileTheWaveRuns) {
    Wave& wave = AddWave(0.5f);
    const Frame frame = game->MakeFrame(&engine, 0.3f);
    // The duration is tested against the time from the frames before. The updates end at 0.3 and
    // 0.6, and only the third sees that 0.5 has been passed.
    std::optional<Wave_Clock> clock = wave.Update(frame);
    ASSERT_TRUE(clock.has_value());
    EXPECT_FLOAT_EQ(clock->duration, 0.5f);
    EXPECT_FLOAT_EQ(clock->elapsed, 0.3f);
    clock = wave.Update(frame);  // past the duration: the wave finds that out in its next update
    ASSERT_TRUE(clock.has_value());
    EXPECT_FLOAT_EQ(clock->elapsed, 0.6f);
    // The ending update returns no clock, clears spawning and sets elapsed back from 0.6 to
    // exactly the duration.
    EXPECT_FALSE(wave.Update(frame).has_value());
    EXPECT_FALSE(wave.spawning);
    EXPECT_FLOAT_EQ(wave.elapsed, 0.5f);
}

TEST_F(Wave_Test, TheLevelKeepsTheLastClockItWasTold) {
    Wave& wave = AddWave(0.5f);
    RunLevelFrames(3, 0.3f);
    EXPECT_FALSE(wave.spawning);
    EXPECT_FLOAT_EQ(wave.elapsed, 0.5f);
    EXPECT_FLOAT_EQ(level().current_wave_duration, 0.5f);
    // The third frame returned no clock, so the level still holds 0.6 from the second. Code that
    // reads the level's clock must therefore cope with an elapsed time above the duration,
    // although the wave itself says 0.5.
    EXPECT_FLOAT_EQ(level().current_wave_elapsed, 0.6f);
}

TEST_F(Wave_Test, WithoutALevelTheWaveStandsStill) {
    // The wave is a local here because resetting the level would destroy one held in
    // level().waves.
    Wave wave(1, 10.0f, &engine, game.get());
    AddLine(wave, "Fighter", "<Fighter_A>", 0.0f, 0.0f, 0.0f, 0.0f, &engine);
    game->level.reset();
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(wave.Update(game->MakeFrame(&engine, 0.25f)));
    // Standing still is not the same as ending: no clock comes back in either case, but here
    // spawning stays set and no time passes.
    EXPECT_TRUE(wave.spawning);
    EXPECT_FLOAT_EQ(wave.elapsed, 0.0f);
    EXPECT_TRUE(spawns.empty());
}

TEST_F(Wave_Test, AnExpiringLineEndsTheWalkForTheFrame) {
    Wave& wave = AddWave(10.0f);
    AddLine(wave, "Fighter", "<Fighter_A>", 0.0f, 0.5f, 0.0f, 0.0f, &engine);
    AddLine(wave, "Fighter2", "<Fighter_B>", 0.0f, 0.0f, 0.0f, 0.0f, &engine);
    EXPECT_EQ(RunFrames(wave, 1, 0.25f), std::vector<int>{});  // both start
    RunFrames(wave, 1, 0.25f);                                 // e = 0.5: the first line expires
    // The second line was due in this frame too, but removing the first ended the walk before
    // reaching it. It spawns one frame later, at 0.75 s.
    EXPECT_EQ(spawns.size(), 0u);
    EXPECT_EQ(wave.spawn_lines.size(), 1u);
    RunFrames(wave, 1, 0.25f);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].name, "Fighter2");
}

TEST_F(Wave_Test, ABossClearsTheWaveButALastBossOnlyItsOwnLine) {
    // Bosses are registered under the line's key, not under its type name as the fighters are. The
    // type only selects the way the boss arrives.
    RegisterKind("<Boss_Karanwar>", "<Boss>", Object_Kind::Enemy);
    RegisterKind(k_Spawn_Final_Boss, "<Boss>", Object_Kind::Enemy);
    Music_Player* music = AddMusicPlayer();
    struct Case {
        const char* type;
        const char* key;
        // Sets the fixture's english switch and is at the same time the expected answer to whether
        // the popup appears.
        bool texts;
        // Null means that no boss may spawn and that the log has to name the rejected key.
        const char* boss_kind;
        size_t lines_left;
    };
    const Case cases[] = {
        {"Boss", "<Boss_Karanwar>", true, "<Boss_Karanwar>", 0},
        {"Boss_Last", "<Boss_Karanwar>", false, k_Spawn_Final_Boss, 1},  // always the final boss
        {"Boss", "Fighter", true, nullptr, 0},                           // not a boss key: no boss
        {"Boss", k_Spawn_Final_Boss, true, nullptr, 0},  // the final boss comes by Boss_Last only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + std::string(" ") + c.key);
        spawns.clear();
        popups.clear();
        level().waves.clear();
        english = c.texts;
        // Without this, LastPlayed could find the arrival sound of the case before.
        engine.played.clear();
        Wave& wave = AddWave(10.0f);
        // The fighter line must come first. It then spawns in the same frame before the boss line
        // clears the wave; the other way round it would never get its turn.
        AddLine(wave, "Fighter", "<Fighter_A>", 0.0f, 0.0f, 0.0f, 0.0f, &engine);
        AddLine(wave, c.type, c.key, 0.0f, 0.0f, 0.0f, 0.0f, &engine);
        RunFrames(wave, 1, 0.25f);  // both start
        RunFrames(wave, 1, 0.25f);  // the fighter, then the boss
        ASSERT_GE(spawns.size(), 1u);
        EXPECT_EQ(spawns[0].name, "Fighter");
        if (c.boss_kind != nullptr) {
            ASSERT_EQ(spawns.size(), 2u);
            EXPECT_EQ(spawns[1].name, c.boss_kind);
        } else {
            // A rejected key stops only the boss itself. The checks after this branch still expect
            // the arrival sound, the music and the cleared lines.
            EXPECT_EQ(spawns.size(), 1u);
            EXPECT_TRUE(Logged("'" + std::string(c.key) + "' is not a boss"));
        }
        EXPECT_EQ(wave.spawn_lines.size(), c.lines_left);
        EXPECT_EQ(HasPopup("boss round!"), c.texts);
        const Fake_Engine::Played* sound = LastPlayed("boss_arrive");
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(game->channels[k_Channel_Interface], sound->channel);
        EXPECT_EQ(music->track, "boss_theme");
        // After a last boss the other lines go on spawning.
        size_t before = spawns.size();
        RunFrames(wave, 1, 0.25f);
        // With intervals of 0 a surviving line spawns once a frame, so the number of lines left is
        // also the number of new spawns: 1 after Boss_Last, 0 after Boss.
        EXPECT_EQ(spawns.size() - before, c.lines_left);
    }
}

TEST_F(Wave_Test, EnemyTurretsArePlacedOnceAtTheirStart) {
    RegisterKind(k_Spawn_Enemy_Turret2, "<Enemy_Turret>", Object_Kind::Enemy);
    Wave& wave = AddWave(10.0f);
    AddLine(wave, "Enemy_Turret2", "<Turret_A>", 0.5f, 0.0f, 0.0f, 0.0f, &engine);
    // The two numbers are drawn in the order x, y.
    engine.Script_Random_Int({321, 456});
    RunFrames(wave, 4, 0.25f);
    // The start is reached in frame 2. An ordinary line with intervals of 0 would go on to spawn
    // in frames 3 and 4, whereas this one is removed once its turret is placed.
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].name, "Enemy_Turret2");
    EXPECT_FLOAT_EQ(spawns[0].x, 321.0f);
    EXPECT_FLOAT_EQ(spawns[0].y, 456.0f);
    EXPECT_FLOAT_EQ(spawns[0].angle, 0.0f);
    EXPECT_EQ(spawns[0].drop_kind, "<Bonus_Wall>");
    EXPECT_EQ(spawns[0].drop_chance, 0);
    EXPECT_TRUE(wave.spawn_lines.empty());
}

TEST_F(Wave_Test, ABonusTakesTheKthFreeCell) {
    RegisterKind(k_Spawn_Bonus, "<Bonus>", Object_Kind::Bonus);
    std::vector<Spawn_Request> rings;
    // Stands in for the ring effect: it records the request and returns an element with the
    // requested tag, by which HasElement finds it further down.
    Spawn_Kinds().RegisterElement(k_Spawn_Place_Effect,
                                  [&rings](const Spawn_Request& request, Game*, Engine*) {
                                      rings.push_back(request);
                                      return std::make_unique<Test_Element>(request.tag);
                                  });
    AddCell(100, 100)->taken = true;
    AddCell(200, 100);
    Place_Point* second_free = AddCell(300, 100);
    AddCell(400, 100);
    Wave& wave = AddWave(10.0f);
    AddLine(wave, "Bonus", "<Bonus_ROF>", 0.0f, 0.0f, 0.0f, 0.0f, &engine);
    // The number counts free cells from 1 and skips taken ones. The first cell is taken, so 2
    // means the one at x 300; counting all cells would give x 200.
    engine.Script_Random_Int({2});
    // One frame is enough, because a bonus appears in the frame its line starts and not one frame
    // later like a ship.
    RunFrames(wave, 1, 0.25f);

    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].key, "<Bonus_ROF>");
    EXPECT_FLOAT_EQ(spawns[0].x, 300.0f);
    EXPECT_FLOAT_EQ(spawns[0].y, 100.0f);
    // The chosen cell is marked as taken, while the free ones on either side stay free.
    EXPECT_TRUE(second_free->taken);
    EXPECT_FALSE(game->placement_grid[1]->taken);
    EXPECT_FALSE(game->placement_grid[3]->taken);
    // Only the bonus joins the level's world. The ring goes to the game's elements.
    EXPECT_EQ(level().world.size(), 1u);
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_FLOAT_EQ(rings[0].x, 300.0f);
    EXPECT_EQ(rings[0].red, 200);
    EXPECT_EQ(rings[0].green, 200);
    EXPECT_EQ(rings[0].blue, 55);
    EXPECT_TRUE(game->HasElement("<Click_Effect>"));
    const Fake_Engine::Played* sound = LastPlayed("bonus_map_arrive");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->volume, sound_volume);
    EXPECT_EQ(game->channels[k_Channel_Bonus_Arrival], sound->channel);
    EXPECT_TRUE(wave.spawn_lines.empty());
}

TEST_F(Wave_Test, ABonusWithNoFreeCellPlacesNothingAndGoes) {
    RegisterKind(k_Spawn_Bonus, "<Bonus>", Object_Kind::Bonus);
    AddCell(100, 100)->taken = true;
    Wave& wave = AddWave(10.0f);
    AddLine(wave, "Bonus", "<Bonus_ROF>", 0.0f, 0.0f, 0.0f, 0.0f, &engine);
    // This number is meant to be left over. The last check draws it, which shows that the wave did
    // not.
    engine.Script_Random_Int({7});
    RunFrames(wave, 1, 0.25f);
    EXPECT_TRUE(spawns.empty());
    // The line is dropped and not kept until a cell becomes free.
    EXPECT_TRUE(wave.spawn_lines.empty());
    EXPECT_TRUE(engine.played.empty());
    // No number was drawn from the empty range.
    EXPECT_EQ(engine.Random_Int(1, 10), 7);
}
