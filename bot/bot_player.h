#pragma once
// The whole bot, one frame at a time: it reads the phase off the screen, hands the frame to the
// screen pilot, the arrange pilot or the battle planner, keeps the record of each level as the
// result screen shows it, and knows when the run is over.

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "bot/arrange_pilot.h"
#include "bot/battle_planner.h"
#include "bot/bot_hand.h"
#include "bot/level_record.h"
#include "bot/screen_pilot.h"
#include "bot/screen_view.h"

struct Bot_Plan {
    int first_level = 1, last_level = 5;
    bool survival = false;
    int tries = 1;
    int upgrade_points = -1;  // the most points to spend over the run; below 0 no limit
};

class Bot_Player {
public:
    // Frames between two clicks on the screens.
    static constexpr int k_Screen_Click_Gap = 20;

    enum class Phase { Screens, Arrange, Waves };

    explicit Bot_Player(const Bot_Plan& plan);

    // The intent for the frame after the one the view shows; `frame` counts the whole run.
    Hand_Intent Step(const Screen_View& view, int frame);

    Phase CurrentPhase() const { return phase_; }
    // The run is over: the range is played, a level was lost for good, or the campaign's end shown.
    bool Done() const { return done_; }
    // Levels finished so far, in order.
    const std::vector<Level_Record>& Records() const { return records_; }
    // A level's last try was lost. A loss that a later try made good does not count, and a loss
    // for good ends the run, so only the last record tells.
    bool LostForGood() const { return !records_.empty() && !records_.back().won; }
    // The units stand and the points are spent: the moment for a picture of the layout.
    bool Arranged() const {
        return arrange_ && (arrange_->CurrentStep() == Arrange_Pilot::Step::Starting ||
                            arrange_->CurrentStep() == Arrange_Pilot::Step::Started);
    }

private:
    void TrackLevel(const Screen_View& view);
    // Counts the points the arrange phase spends and hands the pilot what is left of the budget.
    void TrackPoints(const Screen_View& view);
    void FinishLevel(const Screen_View& view, bool won);
    Screen_Wish Wish() const;
    Hand_Intent OnScreens(const Screen_View& view, int frame);

    Bot_Plan plan_;
    Phase phase_ = Phase::Screens;
    Screen_Pilot screens_;
    std::unique_ptr<Arrange_Pilot> arrange_;  // one per arrange phase
    std::unique_ptr<Battle_Planner> battle_;  // one per level
    std::vector<Level_Record> records_;
    Level_Record current_;
    bool level_open_ = false;  // a level has been arranged and has no record yet
    bool waves_seen_ = false;  // the level's waves have run
    std::set<uint64_t> lost_units_;
    int points_spent_ = 0;
    int points_seen_ = -1;  // the points shown in the last frame of this arrange phase
    int attempt_ = 1;
    int last_click_ = -1000;
    bool done_ = false;
    bool ending_ = false;  // the last level is over: done once its result screen is up
    // The range's last level is won: on to the campaign's end screen, or through "next Level"
    // (which saves the progress) to the next level's briefing.
    bool leaving_ = false;
    bool left_ = false;  // "next Level" was pressed on the way out
    float rest_x_ = 0, rest_y_ = 0;
};
