#include "platform/png_size.h"

#include <cstring>

namespace {

constexpr unsigned char k_Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Headers hold a handful of chunks before the image data; a file with more is read as plain.
constexpr int k_Max_Chunks = 64;
// The largest side a measure takes, the drawn size's too: PNG allows 2^31 - 1, but past this a side
// is a broken header, not a picture, and what is kept stays far inside the int it is handed out as.
// It is not the bound on the pictures the game takes (k_Most_Picture_Side, 4096, png_texture.h,
// held against the header before a picture is measured or decoded): a drawn size may be larger
// than the pixels stored, as for a sheet kept at half density.
constexpr uint32_t k_Max_Side = 1u << 16;

uint32_t Big_Endian(const unsigned char* at) {
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | static_cast<uint32_t>(at[3]);
}

void Put_Big_Endian(std::string* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

uint32_t Crc32(const std::string& bytes, size_t from) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

bool Side_Ok(uint32_t side) {
    return side > 0 && side <= k_Max_Side;
}

}  // namespace

bool Read_Png_Header_Size(const void* data, size_t size, uint32_t* width, uint32_t* height) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (!bytes || size < 24 || std::memcmp(bytes, k_Signature, 8) != 0) return false;
    if (Big_Endian(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
    *width = Big_Endian(bytes + 16);
    *height = Big_Endian(bytes + 20);
    return true;
}

bool Read_Png_Size(const void* data, size_t size, Png_Extent* out) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint32_t pixel_width = 0, pixel_height = 0;
    if (size < 33 || !Read_Png_Header_Size(data, size, &pixel_width, &pixel_height)) return false;
    if (!Side_Ok(pixel_width) || !Side_Ok(pixel_height)) return false;
    Png_Extent result;
    result.width = result.pixel_width = static_cast<int>(pixel_width);
    result.height = result.pixel_height = static_cast<int>(pixel_height);

    size_t at = 33;  // past the header chunk and its CRC
    for (int chunk = 0; chunk < k_Max_Chunks && size - at >= 12; ++chunk) {
        const uint32_t length = Big_Endian(bytes + at);
        const unsigned char* type = bytes + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) break;
        if (length > size - at - 12) break;  // a chunk running past the end: read no further
        if (length == 8 && std::memcmp(type, k_Png_Drawn_Size_Chunk, 4) == 0) {
            const uint32_t width = Big_Endian(bytes + at + 8), height = Big_Endian(bytes + at + 12);
            if (Side_Ok(width) && Side_Ok(height)) {
                result.width = static_cast<int>(width);
                result.height = static_cast<int>(height);
            }
            break;
        }
        at += 12 + static_cast<size_t>(length);
    }
    *out = result;
    return true;
}

std::string Png_Drawn_Size_Chunk(int width, int height) {
    std::string chunk;
    Put_Big_Endian(&chunk, 8);
    chunk.append(k_Png_Drawn_Size_Chunk, 4);
    Put_Big_Endian(&chunk, static_cast<uint32_t>(width));
    Put_Big_Endian(&chunk, static_cast<uint32_t>(height));
    Put_Big_Endian(&chunk, Crc32(chunk, 4));
    return chunk;
}
