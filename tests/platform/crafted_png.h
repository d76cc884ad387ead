#pragma once
// PNGs made by hand for the decoder's tests: chunks claiming any length, interlaced pictures.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Crafted_Png {

inline void Put_Big_Endian(std::string* out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((value >> shift) & 0xFF));
}

// A chunk that claims `claimed` bytes of data whatever it holds, with the CRC of what it holds.
inline std::string Chunk(const char* type, const std::string& data, uint32_t claimed) {
    std::string chunk;
    Put_Big_Endian(&chunk, claimed);
    chunk.append(type, 4);
    chunk += data;
    const auto* typed = reinterpret_cast<const Bytef*>(chunk.data() + 4);
    Put_Big_Endian(&chunk, static_cast<uint32_t>(crc32(0, typed, static_cast<uInt>(chunk.size() - 4))));
    return chunk;
}

inline std::string Chunk(const char* type, const std::string& data) {
    return Chunk(type, data, static_cast<uint32_t>(data.size()));
}

// The picture with `chunk` right after its header chunk.
inline std::string After_Header(std::string png, const std::string& chunk) {
    constexpr size_t k_After_Header = 33;
    return png.insert(k_After_Header, chunk);
}

// A pattern of every alpha written by libpng's own writer, Adam7-interlaced when asked: `colour`
// is PNG_COLOR_TYPE_RGBA or PNG_COLOR_TYPE_GRAY, 8 bits a sample.
inline std::string Pattern(int width, int height, int colour, bool interlaced) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const int channels = colour == PNG_COLOR_TYPE_RGBA ? 4 : 1;
    std::vector<png_byte> pixels(static_cast<size_t>(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<png_byte>((i * 37 + i / 5 * 11) % 256);
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width * channels;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return "";
    }
    const auto write = [](png_structp to, png_bytep data, png_size_t length) {
        static_cast<std::string*>(png_get_io_ptr(to))->append(reinterpret_cast<const char*>(data), length);
    };
    png_set_write_fn(png, &bytes, write, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colour,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace Crafted_Png
