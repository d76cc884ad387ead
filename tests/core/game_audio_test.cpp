/*
 * Checks when sounds start, which effect and volume they get, and which channel the caller is left
 * holding. The fixture drives the audio object against a counting fake engine that records plays
 * and random draws, while tests flip the player's sound switch and the engine's device separately.
 * Two tables of calls and states cover the rules shared by the play methods, and later tests pin
 * down idle channels, family draws and volume limits. The engine and settings are shared within a
 * test, so loops clear the counters before each case.
 */
#include "core/game_audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/harness_settings.h"
#include "tests/support/fake_engine.h"

namespace {

// The values also feed the trace number in the rule table, so reordering them changes what a
// failure prints.
enum class Sound_State { On, Switched_Off, No_Device };

enum class Call { Play, Play_On_Idle, Play_One_Of, Play_One_Of_On_Idle, Play_Always, Play_Always_On_Idle };

// Holds three loaded effects as a family and gives the tests two helpers, one for the sound state
// and one to make any of the six calls through the same channel variable.
class Game_Audio_Test : public ::testing::Test {
protected:
    void SetUp() override {
        settings.sound_on = true;
        for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
            // The effect is loaded by name from the fake's file list, so the file has to be added
            // first.
            engine.Add_File(name, "RIFF");
            family.push_back(engine.Effect_Load(name));
        }
    }

    void Set(Sound_State state) {
        settings.sound_on = state != Sound_State::Switched_Off;
        // The switch and the device are set together, so exactly one cause is off in each of the
        // two silent states.
        engine.sound_device = state != Sound_State::No_Device;
    }

    // The plain calls take the address of the channel and may be given null; the idle calls take
    // it by reference, since they must read it to see whether it still plays. Single-effect calls
    // use the family's middle member.
    void Run(Call call, HCHANNEL& kept) {
        switch (call) {
            case Call::Play:
                audio.Play(&engine, family[1], &kept);
                break;
            case Call::Play_On_Idle:
                audio.PlayOnIdle(&engine, family[1], kept);
                break;
            case Call::Play_One_Of:
                audio.PlayOneOf(&engine, family, &kept);
                break;
            case Call::Play_One_Of_On_Idle:
                audio.PlayOneOfOnIdle(&engine, family, kept);
                break;
            case Call::Play_Always:
                audio.PlayAlways(&engine, family[1], &kept);
                break;
            case Call::Play_Always_On_Idle:
                audio.PlayAlwaysOnIdle(&engine, family[1], kept);
                break;
        }
    }

    Counting_Engine engine;
    // Must stay above the audio object: members are built in the order they are declared, and the
    // audio object is built from these settings. Tests change them afterwards and expect the audio
    // to follow.
    Settings settings = Harness_Settings();
    Game_Audio audio{settings};
    std::vector<HEFFECT> family;
};

TEST_F(Game_Audio_Test, OnNeedsTheSwitchAndADevice) {
    EXPECT_TRUE(audio.On(&engine));
    Set(Sound_State::Switched_Off);
    EXPECT_FALSE(audio.On(&engine));
    Set(Sound_State::No_Device);
    EXPECT_FALSE(audio.On(&engine));
    EXPECT_TRUE(settings.sound_on) << "a missing device leaves the player's setting alone";
    Set(Sound_State::On);
    // The device is back and the switch is on, so the engine's own sound state is the one thing
    // left to refuse.
    engine.System_SetStateBool(ENGINE_USESOUND, false);
    EXPECT_FALSE(audio.On(&engine)) << "an engine started without sound plays none";
}

TEST_F(Game_Audio_Test, EachCallPlaysOnlyWhereItsRuleAllowsAndDrawsOnlyWhenItPlays) {
    struct Case {
        Call call;
        Sound_State state;
        bool plays;
        // Random numbers drawn by the call. Drawing for a sound that is not played would shift the
        // random sequence that follows.
        int draws;
    };
    const Case cases[] = {
        {Call::Play, Sound_State::On, true, 0},
        {Call::Play, Sound_State::Switched_Off, false, 0},
        {Call::Play, Sound_State::No_Device, false, 0},
        {Call::Play_On_Idle, Sound_State::On, true, 0},
        {Call::Play_On_Idle, Sound_State::Switched_Off, false, 0},
        {Call::Play_On_Idle, Sound_State::No_Device, false, 0},
        {Call::Play_One_Of, Sound_State::On, true, 1},
        {Call::Play_One_Of, Sound_State::Switched_Off, false, 0},
        {Call::Play_One_Of, Sound_State::No_Device, false, 0},
        {Call::Play_One_Of_On_Idle, Sound_State::On, true, 1},
        {Call::Play_One_Of_On_Idle, Sound_State::Switched_Off, false, 0},
        {Call::Play_One_Of_On_Idle, Sound_State::No_Device, false, 0},
        {Call::Play_Always, Sound_State::On, true, 0},
        {Call::Play_Always, Sound_State::Switched_Off, true, 0},
        {Call::Play_Always, Sound_State::No_Device, true, 0},
        {Call::Play_Always_On_Idle, Sound_State::On, true, 0},
        {Call::Play_Always_On_Idle, Sound_State::Switched_Off, true, 0},
        {Call::Play_Always_On_Idle, Sound_State::No_Device, true, 0},
    };
    for (const Case& c : cases) {
        // Reads as call then state: 31 is Play_One_Of_On_Idle (3) with the sound switched off (1).
        SCOPED_TRACE(static_cast<int>(c.call) * 10 + static_cast<int>(c.state));
        engine.played.clear();
        engine.random_ints = 0;
        Set(c.state);
        // Starts at 0, meaning no channel, so the idle calls have nothing to wait for and a silent
        // call must leave it at 0.
        HCHANNEL kept = 0;
        Run(c.call, kept);
        // Stops the test on a mismatch, because the channel check below reads the first play.
        ASSERT_EQ(engine.played.size(), c.plays ? 1u : 0u);
        EXPECT_EQ(engine.random_ints, c.draws);
        EXPECT_EQ(kept, c.plays ? engine.played[0].channel : 0u) << "the new channel is kept";
    }
}

TEST_F(Game_Audio_Test, AKeptChannelStartsAgainOnlyOnceItIsIdle) {
    for (const Call call : {Call::Play_On_Idle, Call::Play_One_Of_On_Idle, Call::Play_Always_On_Idle}) {
        SCOPED_TRACE(static_cast<int>(call));
        engine.played.clear();
        engine.random_ints = 0;
        HCHANNEL kept = 0;
        Run(call, kept);
        const HCHANNEL first = kept;
        Run(call, kept);
        EXPECT_EQ(engine.played.size(), 1u) << "the first still plays";
        EXPECT_EQ(kept, first);
        const int draws = engine.random_ints;
        // Ends the sound in the fake, which makes the kept channel idle and lets the third call
        // start.
        engine.Finish_Channel(first);
        Run(call, kept);
        ASSERT_EQ(engine.played.size(), 2u);
        EXPECT_NE(kept, first);
        // The family call goes from one draw to two; the single-effect calls stay at none.
        EXPECT_EQ(engine.random_ints, call == Call::Play_One_Of_On_Idle ? draws + 1 : draws)
            << "a busy channel draws no number";
    }
    // The other calls start every time, over their own sound.
    HCHANNEL kept = 0;
    engine.played.clear();
    audio.Play(&engine, family[0], &kept);
    audio.Play(&engine, family[0], &kept);
    audio.PlayAlways(&engine, family[0], &kept);
    EXPECT_EQ(engine.played.size(), 3u);
}

TEST_F(Game_Audio_Test, AFamilyDrawPlaysItsKthAtTheVolumeLessTheDrop) {
    // Draws count from 1: 3 picks family[2], 1 picks family[0], and 9 is held to the last of the
    // three.
    engine.Script_Random_Int({3, 1, 9});
    HCHANNEL kept = 0;
    audio.PlayOneOf(&engine, family, &kept, k_Quiet_Volume_Drop);
    audio.PlayOneOf(&engine, family, &kept);
    audio.PlayOneOf(&engine, family, nullptr);
    ASSERT_EQ(engine.played.size(), 3u);
    EXPECT_EQ(engine.played[0].effect, family[2]);
    EXPECT_EQ(engine.played[0].volume, 60) << "80 less 20";
    EXPECT_EQ(engine.played[1].effect, family[0]);
    EXPECT_EQ(engine.played[1].volume, 80);
    EXPECT_EQ(engine.played[2].effect, family[2]) << "a draw beyond the family plays its last";
    EXPECT_EQ(kept, engine.played[1].channel) << "a play without a channel to keep leaves it";

    settings.sound_volume = 10;
    audio.Play(&engine, family[0], nullptr, k_Quiet_Volume_Drop);
    // 10 less the drop of 20 would be -10, which is held at 0.
    EXPECT_EQ(engine.played.back().volume, 0) << "never below 0";
}

TEST_F(Game_Audio_Test, WithSoundOffTheEngineIsNotAsked) {
    settings.sound_on = false;
    // Sound off reads the switch alone, so a caller without an engine at hand is safe.
    EXPECT_FALSE(audio.On(nullptr));
    // A null engine would be dereferenced if either call went past the switch.
    audio.Play(nullptr, family[0]);
    audio.PlayOneOf(nullptr, family);
}

}  // namespace
