#pragma once
// What the bot does with the mouse while the waves run, one frame at a time: it builds the units
// that arrive on the bar, hacks enemy turrets by rapid clicks while the hacking device runs,
// spends spare energy cells on its damaged units while something of its own can still hurt an
// enemy, and otherwise points at the most dangerous enemy (ahead of it by the bolts' flight time)
// and holds the left button; a bonus on the field is shot to collect it unless an enemy is right
// on the units.

#include <cstdint>
#include <map>
#include <string>

#include "bot/arrange_planner.h"
#include "bot/bot_hand.h"
#include "bot/screen_view.h"

class Battle_Planner {
public:
    // Frames between two clicks: a quick hand, not a machine.
    static constexpr int k_Hack_Click_Gap = 6;
    static constexpr int k_Repair_Click_Gap = 8;
    static constexpr int k_Build_Click_Gap = 12;
    // An enemy this close to one of the units is a threat that comes before bonuses and building.
    static constexpr float k_Threat_Distance = 260.0f;

    // The intent for the frame after the one the view shows.
    Hand_Intent Decide(const Screen_View& view, int frame);

    // What the last Decide chose, for the tests and the log.
    enum class Action { Idle, Build, Hack, Repair, Fire, Collect };
    Action LastAction() const { return last_action_; }
    uint64_t Target() const { return target_; }

private:
    struct Track {
        float x = 0, y = 0;
        float vx = 0, vy = 0;
        int frame = 0;
    };

    void Follow(const Screen_View& view, int frame);
    bool Build(const Screen_View& view, int frame, Hand_Intent* intent);
    bool Hack(const Screen_View& view, int frame, Hand_Intent* intent);
    bool Repair(const Screen_View& view, int frame, Hand_Intent* intent);
    // The enemy or bonus to shoot: the lowest score goes first.
    float Score(const Seen_Object& object, const Screen_View& view) const;
    bool Shoot(const Screen_View& view, Hand_Intent* intent);
    // True when an enemy on the field is within the threat distance of an own unit.
    bool UnderThreat(const Screen_View& view) const;
    // Where to point so that the bolts meet the object; kept off the base, the generator and the
    // head-up panels, over which the turrets hold fire.
    void AimAt(const Seen_Object& object, const Screen_View& view, Hand_Intent* intent) const;

    Arrange_Planner arrange_;
    std::map<uint64_t, Track> tracks_;
    uint64_t target_ = 0;
    int last_click_ = -1000;
    Action last_action_ = Action::Idle;
};
