#pragma once
// Sound files damaged the ways that once stopped or swelled the game, made from our own files.

#include <cstddef>
#include <string>

struct Harness_Damaged_Sound {
    // The Ogg Vorbis file with one bit of its setup header (`byte` bytes into that packet) flipped
    // and the page's checksum made right again, so only the decoder can tell; empty when the file
    // has no such byte.
    static std::string Flip_Setup_Bit(const std::string& ogg, size_t byte, int bit);
    // The headers of an Ogg Vorbis file, then one audio packet of `packet_bytes` whose end never
    // comes: its last page is left off.
    static std::string Endless_Packet(const std::string& ogg, size_t packet_bytes);
    // A RIFF WAVE file: a format chunk of the format tag, channels, rate and bits given (block size
    // to match), then `frames` frames of a quiet tone; `data_bytes_said` other than 0 is written as
    // the data chunk's size in place of the true one. `before_data` goes between the two chunks.
    static std::string Make_Wave(int tag, int channels, int rate, int bits, size_t frames,
                                 size_t data_bytes_said = 0, const std::string& before_data = "");
    // The same file in an extensible format chunk (tag 0xFFFE) of `format_bytes` (40 the true
    // size): an extension of `extension_said` bytes (22 the true one), `valid_bits`, a channel mask
    // and the sub-format's GUID as the file stores it, 16 bytes.
    static std::string Make_Extensible_Wave(const std::string& subformat, int channels, int rate, int bits,
                                            int valid_bits, size_t frames, int extension_said = 22,
                                            size_t format_bytes = 40);
    // The sub-formats' GUIDs: integer PCM and float samples.
    static const std::string k_Subtype_Pcm;
    static const std::string k_Subtype_Float;
};
