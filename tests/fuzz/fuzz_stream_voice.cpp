// Feeds arbitrary bytes to the music decoder the engine runs while a track plays. The first byte
// picks looping (bit 0) and the mixer's format (bits 1-2); the rest is the file. A voice that opens
// is played for a few seconds of sound, which must come back whole and never hang.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/stream_voice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const Mixer_Format k_Formats[] = {
        {44100, AUDIO_S16SYS, 2}, {48000, AUDIO_F32SYS, 2}, {22050, AUDIO_U8, 1}, {44100, AUDIO_S16SYS, 6}};
    const bool loop = data[0] & 1;
    const Mixer_Format& format = k_Formats[(data[0] >> 1) & 3];
    auto bytes = std::make_shared<const std::vector<uint8_t>>(data + 1, data + size);
    std::string error;
    const std::unique_ptr<Stream_Voice> voice = Stream_Voice::Open(bytes, format, loop, &error);
    if (!voice) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::vector<uint8_t> buffer(4096);
    for (int i = 0; i < 64 && !voice->Ended(); ++i)
        voice->Fill(buffer.data(), static_cast<int>(buffer.size()));
    return 0;
}
