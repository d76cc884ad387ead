#include "platform/sound_mixer.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace {

constexpr uint32_t k_Max_Generation = (1u << (32 - Sound_Mixer::k_Channel_Bits)) - 1;

uint32_t Generation(HCHANNEL channel) {
    return channel >> Sound_Mixer::k_Channel_Bits;
}

}  // namespace

Sound_Mixer::Music_Entry::~Music_Entry() {
    if (music) Mix_FreeMusic(music);
}

Sound_Mixer::~Sound_Mixer() {
    Close();
}

bool Sound_Mixer::Open(std::string* error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    // WAV needs no decoder library; OGG does, and a missing one only fails those files.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        *error = std::string("can't open audio: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(k_Channels);
    open_ = true;
    return true;
}

void Sound_Mixer::Close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    effects_.clear();
    streams_.clear();
    music_.clear();
    for (Channel_Record& record : channels_) record.chunk = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

int Sound_Mixer::Mixer_Volume(int volume) {
    return std::clamp(volume, 0, 100) * MIX_MAX_VOLUME / 100;
}

uint32_t Sound_Mixer::Load(Kind kind, const void* data, uint32_t size, std::string* error) {
    if (!open_) {
        *error = "audio is off";
        return 0;
    }
    if (size > static_cast<uint32_t>(INT32_MAX)) {
        *error = "too large";
        return 0;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        *error = Mix_GetError();
        return 0;
    }
    const uint32_t handle = ++last_handle_;
    Samples(kind)[handle] = Chunk_Ptr(chunk);
    return handle;
}

void Sound_Mixer::Free(Kind kind, uint32_t sample) {
    // Mix_FreeChunk halts every channel still playing the chunk.
    Samples(kind).erase(sample);
}

HCHANNEL Sound_Mixer::Play(Kind kind, uint32_t sample, int volume, bool loop) {
    if (!open_) return 0;
    const auto& samples = Samples(kind);
    const auto found = samples.find(sample);
    if (found == samples.end()) return 0;
    // Pick the free channel ourselves so its volume is set before the first sample plays.
    int channel = 0;
    while (channel < k_Channels && Mix_Playing(channel)) ++channel;
    if (channel == k_Channels) return 0;
    Mix_Volume(channel, Mixer_Volume(volume));
    const int loops = loop ? -1 : 0;
    if (Mix_PlayChannel(channel, found->second.get(), loops) != channel) return 0;
    Channel_Record& record = channels_[channel];
    record.generation = record.generation >= k_Max_Generation ? 1 : record.generation + 1;
    record.chunk = found->second.get();
    record.loops = loops;
    return (record.generation << k_Channel_Bits) | static_cast<uint32_t>(channel);
}

uint32_t Sound_Mixer::Load_Music(const void* data, uint32_t size, std::string* error) {
    if (!open_) {
        *error = "audio is off";
        return 0;
    }
    if (size > static_cast<uint32_t>(INT32_MAX)) {
        *error = "too large";
        return 0;
    }
    auto entry = std::make_unique<Music_Entry>();
    const auto* bytes = static_cast<const uint8_t*>(data);
    entry->bytes.assign(bytes, bytes + size);
    SDL_RWops* rw = SDL_RWFromConstMem(entry->bytes.data(), static_cast<int>(size));
    entry->music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!entry->music) {
        *error = Mix_GetError();
        return 0;
    }
    const uint32_t handle = ++last_handle_;
    music_[handle] = std::move(entry);
    return handle;
}

void Sound_Mixer::Free_Music(uint32_t music) {
    music_.erase(music);
}

void Sound_Mixer::Set_Amplification(uint32_t music, int amplification) {
    // Music entries are loaded but never played by the game; the value is only kept.
    const auto found = music_.find(music);
    if (found != music_.end()) found->second->amplification = std::clamp(amplification, 0, 100);
}

bool Sound_Mixer::Live(HCHANNEL channel) const {
    if (!open_ || channel == 0) return false;
    const int index = Mixer_Channel(channel);
    return channels_[index].generation == Generation(channel) && Mix_Playing(index) != 0;
}

bool Sound_Mixer::Is_Playing(HCHANNEL channel) const {
    return Live(channel);
}

void Sound_Mixer::Set_Volume(HCHANNEL channel, int volume) {
    if (Live(channel)) Mix_Volume(Mixer_Channel(channel), Mixer_Volume(volume));
}

void Sound_Mixer::Pause(HCHANNEL channel) {
    if (Live(channel)) Mix_Pause(Mixer_Channel(channel));
}

void Sound_Mixer::Resume(HCHANNEL channel) {
    if (Live(channel)) Mix_Resume(Mixer_Channel(channel));
}

void Sound_Mixer::Rewind(HCHANNEL channel) {
    if (!Live(channel)) return;
    const int index = Mixer_Channel(channel);
    const Channel_Record& record = channels_[index];
    const bool paused = Mix_Paused(index) != 0;
    // Playing again on the same channel keeps its volume; the handle's generation stays.
    Mix_PlayChannel(index, record.chunk, record.loops);
    if (paused) Mix_Pause(index);
}
