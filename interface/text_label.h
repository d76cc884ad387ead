#pragma once
// One line of text that fades in after its delay and out after Close; screens build their pages
// from these. The text fade update here is shared by every element that fades like a text.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/window.h"

// Meaningful characters of the texts; longer texts are cut when copied in.
constexpr size_t k_Label_Text_Length = 99;
constexpr size_t k_Box_Text_Length = 499;
constexpr size_t k_Caption_Length = 49;
// Alpha per second of every text fade.
constexpr float k_Text_Fade_Rate = 1000.0f;

// 0xAARRGGBB from an alpha (truncated) and three channels, each kept to its byte.
uint32_t Text_Colour(float alpha, int red, int green, int blue);
// The first `length` characters of text.
std::string Cut_Text(const std::string& text, size_t length);

class Text_Label : public Window {
public:
    // font_name: "font_big", "font_normal" or "font_small" of the Game's fonts.
    Text_Label(float x, float y, const std::string& text, const std::string& font_name, int red, int green,
               int blue, float appear_delay, float close_delay, std::string tag, Game* game);

    // Centred on x, its top at y.
    void Render(const Frame& frame) override;
    // The text fade: in after the appear delay, out after the close delay, at 1000 alpha per second.
    bool Update(const Frame& frame) override;
    static bool UpdateTextFade(Window& element, float dt);

    std::string text;
    int red = 255, green = 255, blue = 255;
    float x = 0, y = 0;

protected:
    Text_Label(float x, float y, const std::string& text, size_t length, const std::string& font_name,
               int red, int green, int blue, float appear_delay, float close_delay, std::string tag,
               Game* game);
};
