#pragma once
// The size a PNG file declares, read from its chunks without decoding a pixel. A sheet stored at a
// lower pixel density than its frames are cut at carries its drawn size in a private chunk, so the
// texture coordinates the game computes stay the same whatever the density.

#include <cstddef>
#include <cstdint>
#include <string>

struct Png_Extent {
    int width = 0, height = 0;              // the size the game cuts regions in
    int pixel_width = 0, pixel_height = 0;  // the size of the stored image
};

// The private chunk with the drawn size: two 32-bit big-endian numbers, width then height.
constexpr const char k_Png_Drawn_Size_Chunk[] = "svSz";

// False when the bytes do not start with a PNG signature and a sound header chunk. Looks at the
// chunks before the image data only, and at most a fixed number of them.
bool Read_Png_Size(const void* data, size_t size, Png_Extent* out);

// The pixel size the header chunk declares, unchecked however large, so that a picture too large
// to decode can be refused by its size alone. False when the bytes start with no PNG signature and
// header chunk.
bool Read_Png_Header_Size(const void* data, size_t size, uint32_t* width, uint32_t* height);

// The bytes of a drawn-size chunk (length, type, data and CRC) to insert after the header chunk.
std::string Png_Drawn_Size_Chunk(int width, int height);
