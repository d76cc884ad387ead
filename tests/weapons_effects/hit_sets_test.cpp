// The tag lists the shots and waves go by, member for member and in the order the rules give them,
// and the target rule of the player's shots built on them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/tag_texts.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/hit_protocol.h"
#include "weapons_effects/shock_waves.h"

namespace {

// Compares the shared tag lists with lists spelled out here, then checks the function that decides
// whether a player's shot damages what it meets. Each entry pairs the texts taken from a real list
// with the expected ones and a name for the failure message. The decision table depends on two of
// those lists, chosen by the shot's owner, and on a flag for asteroids.
struct Listed_Set {
    const char* name;
    Tag_Texts got;
    Tag_Texts want;
};

// The common head of three expected lists, so a change in its order shows up in each of them.
const Tag_Texts k_Enemies = {"<Fighter>",      "<Bomber>",        "<Cruiser>",      "<Absorber>",
                             "<Mine_Carrier>", "<Carrier>",       "<Battleship>",   "<Enemy_Drone>",
                             "<Boss>",         "<Enemy_Missile>", "<Enemy_Turret>", "<Enemy_Magnet_Mine>"};

// Takes the head by value, so the shared constant stays as it is and can be extended again. Twelve
// enemies plus two bonuses give the fourteen main targets, with the tail after the head.
Tag_Texts Plus(Tag_Texts head, const Tag_Texts& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(Hit_Sets, EachListHoldsItsMembersInTheRulesOrder) {
    // Lists that look alike are written out because they differ in members or order. Jammable
    // equals the first eight enemies, the EMP wave leaves out the absorber, and the ring wave
    // includes it along with turrets and magnet mines but not bosses or missiles.
    const Listed_Set sets[] = {
        {"player pass-over",
         TagTexts(k_Player_Pass_Over_Tags),
         {"<Player_Base>", "<Player_Turret>", "<Extra_Turret>", "<Shield>", "<Reflect_Shield>", "<Generator>",
          "<Base_Drone>", "<Friendly_Ship>", "<Laser>", "<Wall>", "<Player_Mine>"}},
        {"enemy tags", TagTexts(k_Enemy_Tags), k_Enemies},
        {"main targets", TagTexts(k_Main_Target_Tags), Plus(k_Enemies, {"<Unlock_Bonus>", "<Bonus>"})},
        {"base-turret targets", TagTexts(k_Base_Turret_Target_Tags), Plus(k_Enemies, {"<Asteroid>"})},
        {"uncounted owners",
         TagTexts(k_Uncounted_Owner_Tags),
         {"<Fighter>", "<Bomber>", "<Cruiser>", "<Battleship>", "<Friendly_Ship>", "<Extra_Turret>"}},
        {"enemy pass-over",
         TagTexts(k_Enemy_Pass_Over_Tags),
         {"<Fighter>", "<Bomber>", "<Cruiser>", "<Absorber>", "<Carrier>", "<Mine_Carrier>", "<Battleship>",
          "<Enemy_Magnet_Mine>", "<Enemy_Drone>", "<Bonus>", "<Boss>", "<Enemy_Turret>", "<Laser>",
          "<Enemy_Missile>", "<Player_Mine>", "<Extra_Turret>"}},
        {"jammable",
         TagTexts(k_Jammable_Tags),
         {"<Fighter>", "<Bomber>", "<Cruiser>", "<Absorber>", "<Mine_Carrier>", "<Carrier>", "<Battleship>",
          "<Enemy_Drone>"}},
        {"hit-point damage",
         TagTexts(k_Hit_Point_Damage_Tags),
         {"<Friendly_Ship>", "<Wall>", "<Asteroid>", "<Base_Drone>"}},
        {"EMP ball pass-over",
         TagTexts(k_Emp_Pass_Over_Tags),
         {"<Fighter>", "<Bomber>", "<Cruiser>", "<Absorber>", "<Carrier>", "<Mine_Carrier>", "<Battleship>",
          "<Enemy_Magnet_Mine>", "<Enemy_Drone>", "<Bonus>", "<Player_Base>", "<Generator>", "<Boss>",
          "<Extra_Turret>", "<Enemy_Turret>", "<Enemy_Missile>", "<Friendly_Ship>", "<Player_Mine>",
          "<Laser>"}},
        {"EMP wave targets",
         TagTexts(k_Emp_Wave_Target_Tags),
         {"<Fighter>", "<Bomber>", "<Battleship>", "<Carrier>", "<Enemy_Drone>", "<Mine_Carrier>",
          "<Cruiser>"}},
        {"ring wave targets",
         TagTexts(k_Ring_Wave_Target_Tags),
         {"<Fighter>", "<Bomber>", "<Carrier>", "<Mine_Carrier>", "<Absorber>", "<Battleship>",
          "<Enemy_Drone>", "<Enemy_Turret>", "<Enemy_Magnet_Mine>", "<Cruiser>"}},
    };
    for (const Listed_Set& set : sets) {
        // Order counts as well as membership: both wave lists end with the cruiser, which stands
        // third among the enemies.
        EXPECT_EQ(set.got, set.want) << set.name;
    }
}

// The tag is the object being hit and the owner is whoever fired; the flag tells whether asteroids
// count as targets for this shot.
struct Target_Case {
    const char* tag;
    const char* owner;
    bool asteroids_listed;
    bool target;
};

TEST(Hit_Sets, APlayerShotDamagesItsOwnersList) {
    // The player's turret may hit bonuses but needs the flag for asteroids. The base turret has
    // asteroids in its own list, so it hits them with the flag off, and turning the flag on does
    // not give it bonuses. The last two rows keep the flag on to show that it admits neither the
    // player's base nor a laser.
    const Target_Case cases[] = {
        {"<Enemy_Missile>", "<Player_Turret>", false, true},
        {"<Enemy_Missile>", "<Base_Turret>", false, true},
        {"<Bonus>", "<Player_Turret>", false, true},
        {"<Unlock_Bonus>", "<Player_Turret>", false, true},
        {"<Bonus>", "<Base_Turret>", false, false},
        {"<Unlock_Bonus>", "<Base_Turret>", true, false},
        {"<Asteroid>", "<Player_Turret>", false, false},
        {"<Asteroid>", "<Player_Turret>", true, true},
        {"<Asteroid>", "<Base_Turret>", false, true},
        {"<Player_Base>", "<Player_Turret>", true, false},
        {"<Laser>", "<Base_Turret>", true, false},
    };
    for (const Target_Case& c : cases) {
        // The message spells out the whole case, since the same tag appears with several owners
        // and flag values.
        EXPECT_EQ(IsPlayerShotTarget(c.tag, c.owner, c.asteroids_listed), c.target)
            << c.tag << " shot by " << c.owner << (c.asteroids_listed ? " (asteroids listed)" : "");
    }
}

}  // namespace
