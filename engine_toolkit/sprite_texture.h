#pragma once
// What a sprite, an animation or a distortion mesh is drawn from, said where it is built: the
// texture a named picture gave, or no texture by intent. There is no way to hand over a bare
// handle, so no place can forget which it is.

#include "engine_toolkit/engine.h"

class Sprite_Texture {
public:
    // The handle a named picture gave. 0, a picture that could not be loaded, is drawn as nothing:
    // on texture 0 it would be a white box over whatever lies under it.
    static Sprite_Texture Picture(HTEXTURE texture) { return Sprite_Texture(texture, texture == 0); }
    // No texture by intent (a fill, a dimming, a bar): drawn untextured.
    static Sprite_Texture Untextured() { return Sprite_Texture(0, false); }

    HTEXTURE Handle() const { return handle_; }
    bool Missing() const { return missing_; }

private:
    Sprite_Texture(HTEXTURE handle, bool missing) : handle_(handle), missing_(missing) {}

    HTEXTURE handle_;
    bool missing_;
};
