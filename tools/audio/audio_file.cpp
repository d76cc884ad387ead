/*
 * Encodes sample buffers with libsndfile into a byte vector and hands the finished bytes to an
 * atomic file write, so a failed encode never touches the target file. The Memory_ functions are
 * the callbacks through which the library reads, writes and seeks in that vector. Write_Ogg tries
 * Vorbis first, then patches the serial numbers in memory; if the encoder fails it encodes the
 * same samples as WAV. Read_Audio_File goes straight to disk. Failures come back as false with a
 * text in the caller's string, which must not be null.
 */
#include "tools/audio/audio_file.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine_toolkit/file_io.h"
#include "tools/audio/synth.h"

namespace {

constexpr sf_count_t k_Write_Chunk = 4096;  // frames; libsndfile's Vorbis writer fails on huge writes
constexpr double k_Vorbis_Quality = 0.4;
// Ten minutes at the tool's own sample rate. The limit counts frames, so at another rate it is a
// different length of time.
constexpr sf_count_t k_Max_Read_Frames = sf_count_t{k_Sample_Rate} * 600;

// A growing file in memory. The position may lie past the end: reads there return nothing, and a
// write fills the gap with zeros.
struct Memory_File {
    std::vector<unsigned char> bytes;
    sf_count_t position = 0;
};

sf_count_t Memory_Length(void* user) {
    return static_cast<sf_count_t>(static_cast<Memory_File*>(user)->bytes.size());
}

// The library needs seeking even when it only writes, for instance to go back and fill in the
// sizes of a WAV header. A target before the start is refused and the position stays as it was.
sf_count_t Memory_Seek(sf_count_t offset, int whence, void* user) {
    Memory_File* file = static_cast<Memory_File*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR) target += file->position;
    if (whence == SEEK_END) target += static_cast<sf_count_t>(file->bytes.size());
    if (target < 0) return -1;
    file->position = target;
    return target;
}

sf_count_t Memory_Read(void* destination, sf_count_t count, void* user) {
    Memory_File* file = static_cast<Memory_File*>(user);
    const sf_count_t size = static_cast<sf_count_t>(file->bytes.size());
    // Cut to what is left: with 100 bytes and the position at 90, a request for 20 returns 10. The
    // outer max turns a position past the end into 0 rather than a negative count.
    const sf_count_t available = std::max<sf_count_t>(0, std::min(count, size - file->position));
    if (available > 0)
        std::memcpy(destination, file->bytes.data() + file->position, static_cast<size_t>(available));
    file->position += available;
    return available;
}

sf_count_t Memory_Write(const void* source, sf_count_t count, void* user) {
    Memory_File* file = static_cast<Memory_File*>(user);
    const size_t end = static_cast<size_t>(file->position + count);
    // Grows only when the write passes the end, so rewriting a header in the middle keeps the data
    // behind it.
    if (end > file->bytes.size()) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, source, static_cast<size_t>(count));
    file->position += count;
    return count;
}

sf_count_t Memory_Tell(void* user) {
    return static_cast<Memory_File*>(user)->position;
}

SF_VIRTUAL_IO Memory_Io() {
    return {Memory_Length, Memory_Seek, Memory_Read, Memory_Write, Memory_Tell};
}

bool Write_Whole_File(const std::string& path, const std::vector<unsigned char>& bytes, std::string* error) {
    return Write_File_Atomically(path, std::string(bytes.begin(), bytes.end()), error);
}

// Scales by 32767 on both sides, so -1 becomes -32767 and the range stays symmetric. Without the
// clamp, louder samples would wrap round to the opposite sign.
short To_Short(float sample) {
    return static_cast<short>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

bool Encode_Pcm(const std::vector<float>& interleaved, int channels, Memory_File* memory,
                std::string* error) {
    SF_INFO info{};
    info.samplerate = k_Sample_Rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SF_VIRTUAL_IO io = Memory_Io();
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, memory);
    if (!file) {
        *error = std::string("libsndfile: ") + sf_strerror(nullptr);
        return false;
    }
    std::vector<short> pcm(interleaved.size());
    std::transform(interleaved.begin(), interleaved.end(), pcm.begin(), To_Short);
    // A frame is one sample per channel, so 10 stereo values make 5 frames.
    const sf_count_t frames = static_cast<sf_count_t>(pcm.size() / static_cast<size_t>(channels));
    const bool written = sf_writef_short(file, pcm.data(), frames) == frames;
    // Closing completes the header and flushes pending data through the callbacks, so the bytes in
    // memory are ready only after this call.
    sf_close(file);
    if (!written) *error = "libsndfile: short write";
    return written;
}

// Empty result and a reason when the library refuses Vorbis.
bool Encode_Vorbis(const std::vector<float>& interleaved, Memory_File* memory, std::string* refusal) {
    SF_INFO info{};
    info.samplerate = k_Sample_Rate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    // Asked before opening, so a library built without Vorbis gives a clear reason and leaves the
    // memory untouched.
    if (!sf_format_check(&info)) {
        *refusal = "libsndfile has no Ogg Vorbis encoder";
        return false;
    }
    SF_VIRTUAL_IO io = Memory_Io();
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, memory);
    if (!file) {
        *refusal = std::string("libsndfile refused Ogg Vorbis: ") + sf_strerror(nullptr);
        return false;
    }
    double quality = k_Vorbis_Quality;
    // The quality has to be set before the first samples are written, because the encoder is
    // configured by then.
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / 2);
    bool written = true;
    // 10000 frames go out as 4096, 4096 and 1808. The data offset is 2 * at because each frame
    // holds two floats.
    for (sf_count_t at = 0; at < frames && written; at += k_Write_Chunk) {
        const sf_count_t count = std::min(k_Write_Chunk, frames - at);
        written = sf_writef_float(file, interleaved.data() + 2 * at, count) == count;
    }
    sf_close(file);
    if (!written) *refusal = std::string("libsndfile failed while encoding Ogg Vorbis");
    return written;
}

// The Ogg checksum feeds in the highest bit first, so the common reflected CRC-32 of zip files
// would not match. Entry 1, for example, is shifted until its bit falls out on the eighth step and
// ends as 0x04C11DB7.
std::array<uint32_t, 256> Ogg_Crc_Table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}

void Put_Le32(unsigned char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace

// Walks the stream page by page and changes it in place. When a later page proves malformed, the
// earlier ones have already been altered, so the bytes must be discarded on false. All pages get
// the same number, which suits a single logical stream only.
bool Set_Ogg_Serial(std::vector<unsigned char>* bytes, uint32_t serial) {
    // Built on the first call; C++ makes this initialisation safe when several tracks are encoded
    // at once.
    static const std::array<uint32_t, 256> table = Ogg_Crc_Table();
    constexpr size_t k_Header = 27;
    size_t at = 0;
    std::vector<unsigned char>& data = *bytes;
    while (at < data.size()) {
        if (data.size() - at < k_Header || std::memcmp(&data[at], "OggS", 4) != 0) return false;
        const size_t segments = data[at + 26];
        if (data.size() - at < k_Header + segments) return false;
        size_t body = 0;
        // The segment table after the fixed header holds one length byte per segment. Two segments
        // of 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
        for (size_t s = 0; s < segments; ++s) body += data[at + k_Header + s];
        const size_t page = k_Header + segments + body;
        if (data.size() - at < page) return false;
        Put_Le32(&data[at + 14], serial);
        // The checksum covers the whole page with its own field taken as zero, so the field is
        // cleared after the serial is set and before the sum is computed.
        Put_Le32(&data[at + 22], 0);
        uint32_t crc = 0;
        for (size_t i = 0; i < page; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[at + i]) & 0xFF];
        Put_Le32(&data[at + 22], crc);
        at += page;
    }
    // An empty buffer holds no page and counts as a failure.
    return at > 0;
}

bool Write_Wav(const std::string& path, const std::vector<float>& samples, std::string* error) {
    Memory_File memory;
    if (!Encode_Pcm(samples, 1, &memory, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return Write_Whole_File(path, memory.bytes, error);
}

// True with a filled fallback means that the file was written but holds WAV data. The left channel
// sets the length: a shorter right one is padded with silence, a longer one is cut.
bool Write_Ogg(const std::string& path, const std::vector<float>& left, const std::vector<float>& right,
               uint32_t serial, std::string* fallback, std::string* error) {
    std::vector<float> interleaved(left.size() * 2);
    for (size_t n = 0; n < left.size(); ++n) {
        interleaved[2 * n] = left[n];
        interleaved[2 * n + 1] = n < right.size() ? right[n] : 0.0f;
    }
    // Callers tell Vorbis from WAV by whether this is empty, so a text left from an earlier call
    // must go.
    fallback->clear();
    Memory_File memory;
    if (Encode_Vorbis(interleaved, &memory, fallback)) {
        if (!Set_Ogg_Serial(&memory.bytes, serial)) {
            *error = path + ": libsndfile wrote an Ogg stream that can't be read back page by page";
            return false;
        }
        return Write_Whole_File(path, memory.bytes, error);
    }
    // A failed Vorbis attempt may have left bytes and a position behind, which would otherwise end
    // up in the WAV data.
    memory = Memory_File{};
    if (!Encode_Pcm(interleaved, 2, &memory, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return Write_Whole_File(path, memory.bytes, error);
}

bool Read_Audio_File(const std::string& path, Audio_Data* audio, std::string* error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        *error = path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Checked before the buffer is sized, so an odd header can't cause a huge allocation.
    if (info.channels < 1 || info.channels > 2 || info.frames < 0 || info.frames > k_Max_Read_Frames) {
        sf_close(file);
        *error = path + ": unexpected channel count or length";
        return false;
    }
    audio->channels = info.channels;
    audio->sample_rate = info.samplerate;
    audio->samples.assign(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels), 0.0f);
    const sf_count_t got = sf_readf_float(file, audio->samples.data(), info.frames);
    sf_close(file);
    // On a short read the caller's audio has already been resized and partly filled, so it must
    // not be used after false.
    if (got != info.frames) {
        *error = path + ": read " + std::to_string(got) + " of " + std::to_string(info.frames) + " frames";
        return false;
    }
    return true;
}
