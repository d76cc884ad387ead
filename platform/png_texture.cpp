#include "platform/png_texture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int k_Strip_Rows = 32;  // 256 KB for a 2048-pixel row

struct Png_Source {
    const png_byte* data;
    size_t size;
    size_t at;
};

struct Png_Failure {
    char message[160];
};

struct Png_Header {
    png_uint_32 width = 0, height = 0;
};

void Read_Bytes(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<Png_Source*>(png_get_io_ptr(png));
    if (length > source->size - source->at) png_error(png, "the file ends early");
    std::memcpy(out, source->data + source->at, length);
    source->at += length;
}

// libpng reports by a long jump; the reason is kept for the caller.
void On_Error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Png_Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->message, sizeof failure->message, "%s", message);
    png_longjmp(png, 1);
}

void On_Warning(png_structp, png_const_charp) {}

// The two steps that libpng may jump out of hold nothing with a destructor.
bool Read_Header(png_structp png, png_infop info, int max_width, int max_height, Png_Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, static_cast<png_uint_32>(max_width), static_cast<png_uint_32>(max_height));
    png_read_info(png, info);
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &header->width, &header->height, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE) png_error(png, "interlaced");
    // Whatever the file holds arrives as 8-bit RGBA.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(header->width) * 4)
        png_error(png, "unexpected layout");
    return true;
}

bool Read_Rows(png_structp png, SDL_Texture* texture, const Png_Header& header, png_bytep strip) {
    if (setjmp(png_jmpbuf(png))) return false;
    const int pitch = static_cast<int>(header.width) * 4;
    png_bytep rows[k_Strip_Rows];
    for (png_uint_32 y = 0; y < header.height; y += k_Strip_Rows) {
        const int count = static_cast<int>(std::min<png_uint_32>(k_Strip_Rows, header.height - y));
        for (int i = 0; i < count; ++i) rows[i] = strip + static_cast<size_t>(i) * static_cast<size_t>(pitch);
        png_read_rows(png, rows, nullptr, static_cast<png_uint_32>(count));
        const SDL_Rect area{0, static_cast<int>(y), static_cast<int>(header.width), count};
        if (SDL_UpdateTexture(texture, &area, strip, pitch) != 0) png_error(png, SDL_GetError());
    }
    return true;
}

}  // namespace

SDL_Texture* Png_Texture_Load(SDL_Renderer* renderer, const void* bytes, size_t size, std::string* error) {
    const auto* data = static_cast<const png_byte*>(bytes);
    if (!renderer || !data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        *error = "not a PNG";
        return nullptr;
    }
    SDL_RendererInfo renderer_info;
    if (SDL_GetRendererInfo(renderer, &renderer_info) != 0 || renderer_info.max_texture_width <= 0) {
        renderer_info.max_texture_width = 16384;
        renderer_info.max_texture_height = 16384;
    }
    Png_Failure failure{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, On_Error, On_Warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        *error = "out of memory";
        return nullptr;
    }
    Png_Source source{data, size, 0};
    png_set_read_fn(png, &source, Read_Bytes);
    Png_Header header;
    SDL_Texture* texture = nullptr;
    if (Read_Header(png, info, renderer_info.max_texture_width, renderer_info.max_texture_height, &header)) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    static_cast<int>(header.width), static_cast<int>(header.height));
        if (!texture) std::snprintf(failure.message, sizeof failure.message, "%s", SDL_GetError());
        std::vector<png_byte> strip(texture ? static_cast<size_t>(header.width) * 4 * k_Strip_Rows : 0);
        if (texture && !Read_Rows(png, texture, header, strip.data())) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!texture) *error = failure.message;
    return texture;
}
