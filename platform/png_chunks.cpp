#include "platform/png_chunks.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

constexpr unsigned char k_Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t k_Chunk_Frame = 12;             // length, type and CRC around the data
constexpr uint32_t k_Most_Length = 0x7FFFFFFFu;  // the format's own limit
// Deflate's best case: a 258-byte match in two bits. A little more for the stream's header and
// the last block's end.
constexpr uint64_t k_Most_Inflation = 1032;
constexpr uint64_t k_Inflation_Slack = 1024;

struct Kind_Bound {
    char type[5];
    uint32_t most;
};

// The kinds of a known size; image data is bounded by the file alone, any other kind by
// k_Png_Most_Chunk_Bytes.
constexpr Kind_Bound k_Bounds[] = {
    {"IHDR", 13}, {"PLTE", 768}, {"IEND", 0},   {"tRNS", 256}, {"cHRM", 32}, {"gAMA", 4}, {"sBIT", 4},
    {"sRGB", 1},  {"bKGD", 6},   {"hIST", 512}, {"pHYs", 9},   {"tIME", 7},  {"oFFs", 9}, {"svSz", 8},
};

uint32_t Big_Endian(const unsigned char* at) {
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | static_cast<uint32_t>(at[3]);
}

bool Is_Type(const unsigned char* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

uint64_t Bound_For(const unsigned char* type) {
    if (Is_Type(type, "IDAT")) return k_Most_Length;
    for (const Kind_Bound& bound : k_Bounds)
        if (Is_Type(type, bound.type)) return bound.most;
    return k_Png_Most_Chunk_Bytes;
}

bool Letters(const unsigned char* type) {
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = type[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

std::string Type_Name(const unsigned char* type) {
    return std::string(reinterpret_cast<const char*>(type), 4);
}

// Bits per pixel of the header's colour type and depth; 0 for a pair libpng refuses anyway.
uint64_t Pixel_Bits(unsigned depth, unsigned colour) {
    switch (colour) {
        case 0:
            return depth;  // grey
        case 2:
            return depth * 3;  // RGB
        case 3:
            return depth;  // palette
        case 4:
            return depth * 2;  // grey and alpha
        case 6:
            return depth * 4;  // RGBA
        default:
            return 0;
    }
}

bool Refuse(std::string* reason, std::string text) {
    *reason = std::move(text);
    return false;
}

}  // namespace

bool Check_Png_Chunks(const void* data, size_t size, std::string* reason) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || size < sizeof k_Signature || std::memcmp(bytes, k_Signature, sizeof k_Signature) != 0)
        return Refuse(reason, "not a PNG");
    uint64_t image_data = 0;
    uint32_t width = 0, height = 0;
    unsigned depth = 0, colour = 0;
    size_t at = sizeof k_Signature;
    for (bool first = true;; first = false) {
        if (size - at < k_Chunk_Frame) return Refuse(reason, "the file ends early");
        const uint32_t length = Big_Endian(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (!Letters(type)) return Refuse(reason, "a damaged chunk");
        const std::string name = Type_Name(type);
        if (first != Is_Type(type, "IHDR")) return Refuse(reason, "the header chunk is not first");
        if (length > size - at - k_Chunk_Frame)
            return Refuse(reason, "a '" + name + "' chunk of " + std::to_string(length) +
                                      " bytes runs past the end of the file");
        if (length > Bound_For(type))
            return Refuse(reason, "a '" + name + "' chunk of " + std::to_string(length) +
                                      " bytes, more than " + std::to_string(Bound_For(type)) +
                                      " such a chunk may hold");
        const unsigned char* chunk = bytes + at + 8;
        if (first) {
            if (length != 13) return Refuse(reason, "a damaged header chunk");
            width = Big_Endian(chunk);
            height = Big_Endian(chunk + 4);
            depth = chunk[8];
            colour = chunk[9];
        }
        if (Is_Type(type, "IDAT")) image_data += length;
        if (Is_Type(type, "IEND")) break;
        at += k_Chunk_Frame + length;
    }
    // However it is interlaced, a picture's rows hold at least its pixels' bits.
    const uint64_t row_bytes = static_cast<uint64_t>(width) * Pixel_Bits(depth, colour) / 8;
    const uint64_t most_bytes = image_data * k_Most_Inflation + k_Inflation_Slack;
    if (image_data == 0) return Refuse(reason, "no image data");
    if (row_bytes > 0 && height > most_bytes / row_bytes)
        return Refuse(reason, std::to_string(image_data) + " bytes of image data cannot hold " +
                                  std::to_string(width) + " x " + std::to_string(height) + " pixels");
    return true;
}
