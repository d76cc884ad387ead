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

// A picture of side x side one-bit grey pixels, all black, packed by deflate as tightly as it goes:
// some 32 KB at 16384 a side, a gigabyte once decoded to RGBA. Interlaced, its rows come in the
// seven passes of Adam7.
inline std::string One_Bit(uint32_t side, bool interlaced) {
    std::string header;
    Put_Big_Endian(&header, side);
    Put_Big_Endian(&header, side);
    header += std::string("\x01\x00\x00\x00", 4);
    header.push_back(interlaced ? '\x01' : '\x00');
    struct Pass {
        uint32_t x0, y0, dx, dy;
    };
    const std::vector<Pass> passes =
        interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
    z_stream packer{};
    deflateInit(&packer, 9);
    std::string packed;
    std::vector<Bytef> out(1 << 16);
    const auto pack = [&](const std::vector<Bytef>& row, int flush) {
        packer.next_in = const_cast<Bytef*>(row.data());
        packer.avail_in = static_cast<uInt>(row.size());
        do {
            packer.next_out = out.data();
            packer.avail_out = static_cast<uInt>(out.size());
            deflate(&packer, flush);
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - packer.avail_out);
        } while (packer.avail_out == 0);
    };
    for (const Pass& pass : passes) {
        const uint32_t width = side > pass.x0 ? (side - pass.x0 + pass.dx - 1) / pass.dx : 0;
        const uint32_t height = side > pass.y0 ? (side - pass.y0 + pass.dy - 1) / pass.dy : 0;
        if (width == 0) continue;
        const std::vector<Bytef> row(1 + (width + 7) / 8, 0);  // the filter byte, then the bits
        for (uint32_t y = 0; y < height; ++y) pack(row, Z_NO_FLUSH);
    }
    pack({}, Z_FINISH);
    deflateEnd(&packer);
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

}  // namespace Crafted_Png
