#pragma once
// Audio files through libsndfile: 16-bit WAV effects and Ogg Vorbis music. Files are encoded in
// memory and written whole to a temporary file that is renamed over the old one.

#include <cstdint>
#include <string>
#include <vector>

// 44.1 kHz, 16-bit, mono.
bool Write_Wav(const std::string& path, const std::vector<float>& samples, std::string* error);

// 44.1 kHz stereo Ogg Vorbis. Ogg streams carry a serial number that libsndfile draws from the
// clock; it is replaced with `serial` so the same music always makes the same file. When the
// library refuses Vorbis, 16-bit WAV data is written under the same name (the game's mixer goes
// by the content) and `*fallback` says why.
bool Write_Ogg(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
               uint32_t serial, std::string* fallback, std::string* error);

// Sets the serial number of every page of an Ogg stream and recomputes the page checksums.
bool Set_Ogg_Serial(std::vector<unsigned char>* bytes, uint32_t serial);

struct Audio_Data {
    int channels = 0;
    int sample_rate = 0;
    std::vector<float> samples;  // interleaved
};
bool Read_Audio_File(const std::string& path, Audio_Data* audio, std::string* error);
