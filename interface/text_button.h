#pragma once
// What the two text buttons share: the fade to a resting 150, the hover glow, the click that only
// sets the clicked flag and starts a short press, and the sounds. The screen that made a button
// acts on it by the pressed rule, once the press is over.

#include <string>

#include "core/window.h"

constexpr float k_Button_Rest_Alpha = 150.0f;
constexpr float k_Press_Scale = 0.95f;

// "menu_click" on the Game's interface channel: the sound of a screen acting on a choice.
void Play_Menu_Click(Engine* engine, Game* game);

class Text_Button : public Window {
public:
    ~Text_Button() override;

    bool Update(const Frame& frame) override;
    // The glow goes out at once; the caption fades after the close delay.
    void Close(Game* game) override;

    // Clicked, idle and the press over: what the owner acts on.
    bool IsPressed() const;
    // Clicked and not closing: the language buttons act without waiting for the press.
    bool IsClicked() const { return clicked && !closing; }

    float x = 0, y = 0;  // y: the caption's top
    float press_scale = 1.0f;

protected:
    // script: the button's own resource script; it declares the caption font "font_normal".
    Text_Button(float x, float y, const std::string& caption, const char* script, float appear_delay,
                float close_delay, std::string tag);
    // The caption's left edge; the mouse rect runs from it over the caption's width.
    virtual float CaptionLeft(float caption_width) const = 0;
    // Menu items ignore the mouse while a modal window is open; dialog buttons do not.
    virtual bool IgnoresModal() const { return false; }
    void RefreshMouseRect();

private:
    void Appear(const Frame& frame);
    void Glow(float dt);
};
