#pragma once
// The one drawable of the toolkit: a textured quad cut from a texture region, drawn at a position with
// rotation and scale about its hotspot.

#include <cstdint>

#include "engine_toolkit/engine.h"
#include "engine_toolkit/rect.h"
#include "engine_toolkit/sprite_texture.h"

// Bits of a quad's blend mode: BLEND_COLORADD, BLEND_ALPHABLEND and BLEND_ZWRITE of engine.h.
using Blend_Mode = int;

class Sprite {
public:
    // Region (x, y, w, h) of the texture; without a texture the texture counts as 1 by 1. A sprite
    // of a picture that could not be loaded draws nothing; an untextured one draws untextured.
    Sprite(Sprite_Texture texture, float x, float y, float w, float h);
    // A copy takes an engine reference of its own.
    Sprite(const Sprite& other);
    Sprite& operator=(const Sprite& other);
    ~Sprite();

    // Draws about the hotspot. A vertical scale of 0 stands for the horizontal scale.
    void RenderTransformed(float x, float y, float rotation, float hscale, float vscale = 0.0f);
    // The axis-aligned box of the corners RenderTransformed would draw; both scales are taken as given,
    // so a vertical scale of 0 gives a flat box. Returns rect.
    Rect* GetTransformedBounds(float x, float y, float rotation, float hscale, float vscale,
                               Rect* rect) const;

    // One corner (0 to 3: top-left, top-right, bottom-right, bottom-left) or, with -1, all four.
    void SetColor(uint32_t color, int corner = -1);
    void SetZ(float z, int corner = -1);
    // Mirrors the texture coordinates; the hotspot stays where it is.
    void SetFlip(bool horizontal, bool vertical);
    // Moves the region to (x, y); with adjust_size also takes w and h as the sprite's size. The texture
    // coordinates follow (x, y, w, h) either way, and the current flips are applied again.
    void SetTextureRegion(float x, float y, float w, float h, bool adjust_size = true);
    void SetBlendMode(Blend_Mode mode) { quad_.blend = mode; }
    void SetHotSpot(float x, float y) {
        hotspot_x_ = x;
        hotspot_y_ = y;
    }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    // Colour and depth of one corner; an unknown corner reads as the top-left one.
    uint32_t GetColor(int corner = 0) const;
    float GetZ(int corner = 0) const;
    Blend_Mode GetBlendMode() const { return quad_.blend; }
    HTEXTURE GetTexture() const { return quad_.tex; }
    float GetHotSpotX() const { return hotspot_x_; }
    float GetHotSpotY() const { return hotspot_y_; }
    bool GetFlipX() const { return flip_x_; }
    bool GetFlipY() const { return flip_y_; }

protected:
    // Texture coordinates of the region (x, y, w, h), unflipped, then the current flips again.
    void ApplyTextureCoordinates(float x, float y, float w, float h);
    float RegionX() const { return region_x_; }
    float RegionY() const { return region_y_; }

    Engine* engine_ = nullptr;

private:
    void Corners(float x, float y, float rotation, float hscale, float vscale, float out_x[4],
                 float out_y[4]) const;

    Quad quad_;
    float region_x_ = 0, region_y_ = 0;
    float width_ = 0, height_ = 0;
    float texture_width_ = 1, texture_height_ = 1;
    float hotspot_x_ = 0, hotspot_y_ = 0;
    bool flip_x_ = false, flip_y_ = false;
    bool texture_missing_ = false;
};
