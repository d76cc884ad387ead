#include "platform/sound_mixer.h"

#include <SDL2/SDL.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/wav_file.h"

namespace {

constexpr uint32_t k_Max_Generation = (1u << (32 - Sound_Mixer::k_Channel_Bits)) - 1;
// The limiter's ceiling, -0.45 dBFS: above the loudest single sound of the game (effects peak at
// -1 dBFS, music at -0.7), so a sound alone is never touched, yet clear of full scale.
constexpr float k_Ceiling = 0.95f;
// The gain wins back two thirds of the way to 1 in this time after a peak.
constexpr float k_Release_Seconds = 0.06f;
// Added to the release each frame: 0.44 a second, too little to matter but near 1.
constexpr float k_Release_Step = 1e-5f;
// Samples summed in one piece; a longer device buffer is summed by SDL_mixer beyond it.
constexpr size_t k_Sum_Frames = 4096;

uint32_t Generation(HCHANNEL channel) {
    return channel >> Sound_Mixer::k_Channel_Bits;
}

}  // namespace

Sound_Mixer::~Sound_Mixer() {
    Close();
}

void Spread_Voice::Fill(uint8_t* out, size_t size) {
    const size_t frame = sample_bytes * static_cast<size_t>(channels);
    if (frame == 0 || length == 0) return;
    for (size_t done = 0; done + frame <= size; done += frame) {
        const uint8_t* sample = mono + at / static_cast<size_t>(channels);
        for (int c = 0; c < channels; ++c)
            SDL_memcpy(out + done + static_cast<size_t>(c) * sample_bytes, sample, sample_bytes);
        at += frame;
        if (at >= length) at = 0;
    }
}

void Sum_Limiter::Reset(int channels, float ceiling, float release) {
    channels_ = std::max(channels, 1);
    ceiling_ = ceiling;
    release_ = release;
    delayed_.assign(static_cast<size_t>(k_Look_Ahead * channels_), 0.0f);
    needed_.fill(1.0f);
    below_unity_ = 0;
    held_.fill(k_Unity);
    held_sum_ = k_Unity * k_Look_Ahead;
    released_ = 1.0f;
    at_ = 0;
}

void Sum_Limiter::Process(float* samples, size_t frames) {
    const size_t channels = static_cast<size_t>(channels_);
    if (delayed_.size() != channels * k_Look_Ahead) return;
    for (size_t frame = 0; frame < frames; ++frame) {
        float* in = samples + frame * channels;
        float peak = 0.0f;
        for (size_t c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(in[c]));
        // The gain this frame needs, and the least any frame of the look-ahead needs.
        const float needed = peak > ceiling_ ? ceiling_ / peak : 1.0f;
        below_unity_ += (needed < 1.0f) - (needed_[at_] < 1.0f);
        needed_[at_] = needed;
        float least = 1.0f;
        if (below_unity_ > 0) {
            for (const float gain : needed_) least = std::min(least, gain);
        }
        // A last small step each frame, or the float would creep towards 1 and never reach it.
        released_ = std::min(least, released_ + (1.0f - released_) * release_ + k_Release_Step);
        // Averaged over the look-ahead, the gain glides down and is at its lowest by the time the
        // loudest frame comes out. Fixed point, so that a run of unity gains averages to exactly 1.
        const auto held = static_cast<int64_t>(std::floor(static_cast<double>(released_) * k_Unity));
        held_sum_ += held - held_[at_];
        held_[at_] = held;
        const float gain =
            held_sum_ == k_Unity * k_Look_Ahead
                ? 1.0f
                : static_cast<float>(static_cast<double>(held_sum_) / (k_Unity * k_Look_Ahead));
        // In comes this frame, out goes the oldest one kept: k_Look_Ahead - 1 frames ago.
        float* kept = delayed_.data() + at_ * channels;
        const float* oldest = delayed_.data() + ((at_ + 1) % k_Look_Ahead) * channels;
        for (size_t c = 0; c < channels; ++c) kept[c] = in[c];
        for (size_t c = 0; c < channels; ++c) in[c] = std::clamp(oldest[c] * gain, -ceiling_, ceiling_);
        at_ = (at_ + 1) % k_Look_Ahead;
    }
}

bool Sound_Mixer::Open(std::string* error) {
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("no audio device: ") + SDL_GetError();
        return false;
    }
    // No decoder library of SDL_mixer's is started: every sound is decoded by us.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        *error = std::string("can't open audio: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(k_Channels);
    // The device may have been opened in another format; streamed tracks are converted to it.
    Uint16 format = AUDIO_S16SYS;
    Mix_QuerySpec(&format_.frequency, &format, &format_.channels);
    format_.format = format;
    const int frame_size = SDL_AUDIO_BITSIZE(format) / 8 * format_.channels;
    silence_.assign(static_cast<size_t>(k_Silent_Frames * frame_size), 0);
    silent_chunk_.reset(Mix_QuickLoad_RAW(silence_.data(), static_cast<Uint32>(silence_.size())));
    void* quiet = mmap(nullptr, k_Quiet_Bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    quiet_pages_ = quiet == MAP_FAILED ? nullptr : static_cast<uint8_t*>(quiet);
    summing_ = format_.format == AUDIO_S16SYS || format_.format == AUDIO_F32SYS;
    if (summing_) {
        const float full_scale = format_.format == AUDIO_S16SYS ? 32767.0f : 1.0f;
        const float release =
            1.0f - std::exp(-1.0f / (k_Release_Seconds * static_cast<float>(format_.frequency)));
        limiter_.Reset(format_.channels, k_Ceiling * full_scale, release);
        sum_.assign(k_Sum_Frames * static_cast<size_t>(std::max(format_.channels, 1)), 0.0f);
        summed_.fill(0);
        Mix_SetPostMix(&Sound_Mixer::Post_Mix, this);
    }
    open_ = true;
    return true;
}

void Sound_Mixer::Close() {
    if (!open_) {
        effects_.clear();  // named while closed: nothing but their names
        return;
    }
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    summing_ = false;
    for (int channel = 0; channel < k_Channels; ++channel) {
        Drop_Voice(channel);
        channels_[channel].chunk = nullptr;
        channels_[channel].sample = 0;
    }
    effects_.clear();
    streams_.clear();
    music_.clear();
    checked_tracks_.Clear();
    track_checks_ = 0;
    silent_chunk_.reset();
    if (quiet_pages_) munmap(quiet_pages_, k_Quiet_Bytes);
    quiet_pages_ = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

int Sound_Mixer::Mixer_Volume(int volume) {
    return std::clamp(volume, 0, 100) * MIX_MAX_VOLUME / 100;
}

uint32_t Sound_Mixer::Load(Kind kind, const std::string& name, const void* data, uint32_t size,
                           std::string* error) {
    if (!open_) {
        *error = "audio is off";
        return 0;
    }
    if (size > static_cast<uint32_t>(INT32_MAX)) {
        *error = "too large";
        return 0;
    }
    Sample sample;
    // A stream is a track whatever its first bytes say, so a track is refused for what the track
    // reader finds in it, never for not being an effect.
    if (kind == Kind::Stream ? !Load_Track(data, size, &sample, error)
                             : !Decode_Effect(data, size, &sample, error))
        return 0;
    sample.name = name;
    const uint32_t handle = ++last_handle_;
    Samples(kind)[handle] = std::move(sample);
    return handle;
}

bool Sound_Mixer::Load_Track(const void* data, uint32_t size, Sample* sample, std::string* error) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (!bytes && size > 0) {
        *error = "can't be read";
        return false;
    }
    const Track_Key key = Track_Key::Of(bytes, size);
    if (checked_tracks_.Contains(key)) {
        // The same bytes passed it all before: their first play opens them, as a shared handle's does.
        sample->vorbis = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
        return true;
    }
    // Checked before the copy, so a track refused for its packets never costs twice its size.
    ++track_checks_;
    if (!Stream_Voice::Packets_Bounded(bytes, size, error)) return false;
    auto file = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
    // Opened here, so a file that will not play is said at the load, as for the others; the first
    // play takes this voice instead of opening the file again.
    sample->opened = Stream_Voice::Open_Checked(file, format_, false, error);
    if (!sample->opened) return false;
    sample->vorbis = std::move(file);
    checked_tracks_.Add(key);
    return true;
}

uint32_t Sound_Mixer::Add_Stream(const std::string& name, Stream_Bytes file) {
    if (!open_ || !file) return 0;
    const uint32_t handle = ++last_handle_;
    Sample& sample = streams_[handle];
    sample.vorbis = std::move(file);
    sample.name = name;
    return handle;
}

Stream_Bytes Sound_Mixer::Stream_File(uint32_t stream) const {
    const auto found = streams_.find(stream);
    return found == streams_.end() ? nullptr : found->second.vorbis;
}

uint32_t Sound_Mixer::Add_Deferred_Effect(const std::string& name) {
    const uint32_t handle = ++last_handle_;
    effects_[handle].name = name;
    return handle;
}

const std::string* Sound_Mixer::Deferred_Name(uint32_t effect) const {
    if (!open_) return nullptr;  // nothing could play it: not worth reading
    const auto found = effects_.find(effect);
    if (found == effects_.end() || found->second.chunk || found->second.failed || found->second.name.empty())
        return nullptr;
    return &found->second.name;
}

bool Sound_Mixer::Decode_Deferred(uint32_t effect, const void* data, uint32_t size, std::string* error) {
    const auto found = effects_.find(effect);
    if (found == effects_.end() || found->second.chunk) return found != effects_.end();
    Sample& sample = found->second;
    if (!data) {
        *error = "can't be read";
        sample.failed = true;
    } else if (size > static_cast<uint32_t>(INT32_MAX)) {
        *error = "too large";
        sample.failed = true;
    } else {
        sample.failed = !Decode_Effect(data, size, &sample, error);
    }
    return !sample.failed;
}

bool Sound_Mixer::Decode_Effect(const void* data, uint32_t size, Sample* sample, std::string* error) {
    // Only our own reader sees an effect's bytes: SDL_mixer's loader would take any format it knows
    // by the content, and its Vorbis decoder divides by zero on some damaged setup headers.
    Wav_Sound wav;
    if (!Wav_Sound::Read(data, size, &wav, error)) return false;
    // A mono effect stays mono and is spread to the mixer's channels as it plays.
    const bool spread = wav.channels == 1 && format_.channels > 1 && quiet_pages_;
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, wav.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB, static_cast<Uint8>(wav.channels),
                          wav.rate, format_.format, static_cast<Uint8>(spread ? 1 : format_.channels),
                          format_.frequency) < 0) {
        *error = std::string("can't be converted: ") + SDL_GetError();
        return false;
    }
    // The converter works in place in a buffer len_mult times the samples: that buffer, and the
    // sound as it plays, stay within k_Quiet_Bytes.
    const uint64_t room = static_cast<uint64_t>(wav.bytes) * static_cast<uint64_t>(convert.len_mult);
    if (room > k_Quiet_Bytes) {
        *error = "too long for an effect";
        return false;
    }
    auto* buffer = static_cast<Uint8*>(SDL_malloc(static_cast<size_t>(room)));
    if (!buffer) {
        *error = "out of memory";
        return false;
    }
    SDL_memcpy(buffer, wav.samples, wav.bytes);
    size_t converted = wav.bytes;
    if (convert.needed) {
        convert.buf = buffer;
        convert.len = static_cast<int>(wav.bytes);
        if (SDL_ConvertAudio(&convert) != 0) {
            SDL_free(buffer);
            *error = std::string("can't be converted: ") + SDL_GetError();
            return false;
        }
        converted = static_cast<size_t>(convert.len_cvt);
    }
    const size_t played = spread ? converted * static_cast<size_t>(format_.channels) : converted;
    if (converted == 0 || played > k_Quiet_Bytes) {
        SDL_free(buffer);
        *error = converted == 0 ? "no samples" : "too long for an effect";
        return false;
    }
    if (spread) {
        sample->mono.assign(buffer, buffer + converted);
        SDL_free(buffer);
        sample->chunk.reset(Mix_QuickLoad_RAW(quiet_pages_, static_cast<Uint32>(played)));
        if (!sample->chunk) sample->mono.clear();
    } else {
        // Only the converted bytes are kept; the chunk owns them and frees them with SDL_free.
        auto* fitted = static_cast<Uint8*>(SDL_realloc(buffer, converted));
        if (fitted) buffer = fitted;
        sample->chunk.reset(Mix_QuickLoad_RAW(buffer, static_cast<Uint32>(converted)));
        if (sample->chunk)
            sample->chunk->allocated = 1;
        else
            SDL_free(buffer);
    }
    if (!sample->chunk) *error = Mix_GetError();
    return sample->chunk != nullptr;
}

void Sound_Mixer::Free(Kind kind, uint32_t sample) {
    auto& samples = Samples(kind);
    const auto found = samples.find(sample);
    if (found == samples.end()) return;
    // Every channel still playing it stops (Mix_FreeChunk does that for a chunk it frees).
    for (int channel = 0; channel < k_Channels; ++channel) {
        Channel_Record& record = channels_[channel];
        if (record.sample != sample || record.kind != kind) continue;
        if (Mix_Playing(channel)) Mix_HaltChannel(channel);
        Drop_Voice(channel);
        record.chunk = nullptr;
        record.sample = 0;
    }
    samples.erase(found);
}

void Sound_Mixer::Voice_Effect(int, void* stream, int size, void* voice) {
    static_cast<Stream_Voice*>(voice)->Fill(static_cast<uint8_t*>(stream), size);
}

void Sound_Mixer::Drop_Voice(int channel) {
    Channel_Record& record = channels_[channel];
    // Taken off under the audio lock: the audio thread has left the voice when this returns.
    if (record.voice) {
        Mix_UnregisterEffect(channel, &Sound_Mixer::Voice_Effect);
        record.voice.reset();
    }
    if (record.spread) {
        Mix_UnregisterEffect(channel, &Sound_Mixer::Spread_Effect);
        record.spread.reset();
    }
    if (record.summed) {
        Mix_UnregisterEffect(channel, &Sound_Mixer::Gather_Effect);
        record.summed = false;
    }
}

bool Sound_Mixer::Play_Chunk(int channel, Mix_Chunk* chunk, int loops) {
    Channel_Record& record = channels_[channel];
    // Registered last, so it takes the channel's sound as the other effects leave it.
    record.summed = summing_ && Mix_RegisterEffect(channel, &Sound_Mixer::Gather_Effect, nullptr, this) != 0;
    if (Mix_PlayChannel(channel, chunk, loops) == channel) return true;
    Drop_Voice(channel);
    return false;
}

void Sound_Mixer::Gather_Effect(int channel, void* stream, int size, void* mixer) {
    static_cast<Sound_Mixer*>(mixer)->Gather(channel, stream, static_cast<size_t>(size));
}

void Sound_Mixer::Gather(int channel, void* stream, size_t size) {
    const bool s16 = format_.format == AUDIO_S16SYS;
    const size_t sample_bytes = s16 ? sizeof(int16_t) : sizeof(float);
    const size_t count = size / sample_bytes;
    size_t& summed = summed_[static_cast<size_t>(channel)];
    const size_t at = summed;
    summed += count;
    if (at + count > sum_.size()) return;  // SDL_mixer adds it as it is
    // The volume SDL_mixer would give it; our chunks all keep their full chunk volume.
    const int volume = Mix_Volume(channel, -1);
    float* sum = sum_.data() + at;
    if (s16) {
        const auto* in = static_cast<const int16_t*>(stream);
        // Scaled as SDL_mixer scales it, so a sound alone comes out to the same sample.
        for (size_t i = 0; i < count; ++i) sum[i] += static_cast<float>(in[i] * volume / MIX_MAX_VOLUME);
    } else {
        const auto* in = static_cast<const float*>(stream);
        const float scale = static_cast<float>(volume) / MIX_MAX_VOLUME;
        for (size_t i = 0; i < count; ++i) sum[i] += in[i] * scale;
    }
    SDL_memset(stream, 0, size);
}

void Sound_Mixer::Post_Mix(void* mixer, Uint8* stream, int size) {
    static_cast<Sound_Mixer*>(mixer)->Limit_Sum(stream, static_cast<size_t>(size));
}

void Sound_Mixer::Limit_Sum(uint8_t* stream, size_t size) {
    const bool s16 = format_.format == AUDIO_S16SYS;
    const size_t count = size / (s16 ? sizeof(int16_t) : sizeof(float));
    const size_t channels = static_cast<size_t>(std::max(format_.channels, 1));
    for (size_t start = 0; start < count; start += sum_.size()) {
        const size_t piece = std::min(sum_.size(), count - start);
        // Beyond the first piece the channels were summed by SDL_mixer: only the stream holds them.
        if (start > 0) std::fill(sum_.begin(), sum_.begin() + static_cast<std::ptrdiff_t>(piece), 0.0f);
        float* sum = sum_.data();
        if (s16) {
            auto* out = reinterpret_cast<int16_t*>(stream) + start;
            for (size_t i = 0; i < piece; ++i) sum[i] += static_cast<float>(out[i]);
            limiter_.Process(sum, piece / channels);
            for (size_t i = 0; i < piece; ++i) out[i] = static_cast<int16_t>(std::lrint(sum[i]));
        } else {
            auto* out = reinterpret_cast<float*>(stream) + start;
            for (size_t i = 0; i < piece; ++i) sum[i] += out[i];
            limiter_.Process(sum, piece / channels);
            for (size_t i = 0; i < piece; ++i) out[i] = sum[i];
        }
    }
    std::fill(sum_.begin(), sum_.end(), 0.0f);
    summed_.fill(0);
}

void Sound_Mixer::Spread_Effect(int, void* stream, int size, void* voice) {
    static_cast<Spread_Voice*>(voice)->Fill(static_cast<uint8_t*>(stream), static_cast<size_t>(size));
}

bool Sound_Mixer::Start_Spread(int channel, const Sample& sample, int loops) {
    Channel_Record& record = channels_[channel];
    auto voice = std::make_unique<Spread_Voice>();
    voice->mono = sample.mono.data();
    voice->sample_bytes = SDL_AUDIO_BITSIZE(format_.format) / 8;
    voice->channels = format_.channels;
    voice->length = sample.chunk->alen;
    record.spread = std::move(voice);
    record.chunk = sample.chunk.get();
    record.loops = loops;
    // Registered first, on the idle channel, so the first buffer is already the sound.
    if (Mix_RegisterEffect(channel, &Sound_Mixer::Spread_Effect, nullptr, record.spread.get()) == 0 ||
        !Play_Chunk(channel, sample.chunk.get(), loops)) {
        Drop_Voice(channel);
        return false;
    }
    return true;
}

bool Sound_Mixer::Start_Voice(int channel, Sample& sample, bool loop, std::string* error) {
    if (!silent_chunk_) {
        *error = "no silent chunk to play it over";
        return false;
    }
    std::unique_ptr<Stream_Voice> voice = std::move(sample.opened);
    if (voice) {
        voice->Set_Loop(loop);
    } else {
        voice = Stream_Voice::Open_Checked(sample.vorbis, format_, loop, error);
        if (!voice) return false;
    }
    // Looping, the silent chunk plays until halted; once through, for the track's length.
    int loops = -1;
    if (!loop) {
        const uint64_t chunks = (voice->Output_Frames() + k_Silent_Frames - 1) / k_Silent_Frames;
        loops = static_cast<int>(std::clamp<uint64_t>(chunks, 1, INT32_MAX) - 1);
    }
    Channel_Record& record = channels_[channel];
    record.voice = std::move(voice);
    record.chunk = silent_chunk_.get();
    record.loops = loops;
    // Registered first, on the idle channel, so the first buffer is already the track.
    if (Mix_RegisterEffect(channel, &Sound_Mixer::Voice_Effect, nullptr, record.voice.get()) == 0 ||
        !Play_Chunk(channel, silent_chunk_.get(), loops)) {
        *error = std::string("the mixer does not play it: ") + Mix_GetError();
        Drop_Voice(channel);
        return false;
    }
    return true;
}

HCHANNEL Sound_Mixer::Play(Kind kind, uint32_t sample, int volume, bool loop, Voice_Failure* failure) {
    if (!open_) return 0;
    auto& samples = Samples(kind);
    const auto found = samples.find(sample);
    if (found == samples.end() || (!found->second.chunk && !found->second.vorbis)) return 0;
    // Pick the free channel ourselves so its volume is set before the first sample plays.
    int channel = 0;
    while (channel < k_Channels && Mix_Playing(channel)) ++channel;
    if (channel == k_Channels) return 0;
    Drop_Voice(channel);  // a track that played through left its voice here
    Mix_Volume(channel, Mixer_Volume(volume));
    Channel_Record& record = channels_[channel];
    const int loops = loop ? -1 : 0;
    if (found->second.vorbis) {
        std::string error;
        if (!Start_Voice(channel, found->second, loop, &error)) {
            if (failure) *failure = Voice_Failure{found->second.name, error};
            return 0;
        }
    } else if (!found->second.mono.empty()) {
        if (!Start_Spread(channel, found->second, loops)) return 0;
    } else {
        if (!Play_Chunk(channel, found->second.chunk.get(), loops)) return 0;
        record.chunk = found->second.chunk.get();
        record.loops = loops;
    }
    record.generation = record.generation >= k_Max_Generation ? 1 : record.generation + 1;
    record.kind = kind;
    record.sample = sample;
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
    // The game never plays a music entry: it is kept as a checked Ogg Vorbis file, so no loader of
    // another format (SDL_mixer opens any it knows) reads what may be a damaged file.
    const auto* bytes = static_cast<const uint8_t*>(data);
    auto file = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
    if (!Stream_Voice::Is_Vorbis(file, error)) return 0;
    auto entry = std::make_unique<Music_Entry>();
    entry->file = std::move(file);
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

void Sound_Mixer::Rewind(HCHANNEL channel, Voice_Failure* failure) {
    if (!Live(channel)) return;
    const int index = Mixer_Channel(channel);
    Channel_Record& record = channels_[index];
    const bool paused = Mix_Paused(index) != 0;
    // Playing again on the same channel keeps its volume; the handle's generation stays.
    if (record.voice) {
        const auto found = streams_.find(record.sample);
        const bool loop = record.loops < 0;
        Mix_HaltChannel(index);
        Drop_Voice(index);
        if (found == streams_.end()) return;
        std::string error;
        if (!Start_Voice(index, found->second, loop, &error)) {
            if (failure) *failure = Voice_Failure{found->second.name, error};
            return;
        }
    } else if (record.spread) {
        // Halting takes the channel's effects off: the voice starts again with the chunk.
        const auto& samples = Samples(record.kind);
        const auto found = samples.find(record.sample);
        const int loops = record.loops;
        Mix_HaltChannel(index);
        Drop_Voice(index);
        if (found == samples.end() || !Start_Spread(index, found->second, loops)) return;
    } else {
        // Halted first: playing over a sound takes the channel's effects off, our sum's with them.
        Mix_HaltChannel(index);
        Drop_Voice(index);
        if (!Play_Chunk(index, record.chunk, record.loops)) return;
    }
    if (paused) Mix_Pause(index);
}
