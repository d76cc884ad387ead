#pragma once
// A dialog button: its caption centred on x over a plate sprite. Unlike menu items it answers while
// a modal window is open, since the modal windows are made of these.

#include "interface/text_button.h"

constexpr const char* k_Window_Button_Script = "TResources/Resource_Scripts/window_button.txt";

class Window_Button : public Text_Button {
public:
    // sprite_name: "object_sprite" or "object_mouseover_sprite" of the button script.
    Window_Button(float x, float y, const std::string& caption, const std::string& sprite_name,
                  float appear_delay, float close_delay, std::string tag, Game* game);

    void Render(const Frame& frame) override;

protected:
    float CaptionLeft(float caption_width) const override { return x - caption_width / 2; }
};
