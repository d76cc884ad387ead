/*
 * Draws a caption that ends at x with a highlight sprite beneath it; Text_Button supplies the rest
 * of the button's behaviour.
 */
#include "interface/menu_item.h"

#include <utility>

#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/text_label.h"

namespace {
// Where the highlight sits relative to the caption's right end and top.
constexpr float k_Highlight_Offset_X = 20.0f;
constexpr float k_Highlight_Offset_Y = 18.0f;
}  // namespace

Menu_Item::Menu_Item(float x_in, float y_in, const std::string& caption_in, float appear_delay,
                     float close_delay, std::string tag_in, Game*)
    : Text_Button(x_in, y_in, caption_in, k_Menu_Item_Script, appear_delay, close_delay, std::move(tag_in)) {
    sprite = resource_manager->GetSprite("object_mouseover_sprite");
    // Has to run in this constructor: a virtual call made while Text_Button is being constructed
    // would not reach this class's CaptionLeft.
    RefreshMouseRect();
}

void Menu_Item::Render(const Frame&) {
    if (sprite != nullptr) {
        sprite->SetColor(Text_Colour(highlight, 255, 255, 255));
        // For a sprite 200 wide and x = 984 the drawing point is 984 - 100 + 20 = 904.
        sprite->RenderTransformed(x - sprite->GetWidth() / 2 + k_Highlight_Offset_X, y + k_Highlight_Offset_Y,
                                  0.0f, press_scale, press_scale);
    }
    if (font != nullptr) {
        font->SetColor(Text_Colour(alpha, 255, 255, 255));
        font->Render(x, y, k_Text_Right, caption);
    }
}
