#pragma once
// A font of up to 256 glyph sprites cut from one bitmap, described by a small text file:
//
//   [BITMAPFONT]
//   Bitmap = glyphs.png
//   Char = "A", 0, 0, 12, 16, 0, 1     (code in quotes, or as hex: Char = 41, ...)
//
// Glyph fields: x, y, w, h in the bitmap, then pre and post (pixels before and after the glyph).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine_toolkit/engine.h"

class Sprite;

// Bits 0-1: horizontal placement about x. Bits 2-3: vertical placement, box printing only.
using Text_Alignment = int;
constexpr Text_Alignment k_Text_Left = 0;
constexpr Text_Alignment k_Text_Right = 1;
constexpr Text_Alignment k_Text_Centre = 2;
constexpr Text_Alignment k_Text_Horizontal_Mask = 3;
constexpr Text_Alignment k_Text_Top = 0;
constexpr Text_Alignment k_Text_Bottom = 4;
constexpr Text_Alignment k_Text_Middle = 8;
constexpr Text_Alignment k_Text_Vertical_Mask = 12;

// Formatted text is cut to one byte less than this.
constexpr int k_Print_Buffer_Size = 1024;

class Bitmap_Font {
public:
    // Never fails: a missing or malformed file gives a font without glyphs, which draws nothing, and
    // a log line.
    explicit Bitmap_Font(const char* file, bool mipmap = false);
    ~Bitmap_Font();
    Bitmap_Font(const Bitmap_Font&) = delete;
    Bitmap_Font& operator=(const Bitmap_Font&) = delete;

    // printf-style printing. A null font prints nothing. Text from data goes in as "%s", never as the format.
    static void PrintFormatted(Bitmap_Font* font, float x, float y, Text_Alignment align, const char* format,
                               ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 5, 6)))
#endif
        ;
    // Word-wraps to the box width and places the text in the box (horizontal and vertical bits).
    static void PrintFormattedInBox(Bitmap_Font* font, float x, float y, float width, float height,
                                    Text_Alignment align, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 7, 8)))
#endif
        ;

    // Draws text with y at the top of its first line; every line is aligned about x on its own.
    void Render(float x, float y, Text_Alignment align, std::string_view text);
    // Width of the first line, or with multi_line of the widest line.
    float MeasureWidth(std::string_view text, bool multi_line) const;

    // Colour, depth and blend go to every glyph at once.
    void SetColor(uint32_t color);
    void SetZ(float z);
    void SetBlendMode(int blend);
    void SetScale(float scale) {
        scale_ = scale;
    }
    void SetProportion(float proportion) {
        proportion_ = proportion;
    }
    void SetRotation(float rotation) {
        rotation_ = rotation;
    }
    void SetTracking(float tracking) {
        tracking_ = tracking;
    }
    void SetSpacing(float spacing) {
        spacing_ = spacing;
    }

    // The sheets its glyphs are cut from, the current one first (for decoding them ahead).
    std::vector<HTEXTURE> GetTextures() const;

    uint32_t GetColor() const {
        return color_;
    }
    float GetZ() const {
        return z_;
    }
    int GetBlendMode() const {
        return blend_;
    }
    float GetScale() const {
        return scale_;
    }
    float GetProportion() const {
        return proportion_;
    }
    float GetRotation() const {
        return rotation_;
    }
    float GetTracking() const {
        return tracking_;
    }
    float GetSpacing() const {
        return spacing_;
    }
    // Line height: the tallest glyph.
    float GetHeight() const {
        return height_;
    }

    // Cuts the next line out of text from pos: lines end at CR or LF, and a run of them is one line end.
    // At most 255 characters are kept; the rest of a longer line is dropped. False at the end of the text.
    static bool ReadLine(std::string_view text, size_t* pos, std::string* line);

private:
    static constexpr int k_Glyph_Count = 256;

    void ReadFile(const char* file, bool mipmap);
    bool ReadBitmapLine(const std::string& line, const std::string& folder, bool mipmap);
    void ReadCharLine(const std::string& line);
    // The glyph drawn for a code: its own, else "?", else -1.
    int GlyphIndex(unsigned char code) const;
    // Turns spaces into line feeds so that the lines fit the width; returns the line count.
    int WrapToWidth(std::string* text, float width) const;
    float Advance(unsigned char code) const;
    float LineStart(float x, Text_Alignment align, std::string_view text) const;

    Engine* engine_ = nullptr;
    HTEXTURE texture_ = 0;
    // Textures of earlier Bitmap lines, kept for the glyphs already cut from them.
    std::vector<HTEXTURE> older_textures_;
    std::array<std::unique_ptr<Sprite>, k_Glyph_Count> glyphs_;
    std::array<float, k_Glyph_Count> pre_{};
    std::array<float, k_Glyph_Count> post_{};
    float height_ = 0.0f;
    float scale_ = 1.0f;
    float proportion_ = 1.0f;
    float rotation_ = 0.0f;
    float tracking_ = 0.0f;
    float spacing_ = 1.0f;
    uint32_t color_ = 0xFFFFFFFF;
    float z_ = 0.5f;
    int blend_ = BLEND_DEFAULT;
};
