/*
 * Makes small sound and picture files and measures pictures read back from disk. The sound makers
 * and the PNG header maker return bytes, which Write_File can put on disk, while Write_Png saves
 * through SDL_image itself. The three pixel readers share one loader that turns a picture into
 * 32-bit words, so their channel shifts hold whatever the PNG's own format. No state is kept
 * between calls, and each SDL surface or encoder object is released by the function that uses it.
 */
#include "tests/support/harness_media.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <vorbis/vorbisenc.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// A PNG as 32-bit ARGB words; null when it does not load.
SDL_Surface* Load_Argb(const std::string& path) {
    // The caller frees the returned surface. The one first loaded is freed here even when the
    // conversion fails and gives null.
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded == nullptr) return nullptr;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return picture;
}

void Put_U32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void Put_U16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void Put_U32_Big(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

// Length, type, data and the CRC over type and data.
void Put_Chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, without the type or the CRC, so an empty IEND still takes
    // 12 bytes. `type` must have four characters.
    Put_U32_Big(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    Put_U32_Big(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                 static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string Harness_Media::Png_Header(uint32_t width, uint32_t height) {
    std::string header;
    Put_U32_Big(header, width);
    Put_U32_Big(header, height);
    // The length is given because the string holds zero bytes. With the two sizes it makes the 13
    // bytes an IHDR chunk must have.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA; methods 0, not interlaced
    std::string png("\x89PNG\r\n\x1a\n", 8);
    Put_Chunk(png, "IHDR", header);
    Put_Chunk(png, "IEND", "");
    return png;
}

std::string Harness_Media::Make_Wav(float seconds, int rate, double peak) {
    // A part sample is cut off. Half a second at 22050 gives 11025 samples and 22050 data bytes,
    // hence a RIFF size of 22086 and a file of 22094 bytes.
    const uint32_t samples = static_cast<uint32_t>(seconds * static_cast<float>(rate));
    const uint32_t data_size = samples * 2;
    std::string out = "RIFF";
    Put_U32(out, 36 + data_size);
    out += "WAVEfmt ";
    Put_U32(out, 16);
    Put_U16(out, 1);  // PCM
    Put_U16(out, 1);  // mono
    Put_U32(out, static_cast<uint32_t>(rate));
    Put_U32(out, static_cast<uint32_t>(rate) * 2);
    Put_U16(out, 2);
    Put_U16(out, 16);
    out += "data";
    Put_U32(out, data_size);
    for (uint32_t i = 0; i < samples; ++i) {
        const double value = peak * std::sin(2.0 * std::numbers::pi * 440.0 * i / rate);
        // Going through int16_t keeps the sign bits, so -2000 is stored as 0xF830. A `peak` above
        // 32767 would not fit.
        Put_U16(out, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    return out;
}

std::string Harness_Media::Make_Ogg(float seconds, int rate, int channels, double pitch) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return "";
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    std::string out;
    ogg_page page;
    // Without `flush`, libogg gives out a page once it has gathered enough; with it, whatever is
    // waiting comes out as well. Each page is copied at once, since it points into the stream's
    // buffers.
    const auto take_pages = [&](bool flush) {
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
            out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
            out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
        }
    };
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    // Vorbis wants audio to start on a fresh page, so the headers are flushed first. libogg closes
    // a stream's first page after one packet, which leaves the comment and setup headers for the
    // page after it.
    take_pages(true);
    const long frames = static_cast<long>(seconds * static_cast<float>(rate));
    constexpr long k_Step = 1024;
    // Runs one turn past the last samples, because the encoder must be told of the end and then
    // drained. 2500 frames go in as 1024, 1024 and 452; the next count is -572, which is passed on
    // as 0, and the loop leaves after taking the last packets. The tone's phase follows `done +
    // i`, so it does not jump between steps.
    for (long done = 0;; done += k_Step) {
        const long count = std::min(k_Step, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * pitch *
                                                                      static_cast<double>(done + i) / rate));
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(std::max(count, 0L)));  // 0: the end
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is asked for here, since the bitrate manager takes the block and hands the
            // packets out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                take_pages(false);
            }
        }
        if (count <= 0) break;
    }
    take_pages(true);
    // Released in the reverse order of their making, as the block rests on the encoder state and
    // that on `info`.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool Harness_Media::Write_Png(const std::string& path, int width, int height, uint32_t argb) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    // The colour can go in unmapped because the surface has the same ARGB layout.
    SDL_FillRect(surface, nullptr, argb);
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

bool Harness_Media::Write_File(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // too, since buffered bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

int Harness_Media::Lit_Pixels(const std::string& path, int x1, int y1, int x2, int y2, int threshold) {
    SDL_Surface* picture = Load_Argb(path);
    if (picture == nullptr) return -1;
    // The comparison is strict and leaves alpha out: at 200, a channel of 200 is not lit but 201
    // is. A box wholly outside the picture gives 0, not -1.
    const auto t = static_cast<uint32_t>(threshold);
    int lit = 0;
    for (int y = std::max(y1, 0); y < std::min(y2, picture->h); ++y) {
        // `pitch` is a row's length in bytes and may include padding, so the step is made on a
        // byte pointer before the cast to words.
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                            y * picture->pitch);
        for (int x = std::max(x1, 0); x < std::min(x2, picture->w); ++x) {
            const uint32_t p = row[x];
            lit += ((p >> 16) & 0xFF) > t || ((p >> 8) & 0xFF) > t || (p & 0xFF) > t;
        }
    }
    SDL_FreeSurface(picture);
    return lit;
}

int64_t Harness_Media::Whitest_Pixel(const std::string& path, int x1, int y1, int x2, int y2) {
    SDL_Surface* picture = Load_Argb(path);
    if (picture == nullptr) return -1;
    int64_t whitest = -1;
    uint32_t best_weakest = 0;
    for (int y = std::max(y1, 0); y < std::min(y2, picture->h); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                            y * picture->pitch);
        for (int x = std::max(x1, 0); x < std::min(x2, picture->w); ++x) {
            const uint32_t p = row[x];
            const uint32_t weakest = std::min({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF});
            // The first pixel is taken whatever its colour, so an all-black box gives 0 and not
            // -1. After that 0xC0C0C0, weakest channel 0xC0, beats 0xFF2020 with 0x20; on a tie
            // the earlier pixel stays.
            if (whitest < 0 || weakest > best_weakest) {
                whitest = p & 0xFFFFFF;
                best_weakest = weakest;
            }
        }
    }
    SDL_FreeSurface(picture);
    return whitest;
}

std::vector<uint32_t> Harness_Media::Pixels(const std::string& path, int* width) {
    std::vector<uint32_t> pixels;
    *width = 0;
    SDL_Surface* picture = Load_Argb(path);
    if (picture == nullptr) return pixels;
    *width = picture->w;
    pixels.reserve(static_cast<size_t>(picture->w) * static_cast<size_t>(picture->h));
    for (int y = 0; y < picture->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                            y * picture->pitch);
        // Copies the picture's width and leaves any row padding behind, so pixel (x, y) is at y *
        // width + x.
        pixels.insert(pixels.end(), row, row + picture->w);
    }
    SDL_FreeSurface(picture);
    return pixels;
}
