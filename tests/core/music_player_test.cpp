/*
 * Checks how a music player fades, switches, pauses and stops tracks, on a fake engine whose
 * channels, streams and list of started tracks can be inspected. SetUp registers five streams
 * through a script, builds the game and makes the player; the tests then request tracks with Play
 * and move time on with Step. While a track is sounding, Play only records a request: the
 * fade-out, the freeing of the old stream and the start of the next happen inside later steps.
 */
#include "core/music_player.h"
#include "core/tags.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/game.h"
#include "tests/support/fake_game_fixture.h"

namespace {

// Half a second is exact in binary, so volumes can be compared with plain equality. The fades run
// at 50 a second down and 20 up.
constexpr float k_Frame = 0.5f;  // exact steps of 25 down and 10 up

class Music_Player_Test : public Fake_Game_Fixture<> {
protected:
    void SetUp() override {
        Fake_Game_Fixture::SetUp();
        std::string script;
        for (const char* name :
             {"silence", "ingame_theme1", "ingame_theme2", "ingame_theme3", "main_menu_theme"}) {
            const std::string file = std::string("music/") + name + ".ogg";
            script += std::string("Stream \"") + name + "\" { filename = \"" + file + "\" }\n";
            engine.Add_File(file, "ogg");
        }
        engine.Add_File(k_Music_Script, script);
        Build_Game();
        player = std::make_unique<Music_Player>(k_Tag_Music_Player, 0.0f, 0.0f, game.get(), &engine);
    }
    void TearDown() override {
        // The player gives its stream back when destroyed and was built on raw pointers to the
        // game and engine, so it goes before the base fixture's teardown.
        player.reset();
        Fake_Game_Fixture::TearDown();
    }

    bool Step(float dt = k_Frame) { return player->Update(Frame{dt, &engine, game.get(), &pointer_over_ui}); }
    void Play(const std::string& name) { player->Play(name, game.get(), &engine); }
    // The file behind the stream the player holds, "" when it holds none.
    std::string Track() const { return engine.Stream_Name(player->stream); }
    // Looks up the channel the player holds now. After a switch that is the new track's, so a test
    // that follows the old one must save its handle first.
    const Fake_Engine::Channel_State& Channel() { return engine.channels.at(player->channel); }

    bool& music_on = settings.music_on;
    int& music_volume = settings.music_volume;
    bool pointer_over_ui = false;
    std::unique_ptr<Music_Player> player;
};

TEST_F(Music_Player_Test, ATrackStartsLoopingAtVolumeZeroAndRisesToTheMusicVolume) {
    Play("ingame_theme1");
    EXPECT_EQ(Track(), "music/ingame_theme1.ogg");
    ASSERT_EQ(engine.played.size(), 1u);
    EXPECT_TRUE(engine.played.back().loop);
    EXPECT_EQ(Channel().volume, 0);
    EXPECT_FALSE(Channel().paused);

    // Six steps of 10 reach the setting of 60; the seventh stays there, which shows the rise is
    // capped.
    for (int expected : {10, 20, 30, 40, 50, 60, 60}) {
        EXPECT_TRUE(Step());
        EXPECT_EQ(Channel().volume, expected);
    }
    music_volume = 35;
    Step();
    EXPECT_EQ(Channel().volume, 35) << "a lowered setting applies at once";
}

TEST_F(Music_Player_Test, ASwitchFadesTheOldTrackOutAndStopsItBeforeTheNextRises) {
    Play("ingame_theme1");
    for (int frame = 0; frame < 6; ++frame) {
        Step();
    }
    const HCHANNEL old_channel = player->channel;
    const HSTREAM old_stream = player->stream;
    ASSERT_EQ(Channel().volume, 60);

    Play("ingame_theme2");
    EXPECT_TRUE(player->switching);
    EXPECT_EQ(engine.played.size(), 1u) << "nothing new starts before the fade-out";
    Step();
    EXPECT_EQ(engine.channels.at(old_channel).volume, 35);
    Step();
    EXPECT_EQ(engine.channels.at(old_channel).volume, 10);
    // 10 less 25 stops at 0, and this same step frees the old stream and starts the next track at
    // volume 0; its first rise comes one step later.
    Step();
    EXPECT_FALSE(player->switching);
    EXPECT_EQ(engine.channels.at(old_channel).volume, 0);
    // Freeing the stream ends every channel that plays it, so the old track does not loop on unheard.
    EXPECT_EQ(engine.Stream_Name(old_stream), "");
    EXPECT_NE(player->channel, old_channel);
    EXPECT_EQ(Track(), "music/ingame_theme2.ogg");
    EXPECT_EQ(Channel().volume, 0);

    Step();
    EXPECT_EQ(Channel().volume, 10);
}

TEST_F(Music_Player_Test, TheLastRequestOfOneFadeWins) {
    Play("ingame_theme1");
    Step();
    // The volume is 10 here, so one step ends the fade. The second request replaces this one
    // before that, and ingame_theme2 is never started: two plays in all, not three.
    Play("ingame_theme2");
    Play("main_menu_theme");
    while (player->switching) {
        Step();
    }
    EXPECT_EQ(Track(), "music/main_menu_theme.ogg");
    EXPECT_EQ(Channel().position, 0.0f) << "the menu theme starts from its beginning";
    EXPECT_EQ(engine.played.size(), 2u);
}

TEST_F(Music_Player_Test, StopEndsTheStreamAndTheSameTrackCanPlayAgain) {
    const int resources_before = engine.Live_Resources();
    Play("ingame_theme1");
    Step();
    // No stream in the script is called stop; the request goes through the same fade-out as a
    // switch but leaves the player holding stream 0.
    Play("stop");
    while (player->switching) {
        Step();
    }
    EXPECT_EQ(player->stream, 0u);
    EXPECT_EQ(engine.played.size(), 1u) << "stop starts nothing";
    EXPECT_EQ(engine.Live_Resources(), resources_before) << "the stream was unloaded";

    Play("ingame_theme1");
    ASSERT_EQ(engine.played.size(), 2u);
    EXPECT_NE(engine.played.back().channel, 0u) << "a live stream, not the handle freed by stop";
    EXPECT_EQ(Track(), "music/ingame_theme1.ogg");

    player.reset();
    EXPECT_EQ(engine.Live_Resources(), resources_before);
}

TEST_F(Music_Player_Test, ClosingWaitsOutTheDelayThenFadesOutAndEnds) {
    // The one-second close delay is two steps. The first leaves 60 alone, the second uses the
    // delay up and already fades to 35, then come 10 and 0, where Update returns false.
    player = std::make_unique<Music_Player>(k_Tag_Music_Player, 0.0f, 1.0f, game.get(), &engine);
    Play("ingame_theme1");
    for (int frame = 0; frame < 6; ++frame) {
        Step();
    }
    const HSTREAM stream = player->stream;
    const HCHANNEL channel = player->channel;

    player->Close(game.get());
    EXPECT_TRUE(Step());
    EXPECT_EQ(engine.channels.at(channel).volume, 60) << "the close delay";
    EXPECT_TRUE(Step());
    EXPECT_EQ(engine.channels.at(channel).volume, 35) << "the delay ended in this frame";
    EXPECT_TRUE(Step());
    EXPECT_EQ(engine.channels.at(channel).volume, 10);
    EXPECT_FALSE(Step()) << "silent: the element is done";
    EXPECT_EQ(engine.channels.at(channel).volume, 0);
    EXPECT_EQ(engine.Stream_Name(stream), "");
}

TEST_F(Music_Player_Test, NothingHappensDuringTheAppearDelay) {
    // Play starts the track at once, but its volume stays at 0 until the second step uses up the
    // one-second delay.
    player = std::make_unique<Music_Player>(k_Tag_Music_Player, 1.0f, 0.0f, game.get(), &engine);
    Play("ingame_theme1");
    Step();
    EXPECT_EQ(Channel().volume, 0);
    Step();
    EXPECT_EQ(Channel().volume, 10) << "the delay ended in this frame";
}

TEST_F(Music_Player_Test, WithMusicOffATrackStartsPaused) {
    music_on = false;
    Play("ingame_theme1");
    EXPECT_TRUE(Channel().paused);

    // A paused channel reads as not playing, so the next track starts at once; the held one ends
    // so that switching the music on later cannot bring it back.
    const HSTREAM first = player->stream;
    Play("ingame_theme2");
    EXPECT_EQ(engine.Stream_Name(first), "");
    EXPECT_EQ(Track(), "music/ingame_theme2.ogg");
    EXPECT_TRUE(Channel().paused);
}

TEST_F(Music_Player_Test, MusicSwitchedOffDuringAFadeKeepsTheNextTrackPaused) {
    Play("ingame_theme1");
    Step();
    Play("ingame_theme2");
    // Switched off after the request, so the player has to go by the setting during the fade and
    // not by its value when Play was called.
    music_on = false;
    while (player->switching) {
        Step();
    }
    EXPECT_EQ(Track(), "music/ingame_theme2.ogg");
    EXPECT_TRUE(Channel().paused);
}

TEST_F(Music_Player_Test, AnUnknownNameStartsNothing) {
    Play("no_such_theme");
    EXPECT_TRUE(engine.played.empty());
    EXPECT_EQ(player->stream, 0u);
    // A failed request leaves the player alive: Update still returns true.
    EXPECT_TRUE(Step());
}

}  // namespace
