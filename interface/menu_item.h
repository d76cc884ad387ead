#pragma once
// A right-aligned menu entry: x is the right end of its caption.

#include "interface/text_button.h"

constexpr const char* k_Menu_Item_Script = "TResources/Resource_Scripts/menu_item.txt";

class Menu_Item : public Text_Button {
public:
    Menu_Item(float x, float y, const std::string& caption, float appear_delay, float close_delay,
              std::string tag, Game* game);

    void Render(const Frame& frame) override;

protected:
    float CaptionLeft(float caption_width) const override { return x - caption_width; }
    bool IgnoresModal() const override { return true; }
};
