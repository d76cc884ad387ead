// Feeds arbitrary bytes to the effect decode as the game reaches it: an effect named at load, its
// file's bytes decoded by the mixer (as the effects asked for ahead are), then played and freed. The
// mixer is the real one on SDL's dummy audio driver, opened once. A file either plays or is refused
// with a reason; none may crash, hang or ask for more than its bound.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sound_mixer.h"

namespace {

Sound_Mixer* Open_Mixer() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static Sound_Mixer mixer;
    std::string error;
    if (!mixer.Open(&error)) {
        std::fprintf(stderr, "fuzz_effect_decode: %s\n", error.c_str());
        std::abort();
    }
    return &mixer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Sound_Mixer* const mixer = Open_Mixer();
    if (size > UINT32_MAX) return 0;
    const uint32_t effect = mixer->Add_Deferred_Effect("fuzz.wav");
    std::string error;
    if (mixer->Decode_Deferred(effect, data, static_cast<uint32_t>(size), &error)) {
        if (mixer->Deferred_Name(effect)) __builtin_trap();  // decoded, yet still waiting
        mixer->Play(Sound_Mixer::Kind::Effect, effect, 100, false, nullptr);
    } else if (error.empty()) {
        __builtin_trap();  // refused without a reason for the log
    }
    mixer->Free(Sound_Mixer::Kind::Effect, effect);
    return 0;
}
