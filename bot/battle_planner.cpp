#include "bot/battle_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float k_Frame_Rate = 60.0f;
constexpr float k_Velocity_Smoothing = 0.3f;  // weight of the newest frame's motion
constexpr float k_Default_Bolt_Speed = 600.0f;
constexpr float k_Longest_Lead = 1.5f;  // seconds; further ahead the guess is worth nothing
constexpr float k_Field_Margin = 4.0f;
constexpr float k_Aim_Step = 8.0f;
constexpr int k_Aim_Steps = 40;
constexpr float k_Box_Margin = 6.0f;
constexpr int k_Box_Samples = 4;  // points either way across a target's box
constexpr float k_Box_Reach =
    0.8f;  // of the half size, to stay inside it  // boxes move with their units; the pointer keeps clear
constexpr float k_Sticky_Target = 60.0f;
constexpr float k_Mine_Weight = 150.0f;
// Pixels of distance one hit point is worth, up to a cap: a quick kill near the units beats a long
// one further off, yet a boss that comes close is not left alone for its size.
constexpr float k_Hit_Point_Weight = 0.4f;
constexpr float k_Hit_Point_Cap = 120.0f;
constexpr float k_Shielded = 5000.0f;  // bolts on a shield are wasted
constexpr float k_Bonus_Score = 50.0f;
// A repair click first tops up a drained last cell; spent on a cell that has lost little, it
// buys little.
constexpr float k_Top_Up_Below = 0.5f;
constexpr int k_Base_Repair_Reserve = 2;  // the game keeps one cell back; so does the bot, one more
constexpr int k_Unit_Repair_Reserve = 4;  // the base may need the last ones

float Distance(float x1, float y1, float x2, float y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

bool IsOwnTargetOfEnemies(const Seen_Object& object) {
    return object.kind == Seen_Kind::Own_Unit &&
           (object.tag == "<Player_Base>" || object.tag == "<Player_Turret>" || object.tag == "<Generator>");
}

// Nearest distance from the point to the units enemies go for.
float DistanceToUnits(const Screen_View& view, float x, float y) {
    float nearest = std::numeric_limits<float>::max();
    for (const Seen_Object& object : view.objects) {
        if (IsOwnTargetOfEnemies(object) && object.alive) {
            nearest = std::min(nearest, Distance(object.x, object.y, x, y));
        }
    }
    return nearest;
}

// The same from the edge of an enemy's box: a boss's guns sit far from its middle.
float ReachToUnits(const Screen_View& view, const Seen_Object& enemy) {
    if (enemy.box.Empty()) return DistanceToUnits(view, enemy.x, enemy.y);
    float nearest = std::numeric_limits<float>::max();
    for (const Seen_Object& object : view.objects) {
        if (!IsOwnTargetOfEnemies(object) || !object.alive) continue;
        const float dx = std::max({enemy.box.x1 - object.x, 0.0f, object.x - enemy.box.x2});
        const float dy = std::max({enemy.box.y1 - object.y, 0.0f, object.y - enemy.box.y2});
        nearest = std::min(nearest, std::hypot(dx, dy));
    }
    return nearest;
}

bool OnField(const Seen_Object& object, const Screen_View& view) {
    return object.x > 0 && object.y > 0 && object.x < static_cast<float>(view.screen_width) &&
           object.y < static_cast<float>(view.screen_height);
}

Seen_Box Grown(const Seen_Box& box, float margin) {
    return Seen_Box{box.x1 - margin, box.y1 - margin, box.x2 + margin, box.y2 + margin};
}

// Over these the game takes the pointer for something other than aiming: the panels, the units
// the cursor offers for repair (the turrets hold fire over any of them) and hackable turrets.
bool BlocksFire(const Screen_View& view, float x, float y) {
    for (const Seen_Box& box : view.interface_boxes) {
        if (box.Contains(x, y)) return true;
    }
    for (const Seen_Object& object : view.objects) {
        const bool own_block = object.kind == Seen_Kind::Own_Unit && IsOwnTargetOfEnemies(object);
        if ((own_block || object.hackable) && Grown(object.box, k_Box_Margin).Contains(x, y)) return true;
    }
    return false;
}

// Bolts stop at the first enemy box they cross: one inside a shielded hull cannot be reached.
bool BehindShield(const Screen_View& view, const Seen_Object& target) {
    for (const Seen_Object& object : view.objects) {
        if (object.shielded && object.id != target.id && object.box.Contains(target.x, target.y)) return true;
    }
    return false;
}

// Something of ours that can still hurt an enemy: a unit other than the base, the generator and
// the walls, a base that carries upgrades (its gun, launchers or shipyard), or a unit still to
// build. Without any, the waves cannot be won, and energy spent on the base only drags out the
// loss.
bool CanStillStrike(const Screen_View& view) {
    if (view.unit_buttons_left > 0 || view.placement_mode) return true;
    for (const Seen_Object& object : view.objects) {
        // Hit points rather than alive: a unit still fading in will fight, a dying one will not.
        if (object.kind != Seen_Kind::Own_Unit || object.hit_points <= 0 || object.tag == "<Generator>" ||
            object.tag == "<Wall>") {
            continue;
        }
        if (object.tag != "<Player_Base>" || object.upgrades > 0) return true;
    }
    return false;
}

Hand_Intent PointAt(const Seen_Box& box, Hand_Intent::Left left) {
    Hand_Intent intent;
    intent.x = box.CentreX();
    intent.y = box.CentreY();
    intent.left = left;
    return intent;
}

}  // namespace

void Battle_Planner::Follow(const Screen_View& view, int frame) {
    std::map<uint64_t, Track> next;
    for (const Seen_Object& object : view.objects) {
        if (object.kind != Seen_Kind::Enemy) continue;
        Track track{object.x, object.y, 0, 0, frame};
        if (auto old = tracks_.find(object.id); old != tracks_.end()) {
            const Track& was = old->second;
            const float frames = static_cast<float>(std::max(frame - was.frame, 1));
            const float vx = (object.x - was.x) / frames * k_Frame_Rate;
            const float vy = (object.y - was.y) / frames * k_Frame_Rate;
            track.vx = was.vx + (vx - was.vx) * k_Velocity_Smoothing;
            track.vy = was.vy + (vy - was.vy) * k_Velocity_Smoothing;
        }
        next[object.id] = track;
    }
    tracks_ = std::move(next);
}

bool Battle_Planner::UnderThreat(const Screen_View& view) const {
    for (const Seen_Object& object : view.objects) {
        if (object.kind == Seen_Kind::Enemy && object.alive && OnField(object, view) &&
            ReachToUnits(view, object) < k_Threat_Distance) {
            return true;
        }
    }
    return false;
}

bool Battle_Planner::Build(const Screen_View& view, int frame, Hand_Intent* intent) {
    if (!view.placement_mode && (view.unit_buttons.empty() || UnderThreat(view))) return false;
    if (frame - last_click_ < k_Build_Click_Gap) {
        // While placing the turrets hold fire anyway: wait for the click to take.
        return view.placement_mode;
    }
    if (view.placement_mode) {
        const Seen_Cell* cell = arrange_.PickCell(view.placing_unit_tag, view);
        if (cell == nullptr) return false;
        *intent = PointAt(cell->box, Hand_Intent::Left::Press);
        intent->x = cell->x;
        intent->y = cell->y;
    } else {
        *intent = PointAt(view.unit_buttons.front().box, Hand_Intent::Left::Press);
    }
    last_click_ = frame;
    return true;
}

bool Battle_Planner::Hack(const Screen_View& view, int frame, Hand_Intent* intent) {
    const Seen_Object* pick = nullptr;
    float pick_distance = std::numeric_limits<float>::max();
    for (const Seen_Object& object : view.objects) {
        if (!object.hackable || !object.alive || !OnField(object, view) || object.box.Empty()) continue;
        const float d = DistanceToUnits(view, object.x, object.y);
        if (d < pick_distance) {
            pick = &object;
            pick_distance = d;
        }
    }
    if (pick == nullptr) return false;
    const bool click = frame - last_click_ >= k_Hack_Click_Gap;
    *intent = PointAt(pick->box, click ? Hand_Intent::Left::Press : Hand_Intent::Left::Up);
    if (click) last_click_ = frame;
    return true;
}

bool Battle_Planner::Repair(const Screen_View& view, int frame, Hand_Intent* intent) {
    if (frame - last_click_ < k_Repair_Click_Gap || !CanStillStrike(view)) return false;
    const Seen_Object* pick = nullptr;
    float pick_share = 2.0f;
    for (const Seen_Object& object : view.objects) {
        // A full stock refills no more, so its cells are best spent at once.
        const bool spare = view.energy_cells >= view.max_energy_cells;
        if (!IsOwnTargetOfEnemies(object) || !object.alive || object.disabled || object.box.Empty() ||
            object.max_hit_points <= 0 || object.hit_points >= object.max_hit_points ||
            (!spare && object.last_cell_charge < 1 && object.last_cell_charge > k_Top_Up_Below)) {
            continue;
        }
        const bool base = object.tag == "<Player_Base>";
        if (view.energy_cells < (base ? k_Base_Repair_Reserve : k_Unit_Repair_Reserve)) continue;
        // The base comes first: losing it loses the level.
        const float share = object.hit_points / object.max_hit_points - (base ? 1.0f : 0.0f);
        if (share < pick_share) {
            pick = &object;
            pick_share = share;
        }
    }
    if (pick == nullptr) return false;
    *intent = PointAt(pick->box, Hand_Intent::Left::Press);
    intent->x = pick->x;
    intent->y = pick->y;
    if (!pick->box.Contains(intent->x, intent->y)) {
        intent->x = pick->box.CentreX();
        intent->y = pick->box.CentreY();
    }
    last_click_ = frame;
    return true;
}

void Battle_Planner::AimAt(const Seen_Object& object, const Screen_View& view, Hand_Intent* intent) const {
    // The bolts leave from the turrets; their middle stands for all of them.
    float from_x = 0, from_y = 0;
    int shooters = 0;
    for (const Seen_Object& own : view.objects) {
        if (own.kind == Seen_Kind::Own_Unit && own.tag == "<Player_Turret>" && own.alive) {
            from_x += own.x;
            from_y += own.y;
            ++shooters;
        }
    }
    if (shooters == 0) {
        from_x = static_cast<float>(view.screen_width / 2);
        from_y = static_cast<float>(view.screen_height / 2);
    } else {
        from_x /= static_cast<float>(shooters);
        from_y /= static_cast<float>(shooters);
    }
    float vx = 0, vy = 0;
    if (auto track = tracks_.find(object.id); track != tracks_.end()) {
        vx = track->second.vx;
        vy = track->second.vy;
    }
    const float speed = view.laser_speed > 0 ? view.laser_speed : k_Default_Bolt_Speed;
    float x = object.x, y = object.y;
    for (int pass = 0; pass < 3; ++pass) {
        const float t = std::min(Distance(from_x, from_y, x, y) / speed, k_Longest_Lead);
        x = object.x + vx * t;
        y = object.y + vy * t;
    }
    const float w = static_cast<float>(view.screen_width), h = static_cast<float>(view.screen_height);
    x = std::clamp(x, k_Field_Margin, w - k_Field_Margin);
    y = std::clamp(y, k_Field_Margin, h - k_Field_Margin);
    float aim_x = x, aim_y = y;
    if (BlocksFire(view, x, y)) {
        // First another point of the target's own box: every bolt that stops there crosses it.
        float best = std::numeric_limits<float>::max();
        const float half_w = (object.box.x2 - object.box.x1) / 2,
                    half_h = (object.box.y2 - object.box.y1) / 2;
        for (int i = -k_Box_Samples; i <= k_Box_Samples; ++i) {
            for (int j = -k_Box_Samples; j <= k_Box_Samples; ++j) {
                const float px = x + half_w * k_Box_Reach * static_cast<float>(i) / k_Box_Samples;
                const float py = y + half_h * k_Box_Reach * static_cast<float>(j) / k_Box_Samples;
                const float off = std::hypot(px - x, py - y);
                if (off < best && !BlocksFire(view, px, py)) {
                    best = off;
                    aim_x = px;
                    aim_y = py;
                }
            }
        }
    }
    if (BlocksFire(view, aim_x, aim_y)) {
        // Else further along the line from the turrets: the bolts stop at the pointer, after the
        // target.
        const float length = std::max(Distance(from_x, from_y, x, y), 1.0f);
        const float step_x = (x - from_x) / length * k_Aim_Step, step_y = (y - from_y) / length * k_Aim_Step;
        for (int step = 0; step < k_Aim_Steps && BlocksFire(view, aim_x, aim_y); ++step) {
            aim_x += step_x;
            aim_y += step_y;
        }
        if (BlocksFire(view, aim_x, aim_y) || aim_x < 0 || aim_y < 0 || aim_x > w || aim_y > h) {
            aim_x = x;
            aim_y = y;
        }
    }
    intent->x = aim_x;
    intent->y = aim_y;
    intent->left = Hand_Intent::Left::Hold;
}

float Battle_Planner::Score(const Seen_Object& object, const Screen_View& view) const {
    float score = 0;
    if (object.kind == Seen_Kind::Bonus) {
        // Two bolts collect one, and its effect outlasts the few frames: only an enemy right on
        // the units comes first.
        score = k_Bonus_Score;
    } else {
        score = ReachToUnits(view, object) +
                std::clamp(object.hit_points, 0.0f, k_Hit_Point_Cap) * k_Hit_Point_Weight;
        if (object.tag == "<Enemy_Magnet_Mine>") score -= k_Mine_Weight;
        if (object.shielded || BehindShield(view, object)) score += k_Shielded;
        if (object.id == target_) score -= k_Sticky_Target;
    }
    return score;
}

bool Battle_Planner::Shoot(const Screen_View& view, Hand_Intent* intent) {
    const Seen_Object* pick = nullptr;
    float pick_score = std::numeric_limits<float>::max();
    for (const Seen_Object& object : view.objects) {
        const bool wanted = object.kind == Seen_Kind::Enemy || object.kind == Seen_Kind::Bonus;
        if (!wanted || !object.alive || !OnField(object, view)) continue;
        const float score = Score(object, view);
        if (score < pick_score) {
            pick = &object;
            pick_score = score;
        }
    }
    if (pick == nullptr) return false;
    target_ = pick->id;
    last_action_ = pick->kind == Seen_Kind::Bonus ? Action::Collect : Action::Fire;
    AimAt(*pick, view, intent);
    return true;
}

Hand_Intent Battle_Planner::Decide(const Screen_View& view, int frame) {
    Follow(view, frame);
    Hand_Intent intent;
    intent.x = view.screen_width / 2.0f;
    intent.y = view.screen_height - 10.0f;
    if (Build(view, frame, &intent)) {
        last_action_ = Action::Build;
    } else if (Hack(view, frame, &intent)) {
        last_action_ = Action::Hack;
    } else if (Repair(view, frame, &intent)) {
        last_action_ = Action::Repair;
    } else if (!Shoot(view, &intent)) {
        last_action_ = Action::Idle;
    }
    return intent;
}
