#pragma once
// The bot's hand on the mouse: it turns what the planners want for the next frame (where the
// pointer goes, whether the left button is up, held or pressed afresh, a right click) into the
// input events a person's mouse would send, and remembers what the buttons are doing.

#include <vector>

#include "platform/sdl_engine.h"

struct Hand_Intent {
    enum class Left {
        Up,     // released
        Hold,   // held down (pressed first if it was up)
        Press,  // a fresh press in this frame, also while held; it stays down until the next intent
    };
    float x = 0, y = 0;
    Left left = Left::Up;
    bool right_press = false;  // pressed in this frame, released in the next
};

class Bot_Hand {
public:
    // The events that carry out `intent` in `frame`.
    std::vector<Harness_Input> Apply(const Hand_Intent& intent, int frame);
    // A new run of the engine starts counting frames from 0 and takes the pointer from the
    // desktop: the events that put the pointer back where the hand left it.
    std::vector<Harness_Input> Restart(int frame) const;

    bool LeftHeld() const { return left_held_; }
    float X() const { return x_; }
    float Y() const { return y_; }

private:
    bool left_held_ = false;
    bool right_held_ = false;
    bool placed_ = false;  // the pointer has been moved at least once
    float x_ = 0, y_ = 0;
};
