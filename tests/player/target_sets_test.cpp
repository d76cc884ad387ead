// What the player's hunters and mines go for, and which ships let go when the base falls, member
// for member and in the order the rules list them.

#include <gtest/gtest.h>

#include "player/base_drone.h"
#include "player/base_turret.h"
#include "player/friendly_ship.h"
#include "player/player_base.h"
#include "player/player_mines.h"
#include "player/unit_support.h"
#include "tests/support/tag_texts.h"

namespace {

// Checks the tag lists that decide what the player's units pick, seek, touch or let go of against
// literal copies, one table row per list. Each row puts the text form of a list from TagTexts
// beside the tags expected of it, and a single loop compares the two. A change to one of these
// lists therefore needs the same change in its row.
struct Listed_Set {
    const char* name;
    Tag_Texts got;
    Tag_Texts want;
};

TEST(Player_Target_Sets, EachListHoldsItsMembersInTheRulesOrder) {
    // Rows that look alike differ on purpose. The base turret's row has no <Boss>, although
    // turrets_test.cpp has the laser gun choose a boss and the jammer pass it over. The base
    // mine's contact row adds <Enemy_Magnet_Mine> to its seek row and puts <Battleship> before
    // <Enemy_Turret>.
    const Listed_Set sets[] = {
        {"drones and extra turrets",
         TagTexts(unit_support::k_Unit_Target_Tags),
         {"<Fighter>", "<Bomber>", "<Absorber>", "<Mine_Carrier>", "<Carrier>", "<Battleship>",
          "<Enemy_Drone>", "<Boss>", "<Enemy_Magnet_Mine>", "<Cruiser>"}},
        {"base turret",
         TagTexts(k_Base_Turret_Candidate_Tags),
         {"<Fighter>", "<Bomber>", "<Absorber>", "<Mine_Carrier>", "<Carrier>", "<Battleship>",
          "<Enemy_Drone>", "<Enemy_Magnet_Mine>", "<Cruiser>"}},
        {"friendly ship turrets",
         TagTexts(k_Ship_Turret_Target_Tags),
         {"<Fighter>", "<Bomber>", "<Absorber>", "<Mine_Carrier>", "<Carrier>", "<Battleship>",
          "<Enemy_Drone>", "<Enemy_Turret>", "<Boss>", "<Enemy_Magnet_Mine>", "<Cruiser>"}},
        {"base mine seek",
         TagTexts(k_Base_Mine_Seek_Tags),
         {"<Fighter>", "<Bomber>", "<Absorber>", "<Mine_Carrier>", "<Carrier>", "<Boss>", "<Enemy_Turret>",
          "<Battleship>", "<Cruiser>"}},
        {"base mine contact",
         TagTexts(k_Base_Mine_Contact_Tags),
         {"<Fighter>", "<Bomber>", "<Absorber>", "<Mine_Carrier>", "<Carrier>", "<Boss>", "<Battleship>",
          "<Enemy_Turret>", "<Enemy_Magnet_Mine>", "<Cruiser>"}},
        {"proximity mine contact",
         TagTexts(k_Player_Mine_Contact_Tags),
         {"<Fighter>", "<Bomber>", "<Absorber>", "<Mine_Carrier>", "<Carrier>", "<Battleship>",
          "<Enemy_Drone>", "<Enemy_Magnet_Mine>", "<Boss>", "<Cruiser>"}},
        {"magnet mine seek",
         TagTexts(k_Magnet_Mine_Seek_Tags),
         {"<Fighter>", "<Bomber>", "<Absorber>", "<Mine_Carrier>", "<Carrier>", "<Enemy_Turret>",
          "<Battleship>", "<Cruiser>"}},
        {"ships that let go when the base falls",
         TagTexts(k_Base_Fall_Ship_Tags),
         {"<Fighter>", "<Cruiser>", "<Bomber>", "<Absorber>", "<Battleship>", "<Friendly_Ship>"}},
        {"magnet mine contact",
         TagTexts(k_Magnet_Mine_Contact_Tags),
         {"<Fighter>", "<Bomber>", "<Absorber>", "<Mine_Carrier>", "<Carrier>", "<Battleship>",
          "<Enemy_Turret>", "<Enemy_Magnet_Mine>", "<Cruiser>"}},
    };
    for (const Listed_Set& set : sets) {
        // EXPECT lets the loop go on after a mismatch, so one run reports each list that differs,
        // and the name tells which row it was.
        EXPECT_EQ(set.got, set.want) << set.name;
    }
}

}  // namespace
