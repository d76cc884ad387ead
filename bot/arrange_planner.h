#pragma once
// Where the bot builds its units and what it buys for them. Turrets stand in a ring around the
// base, spread so that they cover every side; the generator sits close to the base; walls stand
// just outside the turrets to catch the shots aimed at them; mines lie further out on the ways in;
// asteroids and ships go where they block no bolt. Upgrade points go first to a weapon for the base,
// then to hull plating and faster turrets.

#include <string>
#include <vector>

#include "bot/screen_view.h"

class Arrange_Planner {
public:
    // Distances from the screen centre the ring of turrets keeps to.
    static constexpr float k_Turret_Ring = 150.0f;
    static constexpr float k_Turret_Ring_Min = 105.0f;
    static constexpr float k_Turret_Ring_Max = 230.0f;

    // The free cell for the unit, among those the view offers; null when none is left.
    const Seen_Cell* PickCell(const std::string& unit_tag, const Screen_View& view) const;

    // The box to press next in the open upgrade panel, costing no more than `budget` points when
    // that is 0 or more; null when nothing more is worth it there.
    const Seen_Upgrade_Box* PickUpgrade(const Screen_View& view, int budget = -1) const;

    // The own units whose upgrade panels are worth a visit, in the order to visit them.
    std::vector<uint64_t> UnitsToUpgrade(const Screen_View& view) const;

private:
    const Seen_Cell* Best(const Screen_View& view,
                          float (*score)(const Seen_Cell&, const Screen_View&)) const;
};
