/*
 * Draws a dialog button in two layers, the plate sprite first and the caption over it, and leaves
 * the rest of the button's behaviour to Text_Button.
 */
#include "interface/window_button.h"

#include <utility>

#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/text_label.h"

namespace {
constexpr float k_Plate_Offset_Y = 17.0f;  // the plate's centre below the caption's top
}  // namespace

Window_Button::Window_Button(float x_in, float y_in, const std::string& caption_in,
                             const std::string& sprite_name, float appear_delay, float close_delay,
                             std::string tag_in, Game*)
    : Text_Button(x_in, y_in, caption_in, k_Window_Button_Script, appear_delay, close_delay,
                  std::move(tag_in)) {
    sprite = resource_manager->GetSprite(sprite_name.c_str());
    // A virtual call made while Text_Button is being constructed can't reach this class's
    // CaptionLeft, so the rect is refreshed here, once the override is in force.
    RefreshMouseRect();
}

void Window_Button::Render(const Frame&) {
    if (sprite != nullptr) {
        // The plate's colour follows highlight and the caption's follows alpha; press_scale
        // shrinks or grows the plate alone.
        sprite->SetColor(Text_Colour(highlight, 255, 255, 255));
        sprite->RenderTransformed(x, y + k_Plate_Offset_Y, 0.0f, press_scale, press_scale);
    }
    if (font != nullptr) {
        font->SetColor(Text_Colour(alpha, 255, 255, 255));
        font->Render(x, y, k_Text_Centre, caption);
    }
}
