// A music track decoded while it plays: its length in the mixer's frames, the sound it gives in the
// mixer's format, the end of a track that plays once and the loop of one that does not end, the
// same samples every time through, and files that are no track, break off or are damaged.

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/stream_voice.h"
#include "tests/support/file_text.h"
#include "tests/support/harness_damaged_sound.h"
#include "tests/support/harness_media.h"

namespace {

Stream_Bytes Bytes_Of(const std::string& text) {
    return std::make_shared<const std::vector<uint8_t>>(text.begin(), text.end());
}

// The loudest sample of a buffer of 16-bit or float sound, on a 0..1 scale.
float Peak(const std::vector<uint8_t>& sound, SDL_AudioFormat format) {
    float peak = 0;
    if (format == AUDIO_F32SYS) {
        for (size_t i = 0; i + 4 <= sound.size(); i += 4) {
            float value = 0;
            std::memcpy(&value, sound.data() + i, 4);
            peak = std::max(peak, std::fabs(value));
        }
    } else {
        for (size_t i = 0; i + 2 <= sound.size(); i += 2) {
            int16_t value = 0;
            std::memcpy(&value, sound.data() + i, 2);
            peak = std::max(peak, std::fabs(value / 32768.0f));
        }
    }
    return peak;
}

std::vector<uint8_t> Take(Stream_Voice& voice, size_t bytes) {
    std::vector<uint8_t> sound(bytes, 0xAB);
    voice.Fill(sound.data(), static_cast<int>(sound.size()));
    return sound;
}

// The sound in buffers of the size the mixer asks for, as the audio thread takes it.
std::vector<uint8_t> Take_In_Buffers(Stream_Voice& voice, size_t bytes, size_t buffer) {
    std::vector<uint8_t> sound;
    while (sound.size() < bytes) {
        const std::vector<uint8_t> part = Take(voice, std::min(buffer, bytes - sound.size()));
        sound.insert(sound.end(), part.begin(), part.end());
    }
    return sound;
}

// Pages that each claim 255 segments of 255 bytes, one after another, all with a wrong checksum.
std::string Damaged_Captures(int count) {
    std::string page = "OggS" + std::string(22, '\0') + '\xFF' + std::string(255, '\xFF');
    std::string out;
    for (int i = 0; i < count; ++i) out += page;
    return out;
}

constexpr float k_Seconds = 0.5f;
constexpr size_t k_Mixer_Buffer_Frames = 1024;

}  // namespace

TEST(Stream_Voice, ATrackIsConvertedToTheMixersFormatAndItsLengthKnown) {
    const struct {
        int rate, channels;
        Mixer_Format out;
    } cases[] = {
        {44100, 2, {44100, AUDIO_S16SYS, 2}},
        {22050, 1, {48000, AUDIO_F32SYS, 2}},
        {48000, 2, {22050, AUDIO_S16SYS, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
        const std::string file = Harness_Media::Make_Ogg(k_Seconds, c.rate, c.channels);
        ASSERT_FALSE(file.empty());
        std::string error;
        auto voice = Stream_Voice::Open(Bytes_Of(file), c.out, false, &error);
        ASSERT_NE(voice, nullptr) << error;
        const double expected = k_Seconds * c.out.frequency;
        EXPECT_NEAR(static_cast<double>(voice->Output_Frames()), expected, expected * 0.01);

        const size_t frame_size = SDL_AUDIO_BITSIZE(c.out.format) / 8 * c.out.channels;
        const std::vector<uint8_t> sound = Take(*voice, voice->Output_Frames() * frame_size);
        EXPECT_GT(Peak(sound, c.out.format), 0.35f) << "the tone at half scale";
        EXPECT_LE(Peak(sound, c.out.format), 1.0f);
    }
}

TEST(Stream_Voice, ATrackThatPlaysOnceEndsInSilenceAndALoopGoesOn) {
    const std::string file = Harness_Media::Make_Ogg(k_Seconds);
    const Mixer_Format out{44100, AUDIO_S16SYS, 2};
    const size_t length = static_cast<size_t>(k_Seconds * 44100) * 4;
    std::string error;

    auto once = Stream_Voice::Open(Bytes_Of(file), out, false, &error);
    ASSERT_NE(once, nullptr) << error;
    Take(*once, length);
    const std::vector<uint8_t> after = Take(*once, 8192);
    EXPECT_TRUE(once->Ended());
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0; })) << "silence";

    auto loop = Stream_Voice::Open(Bytes_Of(file), out, true, &error);
    ASSERT_NE(loop, nullptr) << error;
    for (int pass = 0; pass < 3; ++pass) Take(*loop, length);
    EXPECT_FALSE(loop->Ended());
    EXPECT_GT(Peak(Take(*loop, 8192), out.format), 0.35f) << "the fourth time through";

    // Shorter than the mixer's buffer, a loop starts again once a buffer, and goes on sounding.
    auto short_loop = Stream_Voice::Open(Bytes_Of(Harness_Media::Make_Ogg(0.01f)), out, true, &error);
    ASSERT_NE(short_loop, nullptr) << error;
    for (int i = 0; i < 20; ++i)
        EXPECT_GT(Peak(Take(*short_loop, k_Mixer_Buffer_Frames * 4), out.format), 0.35f) << "buffer " << i;
    EXPECT_FALSE(short_loop->Ended());
}

TEST(Stream_Voice, ALoopGivesTheSameSamplesEveryTimeThrough) {
    // At the file's own rate and channels the converter passes the samples through, so every pass
    // must repeat the track played once exactly: no sample gained, lost or changed at the join.
    const struct {
        const char* what;
        std::string file;
        Mixer_Format out;
    } cases[] = {
        {"a stereo tone", Harness_Media::Make_Ogg(k_Seconds), {44100, AUDIO_S16SYS, 2}},
        {"a mono tone", Harness_Media::Make_Ogg(0.3f, 22050, 1), {22050, AUDIO_S16SYS, 1}},
        // Seeking this one back to its start made the decoder write over the heap.
        {"a track the seek to its start broke",
         Read_Test_File(STARVAULT_SOURCE_DIR "/tests/platform/data/loop_crash.ogg"),
         {44100, AUDIO_S16SYS, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.empty());
        std::string error;
        auto once = Stream_Voice::Open(Bytes_Of(c.file), c.out, false, &error);
        auto loop = Stream_Voice::Open(Bytes_Of(c.file), c.out, true, &error);
        ASSERT_NE(once, nullptr) << error;
        ASSERT_NE(loop, nullptr) << error;
        const size_t frame_size = 2 * static_cast<size_t>(c.out.channels);
        const size_t pass = loop->Output_Frames() * frame_size;
        ASSERT_GT(pass, 0u);
        const std::vector<uint8_t> track = Take(*once, pass);
        EXPECT_GT(Peak(track, c.out.format), 0.01f) << "a track with sound in it";

        const std::vector<uint8_t> sound =
            Take_In_Buffers(*loop, 3 * pass, k_Mixer_Buffer_Frames * frame_size);
        EXPECT_FALSE(loop->Ended());
        for (size_t at = 0; at < 3; ++at) {
            const auto from = sound.begin() + static_cast<std::ptrdiff_t>(at * pass);
            const size_t same =
                static_cast<size_t>(std::mismatch(track.begin(), track.end(), from).first - track.begin());
            EXPECT_EQ(same, pass) << "pass " << at + 1 << " differs from the track at byte " << same;
        }
    }
}

TEST(Stream_Voice, WhatIsNoTrackIsRefusedAndABrokenTrackEndsQuietly) {
    const std::string file = Harness_Media::Make_Ogg(k_Seconds);
    const Mixer_Format out;
    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"nothing", ""},
        {"a WAV", Harness_Media::Make_Wav(0.2f)},
        {"an Ogg page header and noise", "OggS" + std::string(300, '\x5A')},
        {"the first pages only", file.substr(0, 60)},
        // libogg would gather the packet over the whole file before the decoder saw any of it.
        {"a packet that never ends", Harness_Damaged_Sound::Endless_Packet(file, 3u << 20)},
        // Each capture claims a page of 64 KiB over the ones after it, and each is checked.
        {"captures of damaged pages", Damaged_Captures(400)},
        // Its decoder's set-up fails at the first read; asked again, libvorbis divides by zero.
        {"a setup header the decoder can't set up", Harness_Damaged_Sound::Flip_Setup_Bit(file, 21, 0)},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Stream_Voice::Open(Bytes_Of(c.bytes), out, true, &error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(Stream_Voice::Is_Vorbis(Bytes_Of(c.bytes), &error));
    }
    // Cut off in the middle, with the middle scrambled, or a bit of the setup header flipped: a track
    // that plays once ends, a loop either goes on sounding or ends; neither spins over silence, and
    // none hangs or ends the program (the flips each reach a division by zero in libvorbis if it is
    // asked for sound again after the first error).
    std::string scrambled = file;
    for (size_t i = scrambled.size() / 3; i < scrambled.size() * 2 / 3; i += 7) scrambled[i] ^= 0x5A;
    std::vector<std::string> broken_files = {file.substr(0, file.size() / 2), scrambled};
    for (const size_t byte : {21, 28, 35, 42}) {
        broken_files.push_back(Harness_Damaged_Sound::Flip_Setup_Bit(file, byte, 0));
        ASSERT_FALSE(broken_files.back().empty());
    }
    for (const std::string& broken : broken_files) {
        for (const bool looping : {false, true}) {
            SCOPED_TRACE(looping ? "looping" : "once");
            std::string error;
            auto voice = Stream_Voice::Open(Bytes_Of(broken), out, looping, &error);
            if (!voice) continue;  // refused at the start is as good
            std::vector<uint8_t> last;
            for (int i = 0; i < 200; ++i) last = Take(*voice, 4096);  // 4.6 s of sound
            if (!looping) {
                EXPECT_TRUE(voice->Ended());
            }
            EXPECT_TRUE(voice->Ended() || Peak(last, out.format) > 0.01f);
            if (voice->Ended()) {
                EXPECT_EQ(Peak(Take(*voice, 4096), out.format), 0.0f) << "silent once ended";
            }
        }
    }
}

// The page check reads eight bytes a step: its checksum must be libogg's for pages of every length,
// whatever is left over after the steps, and for every byte value.
TEST(Stream_Voice, APagesChecksumIsLibOggsForPagesOfEveryLength) {
    uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const size_t bodies[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 255, 256, 4097, 65025};
    for (const size_t segments : {0, 1, 7, 8, 255}) {
        for (const size_t body_bytes : bodies) {
            if (body_bytes > segments * 255) continue;
            SCOPED_TRACE(std::to_string(segments) + " segments, " + std::to_string(body_bytes) + " bytes");
            std::vector<uint8_t> page(27 + segments + body_bytes);
            for (uint8_t& byte : page) byte = static_cast<uint8_t>(next() >> 24);
            page[26] = static_cast<uint8_t>(segments);
            size_t left = body_bytes;
            for (size_t i = 0; i < segments; ++i) {
                page[27 + i] = static_cast<uint8_t>(std::min<size_t>(left, 255));
                left -= page[27 + i];
            }
            ogg_page made{page.data(), static_cast<long>(27 + segments), page.data() + 27 + segments,
                          static_cast<long>(body_bytes)};
            ogg_page_checksum_set(&made);
            const uint32_t stored = static_cast<uint32_t>(page[22]) | static_cast<uint32_t>(page[23]) << 8 |
                                    static_cast<uint32_t>(page[24]) << 16 |
                                    static_cast<uint32_t>(page[25]) << 24;
            EXPECT_EQ(Stream_Voice::Page_Checksum(page.data(), page.size()), stored);
        }
    }
}
