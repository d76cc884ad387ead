#include "platform/snapshot.h"

#include <SDL2/SDL_image.h>

#include "engine_toolkit/engine.h"
#include "engine_toolkit/file_io.h"

namespace {

// An SDL stream that appends what is written to a string: the encoder never meets the disk.
size_t Append(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    static_cast<std::string*>(stream->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
}

Sint64 Seek_End_Only(SDL_RWops* stream, Sint64 offset, int whence) {
    // An encoder may ask where it is; it never moves back.
    if (offset != 0 || whence == RW_SEEK_SET) return -1;
    return static_cast<Sint64>(static_cast<std::string*>(stream->hidden.unknown.data1)->size());
}

std::string First_Free_Name() {
    for (int number = 1; number <= k_Max_Snapshots; ++number) {
        const std::string name = Snapshot_Name(number);
        if (Kind_Of_Path(name) == Path_Kind::Missing) return name;
    }
    return "";
}

// The renderer's whole output in game pixels, or null with the reason in `error`.
SDL_Surface* Read_Screen(SDL_Renderer* renderer, int width, int height, std::string* error) {
    // Read the whole output; SDL fills in the part the game's picture covers.
    int output_width = 0, output_height = 0;
    if (SDL_GetRendererOutputSize(renderer, &output_width, &output_height) != 0 || output_width <= 0 ||
        output_height <= 0) {
        *error = std::string("can't read the screen: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* screen =
        SDL_CreateRGBSurfaceWithFormat(0, output_width, output_height, 24, SDL_PIXELFORMAT_RGB24);
    if (!screen) {
        *error = std::string("can't read the screen: ") + SDL_GetError();
        return nullptr;
    }
    SDL_FillRect(screen, nullptr, 0);
    const SDL_Rect all{0, 0, output_width, output_height};
    SDL_Surface* shot = nullptr;
    if (SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_RGB24, screen->pixels, screen->pitch) == 0) {
        if (output_width == width && output_height == height) {
            shot = screen;
            screen = nullptr;
        } else {
            // The window is scaled: bring the picture back to game pixels.
            SDL_Rect view;
            float scale_x = 1, scale_y = 1;
            SDL_RenderGetViewport(renderer, &view);
            SDL_RenderGetScale(renderer, &scale_x, &scale_y);
            SDL_Rect source{
                static_cast<int>(view.x * scale_x + 0.5f), static_cast<int>(view.y * scale_y + 0.5f),
                static_cast<int>(view.w * scale_x + 0.5f), static_cast<int>(view.h * scale_y + 0.5f)};
            SDL_IntersectRect(&source, &all, &source);
            shot = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
            if (shot && SDL_BlitScaled(screen, &source, shot, nullptr) != 0) {
                SDL_FreeSurface(shot);
                shot = nullptr;
            }
        }
    }
    if (screen) SDL_FreeSurface(screen);
    if (!shot) *error = std::string("can't read the screen: ") + SDL_GetError();
    return shot;
}

// The PNG file of a 24-bit RGB surface, in memory. False, with the reason in `error`.
bool Encode_Png(SDL_Surface* surface, std::string* bytes, std::string* error) {
    bytes->clear();
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        *error = std::string("can't encode the picture: ") + SDL_GetError();
        return false;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = bytes;
    stream->write = Append;
    stream->seek = Seek_End_Only;
    const bool encoded = IMG_SavePNG_RW(surface, stream, 0) == 0;
    SDL_FreeRW(stream);
    if (!encoded) {
        *error = std::string("can't encode the picture: ") + IMG_GetError();
        bytes->clear();
    }
    return encoded;
}

}  // namespace

bool Save_Snapshot(SDL_Renderer* renderer, int width, int height, const std::string& file,
                   std::string* error) {
    const std::string name = file.empty() ? First_Free_Name() : file;
    if (name.empty()) {
        *error = "no free file name left";
        return false;
    }
    SDL_Surface* shot = Read_Screen(renderer, width, height, error);
    if (!shot) return false;
    std::string png;
    const bool encoded = Encode_Png(shot, &png, error);
    SDL_FreeSurface(shot);
    std::string reason;
    if (encoded && !Write_File_Atomically(name, png, &reason)) *error = reason;
    if (!encoded || !reason.empty()) {
        *error = "can't write '" + name + "': " + *error;
        return false;
    }
    return true;
}
