// What the enemy's ships, turrets and mines go for, member for member and in the order the rules
// list them.

#include <gtest/gtest.h>

#include "core/tags.h"
#include "enemies/absorber.h"
#include "enemies/enemy_ship.h"
#include "enemies/enemy_turret.h"
#include "tests/support/tag_texts.h"

namespace {

struct Listed_Set {
    const char* name;
    Tag_Texts got;
    Tag_Texts want;
};

TEST(Enemy_Target_Sets, EachListHoldsItsMembersInTheRulesOrder) {
    const Listed_Set sets[] = {
        {"fighters, drones and ship turrets",
         TagTexts(k_Attack_Tags),
         {"<Player_Base>", "<Friendly_Ship>", "<Player_Turret>", "<Generator>"}},
        {"bombers and magnet mines",
         TagTexts(k_Own_Unit_Tags),
         {"<Player_Base>", "<Player_Turret>", "<Generator>"}},
        {"absorbers", TagTexts(k_Absorber_Target_Tags), {"<Player_Turret>"}},
        {"enemy turrets", TagTexts(k_Enemy_Turret_Target_Tags), {"<Player_Turret>", "<Player_Base>"}},
    };
    for (const Listed_Set& set : sets) {
        EXPECT_EQ(set.got, set.want) << set.name;
    }
}

}  // namespace
