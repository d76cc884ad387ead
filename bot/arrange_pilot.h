#pragma once
// The bot's arrange phase, one frame at a time: it turns the new-item pages, builds every unit of
// the bar on the cell the planner picks, visits the upgrade panels of the base, the turrets and the
// generator to spend the points, and starts the waves.

#include <cstdint>
#include <vector>

#include "bot/arrange_planner.h"
#include "bot/bot_hand.h"
#include "bot/screen_view.h"

class Arrange_Pilot {
public:
    // Frames between two clicks, so each press has run its course (an upgrade box acts 0.2 s after
    // its press).
    static constexpr int k_Click_Gap = 24;
    // Frames to wait for a panel to open before giving up on that unit.
    static constexpr int k_Panel_Wait = 60;

    enum class Step { Placing, Upgrading, Starting, Started };

    // The intent for the next frame.
    Hand_Intent Decide(const Screen_View& view, int frame);
    Step CurrentStep() const { return step_; }
    // The upgrade points still to be spent; below 0 no limit.
    void SetBudget(int points) { budget_ = points; }

private:
    bool Ready(int frame) const { return frame - last_click_ >= k_Click_Gap; }
    Hand_Intent Click(float x, float y, int frame);
    Hand_Intent Place(const Screen_View& view, int frame);
    Hand_Intent Upgrade(const Screen_View& view, int frame);
    Hand_Intent Rest(const Screen_View& view) const;

    Arrange_Planner planner_;
    Step step_ = Step::Placing;
    int last_click_ = -1000;
    std::vector<uint64_t> to_visit_;
    size_t visiting_ = 0;
    int panel_asked_ = -1;  // frame of the click that should open the visited unit's panel
    int budget_ = -1;
};
