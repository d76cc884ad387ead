/*
 * Takes a line of text and its animated backdrop from fade-in through a timed stay to fade-out.
 * The constructor cuts the text to the label length, gets the font from the popup script and
 * starts the backdrop. Update leaves the fades to Text_Label::UpdateTextFade, runs the timer
 * between them and calls Close when it is spent; its false return ends the message.
 */
#include "interface/popup_message.h"

#include <utility>

#include "core/game.h"
#include "engine_toolkit/animation.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "interface/text_label.h"

namespace {
constexpr int k_Backdrop_Frames = 64;
constexpr float k_Backdrop_Fps = 30.0f;
constexpr float k_Backdrop_Width = 512.0f;
constexpr float k_Backdrop_Height = 128.0f;
constexpr float k_Backdrop_Gap = 5.0f;  // below the text's line
// Colour multiplied, alpha added: the glow brightens what lies under it.
constexpr int k_Backdrop_Blend = 0;
}  // namespace

Popup_Message::Popup_Message(float x_in, float y_in, const std::string& text_in, const std::string& font_name,
                             float display_time_in, int red_in, int green_in, int blue_in, float appear_delay,
                             float close_delay, std::string tag_in, Game* game)
    : Window(std::move(tag_in), appear_delay, close_delay, k_Element_Layer_Interface),
      text(Cut_Text(text_in, k_Label_Text_Length)),
      display_time(display_time_in),
      red(red_in),
      green(green_in),
      blue(blue_in),
      x(x_in),
      y(y_in) {
    highlight = 255;
    resource_manager = std::make_unique<Resource_Manager>(k_Popup_Script);
    font = resource_manager->GetFont(font_name.c_str());
    backdrop = std::make_unique<Animation>(Sprite_Texture::Picture(game->interface_sprites.text_ani_texture),
                                           k_Backdrop_Frames, k_Backdrop_Fps, 0.0f, 0.0f, k_Backdrop_Width,
                                           k_Backdrop_Height);
    backdrop->SetHotSpot(k_Backdrop_Width / 2, k_Backdrop_Height / 2);
    backdrop->SetBlendMode(k_Backdrop_Blend);
    backdrop->SetFrame(0);
    backdrop->Play();
}

Popup_Message::~Popup_Message() {
    resource_manager->Purge();
}

void Popup_Message::Render(const Frame&) {
    // A missing font counts as height 0: the text is skipped, but the backdrop is still drawn.
    const float font_height = font != nullptr ? font->GetHeight() : 0.0f;
    if (font != nullptr) {
        font->SetColor(Text_Colour(alpha, red, green, blue));
        font->Render(x, y, k_Text_Centre, text);
    }
    // Over the text, so the glow lights it up.
    backdrop->SetColor(Text_Colour(alpha, 255, 255, 255));
    // The hot spot is the picture's middle, so this point is its centre: with y at 65 and a font
    // 20 high, it lies at 65 + 20 + 5 = 90.
    backdrop->RenderTransformed(x, y + font_height + k_Backdrop_Gap, 0.0f, 1.0f, 1.0f);
}

bool Popup_Message::Update(const Frame& frame) {
    if (!Text_Label::UpdateTextFade(*this, frame.dt)) {
        return false;
    }
    // During both fades the timer and the backdrop's frames stand still, so fading does not use up
    // display time.
    if (appearing || closing) {
        return true;
    }
    display_time -= frame.dt;
    // Only a value below 0 closes, so a display time of 0 ends on the first update with a positive
    // dt.
    if (display_time < 0) {
        Close(frame.game);
    }
    backdrop->Update(frame.dt);
    return true;
}
