#pragma once
// A screen that draws nothing of its own: once its appear delay has run it puts up its picture,
// texts and buttons in one step; once its close delay has run after Close it is removed.

#include <string>

#include "core/window.h"

class Screen_Controller : public Window {
public:
    Screen_Controller(std::string tag, float appear_delay, float close_delay, Draw_Layer layer);

protected:
    // Counts the delays down, with the appear step at the end of the appear delay. True while the
    // screen waits for a choice; *keep turns false once a closing screen is to be removed.
    bool Idle(const Frame& frame, bool* keep);
    virtual void Appear(const Frame& frame) = 0;
};
