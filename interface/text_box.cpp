/*
 * Draws a label's text wrapped inside a fixed box; the font lookup, colours and fade are those of
 * Text_Label, with a longer text limit.
 */
#include "interface/text_box.h"

#include <utility>

#include "engine_toolkit/bitmap_font.h"

namespace {
constexpr float k_Box_Half_Width = 300.0f;
// Twice the half width, so the box stays centred: x = 400 spans 100 to 700.
constexpr float k_Box_Width = 600.0f;
constexpr float k_Box_Height = 300.0f;
}  // namespace

Text_Box::Text_Box(float x_in, float y_in, const std::string& text_in, const std::string& font_name,
                   int red_in, int green_in, int blue_in, float appear_delay, float close_delay,
                   std::string tag_in, Game* game)
    : Text_Label(x_in, y_in, text_in, k_Box_Text_Length, font_name, red_in, green_in, blue_in, appear_delay,
                 close_delay, std::move(tag_in), game) {}

void Text_Box::Render(const Frame&) {
    if (font == nullptr) {
        return;
    }
    // The Game's fonts are shared, and other users change their scale.
    font->SetScale(1.0f);
    font->SetColor(Text_Colour(alpha, red, green, blue));
    // The text is an argument of "%s", so a percent sign in it is printed, not read as a format.
    Bitmap_Font::PrintFormattedInBox(font, x - k_Box_Half_Width, y, k_Box_Width, k_Box_Height,
                                     k_Text_Centre | k_Text_Middle, "%s", text.c_str());
}
