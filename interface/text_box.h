#pragma once
// A block of text word-wrapped into a 600 by 300 box centred on x, its top at y: the briefing's text.

#include "interface/text_label.h"

class Text_Box : public Text_Label {
public:
    Text_Box(float x, float y, const std::string& text, const std::string& font_name, int red, int green,
             int blue, float appear_delay, float close_delay, std::string tag, Game* game);

    void Render(const Frame& frame) override;
};
