#pragma once
// The bot on the screens between levels: the language choice, the main menu, the new-game
// question, the briefing and the result screens. It picks the caption to press; the caller paces
// the clicks.

#include <string>

#include "bot/screen_view.h"

// What the run wants from the screens right now.
struct Screen_Wish {
    bool survival = false;     // the main menu's "survivAl"
    bool continue_on = false;  // a campaign that starts past level 1: "continue"
    bool next_level = true;    // on from a won level
    bool retry = false;        // again after a lost one
};

class Screen_Pilot {
public:
    // The caption to press now; empty when nothing is to be pressed.
    std::string Choose(const Screen_View& view, const Screen_Wish& wish) const;
};
