// Sound channels of the real engine on SDL_mixer's dummy driver: handles that outlive their
// sound, volumes, two streams at once, rewinding and the free operations; effects decoded ahead,
// effects of the formats we take and the others refused,
// mono effects spread to the mixer's channels as they play, tracks shared between handles, and
// tracks that do not open, tried once a run; the sum of all channels, limited so that it never
// clips, recorded through SDL's disk driver.

#include <SDL2/SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "platform/sound_loads.h"
#include "tests/platform/engine_fixture.h"
#include "tests/support/harness_damaged_sound.h"
#include "tests/support/harness_media.h"

class Sound_Test : public Engine_Fixture {
protected:
    void SetUp() override {
        Engine_Fixture::SetUp();
        ASSERT_TRUE(Initiate());
        ASSERT_TRUE(Harness_Media::Write_File("beep.wav", Harness_Media::Make_Wav(2.0f)));
        effect = engine->Effect_Load("beep.wav");
        ASSERT_NE(effect, 0u) << "no audio on the dummy driver";
    }

    HEFFECT effect = 0;
};

TEST_F(Sound_Test, StaleHandleReadsNotPlayingAndIgnoresEverything) {
    const HCHANNEL first = engine->Effect_PlayEx(effect, 100);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(engine->Channel_IsPlaying(first));
    const int channel = Sdl_Engine::Harness_Mixer_Channel(first);

    Mix_HaltChannel(channel);  // the sound ends
    EXPECT_FALSE(engine->Channel_IsPlaying(first));

    const HCHANNEL second = engine->Effect_PlayEx(effect, 50);
    ASSERT_NE(second, 0u);
    ASSERT_EQ(Sdl_Engine::Harness_Mixer_Channel(second), channel) << "the mixer channel is taken over";
    EXPECT_NE(second, first);
    EXPECT_FALSE(engine->Channel_IsPlaying(first));
    EXPECT_TRUE(engine->Channel_IsPlaying(second));

    engine->Channel_Pause(first);
    EXPECT_EQ(Mix_Paused(channel), 0);
    engine->Channel_SetVolume(first, 0);
    EXPECT_EQ(Mix_Volume(channel, -1), 64);

    engine->Channel_Pause(second);
    EXPECT_EQ(Mix_Paused(channel), 1);
    EXPECT_TRUE(engine->Channel_IsPlaying(second)) << "a paused sound still holds its channel";
    engine->Channel_Resume(first);
    EXPECT_EQ(Mix_Paused(channel), 1);
    engine->Channel_Resume(second);
    EXPECT_EQ(Mix_Paused(channel), 0);
}

TEST_F(Sound_Test, VolumesAreClampedToTheMixerScale) {
    const struct {
        int volume;
        int mixer;
    } cases[] = {{-20, 0}, {0, 0}, {1, 1}, {50, 64}, {100, MIX_MAX_VOLUME}, {250, MIX_MAX_VOLUME}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const HCHANNEL played = engine->Effect_PlayEx(effect, c.volume);
        ASSERT_NE(played, 0u);
        EXPECT_EQ(Mix_Volume(Sdl_Engine::Harness_Mixer_Channel(played), -1), c.mixer);
        engine->Channel_SetVolume(played, 100 - c.volume);
        EXPECT_EQ(Mix_Volume(Sdl_Engine::Harness_Mixer_Channel(played), -1),
                  Sound_Mixer::Mixer_Volume(100 - c.volume));
    }
}

TEST_F(Sound_Test, TwoStreamsPlayAtOnceAndRewindKeepsTheHandle) {
    ASSERT_TRUE(Harness_Media::Write_File("menu.ogg", Harness_Media::Make_Ogg(2.0f)));
    ASSERT_TRUE(Harness_Media::Write_File("game.ogg", Harness_Media::Make_Ogg(1.0f, 22050, 1)));
    // The second time round both files are known from their first load, and open at their play.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first loads" : "loaded again");
        const HSTREAM menu = engine->Stream_Load("menu.ogg");
        const HSTREAM game = engine->Stream_Load("game.ogg");
        ASSERT_NE(menu, 0u);
        ASSERT_NE(game, 0u);
        const HCHANNEL fading_out = engine->Stream_Play(menu, true, 100);
        const HCHANNEL fading_in = engine->Stream_Play(game, true, 0);
        EXPECT_TRUE(engine->Channel_IsPlaying(fading_out));
        EXPECT_TRUE(engine->Channel_IsPlaying(fading_in));
        EXPECT_NE(Sdl_Engine::Harness_Mixer_Channel(fading_out),
                  Sdl_Engine::Harness_Mixer_Channel(fading_in));

        const int channel = Sdl_Engine::Harness_Mixer_Channel(fading_in);
        engine->Channel_SetVolume(fading_in, 30);
        engine->Channel_Pause(fading_in);
        engine->Channel_SetPos(fading_in, 0.0f);
        EXPECT_TRUE(engine->Channel_IsPlaying(fading_in));
        EXPECT_EQ(Mix_Paused(channel), 1) << "rewinding a paused stream leaves it paused";
        EXPECT_EQ(Mix_Volume(channel, -1), Sound_Mixer::Mixer_Volume(30));
        EXPECT_TRUE(engine->Channel_IsPlaying(fading_out));

        // Freeing a stream ends its own channel only.
        engine->Stream_Free(menu);
        EXPECT_FALSE(engine->Channel_IsPlaying(fading_out));
        EXPECT_TRUE(engine->Channel_IsPlaying(fading_in));
        engine->Stream_Free(game);
        EXPECT_FALSE(engine->Channel_IsPlaying(fading_in));
    }
}

TEST_F(Sound_Test, AStreamThatPlaysOnceEndsByItself) {
    ASSERT_TRUE(Harness_Media::Write_File("short.ogg", Harness_Media::Make_Ogg(0.1f)));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first load" : "loaded again");
        const HSTREAM stream = engine->Stream_Load("short.ogg");
        ASSERT_NE(stream, 0u);
        const HCHANNEL once = engine->Stream_Play(stream, false, 100);
        const HCHANNEL looping = engine->Stream_Play(stream, true, 100);
        ASSERT_TRUE(engine->Channel_IsPlaying(once));
        // The dummy driver plays in real time; the tenth of a second is long over after a second.
        for (int waited = 0; waited < 2000 && engine->Channel_IsPlaying(once); waited += 10) SDL_Delay(10);
        EXPECT_FALSE(engine->Channel_IsPlaying(once));
        EXPECT_TRUE(engine->Channel_IsPlaying(looping));
        engine->Stream_Free(stream);
    }
}

TEST_F(Sound_Test, AnEffectIsReadAndDecodedAtItsFirstPlayAndKept) {
    // Loaded while its file is good, played after the file changed: what the first play reads
    // counts, and a decoded effect no longer needs its file.
    ASSERT_TRUE(Harness_Media::Write_File("laser.wav", Harness_Media::Make_Wav(0.5f)));
    ASSERT_TRUE(Harness_Media::Write_File("spoilt.wav", Harness_Media::Make_Wav(0.5f)));
    const HEFFECT laser = engine->Effect_Load("laser.wav");
    const HEFFECT spoilt = engine->Effect_Load("spoilt.wav");
    ASSERT_NE(laser, 0u);
    ASSERT_NE(spoilt, 0u);
    ASSERT_TRUE(Harness_Media::Write_File("spoilt.wav", "RIFF, but no sound in it"));

    EXPECT_NE(engine->Effect_PlayEx(laser, 100), 0u);
    ASSERT_EQ(std::remove("laser.wav"), 0);
    EXPECT_NE(engine->Effect_PlayEx(laser, 100), 0u) << "kept decoded";

    EXPECT_EQ(engine->Effect_PlayEx(spoilt, 100), 0u);
    ASSERT_TRUE(Harness_Media::Write_File("spoilt.wav", Harness_Media::Make_Wav(0.5f)));
    EXPECT_EQ(engine->Effect_PlayEx(spoilt, 100), 0u) << "a failed effect stays silent, read once";
    std::ifstream log("starvault.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("can't decode 'spoilt.wav'"), std::string::npos) << text;
    EXPECT_EQ(text.find("spoilt.wav", text.find("spoilt.wav") + 1), std::string::npos) << "said once";
}

TEST_F(Sound_Test, AnEffectOfAnyOtherFormatIsRefusedWithALineAsItIsDecodedAhead) {
    // Our theme with a bit of its setup header flipped ended the game with SIGFPE here, decoded as
    // an effect by SDL_mixer's loader, which takes any format it knows.
    const std::string theme = Harness_Media::Make_Ogg(1.0f);
    const struct {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"flipped.wav", Harness_Damaged_Sound::Flip_Setup_Bit(theme, 21, 0), "not a RIFF WAVE file"},
        {"theme.wav", theme, "not a RIFF WAVE file"},
        {"float.wav", Harness_Damaged_Sound::Make_Wave(3, 1, 44100, 32, 100), "not integer PCM"},
        {"adpcm.wav", Harness_Damaged_Sound::Make_Wave(2, 1, 44100, 4, 100), "not integer PCM"},
        {"deep.wav", Harness_Damaged_Sound::Make_Wave(1, 1, 44100, 24, 100), "not 8- or 16-bit samples"},
        {"wide.wav", Harness_Damaged_Sound::Make_Wave(1, 3, 44100, 16, 100), "not mono or stereo"},
        {"slow.wav", Harness_Damaged_Sound::Make_Wave(1, 1, 4000, 16, 100), "sample rate out of range"},
        {"empty.wav", Harness_Damaged_Sound::Make_Wave(1, 1, 44100, 16, 0), "no samples"},
        {"headless.wav", std::string("RIFF\x10\0\0\0WAVEdata\x04\0\0\0\0\0\0\0", 24), "no format chunk"},
        {"float_extensible.wav",
         Harness_Damaged_Sound::Make_Extensible_Wave(Harness_Damaged_Sound::k_Subtype_Float, 2, 44100, 32, 32,
                                                     100),
         "not integer PCM"},
    };
    std::vector<HEFFECT> effects;
    for (const auto& c : cases) {
        ASSERT_TRUE(Harness_Media::Write_File(c.file, c.bytes));
        effects.push_back(engine->Effect_Load(c.file));
        ASSERT_NE(effects.back(), 0u) << c.file;
        engine->Effect_Prepare(effects.back());
    }
    // Decoded after the frames, as the game's effects are.
    for (size_t frame = 0; frame < 2 * std::size(cases); ++frame) {
        engine->Gfx_BeginScene();
        engine->Gfx_EndScene();
    }
    std::ifstream log("starvault.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(engine->Effect_PlayEx(effects[i], 100), 0u) << "silent";
        // Named by the call that decoded it: ahead, not at a play.
        const std::string line =
            std::string("Effect_Prepare: can't decode '") + cases[i].file + "': " + cases[i].reason;
        const size_t said = text.find(line);
        EXPECT_NE(said, std::string::npos) << text;
        EXPECT_EQ(text.find(cases[i].file, said + line.size()), std::string::npos) << "said once";
    }
    EXPECT_NE(engine->Effect_PlayEx(effect, 100), 0u) << "the others play on";
}

TEST_F(Sound_Test, PcmEffectsOfEachKindWeTakePlay) {
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"u8_mono.wav", Harness_Damaged_Sound::Make_Wave(1, 1, 11025, 8, 2000)},
        {"u8_stereo.wav", Harness_Damaged_Sound::Make_Wave(1, 2, 22050, 8, 2000)},
        {"s16_stereo.wav", Harness_Damaged_Sound::Make_Wave(1, 2, 48000, 16, 2000)},
        {"s16_listed.wav",
         Harness_Damaged_Sound::Make_Wave(1, 1, 44100, 16, 2000, 0, std::string("LIST\x03\0\0\0abc\0", 12))},
        {"s16_cut.wav", Harness_Damaged_Sound::Make_Wave(1, 1, 44100, 16, 2000, 1u << 30)},
        {"s16_mono_extensible.wav", Harness_Damaged_Sound::Make_Extensible_Wave(
                                        Harness_Damaged_Sound::k_Subtype_Pcm, 1, 44100, 16, 16, 2000)},
        {"u8_stereo_extensible.wav", Harness_Damaged_Sound::Make_Extensible_Wave(
                                         Harness_Damaged_Sound::k_Subtype_Pcm, 2, 22050, 8, 8, 2000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Harness_Media::Write_File(c.file, c.bytes));
        const HEFFECT loaded = engine->Effect_Load(c.file);
        ASSERT_NE(loaded, 0u);
        EXPECT_TRUE(engine->Channel_IsPlaying(engine->Effect_PlayEx(loaded, 100)));
    }
    std::ifstream log("starvault.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("can't decode"), std::string::npos) << text;
}

TEST_F(Sound_Test, FreesAcceptZeroUnknownAndFreedHandles) {
    EXPECT_EQ(engine->Effect_PlayEx(0, 100), 0u);
    EXPECT_EQ(engine->Effect_PlayEx(effect + 1000, 100), 0u);
    EXPECT_EQ(engine->Stream_Play(effect, true, 100), 0u) << "an effect is no stream";
    EXPECT_FALSE(engine->Channel_IsPlaying(0));
    engine->Channel_Pause(0);
    engine->Channel_SetVolume(12345, 10);

    const HCHANNEL playing = engine->Effect_PlayEx(effect, 100);
    ASSERT_TRUE(engine->Channel_IsPlaying(playing));
    engine->Effect_Free(effect);
    EXPECT_FALSE(engine->Channel_IsPlaying(playing)) << "freeing stops the sound";
    engine->Effect_Free(effect);
    EXPECT_EQ(engine->Effect_PlayEx(effect, 100), 0u);

    engine->Effect_Free(0);
    engine->Stream_Free(0);
    engine->Stream_Free(777);
    engine->Music_Free(0);
    engine->Music_SetAmplification(0, 50);
    engine->Texture_Free(0);
    engine->Texture_Free(4242);
    engine->Target_Free(0);
    engine->Resource_Free(nullptr);
    EXPECT_EQ(engine->Effect_Load("missing.wav"), 0u);
    EXPECT_EQ(engine->Stream_Load("missing.ogg"), 0u);
    EXPECT_EQ(engine->Music_Load("missing.mod"), 0u);
}

// Effects that are there load and play nothing, so the game reports none of them missing; one that
// is not there still fails.
TEST_F(Sound_Test, WithoutSoundTheGameRunsSilent) {
    engine->System_Shutdown();
    ASSERT_TRUE(Initiate({}, 800, 600, false));
    const HEFFECT silent = engine->Effect_Load("beep.wav");
    EXPECT_NE(silent, 0u);
    EXPECT_EQ(engine->Effect_PlayEx(silent, 100), 0u);
    EXPECT_EQ(engine->Effect_Load("missing.wav"), 0u);
    EXPECT_EQ(engine->Stream_Load("beep.wav"), 0u);
    EXPECT_EQ(engine->Effect_PlayEx(effect, 100), 0u);
    EXPECT_FALSE(engine->Channel_IsPlaying(1u << Sound_Mixer::k_Channel_Bits));

    // Named while silent, gone with the engine: the next start with sound knows none of them.
    engine->System_Shutdown();
    ASSERT_TRUE(Initiate());
    EXPECT_EQ(engine->Effect_PlayEx(silent, 100), 0u);
}

// The game asks this before every sound: without a device it plays as with its sound switched off.
TEST_F(Sound_Test, TheEngineReportsWhetherItPlaysSound) {
    EXPECT_TRUE(engine->System_GetStateBool(ENGINE_USESOUND));

    engine->System_Shutdown();
    ASSERT_TRUE(Initiate({}, 800, 600, false));
    EXPECT_FALSE(engine->System_GetStateBool(ENGINE_USESOUND)) << "started without sound";

    // A machine whose sound device cannot be opened still starts, and says so.
    engine->System_Shutdown();
    const char* const driver = std::getenv("SDL_AUDIODRIVER");
    const std::string kept_driver = driver != nullptr ? driver : "";
    setenv("SDL_AUDIODRIVER", "no_such_device", 1);
    const bool started = Initiate();
    const bool plays = engine->System_GetStateBool(ENGINE_USESOUND);
    engine->System_Shutdown();
    if (driver != nullptr) {
        setenv("SDL_AUDIODRIVER", kept_driver.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
    EXPECT_TRUE(started);
    EXPECT_FALSE(plays);

    ASSERT_TRUE(Initiate());
    EXPECT_TRUE(engine->System_GetStateBool(ENGINE_USESOUND)) << "the next start with a device plays";
}

TEST_F(Sound_Test, AnEffectAskedForAheadIsDecodedAfterTheNextFramesNotAtItsPlay) {
    ASSERT_TRUE(Harness_Media::Write_File("laser.wav", Harness_Media::Make_Wav(0.5f)));
    ASSERT_TRUE(Harness_Media::Write_File("hit.wav", Harness_Media::Make_Wav(0.2f)));
    const HEFFECT laser = engine->Effect_Load("laser.wav");
    const HEFFECT hit = engine->Effect_Load("hit.wav");
    const uint64_t loads = sdl->Harness_Stall_Counts().sound_loads;
    engine->Effect_Prepare(laser);
    engine->Effect_Prepare(hit);
    // One played before its turn is decoded then, and its turn does nothing.
    EXPECT_NE(engine->Effect_PlayEx(hit, 100), 0u);
    EXPECT_EQ(sdl->Harness_Stall_Counts().sound_loads, loads + 1);
    for (int i = 0; i < 3; ++i) {
        engine->Gfx_BeginScene();
        engine->Gfx_EndScene();
    }
    EXPECT_EQ(sdl->Harness_Stall_Counts().sound_loads, loads + 2);
    ASSERT_EQ(std::remove("laser.wav"), 0);
    EXPECT_NE(engine->Effect_PlayEx(laser, 100), 0u) << "decoded already, its file not needed";
    EXPECT_EQ(sdl->Harness_Stall_Counts().sound_loads, loads + 2);
}

TEST_F(Sound_Test, AMonoEffectPlaysAsLongAsItLastsOnceLoopedAndRewound) {
    ASSERT_TRUE(Harness_Media::Write_File("blip.wav", Harness_Media::Make_Wav(0.1f, 44100)));
    const HEFFECT blip = engine->Effect_Load("blip.wav");
    const HCHANNEL once = engine->Effect_PlayEx(blip, 100);
    const HCHANNEL looping = engine->Effect_PlayEx(blip, 100, 0, 1.0f, true);
    const HCHANNEL rewound = engine->Effect_PlayEx(blip, 100, 0, 1.0f, true);
    ASSERT_TRUE(engine->Channel_IsPlaying(once));
    engine->Channel_SetPos(rewound, 0);
    for (int waited = 0; waited < 2000 && engine->Channel_IsPlaying(once); waited += 10) SDL_Delay(10);
    EXPECT_FALSE(engine->Channel_IsPlaying(once));
    EXPECT_TRUE(engine->Channel_IsPlaying(looping));
    EXPECT_TRUE(engine->Channel_IsPlaying(rewound));
    engine->Effect_Free(blip);
    EXPECT_FALSE(engine->Channel_IsPlaying(looping));
}

TEST(Spread_Voice_Test, EachMonoSampleGoesToEveryChannelFromWhereTheChunkStands) {
    const int16_t mono[] = {100, -200, 300};
    struct Case {
        const char* name;
        int channels;
        std::vector<size_t> pieces;  // bytes asked for, in turn
        std::vector<int16_t> heard;  // what they hold, all together
    };
    const Case cases[] = {
        {"stereo, at once", 2, {12}, {100, 100, -200, -200, 300, 300}},
        {"stereo, in pieces", 2, {4, 8}, {100, 100, -200, -200, 300, 300}},
        {"stereo, looped", 2, {12, 8}, {100, 100, -200, -200, 300, 300, 100, 100, -200, -200}},
        {"four channels", 4, {8, 16}, {100, 100, 100, 100, -200, -200, -200, -200, 300, 300, 300, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spread_Voice voice;
        voice.mono = reinterpret_cast<const uint8_t*>(mono);
        voice.sample_bytes = 2;
        voice.channels = c.channels;
        voice.length = 3 * 2 * static_cast<size_t>(c.channels);
        std::vector<int16_t> heard;
        for (const size_t piece : c.pieces) {
            std::vector<int16_t> out(piece / 2, 0x7777);
            voice.Fill(reinterpret_cast<uint8_t*>(out.data()), piece);
            heard.insert(heard.end(), out.begin(), out.end());
        }
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(Sound_Test, HandlesOfOneTrackShareItsFileAndStopOnlyTheirOwnChannels) {
    ASSERT_TRUE(Harness_Media::Write_File("theme.ogg", Harness_Media::Make_Ogg(2.0f)));
    const uint64_t loads = sdl->Harness_Stall_Counts().sound_loads;
    const HSTREAM held = engine->Stream_Load("theme.ogg");
    const HSTREAM played = engine->Stream_Load("theme.ogg");
    ASSERT_NE(held, 0u);
    ASSERT_NE(played, 0u);
    EXPECT_NE(held, played);
    EXPECT_EQ(sdl->Harness_Stall_Counts().sound_loads, loads + 1) << "read once";
    const HCHANNEL channel = engine->Stream_Play(played, true, 100);
    const HCHANNEL other = engine->Stream_Play(held, true, 100);
    engine->Stream_Free(held);
    EXPECT_FALSE(engine->Channel_IsPlaying(other));
    EXPECT_TRUE(engine->Channel_IsPlaying(channel)) << "the other handle still plays";
    engine->Stream_Free(played);
    EXPECT_FALSE(engine->Channel_IsPlaying(channel));
    ASSERT_EQ(std::remove("theme.ogg"), 0);
    EXPECT_EQ(engine->Stream_Load("theme.ogg"), 0u) << "with every handle gone the file is read again";
}

// The menu asks for its theme at every return to it: a track that does not open is read and tried
// once a run, said once, and plays nothing; the next start tries it again.
// Music entries are kept, never played: only an Ogg Vorbis file that opens is taken, so no loader of
// another format reads a damaged file.
TEST_F(Sound_Test, AMusicEntryIsAnOggVorbisFileThatOpensOrIsRefused) {
    const std::string track = Harness_Media::Make_Ogg(1.0f);
    const struct {
        const char* file;
        std::string bytes;
        bool taken;
    } cases[] = {
        {"theme.ogg", track, true},
        {"flipped.ogg", Harness_Damaged_Sound::Flip_Setup_Bit(track, 21, 0), false},
        {"beep_as_music.wav", Harness_Media::Make_Wav(0.5f), false},
        {"endless.ogg", Harness_Damaged_Sound::Endless_Packet(track, 3u << 20), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Harness_Media::Write_File(c.file, c.bytes));
        const HMUSIC music = engine->Music_Load(c.file);
        EXPECT_EQ(music != 0, c.taken);
        engine->Music_SetAmplification(music, 70);
        engine->Music_Free(music);
        std::ifstream log("starvault.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find(std::string("Music_Load: can't decode '") + c.file + "'") != std::string::npos,
                  !c.taken)
            << text;
    }
}

// A stream is read by the track reader alone, whatever its first bytes: an Ogg with bytes before its
// first page plays, and a file that is no track is refused for what that reader finds, never as no
// effect.
TEST_F(Sound_Test, ATrackIsReadAsATrackWhateverItsFirstBytes) {
    const std::string track = Harness_Media::Make_Ogg(1.0f);
    ASSERT_TRUE(Harness_Media::Write_File("late.ogg", std::string(100, '\x17') + track));
    const HSTREAM late = engine->Stream_Load("late.ogg");
    EXPECT_NE(late, 0u);
    EXPECT_TRUE(engine->Channel_IsPlaying(engine->Stream_Play(late, true, 100)));
    engine->Stream_Free(late);

    const struct {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty.ogg", "", "an empty file"},
        {"beep_as_track.wav", Harness_Media::Make_Wav(0.5f), "not an Ogg Vorbis file"},
        {"text.ogg", "no sound in it", "not an Ogg Vorbis file"},
        {"far.ogg", std::string(200000, '\x17') + track, "not an Ogg Vorbis file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Harness_Media::Write_File(c.file, c.bytes));
        EXPECT_EQ(engine->Stream_Load(c.file), 0u);
    }
    std::ifstream log("starvault.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("'late.ogg'"), std::string::npos) << text;
    for (const auto& c : cases) {
        EXPECT_NE(text.find(std::string("Stream_Load: can't decode '") + c.file + "': " + c.reason),
                  std::string::npos)
            << text;
    }
}

// A track is checked once for its bytes: the same bytes loaded again play without the check, and a
// file changed under its name, even by one bit whose page checksum was made right again, is checked
// again and refused.
TEST_F(Sound_Test, ATrackLoadedAgainIsCheckedAgainOnceItsBytesChange) {
    const std::string track = Harness_Media::Make_Ogg(1.0f);
    const auto load_and_play = [this](const char* file) {
        const HSTREAM stream = engine->Stream_Load(file);
        if (!stream) return false;
        const HCHANNEL channel = engine->Stream_Play(stream, true, 100);
        engine->Channel_SetPos(channel, 0);
        const bool playing = engine->Channel_IsPlaying(channel);
        engine->Stream_Free(stream);
        return playing;
    };
    const struct {
        const char* file;
        std::string bytes;
        bool plays;
    } loads[] = {
        {"theme.ogg", track, true},
        {"theme.ogg", track, true},
        {"copy.ogg", track, true},
        {"theme.ogg", Harness_Damaged_Sound::Endless_Packet(track, 3u << 20), false},
        {"flipped.ogg", Harness_Damaged_Sound::Flip_Setup_Bit(track, 21, 0), false},
        {"longer.ogg", track + '\0', true},
    };
    for (size_t i = 0; i < std::size(loads); ++i) {
        SCOPED_TRACE("load " + std::to_string(i + 1) + ", " + loads[i].file);
        ASSERT_FALSE(loads[i].bytes.empty());
        ASSERT_TRUE(Harness_Media::Write_File(loads[i].file, loads[i].bytes));
        EXPECT_EQ(load_and_play(loads[i].file), loads[i].plays);
    }
    std::ifstream log("starvault.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("can't decode 'theme.ogg': a packet longer than 1024 KiB"), std::string::npos)
        << text;
    EXPECT_NE(text.find("can't decode 'flipped.ogg': its sound does not decode"), std::string::npos) << text;
}

// A track asked for ahead is checked after the frames, one a frame, and nothing of it is held: its
// load then takes it without the walk and the open. One that fails the check is said once, under the
// name of the check, and refused at its load; one loaded before its turn is checked by that load
// alone; one changed after its check is checked again, and refused by that load.
TEST_F(Sound_Test, ATrackAskedForAheadIsCheckedBehindTheFramesAndItsLoadSkipsTheCheck) {
    const std::string track = Harness_Media::Make_Ogg(1.0f);
    const struct {
        const char* file;
        std::string bytes;
        bool passes;
    } cases[] = {
        {"theme.ogg", track, true},
        {"boss.ogg", std::string(100, '\x17') + track, true},
        {"flipped.ogg", Harness_Damaged_Sound::Flip_Setup_Bit(track, 21, 0), false},
        {"endless.ogg", Harness_Damaged_Sound::Endless_Packet(track, 3u << 20), false},
        {"changed.ogg", track + '\0', true},
        {"early.ogg", track + std::string(2, '\0'), true},
    };
    const auto checks = [this] { return sdl->Harness_Track_Checks(); };
    const auto log_text = [] {
        std::ifstream log("starvault.log");
        return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Harness_Media::Write_File(c.file, c.bytes)) << c.file;
        engine->Stream_Prepare(c.file);
    }
    engine->Stream_Prepare("theme.ogg");  // once a run for each name
    const uint64_t before = checks();
    EXPECT_EQ(checks(), before) << "nothing is checked before a frame";
    const HSTREAM early = engine->Stream_Load("early.ogg");
    ASSERT_NE(early, 0u);
    engine->Stream_Free(early);
    EXPECT_EQ(checks(), before + 1) << "checked by its load, before its turn";
    const size_t ahead = std::size(cases) - 1;
    for (size_t frame = 1; frame <= ahead + 3; ++frame) {
        engine->Gfx_BeginScene();
        engine->Gfx_EndScene();
        EXPECT_EQ(checks(), before + 1 + std::min(frame, ahead)) << "one a frame, then none: frame " << frame;
    }
    for (const auto& c : cases) {
        const std::string line = std::string("Stream_Prepare: can't decode '") + c.file + "'";
        const std::string text = log_text();
        const size_t said = text.find(line);
        EXPECT_EQ(said != std::string::npos, !c.passes) << c.file << "\n" << text;
        if (said != std::string::npos) {
            EXPECT_NE(text.find("; the game plays on without it", said), std::string::npos) << text;
        }
        EXPECT_EQ(text.find(std::string("Stream_Load: can't decode '") + c.file + "'"), std::string::npos)
            << "refused by the check, not by a load:\n"
            << text;
    }

    // changed.ogg's bytes change after its check: its load checks them again and refuses them.
    ASSERT_TRUE(
        Harness_Media::Write_File("changed.ogg", Harness_Damaged_Sound::Flip_Setup_Bit(track, 21, 0)));
    const uint64_t loads = sdl->Harness_Stall_Counts().sound_loads;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const uint64_t checked = checks();
        const bool changed = std::string(c.file) == "changed.ogg";
        const HSTREAM stream = engine->Stream_Load(c.file);
        EXPECT_EQ(stream != 0, c.passes && !changed);
        EXPECT_EQ(checks(), checked + (changed ? 1 : 0)) << "no walk and no open for bytes checked ahead";
        EXPECT_EQ(engine->Channel_IsPlaying(engine->Stream_Play(stream, true, 100)), c.passes && !changed);
        engine->Stream_Free(stream);
    }
    EXPECT_EQ(sdl->Harness_Stall_Counts().sound_loads, loads + 4) << "the refused ones are not read again";
    const std::string text = log_text();
    for (const char* file : {"flipped.ogg", "endless.ogg"}) {
        const std::string line = std::string("can't decode '") + file + "'";
        EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << "said once:\n" << text;
    }
    EXPECT_NE(text.find("Stream_Load: can't decode 'changed.ogg': its sound does not decode"),
              std::string::npos)
        << text;

    // A track that is not there is looked for once, by the check.
    engine->Stream_Prepare("gone.ogg");
    engine->Gfx_BeginScene();
    engine->Gfx_EndScene();
    EXPECT_EQ(engine->Stream_Load("gone.ogg"), 0u);
    const std::string missing = log_text();
    EXPECT_NE(missing.find("Stream_Prepare: can't find 'gone.ogg'"), std::string::npos) << missing;
    EXPECT_EQ(missing.find("Stream_Load: can't find 'gone.ogg'"), std::string::npos) << missing;
}

TEST_F(Sound_Test, ATrackThatDoesNotOpenIsTriedOnceARun) {
    const std::string track = Harness_Media::Make_Ogg(1.0f);
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"cut.ogg", track.substr(0, 60)},
        {"noise.ogg", "OggS" + std::string(300, '\x5A')},
        {"text.ogg", "no sound in it"},
        {"endless.ogg", Harness_Damaged_Sound::Endless_Packet(track, 3u << 20)},
        {"flipped.ogg", Harness_Damaged_Sound::Flip_Setup_Bit(track, 21, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(Harness_Media::Write_File(c.file, c.bytes));
        const uint64_t loads = sdl->Harness_Stall_Counts().sound_loads;
        for (int ask = 0; ask < 3; ++ask) {
            const HSTREAM stream = engine->Stream_Load(c.file);
            EXPECT_EQ(stream, 0u);
            EXPECT_FALSE(engine->Channel_IsPlaying(engine->Stream_Play(stream, true, 100)));
        }
        EXPECT_EQ(sdl->Harness_Stall_Counts().sound_loads, loads + 1) << "read and opened once";
        std::ifstream log("starvault.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        const std::string line = std::string("can't decode '") + c.file + "'";
        const size_t said = text.find(line);
        ASSERT_NE(said, std::string::npos) << text;
        EXPECT_NE(text.find("the game plays on without it", said), std::string::npos) << text;
        EXPECT_EQ(text.find(line, said + 1), std::string::npos) << "said once:\n" << text;
    }

    // A track that is not there, or a folder or a FIFO in its place, is looked for once too.
    ASSERT_TRUE(std::filesystem::create_directory("folder.ogg"));
    ASSERT_EQ(mkfifo("fifo.ogg", 0644), 0);
    for (const char* file : {"gone.ogg", "folder.ogg", "fifo.ogg"}) {
        SCOPED_TRACE(file);
        for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(engine->Stream_Load(file), 0u);
        std::ifstream log("starvault.log");
        const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        const std::string line = std::string("Stream_Load: can't find '") + file + "'";
        const size_t said = text.find(line);
        ASSERT_NE(said, std::string::npos) << text;
        EXPECT_EQ(text.find(line, said + 1), std::string::npos) << "said once:\n" << text;
    }

    ASSERT_TRUE(Harness_Media::Write_File("cut.ogg", track));
    EXPECT_EQ(engine->Stream_Load("cut.ogg"), 0u) << "refused for the rest of the run";
    engine->System_Shutdown();
    ASSERT_TRUE(Initiate());
    const HSTREAM mended = engine->Stream_Load("cut.ogg");
    ASSERT_NE(mended, 0u) << "the next start tries it again";
    EXPECT_TRUE(engine->Channel_IsPlaying(engine->Stream_Play(mended, true, 100)));
    engine->Stream_Free(mended);
}

// A track's voice opens again at every play but the first; one that does not start is said in the
// log with its reason, once a run, as the other sound lines are. Its file passed the check at its
// load, so only a lack of memory fails it in the game: here a handle given bytes that never passed
// it stands in.
TEST(Sound_Loads_Test, ATrackWhoseVoiceDoesNotStartIsSaidOnceWithItsReason) {
    Sound_Mixer mixer;
    std::string error;
    ASSERT_TRUE(mixer.Open(&error)) << error;
    std::vector<std::string> lines;
    Pack_Files files([&lines](const std::string& line) { lines.push_back(line); });
    Harness_Stalls stalls;
    Sound_Loads sounds(&files, &mixer, &stalls, [&lines](const std::string& line) { lines.push_back(line); });
    const std::string noise(4000, '\x5A');
    const HSTREAM broken = mixer.Add_Stream(
        "broken.ogg", std::make_shared<const std::vector<uint8_t>>(noise.begin(), noise.end()));
    ASSERT_NE(broken, 0u);
    EXPECT_EQ(sounds.Stream_Play(broken, true, 100), 0u);
    EXPECT_EQ(sounds.Stream_Play(broken, false, 100), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Stream_Play: can't play 'broken.ogg': not an Ogg Vorbis file; it stays silent");
    sounds.Clear();
    mixer.Close();
}

namespace {

constexpr float k_Ceiling = 0.95f * 32767.0f;

// A tone at `peak`, as interleaved stereo frames.
std::vector<float> Tone(size_t frames, float peak, double hertz = 440.0) {
    std::vector<float> samples;
    for (size_t i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(
            std::round(peak * std::sin(2.0 * 3.14159265358979 * hertz * static_cast<double>(i) / 44100.0)));
        samples.push_back(value);
        samples.push_back(value);
    }
    return samples;
}

float Peak(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

}  // namespace

TEST(Sum_Limiter_Test, ASumUnderTheCeilingComesOutAsItWentInOnlyLater) {
    Sum_Limiter limiter;
    limiter.Reset(2, k_Ceiling, 0.001f);
    const std::vector<float> in = Tone(3000, 29205.0f);  // -1 dBFS, as the game's effects peak
    std::vector<float> out = in;
    // In pieces of several sizes, as the device asks for them.
    size_t done = 0;
    for (const size_t piece : {1u, 63u, 64u, 500u, 2372u}) {
        limiter.Process(out.data() + done * 2, piece);
        done += piece;
    }
    ASSERT_EQ(done, 3000u);
    constexpr size_t k_Late = Sum_Limiter::k_Look_Ahead - 1;
    for (size_t i = 0; i < 2 * k_Late; ++i) ASSERT_EQ(out[i], 0.0f) << i;
    for (size_t i = 2 * k_Late; i < out.size(); ++i) ASSERT_EQ(out[i], in[i - 2 * k_Late]) << i;
}

TEST(Sum_Limiter_Test, FourLoudSoundsTogetherStayUnderTheCeilingAndTheGainComesBackAfter) {
    Sum_Limiter limiter;
    limiter.Reset(2, k_Ceiling, 1.0f - std::exp(-1.0f / (0.06f * 44100.0f)));
    // Four sounds at -1 dBFS in step, for 0.2 s, then one quiet one alone for a second.
    std::vector<float> in = Tone(8820, 4 * 29205.0f);
    const std::vector<float> quiet = Tone(44100, 8000.0f, 300.0);
    in.insert(in.end(), quiet.begin(), quiet.end());
    std::vector<float> out = in;
    limiter.Process(out.data(), out.size() / 2);
    EXPECT_LE(Peak(out), k_Ceiling);
    // Held under the ceiling, not squashed far below it.
    EXPECT_GT(Peak(out, 0, 2 * 8820), 0.9f * k_Ceiling);
    // No flat tops: each crest of the wave touches the ceiling at one sample, never at two in a row.
    for (size_t i = 2; i < out.size(); ++i) {
        ASSERT_FALSE(std::fabs(out[i]) >= k_Ceiling - 0.5f && std::fabs(out[i - 2]) >= k_Ceiling - 0.5f) << i;
    }
    // Some 0.7 s after the loud part the quiet sound comes out untouched.
    constexpr size_t k_Late = Sum_Limiter::k_Look_Ahead - 1;
    for (size_t i = 2 * (8820 + 30870); i < out.size(); ++i) ASSERT_EQ(out[i], in[i - 2 * k_Late]) << i;
}

// The real mixer, heard through SDL's disk driver, which writes the device's 16-bit stereo samples to
// a file at the pace of a sound card.
class Mix_Recording_Test : public Engine_Fixture {
protected:
    void SetUp() override {
        Engine_Fixture::SetUp();
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        kept_driver_ = driver != nullptr ? driver : "";
        had_driver_ = driver != nullptr;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "heard.raw", 1);
        ASSERT_TRUE(Initiate());
        ASSERT_TRUE(engine->System_GetStateBool(ENGINE_USESOUND)) << "no disk audio driver";
        // The game's effects peak at -1 dBFS.
        ASSERT_TRUE(Harness_Media::Write_File("loud.wav", Harness_Media::Make_Wav(0.3f, 44100, 29205.0)));
        loud = engine->Effect_Load("loud.wav");
        ASSERT_NE(loud, 0u);
    }
    void TearDown() override {
        if (had_driver_) {
            setenv("SDL_AUDIODRIVER", kept_driver_.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
        unsetenv("SDL_DISKAUDIOFILE");
        Engine_Fixture::TearDown();
    }

    // Waits until the device has been given `seconds` more of sound. The disk driver writes at its
    // own pace, a buffer after a sleep, which a loaded machine stretches: a wait on the clock could
    // end before the sound was heard. False when the device stops taking sound.
    bool Hear_For(double seconds) {
        int rate = 0, channels = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&rate, &format, &channels) == 0) return false;
        const uintmax_t bytes_per_second =
            static_cast<uintmax_t>(rate * channels * SDL_AUDIO_BITSIZE(format) / 8);
        const uintmax_t wanted = Heard_Bytes() + static_cast<uintmax_t>(seconds * bytes_per_second);
        const uint64_t give_up = SDL_GetTicks64() + 60000;
        while (Heard_Bytes() < wanted) {
            if (SDL_GetTicks64() > give_up) return false;
            SDL_Delay(5);
        }
        return true;
    }
    // What the file holds so far; the device may have been given a buffer more.
    static uintmax_t Heard_Bytes() {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size("heard.raw", error);
        return error ? 0 : size;
    }
    // Ends the sound and reads back what the device was given.
    std::vector<int16_t> Heard() {
        engine->System_Shutdown();
        std::ifstream file("heard.raw", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    static int At_Full_Scale(const std::vector<int16_t>& samples) {
        return static_cast<int>(std::count_if(samples.begin(), samples.end(),
                                              [](int16_t s) { return s >= 32767 || s <= -32767; }));
    }
    static int Peak(const std::vector<int16_t>& samples) {
        int peak = 0;
        for (const int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        return peak;
    }

    HEFFECT loud = 0;

private:
    std::string kept_driver_;
    bool had_driver_ = false;
};

TEST_F(Mix_Recording_Test, FourEffectsStartedTogetherNeverReachFullScale) {
    for (int i = 0; i < 4; ++i) ASSERT_NE(engine->Effect_PlayEx(loud, 100), 0u);
    ASSERT_TRUE(Hear_For(0.45));
    const std::vector<int16_t> heard = Heard();
    ASSERT_GT(heard.size(), 2u * 44100 / 4) << "too little was recorded";
    EXPECT_EQ(At_Full_Scale(heard), 0);
    EXPECT_GE(Peak(heard), 29205) << "the four were not heard together";
    EXPECT_LE(Peak(heard), static_cast<int>(k_Ceiling) + 1);
}

// The music is pitched away from the effect's 440 Hz, so that over the effect the two tones meet in
// every phase. At one pitch the buffer the effect starts in would set their phase for the whole
// effect, and at some phases the music takes from the effect's crests instead of adding to them.
TEST_F(Mix_Recording_Test, AnEffectOverTheMusicNeverReachesFullScale) {
    const std::string ogg = Harness_Media::Make_Ogg(1.0f, 44100, 2, 277.0);
    ASSERT_FALSE(ogg.empty());
    ASSERT_TRUE(Harness_Media::Write_File("tune.ogg", ogg));
    const HSTREAM tune = engine->Stream_Load("tune.ogg");
    ASSERT_NE(engine->Stream_Play(tune, true, 100), 0u);
    ASSERT_TRUE(Hear_For(0.1));
    ASSERT_NE(engine->Effect_PlayEx(loud, 100), 0u);
    ASSERT_TRUE(Hear_For(0.4));
    const std::vector<int16_t> heard = Heard();
    ASSERT_GT(heard.size(), 2u * 44100 / 4) << "too little was recorded";
    EXPECT_EQ(At_Full_Scale(heard), 0);
    EXPECT_GT(Peak(heard), 29205) << "the effect was not heard over the music";
}

TEST_F(Mix_Recording_Test, AnEffectAloneComesOutSampleForSample) {
    const std::string wav = Harness_Media::Make_Wav(0.3f, 44100, 29205.0);
    ASSERT_NE(engine->Effect_PlayEx(loud, 100), 0u);
    ASSERT_TRUE(Hear_For(0.45));
    const std::vector<int16_t> heard = Heard();
    // The file's samples start 44 bytes in; the device hears each on both channels.
    std::vector<int16_t> played((wav.size() - 44) / 2);
    std::memcpy(played.data(), wav.data() + 44, played.size() * 2);
    const auto first = std::find_if(heard.begin(), heard.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(first, heard.end()) << "nothing was heard";
    // The tone starts at 0: its first sound is its second sample.
    const size_t start = static_cast<size_t>(first - heard.begin()) - 2;
    ASSERT_GE(heard.size(), start + 2 * played.size());
    for (size_t i = 0; i < played.size(); ++i) {
        ASSERT_EQ(heard[start + 2 * i], played[i]) << i;
        ASSERT_EQ(heard[start + 2 * i + 1], played[i]) << i;
    }
}
