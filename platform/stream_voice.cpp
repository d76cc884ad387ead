#include "platform/stream_voice.h"

#include <algorithm>
#include <cstring>

namespace {

// Enough for any buffer the mixer asks for; a file that decodes to nothing, or loops over nothing,
// gives up after this many decoder calls in one buffer instead of holding the audio thread.
constexpr int k_Max_Decodes_Per_Fill = 256;
// A loop's next pass opens the file again, on the audio thread: once a buffer at most, so a track
// shorter than a buffer leaves the rest of each buffer silent instead of reopening over and over.
constexpr int k_Max_Restarts_Per_Fill = 1;
constexpr int k_Max_Channels = 8;  // what SDL's converter takes
constexpr long k_Min_Rate = 1000, k_Max_Rate = 384000;
// libogg gathers a packet whole before the decoder sees it, in a buffer that grows with it: a
// packet that never ends would be gathered over the whole file at the open, hundreds of megabytes
// and a second on the main thread. A Vorbis packet is a few kilobytes (the setup header some tens).
constexpr size_t k_Max_Packet_Bytes = 1u << 20;
// Logical streams whose packets are followed at once; a track has one, a chained file one a part.
constexpr int k_Max_Open_Streams = 8;
constexpr size_t k_Page_Header_Bytes = 27;
// Bytes checked for pages that turned out damaged, over the whole file.
constexpr size_t k_Max_Damaged_Bytes = 16u << 20;

uint32_t U32_At(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

// The page checksum: CRC-32, polynomial 0x04C11DB7, most significant bit first, from 0. Sixteen
// bytes a step, through sixteen tables (slicing by sixteen, 16 KiB of them): every page of a track
// is checked at its first load in a run, over a megabyte a track, which a byte a step made slow
// (docs/performance.md has the figures).
struct Page_Crc {
    static constexpr int k_Step = 16;
    uint32_t table[k_Step][256];
    constexpr Page_Crc() : table() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t crc = i << 24;
            for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
            table[0][i] = crc;
        }
        // table[k][i]: byte i followed by k zero bytes.
        for (int k = 1; k < k_Step; ++k)
            for (uint32_t i = 0; i < 256; ++i)
                table[k][i] = (table[k - 1][i] << 8) ^ table[0][table[k - 1][i] >> 24];
    }
    uint32_t Add(uint32_t crc, const uint8_t* data, size_t size) const {
        for (; size >= k_Step; data += k_Step, size -= k_Step) {
            // The register meets the step's first four bytes; each byte goes through the table of
            // the bytes after it.
            const uint32_t first =
                crc ^ (static_cast<uint32_t>(data[0]) << 24 | static_cast<uint32_t>(data[1]) << 16 |
                       static_cast<uint32_t>(data[2]) << 8 | data[3]);
            crc = table[15][first >> 24] ^ table[14][(first >> 16) & 0xFF] ^ table[13][(first >> 8) & 0xFF] ^
                  table[12][first & 0xFF] ^ table[11][data[4]] ^ table[10][data[5]] ^ table[9][data[6]] ^
                  table[8][data[7]] ^ table[7][data[8]] ^ table[6][data[9]] ^ table[5][data[10]] ^
                  table[4][data[11]] ^ table[3][data[12]] ^ table[2][data[13]] ^ table[1][data[14]] ^
                  table[0][data[15]];
        }
        for (; size > 0; ++data, --size) crc = (crc << 8) ^ table[0][((crc >> 24) ^ *data) & 0xFF];
        return crc;
    }
};
constexpr Page_Crc k_Page_Crc;

// True when a whole page with a right checksum starts at `page`; its length in *length.
bool Whole_Page(const uint8_t* page, size_t left, size_t* length) {
    *length = 0;
    if (left < k_Page_Header_Bytes) return false;
    const size_t segments = page[26];
    if (left < k_Page_Header_Bytes + segments) return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += page[k_Page_Header_Bytes + i];
    *length = k_Page_Header_Bytes + segments + body;
    if (left < *length) return false;
    return Stream_Voice::Page_Checksum(page, *length) == U32_At(page + 22);
}

}  // namespace

uint32_t Stream_Voice::Page_Checksum(const uint8_t* page, size_t length) {
    if (length < k_Page_Header_Bytes) return 0;
    static const uint8_t k_No_Crc[4] = {0, 0, 0, 0};
    uint32_t crc = k_Page_Crc.Add(0, page, 22);
    crc = k_Page_Crc.Add(crc, k_No_Crc, 4);
    return k_Page_Crc.Add(crc, page + 26, length - 26);
}

// The pages are walked as libogg finds them: a capture whose page is cut short or whose checksum is
// wrong is passed over, and the search goes on from the next byte.
bool Stream_Voice::Packets_Bounded(const uint8_t* data, size_t size, std::string* error) {
    struct Open_Packet {
        uint32_t serial = 0;
        size_t length = 0;
    };
    Open_Packet open[k_Max_Open_Streams];
    int streams = 0;
    static const uint8_t k_Capture[4] = {'O', 'g', 'g', 'S'};
    size_t checked_in_vain = 0;
    for (size_t at = 0; at + k_Page_Header_Bytes <= size;) {
        size_t page = 0;
        const bool capture = std::memcmp(data + at, k_Capture, 4) == 0;
        if (!capture || !Whole_Page(data + at, size - at, &page)) {
            // libogg checks every capture in damaged bytes as this does, each over the page it
            // claims to start: a file made of such captures would hold it for minutes.
            if (capture && (checked_in_vain += page) > k_Max_Damaged_Bytes) {
                *error = "too many damaged pages";
                return false;
            }
            const uint8_t* next = std::search(data + at + 1, data + size, k_Capture, k_Capture + 4);
            at = static_cast<size_t>(next - data);
            continue;
        }
        const uint8_t flags = data[at + 5];
        const uint32_t serial = U32_At(data + at + 14);
        const size_t segments = data[at + 26];
        const uint8_t* lacing = data + at + k_Page_Header_Bytes;
        int index = 0;
        while (index < streams && open[index].serial != serial) ++index;
        if (index == streams) {
            if (streams == k_Max_Open_Streams) {
                *error = "too many logical streams at once";
                return false;
            }
            open[streams++] = Open_Packet{serial, 0};
        }
        // A page that does not go on with the packet before it starts afresh, as libogg does.
        size_t length = flags & 1 ? open[index].length : 0;
        for (size_t i = 0; i < segments; ++i) {
            length += lacing[i];
            if (length > k_Max_Packet_Bytes) {
                *error = "a packet longer than " + std::to_string(k_Max_Packet_Bytes >> 10) + " KiB";
                return false;
            }
            if (lacing[i] < 255) length = 0;
        }
        open[index].length = length;
        if (flags & 4) open[index] = open[--streams];  // its last page: the stream is over
        at += page;
    }
    return true;
}

size_t Stream_Voice::Read(void* to, size_t size, size_t count, void* source) {
    auto* reader = static_cast<Reader*>(source);
    if (size == 0) return 0;
    const size_t left = reader->bytes->size() - reader->at;
    const size_t items = std::min(count, left / size);
    if (items == 0) return 0;  // an empty file has no data pointer to copy from
    std::memcpy(to, reader->bytes->data() + reader->at, items * size);
    reader->at += items * size;
    return items;
}

int Stream_Voice::Seek(void* source, ogg_int64_t offset, int whence) {
    auto* reader = static_cast<Reader*>(source);
    const auto size = static_cast<ogg_int64_t>(reader->bytes->size());
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(reader->at)
                                                  : size;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    if (offset < -base || offset > size - base) return -1;
    reader->at = static_cast<size_t>(base + offset);
    return 0;
}

long Stream_Voice::Tell(void* source) {
    return static_cast<long>(static_cast<Reader*>(source)->at);
}

bool Stream_Voice::Open_File(Reader* reader, OggVorbis_File* file) {
    const ov_callbacks callbacks = {&Stream_Voice::Read, &Stream_Voice::Seek, nullptr, &Stream_Voice::Tell};
    return ov_open_callbacks(reader, file, nullptr, 0, callbacks) == 0;
}

bool Stream_Voice::Restart() {
    // Not ov_pcm_seek(0): on some files libvorbisfile's seek makes libogg move a negative length
    // over the heap. Opening the file again decodes the same samples. Given no seek callback the
    // open reads only the headers, not the last pages: about 0.1 ms and 120 allocations (70 KB) for
    // our 90 s tracks, on the audio thread once a pass, freed by the next pass's ov_clear.
    ov_clear(&file_);
    reader_.at = 0;
    const ov_callbacks stream_only = {&Stream_Voice::Read, nullptr, nullptr, nullptr};
    file_open_ = ov_open_callbacks(&reader_, &file_, nullptr, 0, stream_only) == 0;
    decoded_since_start_ = false;
    return file_open_;
}

bool Stream_Voice::Is_Vorbis(const Stream_Bytes& bytes, std::string* error) {
    std::string reason;
    const std::unique_ptr<Stream_Voice> voice = Open(bytes, Mixer_Format{}, false, &reason);
    if (!voice && error) *error = reason;
    return voice != nullptr;
}

std::unique_ptr<Stream_Voice> Stream_Voice::Open(Stream_Bytes bytes, const Mixer_Format& out, bool loop,
                                                 std::string* error) {
    if (bytes && !Packets_Bounded(bytes->data(), bytes->size(), error)) return nullptr;
    return Open_Checked(std::move(bytes), out, loop, error);
}

std::unique_ptr<Stream_Voice> Stream_Voice::Open_Checked(Stream_Bytes bytes, const Mixer_Format& out,
                                                         bool loop, std::string* error) {
    std::unique_ptr<Stream_Voice> voice(new Stream_Voice());
    if (!bytes) {
        *error = "no bytes";
        return nullptr;
    }
    if (bytes->empty()) {
        *error = "an empty file";
        return nullptr;
    }
    voice->reader_.bytes = std::move(bytes);
    if (!Open_File(&voice->reader_, &voice->file_)) {
        *error = "not an Ogg Vorbis file";
        return nullptr;
    }
    voice->file_open_ = true;
    const vorbis_info* info = ov_info(&voice->file_, -1);
    if (!info || info->channels < 1 || info->channels > k_Max_Channels || info->rate < k_Min_Rate ||
        info->rate > k_Max_Rate) {
        *error = "unsupported channels or rate";
        return nullptr;
    }
    voice->in_rate_ = static_cast<int>(info->rate);
    voice->in_channels_ = info->channels;
    voice->out_ = out;
    voice->loop_ = loop;
    voice->converter_ = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels), voice->in_rate_,
                                           out.format, static_cast<Uint8>(out.channels), out.frequency);
    if (!voice->converter_) {
        *error = std::string("no converter: ") + SDL_GetError();
        return nullptr;
    }
    voice->silence_ = SDL_AUDIO_ISSIGNED(out.format) || SDL_AUDIO_ISFLOAT(out.format) ? 0 : 0x80;
    const ogg_int64_t frames = ov_pcm_total(&voice->file_, -1);
    if (frames > 0)
        voice->output_frames_ = (static_cast<uint64_t>(frames) * static_cast<uint64_t>(out.frequency) +
                                 static_cast<uint64_t>(voice->in_rate_) - 1) /
                                static_cast<uint64_t>(voice->in_rate_);
    // The first sound is decoded here, on the caller's thread: a damaged setup header fails the
    // decoder's set-up at its first read, so such a track is refused where it is opened, with a
    // line, instead of playing silence. What it gave waits in the converter for the first buffer.
    for (int decodes = 0; decodes < k_Max_Decodes_Per_Fill && !voice->decoded_since_start_; ++decodes) {
        if (voice->Decode_More() == Decoded::Track_Over) {
            *error = "its sound does not decode";
            return nullptr;
        }
    }
    return voice;
}

Stream_Voice::~Stream_Voice() {
    if (converter_) SDL_FreeAudioStream(converter_);
    if (file_open_) ov_clear(&file_);
}

Stream_Voice::Decoded Stream_Voice::Decode_More() {
    char buffer[4096];
    int section = 0;
    const long got =
        ov_read(&file_, buffer, sizeof buffer, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
    if (got > 0) {
        // A chained file whose next part has another format ends where that part begins.
        const vorbis_info* info = ov_info(&file_, section);
        if (!info || info->rate != in_rate_ || info->channels != in_channels_) return Decoded::Track_Over;
        decoded_since_start_ = true;
        return SDL_AudioStreamPut(converter_, buffer, static_cast<int>(got)) == 0 ? Decoded::Sound
                                                                                  : Decoded::Track_Over;
    }
    if (got == OV_HOLE) return Decoded::Sound;  // a gap in the data; the decoder goes on after it
    if (got == 0 && loop_ && decoded_since_start_) return Decoded::Pass_Over;
    // Any other error ends the track, and this file is never read again: a damaged setup header
    // makes libvorbis's first decoder set-up fail (OV_EBADLINK) halfway through its codebooks, and
    // the next ov_read would take the half-built ones as ready and divide by zero in res2_inverse.
    // A loop's next pass opens the file afresh, so it never meets them either.
    return Decoded::Track_Over;
}

void Stream_Voice::Fill(uint8_t* out, int size) {
    int filled = 0;
    int restarts = 0;
    for (int decodes = 0; filled < size && !ended_;) {
        const int got = SDL_AudioStreamGet(converter_, out + filled, size - filled);
        if (got > 0) {
            filled += got;
            continue;
        }
        if (got < 0 || input_done_ || decodes >= k_Max_Decodes_Per_Fill) {
            ended_ = got < 0 || input_done_;
            break;
        }
        ++decodes;
        Decoded decoded = Decode_More();
        if (decoded == Decoded::Pass_Over) {
            if (restarts == k_Max_Restarts_Per_Fill) break;  // the next buffer starts it again
            ++restarts;
            decoded = Restart() ? Decoded::Sound : Decoded::Track_Over;
        }
        if (decoded == Decoded::Track_Over) {
            SDL_AudioStreamFlush(converter_);
            input_done_ = true;
        }
    }
    if (filled < size) std::memset(out + filled, silence_, static_cast<size_t>(size - filled));
}
