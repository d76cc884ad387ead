#pragma once
// One playing music stream, decoded while it plays: an Ogg Vorbis file read from memory and
// converted to the mixer's format a buffer at a time. A whole decoded track is tens of megabytes;
// the file and the decoder are one or two. The mixer hands the voice's sound to a mixer channel
// (see Sound_Mixer), so two tracks can play at once for a cross-fade, each with its own volume.

#include <SDL2/SDL.h>
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using Stream_Bytes = std::shared_ptr<const std::vector<uint8_t>>;

struct Mixer_Format {
    int frequency = 44100;
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 2;
};

class Stream_Voice {
public:
    // True when every packet of the Ogg file ends within a bound (1 MiB) that keeps libogg from
    // gathering a packet over the whole file; false with the reason. Open checks it first. One pass,
    // no allocation.
    static bool Packets_Bounded(const uint8_t* data, size_t size, std::string* error);
    // The checksum libogg keeps in a page's header, of the page's `length` bytes with that field
    // read as zeros; 0 for less than a page header.
    static uint32_t Page_Checksum(const uint8_t* page, size_t length);
    // True when the bytes open as Ogg Vorbis; false (with the reason) for anything else.
    static bool Is_Vorbis(const Stream_Bytes& bytes, std::string* error);
    // A voice at the start of the track, its first sound decoded; null (with the reason) when the
    // bytes don't open or that first sound does not decode.
    static std::unique_ptr<Stream_Voice> Open(Stream_Bytes bytes, const Mixer_Format& out, bool loop,
                                              std::string* error);
    // Open for bytes that Packets_Bounded has passed already: a loaded track's file, which never
    // changes, is checked once at its load, not again at every play (the check reads all of it).
    static std::unique_ptr<Stream_Voice> Open_Checked(Stream_Bytes bytes, const Mixer_Format& out, bool loop,
                                                      std::string* error);
    ~Stream_Voice();
    Stream_Voice(const Stream_Voice&) = delete;
    Stream_Voice& operator=(const Stream_Voice&) = delete;

    // Before the first Fill: whether the track starts again at its end.
    void Set_Loop(bool loop) { loop_ = loop; }
    // The next `size` bytes of sound in the mixer's format; silence once a track that does not loop
    // is over. Called on the audio thread, and never waits for anything.
    void Fill(uint8_t* out, int size);
    // The track's length in the mixer's sample frames, 0 when the file does not say.
    uint64_t Output_Frames() const { return output_frames_; }
    bool Ended() const { return ended_; }

private:
    struct Reader {
        Stream_Bytes bytes;
        size_t at = 0;
    };
    static size_t Read(void* to, size_t size, size_t count, void* source);
    static int Seek(void* source, ogg_int64_t offset, int whence);
    static long Tell(void* source);
    static bool Open_File(Reader* reader, OggVorbis_File* file);

    // What one call of the decoder gave: sound (or a gap) in the converter, the end of a pass of a
    // loop, or the end of a track that is over.
    enum class Decoded { Sound, Pass_Over, Track_Over };

    Stream_Voice() = default;
    // Decodes one packet's worth into the converter.
    Decoded Decode_More();
    // Back to the track's first sample for the next pass of a loop; false when the file no longer
    // opens.
    bool Restart();

    Reader reader_;
    OggVorbis_File file_{};
    bool file_open_ = false;
    SDL_AudioStream* converter_ = nullptr;
    Mixer_Format out_;
    int in_rate_ = 0, in_channels_ = 0;
    bool loop_ = false;
    bool input_done_ = false;           // the decoder is at the end and the converter flushed
    bool ended_ = false;                // and the converter drained
    bool decoded_since_start_ = false;  // a loop over a file that decodes to nothing ends
    uint8_t silence_ = 0;
    uint64_t output_frames_ = 0;
};
