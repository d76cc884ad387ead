#include "platform/wav_file.h"

#include <cstring>

namespace {

constexpr uint16_t k_Format_Pcm = 1;
constexpr uint16_t k_Format_Extensible = 0xFFFE;
// An extensible format chunk: the 16 bytes of the plain one, the extension's size, then at least
// 22 bytes of it: valid bits, channel mask and the sub-format's GUID.
constexpr size_t k_Extensible_Bytes = 40;
constexpr uint16_t k_Extension_Bytes = 22;
// KSDATAFORMAT_SUBTYPE_PCM, 00000001-0000-0010-8000-00aa00389b71, as the file stores it.
constexpr uint8_t k_Subtype_Pcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint32_t U32_At(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

uint16_t U16_At(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

bool Fail(std::string* error, const char* reason) {
    *error = reason;
    return false;
}

// An extensible format chunk takes integer PCM samples that fill their container; anything else it
// may describe (float, compressed, fewer valid bits) is refused with its reason.
bool Extensible_Pcm(const uint8_t* format, size_t length, std::string* error) {
    if (length < k_Extensible_Bytes) return Fail(error, "extensible format chunk cut short");
    const uint16_t extension = U16_At(format + 16);
    if (extension < k_Extension_Bytes) return Fail(error, "format extension cut short");
    if (extension > length - 18) return Fail(error, "format extension longer than its chunk");
    if (std::memcmp(format + 24, k_Subtype_Pcm, sizeof k_Subtype_Pcm) != 0)
        return Fail(error, "not integer PCM (compressed or float samples)");
    if (U16_At(format + 18) != U16_At(format + 14))
        return Fail(error, "valid bits differ from the sample size");
    return true;
}

}  // namespace

bool Wav_Sound::Read(const void* data, size_t size, Wav_Sound* sound, std::string* error) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return Fail(error, "not a RIFF WAVE file");
    const uint8_t* format = nullptr;
    size_t format_length = 0;
    const uint8_t* samples = nullptr;
    size_t sample_bytes = 0;
    // The RIFF size is not trusted: the chunks are walked to the file's end, each at least 8 bytes,
    // so the walk is bounded by the file.
    for (size_t at = 12; at + 8 <= size && !(format && samples);) {
        const uint8_t* chunk = bytes + at;
        const size_t length = U32_At(chunk + 4);
        const size_t left = size - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (format) return Fail(error, "two format chunks");
            if (length < 16 || length > left) return Fail(error, "format chunk cut short");
            format = chunk + 8;
            format_length = length;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (samples) return Fail(error, "two data chunks");
            samples = chunk + 8;
            sample_bytes = length < left ? length : left;
        }
        if (length >= left) break;
        at += 8 + length + (length & 1);  // chunks are padded to an even length
    }
    if (!format) return Fail(error, "no format chunk");
    if (!samples) return Fail(error, "no data chunk");
    const uint16_t tag = U16_At(format);
    const int channels = U16_At(format + 2);
    const uint32_t rate = U32_At(format + 4);
    const int block = U16_At(format + 12);
    const int bits = U16_At(format + 14);
    if (tag == k_Format_Extensible) {
        if (!Extensible_Pcm(format, format_length, error)) return false;
    } else if (tag != k_Format_Pcm) {
        return Fail(error, "not integer PCM (compressed or float samples)");
    }
    if (bits != 8 && bits != 16) return Fail(error, "not 8- or 16-bit samples");
    if (channels != 1 && channels != 2) return Fail(error, "not mono or stereo");
    if (rate < k_Min_Rate || rate > k_Max_Rate) return Fail(error, "sample rate out of range");
    if (block != channels * bits / 8) return Fail(error, "block size does not match the samples");
    const size_t frames = sample_bytes / static_cast<size_t>(block);
    if (frames == 0) return Fail(error, "no samples");
    sound->bits = bits;
    sound->channels = channels;
    sound->rate = static_cast<int>(rate);
    sound->samples = samples;
    sound->bytes = frames * static_cast<size_t>(block);
    return true;
}
