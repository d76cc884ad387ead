#pragma once
// A PNG decoded straight into a texture, a strip of rows at a time. The usual way decodes the whole
// picture into a surface first and copies that into the texture: a second copy of every sheet's
// pixels, 16 MB for a 2048 x 2048 sheet, left behind in the heap once freed. Here the only whole copy
// is the texture's own.

#include <SDL2/SDL.h>

#include <cstddef>
#include <string>

// Null, with the reason, for what it does not take (not a PNG, interlaced, larger than the renderer
// allows) or a PNG that breaks off; the caller may then try SDL_image, which takes the rest.
SDL_Texture* Png_Texture_Load(SDL_Renderer* renderer, const void* bytes, size_t size, std::string* error);
