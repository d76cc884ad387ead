#include "bot/arrange_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float k_Pi = 3.14159265f;
constexpr float k_Unfit = -1e9f;
constexpr float k_Generator_Reach = 290.0f;  // the game offers generator cells up to 300 px out
constexpr float k_Wall_Ring = 235.0f;
constexpr float k_Mine_Ring = 300.0f;
constexpr float k_Top_Band = 90.0f;  // the head-up bar covers the top of the field

float CentreX(const Screen_View& view) {
    return static_cast<float>(view.screen_width / 2);
}
float CentreY(const Screen_View& view) {
    return static_cast<float>(view.screen_height / 2);
}
float FromCentre(const Seen_Cell& cell, const Screen_View& view) {
    return std::hypot(cell.x - CentreX(view), cell.y - CentreY(view));
}
float AngleOf(float x, float y, const Screen_View& view) {
    return std::atan2(y - CentreY(view), x - CentreX(view));
}
// The smaller angle between two directions, 0 to pi.
float AngleGap(float a, float b) {
    float gap = std::fabs(a - b);
    while (gap > 2 * k_Pi) gap -= 2 * k_Pi;
    return gap > k_Pi ? 2 * k_Pi - gap : gap;
}

bool IsTurret(const Seen_Object& object) {
    return object.kind == Seen_Kind::Own_Unit &&
           (object.tag == "<Player_Turret>" || object.tag == "<Extra_Turret>");
}

// Of the own units of those tags, how close the nearest comes to the point.
float NearestOwn(const Screen_View& view, float x, float y, std::initializer_list<const char*> tags) {
    float nearest = std::numeric_limits<float>::max();
    for (const Seen_Object& object : view.objects) {
        if (object.kind != Seen_Kind::Own_Unit && object.tag != "<Asteroid>") continue;
        bool wanted = tags.size() == 0;
        for (const char* tag : tags) wanted |= object.tag == tag;
        if (wanted) nearest = std::min(nearest, std::hypot(object.x - x, object.y - y));
    }
    return nearest;
}

// The widest gap the turrets leave around the base, seen from the cell.
float TurretSpread(const Seen_Cell& cell, const Screen_View& view) {
    const float angle = AngleOf(cell.x, cell.y, view);
    float gap = k_Pi;
    for (const Seen_Object& object : view.objects) {
        if (IsTurret(object)) gap = std::min(gap, AngleGap(angle, AngleOf(object.x, object.y, view)));
    }
    return gap;
}

float TurretScore(const Seen_Cell& cell, const Screen_View& view) {
    const float d = FromCentre(cell, view);
    float score = TurretSpread(cell, view) * 100.0f - std::fabs(d - Arrange_Planner::k_Turret_Ring);
    if (d < Arrange_Planner::k_Turret_Ring_Min || d > Arrange_Planner::k_Turret_Ring_Max) score -= 1000.0f;
    if (cell.y < k_Top_Band) score -= 1000.0f;
    // A neighbour in the next cell would share every shot aimed at either.
    if (NearestOwn(view, cell.x, cell.y, {"<Player_Turret>", "<Extra_Turret>", "<Generator>"}) < 70.0f) {
        score -= 200.0f;
    }
    return score;
}

// Close to the base, in the widest gap between the turrets, so it draws no fire of its own.
float GeneratorScore(const Seen_Cell& cell, const Screen_View& view) {
    const float d = FromCentre(cell, view);
    if (d > k_Generator_Reach) return k_Unfit;
    return TurretSpread(cell, view) * 60.0f - d;
}

// Just outside a turret, on the line from the base through it.
float WallScore(const Seen_Cell& cell, const Screen_View& view) {
    const float d = FromCentre(cell, view);
    const float angle = AngleOf(cell.x, cell.y, view);
    float best_turret = k_Pi;
    for (const Seen_Object& object : view.objects) {
        if (IsTurret(object) || object.tag == "<Generator>") {
            best_turret = std::min(best_turret, AngleGap(angle, AngleOf(object.x, object.y, view)));
        }
    }
    const float walls = NearestOwn(view, cell.x, cell.y, {"<Wall_A>", "<Wall_B>"});
    float score = -std::fabs(d - k_Wall_Ring) - best_turret * 150.0f;
    if (walls < 100.0f) score -= 300.0f;  // one wall per turret
    if (cell.y < k_Top_Band) score -= 1000.0f;
    return score;
}

// Out on the field where ships pass on their way in, spread apart.
float MineScore(const Seen_Cell& cell, const Screen_View& view) {
    const float d = FromCentre(cell, view);
    const float others = NearestOwn(view, cell.x, cell.y, {"<Player_Mine>"});
    return -std::fabs(d - k_Mine_Ring) + std::min(others, 300.0f) * 0.5f;
}

// Far from the base in a corner, where it blocks none of the turrets' bolts.
float FarScore(const Seen_Cell& cell, const Screen_View& view) {
    const float others = NearestOwn(view, cell.x, cell.y, {});
    return FromCentre(cell, view) + std::min(others, 200.0f) * 0.5f;
}

// Ships leave their cell at once: any cell near the base will do.
float NearScore(const Seen_Cell& cell, const Screen_View& view) {
    return -FromCentre(cell, view);
}

struct Upgrade_Rank {
    const char* item_tag;
    int rank;  // lower first
};

// The base takes one weapon; the strongest one affordable wins.
constexpr Upgrade_Rank k_Upgrade_Ranks[] = {
    {"<Plasma_Turret_Upgrade>", 1},  {"<Gauss_Turret_Upgrade>", 2}, {"<Beam_Turret_Upgrade>", 3},
    {"<Missile_Turret_Upgrade>", 4}, {"<Laser_Turret_Upgrade>", 5}, {"<HP_Upgrade>", 10},
    {"<HP_Upgrade_2>", 11},          {"<HP_Upgrade_3>", 12},        {"<Turret_Agility_Upgrade>", 13},
};
const char* const k_Base_Weapons[] = {"<Plasma_Turret_Upgrade>", "<Gauss_Turret_Upgrade>",
                                      "<Beam_Turret_Upgrade>",   "<Missile_Turret_Upgrade>",
                                      "<Laser_Turret_Upgrade>",  "<Base_Jammer_Beam_Upgrade>"};

int RankOf(const std::string& item_tag) {
    for (const Upgrade_Rank& rank : k_Upgrade_Ranks) {
        if (item_tag == rank.item_tag) return rank.rank;
    }
    return 0;  // not worth buying
}

bool IsBaseWeapon(const std::string& item_tag) {
    for (const char* weapon : k_Base_Weapons) {
        if (item_tag == weapon) return true;
    }
    return false;
}

}  // namespace

const Seen_Cell* Arrange_Planner::Best(const Screen_View& view,
                                       float (*score)(const Seen_Cell&, const Screen_View&)) const {
    const Seen_Cell* best = nullptr;
    float best_score = k_Unfit;
    for (const Seen_Cell& cell : view.free_cells) {
        const float value = score(cell, view);
        if (value > best_score) {
            best_score = value;
            best = &cell;
        }
    }
    return best;
}

const Seen_Cell* Arrange_Planner::PickCell(const std::string& unit_tag, const Screen_View& view) const {
    if (unit_tag == "<Player_Turret>" || unit_tag == "<Extra_Turret>") return Best(view, TurretScore);
    if (unit_tag == "<Generator>") return Best(view, GeneratorScore);
    if (unit_tag == "<Wall_A>" || unit_tag == "<Wall_B>") return Best(view, WallScore);
    if (unit_tag == "<Player_Mine>") return Best(view, MineScore);
    if (unit_tag == "<Asteroid>") return Best(view, FarScore);
    return Best(view, NearScore);
}

const Seen_Upgrade_Box* Arrange_Planner::PickUpgrade(const Screen_View& view, int budget) const {
    bool weapon_installed = false;
    for (const Seen_Upgrade_Box& box : view.upgrade_boxes) {
        weapon_installed |= box.installed && IsBaseWeapon(box.item_tag);
    }
    const Seen_Upgrade_Box* best = nullptr;
    for (const Seen_Upgrade_Box& box : view.upgrade_boxes) {
        const int rank = RankOf(box.item_tag);
        // An installed box would sell the upgrade back.
        if (rank == 0 || box.installed || box.locked || !box.available) continue;
        if (weapon_installed && IsBaseWeapon(box.item_tag)) continue;
        if (budget >= 0 && box.cost > budget) continue;
        if (best == nullptr || rank < RankOf(best->item_tag)) best = &box;
    }
    return best;
}

std::vector<uint64_t> Arrange_Planner::UnitsToUpgrade(const Screen_View& view) const {
    std::vector<uint64_t> order;
    for (const char* tag : {"<Player_Base>", "<Player_Turret>", "<Generator>"}) {
        for (const Seen_Object& object : view.objects) {
            if (object.kind == Seen_Kind::Own_Unit && object.tag == tag &&
                object.upgrades < object.upgrade_slots) {
                order.push_back(object.id);
            }
        }
    }
    return order;
}
