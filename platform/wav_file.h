#pragma once
// Our reader of an effect's file. Effects are RIFF WAVE files of integer PCM samples, 8-bit
// unsigned or 16-bit signed, mono or stereo, as our own effects are, in a plain or an extensible
// format chunk (several tools write the latter for the same samples); anything else at an effect's
// name (an Ogg, a compressed WAV, a file that only looks like one) is refused here, so no decoder of
// another format ever sees it. Reading walks the chunks once, allocates nothing and points into the
// caller's bytes.

#include <cstddef>
#include <cstdint>
#include <string>

struct Wav_Sound {
    static constexpr int k_Min_Rate = 8000, k_Max_Rate = 96000;

    int bits = 16;     // 8: unsigned; 16: signed little-endian
    int channels = 1;  // 1 or 2, interleaved
    int rate = 44100;
    const uint8_t* samples = nullptr;  // inside the bytes read, whole frames
    size_t bytes = 0;

    // False, with the reason in *error, for anything but such a file with at least one frame.
    // A data chunk cut short by the file's end gives the whole frames present.
    static bool Read(const void* data, size_t size, Wav_Sound* sound, std::string* error);
};
