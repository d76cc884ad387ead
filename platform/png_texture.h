#pragma once
// A PNG decoded straight into a texture, a strip of rows at a time. The usual way decodes the whole
// picture into a surface first and copies that into the texture: a second copy of every sheet's
// pixels, 16 MB for a 2048 x 2048 sheet, left behind in the heap once freed. Here the only whole copy
// is the texture's own.

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/alpha_cover.h"

// The largest texture the renderer takes, each way; where it does not say, a fixed 8192.
void Max_Texture_Size(SDL_Renderer* renderer, int* width, int* height);

// Null, with the reason, for what it does not take (not a PNG, interlaced, larger than the renderer
// allows) or a PNG that breaks off; the caller may then try SDL_image, which takes the rest.
// `cover`, when given, learns which blocks of the picture are not wholly clear (left unknown when
// the texture fails, or when no block is clear); `opaque`, when given, whether every texel has an
// alpha of 255 (false when the texture fails).
SDL_Texture* Png_Texture_Load(SDL_Renderer* renderer, const void* bytes, size_t size, std::string* error,
                              Alpha_Cover* cover = nullptr, bool* opaque = nullptr);

// A PNG's pixels in memory, 8-bit RGBA rows with the alpha as the file has it (not premultiplied).
struct Png_Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes a PNG of at most max_side pixels each way into `out`; false, with the reason, otherwise.
bool Png_Pixels_Load(const void* bytes, size_t size, int max_side, Png_Pixels* out, std::string* error);
