#pragma once
// A PNG decoded straight into a texture, a strip of rows at a time. The usual way decodes the whole
// picture into a surface first and copies that into the texture: a second copy of every sheet's
// pixels, 16 MB for a 2048 x 2048 sheet, left behind in the heap once freed. Here the only whole copy
// is the texture's own.

#include <SDL2/SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/alpha_cover.h"

// The largest texture the renderer takes, each way; where it does not say, a fixed 8192.
void Max_Texture_Size(SDL_Renderer* renderer, int* width, int* height);

// The largest picture the game takes, whatever the renderer allows: twice the side and twice the
// pixels of the data set's largest (2048 wide; 1944 x 1080 in all). A file's size says little of its
// picture's: 32 KB of one-bit pixels hold 16384 x 16384, a gigabyte once it is RGBA.
constexpr int k_Most_Picture_Side = 4096;
constexpr uint64_t k_Most_Picture_Pixels = 2048u * 2048u;  // 16 MiB of RGBA

// Whether a picture of that size is within the bounds above and within max_width by max_height;
// false with the reason otherwise.
bool Png_Size_Allowed(uint64_t width, uint64_t height, int max_width, int max_height, std::string* reason);

// Every PNG, interlaced or not, of any colour layout, is read by this one decoder, whatever the
// path: a texture at its first draw, a picture decoded ahead, the pixels kept for the CPU. Its work
// is bounded by the file's size: the chunks are checked first (see png_chunks.h), libpng keeps no
// chunk the game does not read, and a short read is an error.
//
// Null, with the reason, for what it does not take (not a PNG, damaged, larger than the renderer
// allows or than Png_Size_Allowed takes) or a PNG that breaks off.
// `cover`, when given, learns which blocks of the picture are not wholly clear (left unknown when
// the texture fails, or when no block is clear); `opaque`, when given, whether every texel has an
// alpha of 255 (false when the texture fails).
SDL_Texture* Png_Texture_Load(SDL_Renderer* renderer, const void* bytes, size_t size, std::string* error,
                              Alpha_Cover* cover = nullptr, bool* opaque = nullptr);

// Memory mapped for one decoded picture alone, so that it goes back to the system the moment it is
// freed, whichever thread decoded it: a heap would keep the pages of the big sheets for later.
class Picture_Pages {
public:
    Picture_Pages() = default;
    // Empty (a null Data) when the pages cannot be had.
    explicit Picture_Pages(size_t bytes);
    ~Picture_Pages();
    Picture_Pages(Picture_Pages&& other) noexcept;
    Picture_Pages& operator=(Picture_Pages&& other) noexcept;
    Picture_Pages(const Picture_Pages&) = delete;
    Picture_Pages& operator=(const Picture_Pages&) = delete;

    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

// A PNG decoded into memory, to be made into a texture later (see Picture_Worker): the pixels, the
// cover and the opacity Png_Texture_Load would have given the texture.
struct Png_Picture {
    int width = 0, height = 0;
    Picture_Pages rgba;  // rows of width * 4 bytes
    Alpha_Cover cover;   // unknown when no block is clear, as Png_Texture_Load leaves it
    bool opaque = false;
};

// Decodes what Png_Texture_Load takes, at most max_width by max_height; false with the reason
// otherwise. Touches no SDL state, so it may run on any thread. A `stop` that is set while it runs
// ends the decode early (false).
bool Png_Picture_Load(const void* bytes, size_t size, int max_width, int max_height,
                      const std::atomic<bool>* stop, Png_Picture* out, std::string* error);

// The texture Png_Texture_Load would have made of the same file; null with the reason.
SDL_Texture* Png_Picture_Texture(SDL_Renderer* renderer, const Png_Picture& picture, std::string* error);

// A PNG's pixels in memory, 8-bit RGBA rows with the alpha as the file has it (not premultiplied).
struct Png_Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Decodes a PNG of at most max_side pixels each way into `out`; false, with the reason, otherwise.
bool Png_Pixels_Load(const void* bytes, size_t size, int max_side, Png_Pixels* out, std::string* error);
