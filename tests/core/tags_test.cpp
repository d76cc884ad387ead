// The tag table: the texts the names stand for, the sets several subsystems share, the one
// membership test, and the agreement with the data linter's word lists.

#include "core/tags.h"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "data_format/data_words.h"
#include "tests/support/tag_texts.h"

namespace {

// Holds a constant next to its text typed out by hand. The text is an independent second copy, so
// changing what a constant stands for without changing its row makes the test fail.
struct Named_Tag {
    const char* constant;
    const char* text;
};

// The tags the level script, the resource scripts and the rules name, as they write them.
const Named_Tag k_World_Tags[] = {
    {k_Tag_Player_Base, "<Player_Base>"},
    {k_Tag_Player_Turret, "<Player_Turret>"},
    {k_Tag_Generator, "<Generator>"},
    {k_Tag_Extra_Turret, "<Extra_Turret>"},
    {k_Tag_Base_Turret, "<Base_Turret>"},
    {k_Tag_Base_Drone, "<Base_Drone>"},
    {k_Tag_Friendly_Ship, "<Friendly_Ship>"},
    {k_Tag_Player_Mine, "<Player_Mine>"},
    {k_Tag_Wall, "<Wall>"},
    {k_Tag_Shield, "<Shield>"},
    {k_Tag_Reflect_Shield, "<Reflect_Shield>"},
    {k_Tag_Asteroid, "<Asteroid>"},
    {k_Tag_Fighter, "<Fighter>"},
    {k_Tag_Bomber, "<Bomber>"},
    {k_Tag_Cruiser, "<Cruiser>"},
    {k_Tag_Absorber, "<Absorber>"},
    {k_Tag_Mine_Carrier, "<Mine_Carrier>"},
    {k_Tag_Carrier, "<Carrier>"},
    {k_Tag_Battleship, "<Battleship>"},
    {k_Tag_Enemy_Drone, "<Enemy_Drone>"},
    {k_Tag_Enemy_Turret, "<Enemy_Turret>"},
    {k_Tag_Enemy_Magnet_Mine, "<Enemy_Magnet_Mine>"},
    {k_Tag_Boss, "<Boss>"},
    {k_Tag_Enemy_Missile, "<Enemy_Missile>"},
    {k_Tag_Laser, "<Laser>"},
    {k_Tag_Bonus, "<Bonus>"},
    {k_Tag_Unlock_Bonus, "<Unlock_Bonus>"},
    {k_Tag_Smoke, "<Smoke>"},
    {k_Tag_Base_Mine, "<Base_Mine>"},
};

// Rows here cannot be filled in by pattern. Three message constants have texts unlike their names:
// k_Tag_Hint_Message is nMessage, k_Tag_Refusal_Message is dMessage and k_Tag_Snapshot_Message is
// sMessage, each in angle brackets. In the other rows, as in the table above, the text is the
// constant's name after k_Tag_, in angle brackets.
const Named_Tag k_Element_Tags[] = {
    {k_Tag_Game, "<Game>"},
    {k_Tag_Game_Panel, "<Game_Panel>"},
    {k_Tag_Energy_Panel, "<Energy_Panel>"},
    {k_Tag_Message, "<Message>"},
    {k_Tag_Hint_Message, "<nMessage>"},
    {k_Tag_Refusal_Message, "<dMessage>"},
    {k_Tag_Snapshot_Message, "<sMessage>"},
    {k_Tag_Score_Text, "<Score_Text>"},
    {k_Tag_Click_Effect, "<Click_Effect>"},
    {k_Tag_InGame_Menu, "<InGame_Menu>"},
    {k_Tag_Logo, "<Logo>"},
    {k_Tag_Language_Selection, "<Language_Selection>"},
    {k_Tag_Main_Menu, "<Main_Menu>"},
    {k_Tag_New_Game_Confirmation, "<New_Game_Confirmation>"},
    {k_Tag_Options, "<Options>"},
    {k_Tag_Credits, "<Credits>"},
    {k_Tag_Start_Game, "<Start_Game>"},
    {k_Tag_Briefing, "<Briefing>"},
    {k_Tag_Level_Start_Arrange, "<Level_Start_Arrange>"},
    {k_Tag_New_Item_Info, "<New_Item_Info>"},
    {k_Tag_New_Item_Info_Item, "<New_Item_Info_Item>"},
    {k_Tag_Level_Complete, "<Level_Complete>"},
    {k_Tag_Level_Fail, "<Level_Fail>"},
    {k_Tag_Game_Complete, "<Game_Complete>"},
    {k_Tag_Congratulation, "<Congratulation>"},
    {k_Tag_Fader, "<Fader>"},
    {k_Tag_Cursor, "<Cursor>"},
    {k_Tag_Music_Player, "<Music_Player>"},
};

TEST(Tags, WorldObjectsCarryTheTextsTheDataAndTheRulesName) {
    for (const Named_Tag& tag : k_World_Tags) {
        // Both sides are plain char pointers, so EXPECT_EQ would compare addresses. EXPECT_STREQ
        // compares the characters.
        EXPECT_STREQ(tag.constant, tag.text);
    }
}

TEST(Tags, ElementsCarryTheTextsTheScreensCloseAndFindThemBy) {
    for (const Named_Tag& tag : k_Element_Tags) {
        // An EXPECT does not stop the test, so one run reports every row that disagrees, with both
        // texts.
        EXPECT_STREQ(tag.constant, tag.text);
    }
}

// The linter checks the data against its word lists; the game compares the same words by name.
TEST(Tags, TheUpgradeItemsAreTheLintersUpgradeTagsInItsOrder) {
    // std::array deduces its element type and length from the list, so a constant can be added or
    // dropped without a count to keep in step. The entries must share one type or the deduction
    // fails to compile.
    const Tag_Texts named = TagTexts(std::array{
        k_Tag_HP_Upgrade,
        k_Tag_HP_Upgrade_2,
        k_Tag_HP_Upgrade_3,
        k_Tag_Base_Drones_Upgrade,
        k_Tag_Base_Drones_Upgrade_2,
        k_Tag_Base_Magnet_Mines_Upgrade,
        k_Tag_Base_Magnet_Mines_Upgrade_2,
        k_Tag_Turret_Agility_Upgrade,
        k_Tag_Laser_Turret_Upgrade,
        k_Tag_Beam_Turret_Upgrade,
        k_Tag_Plasma_Turret_Upgrade,
        k_Tag_Gauss_Turret_Upgrade,
        k_Tag_Missile_Turret_Upgrade,
        k_Tag_Base_Jammer_Beam_Upgrade,
        k_Tag_Destroyer_Shipyard_Upgrade,
        k_Tag_Cruiser_Shipyard_Upgrade,
        k_Tag_Battleship_Shipyard_Upgrade,
        k_Tag_Generator_Power_Upgrade,
        k_Tag_Base_Hacker_Beams_Upgrade,
        k_Tag_Base_Hacker_Beams_Upgrade_2,
    });
    // The lists are compared as a whole, so a word added to the linter's list needs its constant
    // above, at the same position. Neither side is spelled out here: if both change alike, the
    // test still passes.
    EXPECT_EQ(named, TagTexts(data_words::k_Upgrade_Tags));
}

TEST(Tags, TheBonusKindsAreTheLintersBonusKindsInItsOrder) {
    // Copy the constant names with care, as they follow no single pattern. The last six have no
    // Bonus_ in the name, and the tier number stands after Upgrade in
    // k_Tag_Bonus_HP_Upgrade_2_Unlock but before it in k_Tag_Bonus_Base_Drones_2_Upgrade_Unlock.
    const Tag_Texts named = TagTexts(std::array{
        k_Tag_Bonus_ROF,
        k_Tag_Bonus_DF,
        k_Tag_Bonus_Shield,
        k_Tag_Bonus_Reflect_Shield,
        k_Tag_Bonus_Plasma,
        k_Tag_Bonus_Missile,
        k_Tag_Bonus_Beam,
        k_Tag_Bonus_Superweapon,
        k_Tag_Bonus_Gauss_Gun,
        k_Tag_Bonus_Hack_Device,
        k_Tag_Bonus_Asteroid,
        k_Tag_Bonus_Mine,
        k_Tag_Bonus_Extra_Turret,
        k_Tag_Bonus_Wall,
        k_Tag_Bonus_Destroyer,
        k_Tag_Bonus_Cruiser,
        k_Tag_Bonus_Battleship,
        k_Tag_Bonus_Repair,
        k_Tag_Bonus_Unit_Repair,
        k_Tag_Bonus_Battery,
        k_Tag_Bonus_Emp_Strike,
        k_Tag_Bonus_Superbomb,
        k_Tag_Bonus_Magnet_Mine,
        k_Tag_Bonus_Mine_Field,
        k_Tag_Bonus_10_Upgrade_Points,
        k_Tag_Bonus_50_Upgrade_Points,
        k_Tag_Bonus_100_Upgrade_Points,
        k_Tag_Bonus_Unknown,
        k_Tag_Bonus_HP_Upgrade_Unlock,
        k_Tag_Bonus_HP_Upgrade_2_Unlock,
        k_Tag_Bonus_HP_Upgrade_3_Unlock,
        k_Tag_Bonus_Base_Drones_Upgrade_Unlock,
        k_Tag_Bonus_Base_Drones_2_Upgrade_Unlock,
        k_Tag_Bonus_Turret_Agility_Upgrade_Unlock,
        k_Tag_Bonus_Laser_Turret_Upgrade_Unlock,
        k_Tag_Bonus_Beam_Turret_Upgrade_Unlock,
        k_Tag_Bonus_Missile_Turret_Upgrade_Unlock,
        k_Tag_Bonus_Plasma_Turret_Upgrade_Unlock,
        k_Tag_Bonus_Gauss_Turret_Upgrade_Unlock,
        k_Tag_Base_Magnet_Mines_Upgrade_Unlock,
        k_Tag_Base_Magnet_Mines_2_Upgrade_Unlock,
        k_Tag_Destroyer_Shipyard_Upgrade_Unlock,
        k_Tag_Cruiser_Shipyard_Upgrade_Unlock,
        k_Tag_Battleship_Shipyard_Upgrade_Unlock,
        k_Tag_Base_Jammer_Beam_Upgrade_Unlock,
    });
    // A missing kind, an extra one or two swapped neighbours each fail here, even when every
    // single text is right.
    EXPECT_EQ(named, TagTexts(data_words::k_Bonus_Kinds));
}

TEST(Tags, TheUnitsOfTheUnitBarAreTheLintersUnitTagsInItsOrder) {
    // Ships are listed by class and walls by variant, not by the k_Tag_Friendly_Ship and
    // k_Tag_Wall that the world table checks. The first five constants also have a row in that
    // table, which pins their texts by hand as well.
    const Tag_Texts named = TagTexts(std::array{
        k_Tag_Player_Turret,
        k_Tag_Player_Mine,
        k_Tag_Asteroid,
        k_Tag_Extra_Turret,
        k_Tag_Generator,
        k_Tag_Friendly_Destroyer,
        k_Tag_Friendly_Cruiser,
        k_Tag_Friendly_Battleship,
        k_Tag_Wall_A,
        k_Tag_Wall_B,
    });
    // For the three ships and the two walls this is the only check in these tests, so their texts
    // are held to the linter's words and not to a literal.
    EXPECT_EQ(named, TagTexts(data_words::k_Unit_Tags));
}

// One set under test. Both sides are string vectors, so equality needs the same length, the same
// texts and the same order.
struct Shared_Set {
    const char* name;
    std::vector<std::string> got;
    std::vector<std::string> want;
};

TEST(Tags, TheSharedSetsHoldTheirMembersInTheRulesOrder) {
    // The expected texts are literals, so a constant that changes its text shows up here too. The
    // unit panels start with the three upgrade panels in their own order and then add the three
    // control panels, so a change to the upgrade panels has to be made in both rows.
    const Shared_Set sets[] = {
        {"own units", TagTexts(k_Own_Unit_Tags), {"<Player_Base>", "<Player_Turret>", "<Generator>"}},
        {"upgrade panels",
         TagTexts(k_Upgrade_Panel_Tags),
         {"<Base_Upgrade_Panel>", "<Turret_Upgrade_Panel>", "<Generator_Upgrade_Panel>"}},
        {"unit panels",
         TagTexts(k_Unit_Panel_Tags),
         {"<Base_Upgrade_Panel>", "<Turret_Upgrade_Panel>", "<Generator_Upgrade_Panel>",
          "<Base_Control_Panel>", "<Turret_Control_Panel>", "<Generator_Control_Panel>"}},
        {"head-up", TagTexts(k_Head_Up_Tags), {"<Game_Panel>", "<Energy_Panel>"}},
        {"hit-point tiers",
         TagTexts(k_Hit_Point_Upgrade_Tags),
         {"<HP_Upgrade>", "<HP_Upgrade_2>", "<HP_Upgrade_3>"}},
        {"shipyards",
         TagTexts(k_Shipyard_Upgrade_Tags),
         {"<Destroyer_Shipyard_Upgrade>", "<Cruiser_Shipyard_Upgrade>", "<Battleship_Shipyard_Upgrade>"}},
    };
    for (const Shared_Set& set : sets) {
        // The loop gives no hint of the row that failed, hence the name in the message.
        EXPECT_EQ(set.got, set.want) << set.name;
    }
}

TEST(Tags, JoinedSetsKeepBothOrders) {
    // The constexpr variable forces JoinTags to run at compile time, so a change that makes it
    // unusable in constant expressions breaks the build. Sides of two and one tags make a swap
    // visible: the wrong way round, Bonus would come first.
    constexpr auto joined = JoinTags(std::array{k_Tag_Fighter, k_Tag_Boss}, std::array{k_Tag_Bonus});
    EXPECT_EQ(TagTexts(joined), (Tag_Texts{"<Fighter>", "<Boss>", "<Bonus>"}));
}

struct Membership_Case {
    // A std::string has storage of its own, so the rows that expect a match would fail if the
    // lookup compared addresses instead of characters.
    std::string tag;
    bool member;
};

TEST(Tags, MembershipComparesWholeCaseSensitiveTexts) {
    // The near misses each rule out a looser match: another letter case, a lost bracket at either
    // end, a trailing space and a shorter name. A prefix test in one direction would accept the
    // text without its closing bracket, and in the other the one with the trailing space.
    const Membership_Case cases[] = {
        {"<Player_Base>", true}, {"<Generator>", true},     {"<player_base>", false}, {"<Player_Base", false},
        {"Player_Base", false},  {"<Player_Base> ", false}, {"<Player>", false},      {"", false},
    };
    for (const Membership_Case& c : cases) {
        // The quotes in the message make a trailing space visible when a row fails.
        EXPECT_EQ(IsOneOf(c.tag, k_Own_Unit_Tags), c.member) << '"' << c.tag << '"';
    }
    // A default span has a null pointer and length 0. The lookup must go by the length and read
    // nothing, so even a real member is not found.
    EXPECT_FALSE(IsOneOf("<Player_Base>", std::span<const char* const>()));
}

}  // namespace
