/*
 * Builds faulty or oddly labelled sound files as byte strings in memory. The Ogg functions split a
 * given file into pages, then either change one bit on the second page or keep the first two and
 * append pages made by libogg, so both return an empty string unless two whole pages are found.
 * The WAVE functions write a file from nothing; the extensible form takes the plain one, lengthens
 * its format chunk and then rewrites the sizes that depend on it.
 */
#include "tests/support/harness_damaged_sound.h"

#include <ogg/ogg.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Page_At {
    size_t start = 0, header = 0, body = 0;  // offset, header length, body length
};

// Steps from page to page by the lengths in each header: 27 fixed bytes, the last giving the
// number of lacing bytes, then those bytes, whose sum is the body length. One lacing byte of 30
// gives header 28 and body 30, so the next page is sought 58 bytes on. A page cut short ends the
// walk and is left out.
std::vector<Page_At> Pages_Of(const std::string& ogg) {
    std::vector<Page_At> pages;
    for (size_t at = 0; at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0;) {
        Page_At page{at, 27u + static_cast<uint8_t>(ogg[at + 26]), 0};
        if (at + page.header > ogg.size()) break;
        for (size_t i = 27; i < page.header; ++i) page.body += static_cast<uint8_t>(ogg[at + i]);
        if (at + page.header + page.body > ogg.size()) break;
        pages.push_back(page);
        at += page.header + page.body;
    }
    return pages;
}

void Put_Le(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string Harness_Damaged_Sound::Flip_Setup_Bit(const std::string& ogg, size_t byte, int bit) {
    const std::vector<Page_At> pages = Pages_Of(ogg);
    if (pages.size() < 2) return "";
    // Our encoder puts the comment and the setup packets together on the second page.
    const Page_At& page = pages[1];
    // A packet's length is the sum of its lacing bytes up to and including the first below 255:
    // 255 then 10 means a comment of 265 bytes, with the setup packet starting right after it.
    size_t comment = 0, segment = 27;
    while (segment < page.header) {
        const auto lace = static_cast<uint8_t>(ogg[page.start + segment++]);
        comment += lace;
        if (lace < 255) break;
    }
    if (comment + byte >= page.body) return "";
    std::string out = ogg;
    out[page.start + page.header + comment + byte] ^= static_cast<char>(1 << bit);
    // The page points into `out` itself, so libogg writes the new checksum straight into the copy.
    // With the old one, a reader would drop the page before the decoder saw the flipped bit.
    ogg_page checked{reinterpret_cast<unsigned char*>(&out[page.start]), static_cast<long>(page.header),
                     reinterpret_cast<unsigned char*>(&out[page.start + page.header]),
                     static_cast<long>(page.body)};
    ogg_page_checksum_set(&checked);
    return out;
}

std::string Harness_Damaged_Sound::Endless_Packet(const std::string& ogg, size_t packet_bytes) {
    const std::vector<Page_At> pages = Pages_Of(ogg);
    if (pages.size() < 2) return "";
    std::string out = ogg.substr(0, pages[1].start + pages[1].header + pages[1].body);
    // The headers' stream, numbered on from its pages, so libogg takes the packet as theirs.
    uint32_t serial = 0;
    for (int i = 0; i < 4; ++i) serial |= static_cast<uint32_t>(static_cast<uint8_t>(ogg[14 + i])) << (8 * i);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));
    // Pages 0 and 1 are already in `out`; a gap in the numbering would read as lost data.
    stream.pageno = 2;
    std::vector<unsigned char> body(packet_bytes);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<unsigned char>(i * 2654435761u >> 13);
    // Vorbis tells audio from header packets by this lowest bit. The write needs `packet_bytes` to
    // be at least 1.
    body[0] &= 0xFE;  // an audio packet
    ogg_packet packet{body.data(), static_cast<long>(body.size()), 0, 0, 1000, 3};
    ogg_stream_packetin(&stream, &packet);
    ogg_page page;
    std::vector<std::string> made;
    // The page points into the stream's own buffers, so it is copied before the next flush. A page
    // carries at most 255 * 255 = 65025 bytes: a packet of 200000 makes four pages and three are
    // kept, while one of up to 65024 fits a single page and adds nothing.
    while (ogg_stream_flush(&stream, &page))
        made.emplace_back(
            std::string(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len)) +
            std::string(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len)));
    ogg_stream_clear(&stream);
    // The packet's pages but its last.
    for (size_t i = 0; i + 1 < made.size(); ++i) out += made[i];
    return out;
}

std::string Harness_Damaged_Sound::Make_Wave(int tag, int channels, int rate, int bits, size_t frames,
                                             size_t data_bytes_said, const std::string& before_data) {
    const int block = channels * bits / 8;
    const size_t data_bytes = frames * static_cast<size_t>(block);
    std::string out = "RIFF";
    // 36 is "WAVE" (4), the format chunk (8 + 16) and the data chunk's header (8). This size stays
    // true even when `data_bytes_said` does not.
    Put_Le(out, static_cast<uint32_t>(36 + before_data.size() + data_bytes), 4);
    out += "WAVEfmt ";
    Put_Le(out, 16, 4);
    Put_Le(out, static_cast<uint32_t>(tag), 2);
    Put_Le(out, static_cast<uint32_t>(channels), 2);
    Put_Le(out, static_cast<uint32_t>(rate), 4);
    Put_Le(out, static_cast<uint32_t>(rate * block), 4);
    Put_Le(out, static_cast<uint32_t>(block), 2);
    Put_Le(out, static_cast<uint32_t>(bits), 2);
    out += before_data;
    out += "data";
    Put_Le(out, static_cast<uint32_t>(data_bytes_said ? data_bytes_said : data_bytes), 4);
    for (size_t frame = 0; frame < frames; ++frame) {
        const double value =
            0.1 * std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(frame) / rate);
        for (int c = 0; c < channels; ++c) {
            // 8-bit samples are unsigned around 128; wider ones are signed, lowest byte first, and
            // scaled up from 16 bits, so 24 bits multiplies by 256. `bits` must therefore be 8 or
            // at least 16. The tag has no effect on the samples.
            if (bits == 8)
                out += static_cast<char>(128 + static_cast<int>(value * 127));
            else
                for (int b = 0; b < bits / 8; ++b)
                    out += static_cast<char>(
                        (static_cast<int32_t>(value * 32767 * (1 << (bits - 16))) >> (8 * b)) & 0xFF);
        }
    }
    return out;
}

// The explicit length keeps the zero bytes, at the first of which a plain literal would end.
const std::string Harness_Damaged_Sound::k_Subtype_Pcm("\x01\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 16);
const std::string Harness_Damaged_Sound::k_Subtype_Float("\x03\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71",
                                                         16);

std::string Harness_Damaged_Sound::Make_Extensible_Wave(const std::string& subformat, int channels, int rate,
                                                        int bits, int valid_bits, size_t frames,
                                                        int extension_said, size_t format_bytes) {
    std::string out = Make_Wave(0xFFFE, channels, rate, bits, frames);
    // The plain chunk's 16 bytes end 36 bytes in; the extension follows them, cut to the chunk.
    std::string extension;
    Put_Le(extension, static_cast<uint32_t>(extension_said), 2);
    Put_Le(extension, static_cast<uint32_t>(valid_bits), 2);
    Put_Le(extension, channels == 1 ? 0x4u : 0x3u, 4);  // front centre, or front left and right
    extension += subformat;
    // The full extension is 2 + 2 + 4 + 16 = 24 bytes, which makes 40 with the plain 16. A
    // `format_bytes` of 18 leaves just the extension's size field, a larger one than 40 pads with
    // zeros, and one below 16 would wrap around.
    extension.resize(format_bytes - 16);
    out.insert(36, extension);
    std::string length;
    Put_Le(length, static_cast<uint32_t>(format_bytes), 4);
    out.replace(16, 4, length);
    std::string riff;
    // Taken after the insertion, so it counts the extension too; the 8 left out are "RIFF" and
    // this field.
    Put_Le(riff, static_cast<uint32_t>(out.size() - 8), 4);
    out.replace(4, 4, riff);
    return out;
}
