/*
 * Provides the single-line text element and the helpers that other text elements share: packing a
 * colour, cutting a text to its limit and fading at the text rate. A label copies its text but
 * borrows its font from the Game, so it sets the colour again at each draw.
 */
#include "interface/text_label.h"

#include <utility>

#include "core/game.h"
#include "engine_toolkit/bitmap_font.h"

uint32_t Text_Colour(float alpha, int red, int green, int blue) {
    // Goes through int because converting a negative float straight to unsigned is undefined. The
    // mask wraps rather than clamps: 150.9 gives 0x96, but 256 gives 0.
    const uint32_t a = static_cast<uint32_t>(static_cast<int>(alpha)) & 0xFFu;
    return a << 24 | (static_cast<uint32_t>(red) & 0xFFu) << 16 |
           (static_cast<uint32_t>(green) & 0xFFu) << 8 | (static_cast<uint32_t>(blue) & 0xFFu);
}

std::string Cut_Text(const std::string& text, size_t length) {
    // A text ends at its first zero, as the copy into a fixed field would end it.
    const std::string whole = text.substr(0, text.find('\0'));
    // The length counts bytes, not letters, so a multi-byte character at the limit can be split.
    return whole.size() > length ? whole.substr(0, length) : whole;
}

Text_Label::Text_Label(float x_in, float y_in, const std::string& text_in, const std::string& font_name,
                       int red_in, int green_in, int blue_in, float appear_delay, float close_delay,
                       std::string tag_in, Game* game)
    : Text_Label(x_in, y_in, text_in, k_Label_Text_Length, font_name, red_in, green_in, blue_in, appear_delay,
                 close_delay, std::move(tag_in), game) {}

// The label's public constructor and Text_Box both end here and differ in the text limit they
// pass.
Text_Label::Text_Label(float x_in, float y_in, const std::string& text_in, size_t length,
                       const std::string& font_name, int red_in, int green_in, int blue_in,
                       float appear_delay, float close_delay, std::string tag_in, Game* game)
    : Window(std::move(tag_in), appear_delay, close_delay, k_Element_Layer_Interface),
      text(Cut_Text(text_in, length)),
      red(red_in),
      green(green_in),
      blue(blue_in),
      x(x_in),
      y(y_in) {
    font = game->fonts.Find(font_name);
    highlight = 255;
}

void Text_Label::Render(const Frame&) {
    // Without a font the label draws nothing, but its life cycle goes on.
    if (font == nullptr) {
        return;
    }
    font->SetColor(Text_Colour(alpha, red, green, blue));
    font->Render(x, y, k_Text_Centre, text);
}

bool Text_Label::Update(const Frame& frame) {
    return UpdateTextFade(*this, frame.dt);
}

bool Text_Label::UpdateTextFade(Window& element, float dt) {
    return element.UpdateLifeCycle(dt, k_Text_Fade_Rate, k_Text_Fade_Rate);
}
