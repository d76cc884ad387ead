#pragma once
// Texts that rise from a point of the battlefield and fade: the score of a kill, or a short message
// ("Jammed", a bonus's name). Creators tag them "<Score_Text>" and add them to the element list; they
// fade in to 200 in 0.4 s, then out over 4 s, rising 30 px a second, and go by themselves.

#include <string>

#include "core/window.h"

class Bitmap_Font;
class Game;

// Longer texts are cut to this many characters.
constexpr size_t k_Float_Message_Length = 99;

class Float_Message : public Window {
public:
    // "font_normal" and "font_big" select the two score fonts; any other name selects none, and the
    // text then lives its time unseen.
    Float_Message(float x, float y, const std::string& font_name, const std::string& text,
                  const std::string& tag, Game* game);
    bool Update(const Frame& frame) override;
    // Only while a level runs that is neither won nor failed.
    void Render(const Frame& frame) override;

    float X() const { return mouse_rect.x1; }
    float Y() const { return mouse_rect.y1; }

    std::string text;
};

// The number is printed with its sign; the rest is the message's.
class Score_Text : public Float_Message {
public:
    Score_Text(float x, float y, const std::string& font_name, int value, const std::string& tag, Game* game);

    const int value;
};
