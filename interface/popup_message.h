#pragma once
// A timed message: a coloured line of text over an animated glow that fades in, stays for its
// display time, closes itself and fades out. Its tag tells the kind of message, so a creator can
// keep one of a kind on screen and a screen can clear a kind by tag.

#include <memory>
#include <string>

#include "core/window.h"

class Animation;

constexpr const char* k_Popup_Script = "TResources/Resource_Scripts/popup_message.txt";

class Popup_Message : public Window {
public:
    // font_name names a font of the popup script: "font_big", "font_normal" or "font_small".
    Popup_Message(float x, float y, const std::string& text, const std::string& font_name, float display_time,
                  int red, int green, int blue, float appear_delay, float close_delay, std::string tag,
                  Game* game);
    ~Popup_Message() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    std::string text;
    float display_time = 0;  // runs once the popup has faded in
    int red = 255, green = 255, blue = 255;
    float x = 0, y = 0;  // x: the text's centre, y: its top
    std::unique_ptr<Animation> backdrop;
};
