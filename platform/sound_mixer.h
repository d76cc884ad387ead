#pragma once
// Sound over SDL2_mixer. Effects and streams both play on mixer channels, so two music tracks can
// play at once for a cross-fade (SDL_mixer's single music slot cannot), each at its own volume. A
// channel handle carries the mixer channel and that channel's play count, so a handle kept after its
// sound ended never reaches the sound that took the channel over. Every channel's sound is summed
// by us in floats (Gather), the channel handing SDL_mixer silence in its place, and the sum of all
// of them is brought under a ceiling by a Sum_Limiter (Limit_Sum), so sounds played together never
// clip (16-bit and float output; another format is left to SDL_mixer's own clipping sum).
//
// Effects are decoded when first played or asked for ahead: the game names them all at start. Only
// PCM WAV files are effects, read by our Wav_Sound and converted by SDL's converter; any other file
// is refused with its reason, as no other decoder is ours to trust with a damaged file. A mono
// effect is kept mono and spread to the mixer's channels while it plays (a Spread_Voice), as SDL
// would otherwise keep each of its samples once per channel.
// A streamed track is an Ogg Vorbis file, whatever its first bytes, read by the track reader alone
// and decoded while it plays (Stream_Voice): the channel plays a short silent chunk, looping, and the
// voice writes the track over it in an effect callback. The voice its load opened starts its first
// play. A file that passed the whole check before in this run (Checked_Tracks) is not checked or
// opened again at its load; its first play opens it.

#include <SDL2/SDL_mixer.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine_toolkit/engine.h"
#include "platform/checked_tracks.h"
#include "platform/stream_voice.h"

// A mono effect playing on a channel: each of its samples written to every channel of the mixer's
// frames, over the silence the channel's chunk plays, from where the chunk stands.
struct Spread_Voice {
    const uint8_t* mono = nullptr;
    size_t sample_bytes = 2;
    int channels = 2;
    size_t length = 0;  // of the chunk, in the mixer's bytes
    size_t at = 0;      // bytes of the chunk played; a looping one starts again at its end

    // Called on the audio thread for the next `size` bytes of the chunk.
    void Fill(uint8_t* out, size_t size);
};

// Brings a sum of sounds under a ceiling without clipping it: the gain falls ahead of a peak, over
// the look-ahead, and wins its way back to 1 after it. A sum that stays under the ceiling comes out
// as it went in, k_Look_Ahead - 1 frames later.
class Sum_Limiter {
public:
    static constexpr int k_Look_Ahead = 64;  // frames, 1.5 ms at 44.1 kHz

    // ceiling: the largest magnitude let out; release: the share of the way back to a gain of 1 won
    // each frame.
    void Reset(int channels, float ceiling, float release);
    // In place, `frames` frames of interleaved samples.
    void Process(float* samples, size_t frames);

private:
    static constexpr int64_t k_Unity = int64_t{1} << 24;  // the fixed-point gain 1

    int channels_ = 0;
    float ceiling_ = 1.0f;
    float release_ = 1.0f;
    std::vector<float> delayed_;                // the last k_Look_Ahead frames that came in
    std::array<float, k_Look_Ahead> needed_{};  // the gain each of them needs to stay under
    int below_unity_ = 0;                       // how many of those are under 1
    std::array<int64_t, k_Look_Ahead> held_{};  // the released gain of each, in fixed point
    int64_t held_sum_ = 0;
    float released_ = 1.0f;
    size_t at_ = 0;
};

class Sound_Mixer {
public:
    // The most an effect's decode works in, and plays, in the mixer's format: a longer one is refused.
    static constexpr size_t k_Quiet_Bytes = 64u * 1024 * 1024;

    static constexpr int k_Channel_Bits = 6;
    static constexpr int k_Channels = 1 << k_Channel_Bits;
    // The silent chunk under a streamed track; a track that plays once ends within this many frames
    // of its sound.
    static constexpr int k_Silent_Frames = 1024;

    enum class Kind { Effect, Stream };

    // A streamed track whose voice did not start: its file and why.
    struct Voice_Failure {
        std::string track;
        std::string reason;
    };

    Sound_Mixer() = default;
    ~Sound_Mixer();
    Sound_Mixer(const Sound_Mixer&) = delete;
    Sound_Mixer& operator=(const Sound_Mixer&) = delete;

    // False (with the reason in *error) keeps the mixer silent: loads and plays give 0, but for
    // effects named by Add_Deferred_Effect, which keep their handles and play nothing.
    bool Open(std::string* error);
    void Close();
    bool Is_Open() const { return open_; }

    // 0 and a reason in *error when the bytes do not decode: an effect's by the effect reader, a
    // stream's by the track reader. `name` is the file's, for the lines of a later failure.
    uint32_t Load(Kind kind, const std::string& name, const void* data, uint32_t size, std::string* error);
    // Another handle of a streamed track, sharing the file of one loaded before (as Stream_File
    // gave it: checked at that load, it is not checked again). 0 when the mixer is closed or there
    // is no file.
    uint32_t Add_Stream(const std::string& name, Stream_Bytes file);
    // The file a streamed track plays from; null for any other handle.
    Stream_Bytes Stream_File(uint32_t stream) const;
    // An effect known by name only, decoded on its first play. Closed, the mixer names it all the
    // same, so a game without a sound device loads its effects as one with sound switched off.
    uint32_t Add_Deferred_Effect(const std::string& name);
    // The name of a deferred effect not decoded yet (and not failed); null for any other handle, and
    // for every handle while the mixer is closed.
    const std::string* Deferred_Name(uint32_t effect) const;
    // Decodes a deferred effect's bytes; false (the effect then stays silent) with the reason.
    bool Decode_Deferred(uint32_t effect, const void* data, uint32_t size, std::string* error);
    void Free(Kind kind, uint32_t sample);
    // The files walked page by page for the whole track check since the mixer opened, for tests.
    uint64_t Track_Checks() const { return track_checks_; }
    // 0 when nothing plays; a streamed track whose voice does not start is said in *failure (if
    // given).
    HCHANNEL Play(Kind kind, uint32_t sample, int volume, bool loop, Voice_Failure* failure);

    // A music entry: an Ogg Vorbis file, checked and kept; the game never plays one. 0 and a reason
    // in *error for anything else.
    uint32_t Load_Music(const void* data, uint32_t size, std::string* error);
    void Free_Music(uint32_t music);
    void Set_Amplification(uint32_t music, int amplification);

    bool Is_Playing(HCHANNEL channel) const;
    void Set_Volume(HCHANNEL channel, int volume);
    void Pause(HCHANNEL channel);
    void Resume(HCHANNEL channel);
    // Back to the start of the sound, on the same channel and under the same handle; a streamed
    // track whose voice does not start again ends, said in *failure (if given).
    void Rewind(HCHANNEL channel, Voice_Failure* failure);

    static int Mixer_Channel(HCHANNEL channel) { return static_cast<int>(channel & (k_Channels - 1)); }
    // 0..100, out-of-range values clamped, to SDL_mixer's 0..MIX_MAX_VOLUME.
    static int Mixer_Volume(int volume);

private:
    struct Chunk_Deleter {
        void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
    };
    using Chunk_Ptr = std::unique_ptr<Mix_Chunk, Chunk_Deleter>;
    struct Sample {
        Chunk_Ptr chunk;            // decoded; null for a deferred effect or a streamed track
        std::vector<uint8_t> mono;  // a mono effect's samples in the mixer's format; its chunk is silence
        Stream_Bytes vorbis;        // a streamed track's file
        std::unique_ptr<Stream_Voice> opened;  // the voice its load opened, until its first play
        std::string name;                      // a deferred effect's file, or a streamed track's
        bool failed = false;                   // a deferred effect that did not decode: silent
    };
    struct Music_Entry {
        Stream_Bytes file;  // an Ogg Vorbis file that opened
        int amplification = 50;
    };
    struct Channel_Record {
        uint32_t generation = 0;
        Kind kind = Kind::Effect;
        uint32_t sample = 0;
        Mix_Chunk* chunk = nullptr;
        int loops = 0;
        std::unique_ptr<Stream_Voice> voice;   // a streamed track's decoder while it may play
        std::unique_ptr<Spread_Voice> spread;  // a mono effect's samples while it may play
        bool summed = false;                   // its sound goes to our sum
    };

    std::map<uint32_t, Sample>& Samples(Kind kind) { return kind == Kind::Effect ? effects_ : streams_; }
    bool Live(HCHANNEL channel) const;
    // Starts a streamed track on `channel` from its beginning; false, with the reason, when it does
    // not start.
    bool Start_Voice(int channel, Sample& sample, bool loop, std::string* error);
    // The track reader over a stream's bytes: the file kept in the sample, and the voice its open
    // gave when it was checked here. False, with the reason, for a file that is no track.
    bool Load_Track(const void* data, uint32_t size, Sample* sample, std::string* error);
    // Detaches and drops a channel's voices; the audio thread no longer sees them afterwards.
    void Drop_Voice(int channel);
    static void Voice_Effect(int channel, void* stream, int size, void* voice);
    // The effect's samples into a sample: a mono WAV stays mono, a stereo one is converted to the
    // mixer's format whole. False (and the reason) for anything else.
    bool Decode_Effect(const void* data, uint32_t size, Sample* sample, std::string* error);
    // Starts a mono effect on the free `channel`; false when it does not start.
    bool Start_Spread(int channel, const Sample& sample, int loops);
    static void Spread_Effect(int channel, void* stream, int size, void* voice);
    // Plays the chunk on the idle `channel`, whose sound is then summed by us, after the effects
    // registered on it so far. False when it does not start.
    bool Play_Chunk(int channel, Mix_Chunk* chunk, int loops);
    // The channel's sound, at its volume, added to the sum of this pass; the channel then hands
    // SDL_mixer silence, so that only our sum, limited, is heard.
    void Gather(int channel, void* stream, size_t size);
    static void Gather_Effect(int channel, void* stream, int size, void* mixer);
    // The pass's sum, limited, into the device's buffer.
    void Limit_Sum(uint8_t* stream, size_t size);
    static void Post_Mix(void* mixer, Uint8* stream, int size);

    bool open_ = false;
    Mixer_Format format_;
    std::vector<uint8_t> silence_;  // the bytes of the silent chunk
    Chunk_Ptr silent_chunk_;
    // Pages never written, read as silence, that the chunks of the mono effects play: the voice
    // writes the sound over what the mixer reads from them, so they cost no memory.
    uint8_t* quiet_pages_ = nullptr;
    // SDL_mixer adds the channels with clipping at each step: they are summed here in floats
    // instead (for 16-bit and float output; any other format is left to SDL_mixer) and limited.
    bool summing_ = false;
    std::vector<float> sum_;                   // this pass's samples, from its start
    std::array<size_t, k_Channels> summed_{};  // samples each channel has added in this pass
    Sum_Limiter limiter_;
    uint32_t last_handle_ = 0;
    std::map<uint32_t, Sample> effects_;
    std::map<uint32_t, Sample> streams_;
    std::map<uint32_t, std::unique_ptr<Music_Entry>> music_;
    Checked_Tracks checked_tracks_;
    uint64_t track_checks_ = 0;
    // Generations survive Close, so handles stay unique for the engine's whole life.
    Channel_Record channels_[k_Channels];
};
