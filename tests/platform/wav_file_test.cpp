// Our effect reader: what it finds in the files it takes, chunks it passes over, a data chunk cut
// short, and what it refuses.

#include <gtest/gtest.h>

#include <string>

#include "platform/wav_file.h"
#include "tests/support/harness_damaged_sound.h"

TEST(Wav_Sound, FindsTheSamplesPastOtherChunksAndKeepsWholeFramesOfACutFile) {
    // The length is given because the text holds zero bytes, and a plain C string would end at the
    // first. It counts 4 for the name, 4 for the size, 3 of content and 1 of padding, 12 in all; a
    // reader that skipped just the 3 said would look for the next chunk one byte early.
    const std::string odd_chunk("LIST\x03\0\0\0abc\0", 12);
    const struct {
        const char* what;
        std::string bytes;
        int bits, channels, rate;
        // Ten frames times the frame size: 10 * 1 * 2 = 20 for 16-bit mono, 10 * 2 * 2 = 40 for
        // 16-bit stereo.
        size_t bytes_read;
    } cases[] = {
        {"16-bit mono", Harness_Damaged_Sound::Make_Wave(1, 1, 44100, 16, 10), 16, 1, 44100, 20},
        {"8-bit stereo", Harness_Damaged_Sound::Make_Wave(1, 2, 22050, 8, 10), 8, 2, 22050, 20},
        {"an odd chunk, padded", Harness_Damaged_Sound::Make_Wave(1, 2, 8000, 16, 10, 0, odd_chunk), 16, 2,
         8000, 40},
        {"data said longer than the file", Harness_Damaged_Sound::Make_Wave(1, 2, 96000, 16, 10, 1000), 16, 2,
         96000, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Wav_Sound sound;
        std::string error;
        // A failed read ends the test here, as the fields checked below mean nothing after one.
        // The samples are expected to point into the caller's buffer, so the case's string has to
        // outlive the sound.
        ASSERT_TRUE(Wav_Sound::Read(c.bytes.data(), c.bytes.size(), &sound, &error)) << error;
        EXPECT_EQ(sound.bits, c.bits);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.bytes, c.bytes_read);
        // The samples are the file's last bytes in every case here.
        EXPECT_EQ(sound.samples,
                  reinterpret_cast<const uint8_t*>(c.bytes.data()) + c.bytes.size() - c.bytes_read);
    }
    // Cut inside the last frame: only whole frames are played.
    const std::string file = Harness_Damaged_Sound::Make_Wave(1, 2, 44100, 16, 10);
    Wav_Sound sound;
    std::string error;
    // One byte off the 40 of samples leaves 39. A stereo 16-bit frame takes 4, so 9 whole frames
    // remain, 36 bytes, and the 3 left over are dropped.
    ASSERT_TRUE(Wav_Sound::Read(file.data(), file.size() - 1, &sound, &error)) << error;
    EXPECT_EQ(sound.bytes, 36u);
}

// The cuts follow the plain layout: 12 bytes of RIFF header, 8 of chunk header and 16 of format,
// so the data chunk starts at 36. A cut at 30 leaves 10 of the 16 format bytes.
TEST(Wav_Sound, RefusesWhatIsNotAWholePcmWave) {
    const std::string good = Harness_Damaged_Sound::Make_Wave(1, 1, 44100, 16, 10);
    std::string bad_block = good;
    // Offset 32 is 12 + 8 + 12, the low byte of the block size. One channel of 16 bits needs 2
    // there.
    bad_block[32] = 4;  // the block size of a stereo file in a mono one
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"nothing", "", "not a RIFF WAVE file"},
        {"the RIFF header only", good.substr(0, 12), "no format chunk"},
        {"a format chunk cut short", good.substr(0, 30), "format chunk cut short"},
        {"no data chunk", good.substr(0, 36), "no data chunk"},
        {"a block size that does not match", bad_block, "block size does not match the samples"},
        {"a fast rate", Harness_Damaged_Sound::Make_Wave(1, 1, 192000, 16, 10), "sample rate out of range"},
        {"two format chunks", good.substr(0, 36) + good.substr(12), "two format chunks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Wav_Sound sound;
        std::string error;
        EXPECT_FALSE(Wav_Sound::Read(c.bytes.data(), c.bytes.size(), &sound, &error));
        // The text is compared whole, so each file must fail for its own fault and not for another
        // met earlier. Rewording a reason in the reader means changing it here too.
        EXPECT_EQ(error, c.reason);
    }
}

// Several tools write plain PCM in an extensible format chunk: taken as the plain one is. What else
// such a chunk describes, or a chunk too short for what it claims, is refused with its reason.
TEST(Wav_Sound, AnExtensibleChunkOfIntegerPcmIsReadAndAnyOtherRefused) {
    using Sound = Harness_Damaged_Sound;
    // In the longer extension, 24 is the size it states and 42 the chunk's: 18 bytes come before
    // the extension, and 18 + 24 = 42.
    const struct {
        const char* what;
        std::string bytes;
        int bits, channels;
    } taken[] = {
        {"16-bit mono", Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 1, 44100, 16, 16, 10), 16, 1},
        {"8-bit stereo", Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 2, 22050, 8, 8, 10), 8, 2},
        {"a longer extension",
         Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 2, 48000, 16, 16, 10, 24, 42), 16, 2},
    };
    for (const auto& c : taken) {
        SCOPED_TRACE(c.what);
        Wav_Sound sound;
        std::string error;
        ASSERT_TRUE(Wav_Sound::Read(c.bytes.data(), c.bytes.size(), &sound, &error)) << error;
        EXPECT_EQ(sound.bits, c.bits);
        EXPECT_EQ(sound.channels, c.channels);
        // Ten frames again, so 8-bit stereo gives 10 * 2 * 8 / 8 = 20 bytes.
        EXPECT_EQ(sound.bytes, 10u * static_cast<size_t>(c.channels * c.bits / 8));
        EXPECT_EQ(sound.samples,
                  reinterpret_cast<const uint8_t*>(c.bytes.data()) + c.bytes.size() - sound.bytes);
    }
    // Only the GUID's last byte changes. Its first bytes, which carry the format code, still say
    // PCM, so a reader that looked at the code alone would take this file.
    std::string other_guid = Sound::k_Subtype_Pcm;
    other_guid[15] ^= 1;
    // Some files have two faults, which fixes the order of the checks: 32-bit float is refused as
    // float before its sample size is judged. A chunk that states too small a size and a file that
    // ends inside its chunk have different reasons.
    const struct {
        const char* what;
        std::string bytes;
        const char* reason;
    } refused[] = {
        {"float samples", Sound::Make_Extensible_Wave(Sound::k_Subtype_Float, 1, 44100, 32, 32, 10),
         "not integer PCM (compressed or float samples)"},
        {"float samples said 16-bit",
         Sound::Make_Extensible_Wave(Sound::k_Subtype_Float, 1, 44100, 16, 16, 10),
         "not integer PCM (compressed or float samples)"},
        {"another GUID", Sound::Make_Extensible_Wave(other_guid, 2, 44100, 16, 16, 10),
         "not integer PCM (compressed or float samples)"},
        {"12 valid bits of 16", Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 1, 44100, 16, 12, 10),
         "valid bits differ from the sample size"},
        {"24-bit", Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 1, 44100, 24, 24, 10),
         "not 8- or 16-bit samples"},
        {"six channels", Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 6, 44100, 16, 16, 10),
         "not mono or stereo"},
        {"the plain chunk's 16 bytes only",
         Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 1, 44100, 16, 16, 10, 22, 16),
         "extensible format chunk cut short"},
        {"no room for the GUID",
         Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 1, 44100, 16, 16, 10, 22, 30),
         "extensible format chunk cut short"},
        {"an extension said short",
         Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 1, 44100, 16, 16, 10, 10),
         "format extension cut short"},
        {"cut inside its extension",
         Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 1, 44100, 16, 16, 10).substr(0, 50),
         "format chunk cut short"},
        {"an extension said past its chunk",
         Sound::Make_Extensible_Wave(Sound::k_Subtype_Pcm, 1, 44100, 16, 16, 10, 24),
         "format extension longer than its chunk"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        Wav_Sound sound;
        // Made anew for each case, so a reason left by the one before can't pass for this one's.
        std::string error;
        EXPECT_FALSE(Wav_Sound::Read(c.bytes.data(), c.bytes.size(), &sound, &error));
        EXPECT_EQ(error, c.reason);
    }
}
