#pragma once
// Every tag the game compares, one line each, grouped by what carries it. The game finds objects and
// elements by walking a list and comparing these texts, and the data names the same texts, so a
// value here never changes; only the names are the code's own. The sets of tags that one rule or
// another goes by live with the class whose rule it is, and here when several subsystems share one.

#include <array>
#include <cstddef>

#include "data_format/word_list.h"  // IsOneOf, the test every set goes by

// ---- World objects of the player's side: units, mines, walls and the shield bubbles
inline constexpr const char* k_Tag_Player_Base = "<Player_Base>";
inline constexpr const char* k_Tag_Player_Turret = "<Player_Turret>";
inline constexpr const char* k_Tag_Generator = "<Generator>";
inline constexpr const char* k_Tag_Extra_Turret = "<Extra_Turret>";
inline constexpr const char* k_Tag_Base_Turret = "<Base_Turret>";
inline constexpr const char* k_Tag_Base_Drone = "<Base_Drone>";
inline constexpr const char* k_Tag_Friendly_Ship = "<Friendly_Ship>";  // every kind of friendly ship
inline constexpr const char* k_Tag_Player_Mine = "<Player_Mine>";      // placed, base and magnet mines alike
inline constexpr const char* k_Tag_Wall = "<Wall>";
inline constexpr const char* k_Tag_Shield = "<Shield>";
inline constexpr const char* k_Tag_Reflect_Shield = "<Reflect_Shield>";
inline constexpr const char* k_Tag_Asteroid = "<Asteroid>";  // the player places them; nobody's side

// ---- World objects of the enemy's side; classes of one family share a tag
inline constexpr const char* k_Tag_Fighter = "<Fighter>";
inline constexpr const char* k_Tag_Bomber = "<Bomber>";
inline constexpr const char* k_Tag_Cruiser = "<Cruiser>";
inline constexpr const char* k_Tag_Absorber = "<Absorber>";
inline constexpr const char* k_Tag_Mine_Carrier = "<Mine_Carrier>";
inline constexpr const char* k_Tag_Carrier = "<Carrier>";
inline constexpr const char* k_Tag_Battleship = "<Battleship>";
inline constexpr const char* k_Tag_Enemy_Drone = "<Enemy_Drone>";    // both drone kinds
inline constexpr const char* k_Tag_Enemy_Turret = "<Enemy_Turret>";  // both turret kinds
inline constexpr const char* k_Tag_Enemy_Magnet_Mine = "<Enemy_Magnet_Mine>";
inline constexpr const char* k_Tag_Boss = "<Boss>";  // every boss
inline constexpr const char* k_Tag_Enemy_Missile = "<Enemy_Missile>";

// ---- Shots, pickups and effects in the world
inline constexpr const char* k_Tag_Laser = "<Laser>";  // every shot and beam but the enemy missile
inline constexpr const char* k_Tag_Bonus = "<Bonus>";
inline constexpr const char* k_Tag_Unlock_Bonus = "<Unlock_Bonus>";  // a bonus that unlocks an upgrade item
inline constexpr const char* k_Tag_Smoke = "<Smoke>";

// ---- Units the unit bar, the bonuses and the base build, besides those named by their tag above
inline constexpr const char* k_Tag_Wall_A = "<Wall_A>";
inline constexpr const char* k_Tag_Wall_B = "<Wall_B>";
inline constexpr const char* k_Tag_Friendly_Destroyer = "<Friendly_Destroyer>";
inline constexpr const char* k_Tag_Friendly_Cruiser = "<Friendly_Cruiser>";
inline constexpr const char* k_Tag_Friendly_Battleship = "<Friendly_Battleship>";
inline constexpr const char* k_Tag_Base_Mine = "<Base_Mine>";

// ---- Elements of a running level: head-up panels, unit panels, popups and rings
inline constexpr const char* k_Tag_Game = "<Game>";  // what lives as long as the level: backdrop, cells bars
inline constexpr const char* k_Tag_Game_Panel = "<Game_Panel>";
inline constexpr const char* k_Tag_Energy_Panel = "<Energy_Panel>";
inline constexpr const char* k_Tag_Base_Upgrade_Panel = "<Base_Upgrade_Panel>";
inline constexpr const char* k_Tag_Turret_Upgrade_Panel = "<Turret_Upgrade_Panel>";
inline constexpr const char* k_Tag_Generator_Upgrade_Panel = "<Generator_Upgrade_Panel>";
inline constexpr const char* k_Tag_Base_Control_Panel = "<Base_Control_Panel>";
inline constexpr const char* k_Tag_Turret_Control_Panel = "<Turret_Control_Panel>";
inline constexpr const char* k_Tag_Generator_Control_Panel = "<Generator_Control_Panel>";
inline constexpr const char* k_Tag_Message = "<Message>";            // wave and level headlines
inline constexpr const char* k_Tag_Hint_Message = "<nMessage>";      // hints and notes
inline constexpr const char* k_Tag_Refusal_Message = "<dMessage>";   // what the menus turn down
inline constexpr const char* k_Tag_Snapshot_Message = "<sMessage>";  // "screenshot saved"
inline constexpr const char* k_Tag_Save_Message = "<Save_Message>";  // a save that failed
inline constexpr const char* k_Tag_Score_Text = "<Score_Text>";      // floating scores and notes
inline constexpr const char* k_Tag_Click_Effect = "<Click_Effect>";  // rings and pulses
inline constexpr const char* k_Tag_InGame_Menu = "<InGame_Menu>";

// ---- Screens and what runs beside them
inline constexpr const char* k_Tag_Logo = "<Logo>";
inline constexpr const char* k_Tag_Language_Selection = "<Language_Selection>";
inline constexpr const char* k_Tag_Main_Menu = "<Main_Menu>";
inline constexpr const char* k_Tag_New_Game_Confirmation = "<New_Game_Confirmation>";
inline constexpr const char* k_Tag_Options = "<Options>";
inline constexpr const char* k_Tag_Credits = "<Credits>";
inline constexpr const char* k_Tag_Start_Game = "<Start_Game>";
inline constexpr const char* k_Tag_Briefing = "<Briefing>";
inline constexpr const char* k_Tag_Level_Start_Arrange = "<Level_Start_Arrange>";
inline constexpr const char* k_Tag_New_Item_Info = "<New_Item_Info>";
inline constexpr const char* k_Tag_New_Item_Info_Item = "<New_Item_Info_Item>";
inline constexpr const char* k_Tag_Level_Complete = "<Level_Complete>";
inline constexpr const char* k_Tag_Level_Fail = "<Level_Fail>";
inline constexpr const char* k_Tag_Game_Complete = "<Game_Complete>";
inline constexpr const char* k_Tag_Congratulation = "<Congratulation>";
inline constexpr const char* k_Tag_Fader = "<Fader>";
inline constexpr const char* k_Tag_Cursor = "<Cursor>";
inline constexpr const char* k_Tag_Music_Player = "<Music_Player>";

// ---- Upgrade items, as the game data and the progress file name them
inline constexpr const char* k_Tag_HP_Upgrade = "<HP_Upgrade>";
inline constexpr const char* k_Tag_HP_Upgrade_2 = "<HP_Upgrade_2>";
inline constexpr const char* k_Tag_HP_Upgrade_3 = "<HP_Upgrade_3>";
inline constexpr const char* k_Tag_Base_Drones_Upgrade = "<Base_Drones_Upgrade>";
inline constexpr const char* k_Tag_Base_Drones_Upgrade_2 = "<Base_Drones_Upgrade_2>";
inline constexpr const char* k_Tag_Base_Magnet_Mines_Upgrade = "<Base_Magnet_Mines_Upgrade>";
inline constexpr const char* k_Tag_Base_Magnet_Mines_Upgrade_2 = "<Base_Magnet_Mines_Upgrade_2>";
inline constexpr const char* k_Tag_Turret_Agility_Upgrade = "<Turret_Agility_Upgrade>";
inline constexpr const char* k_Tag_Laser_Turret_Upgrade = "<Laser_Turret_Upgrade>";
inline constexpr const char* k_Tag_Beam_Turret_Upgrade = "<Beam_Turret_Upgrade>";
inline constexpr const char* k_Tag_Plasma_Turret_Upgrade = "<Plasma_Turret_Upgrade>";
inline constexpr const char* k_Tag_Gauss_Turret_Upgrade = "<Gauss_Turret_Upgrade>";
inline constexpr const char* k_Tag_Missile_Turret_Upgrade = "<Missile_Turret_Upgrade>";
inline constexpr const char* k_Tag_Base_Jammer_Beam_Upgrade = "<Base_Jammer_Beam_Upgrade>";
inline constexpr const char* k_Tag_Destroyer_Shipyard_Upgrade = "<Destroyer_Shipyard_Upgrade>";
inline constexpr const char* k_Tag_Cruiser_Shipyard_Upgrade = "<Cruiser_Shipyard_Upgrade>";
inline constexpr const char* k_Tag_Battleship_Shipyard_Upgrade = "<Battleship_Shipyard_Upgrade>";
inline constexpr const char* k_Tag_Generator_Power_Upgrade = "<Generator_Power_Upgrade>";
inline constexpr const char* k_Tag_Base_Hacker_Beams_Upgrade = "<Base_Hacker_Beams_Upgrade>";
inline constexpr const char* k_Tag_Base_Hacker_Beams_Upgrade_2 = "<Base_Hacker_Beams_Upgrade_2>";
// The three tiers of the hit-point chain and the three shipyards, in their order on the panels.
inline constexpr std::array k_Hit_Point_Upgrade_Tags = {k_Tag_HP_Upgrade, k_Tag_HP_Upgrade_2,
                                                        k_Tag_HP_Upgrade_3};
inline constexpr std::array k_Shipyard_Upgrade_Tags = {
    k_Tag_Destroyer_Shipyard_Upgrade, k_Tag_Cruiser_Shipyard_Upgrade, k_Tag_Battleship_Shipyard_Upgrade};

// ---- Bonus kinds: timed, the units they give, at once, and the upgrade items they unlock
inline constexpr const char* k_Tag_Bonus_ROF = "<Bonus_ROF>";
inline constexpr const char* k_Tag_Bonus_DF = "<Bonus_DF>";
inline constexpr const char* k_Tag_Bonus_Shield = "<Bonus_Shield>";
inline constexpr const char* k_Tag_Bonus_Reflect_Shield = "<Bonus_Reflect_Shield>";
inline constexpr const char* k_Tag_Bonus_Plasma = "<Bonus_Plasma>";
inline constexpr const char* k_Tag_Bonus_Missile = "<Bonus_Missile>";
inline constexpr const char* k_Tag_Bonus_Beam = "<Bonus_Beam>";
inline constexpr const char* k_Tag_Bonus_Superweapon = "<Bonus_Superweapon>";
inline constexpr const char* k_Tag_Bonus_Gauss_Gun = "<Bonus_Gauss_Gun>";
inline constexpr const char* k_Tag_Bonus_Hack_Device = "<Bonus_Hack_Device>";
inline constexpr const char* k_Tag_Bonus_Asteroid = "<Bonus_Asteroid>";
inline constexpr const char* k_Tag_Bonus_Mine = "<Bonus_Mine>";
inline constexpr const char* k_Tag_Bonus_Extra_Turret = "<Bonus_Extra_Turret>";
inline constexpr const char* k_Tag_Bonus_Wall = "<Bonus_Wall>";
inline constexpr const char* k_Tag_Bonus_Destroyer = "<Bonus_Destroyer>";
inline constexpr const char* k_Tag_Bonus_Cruiser = "<Bonus_Cruiser>";
inline constexpr const char* k_Tag_Bonus_Battleship = "<Bonus_Battleship>";
inline constexpr const char* k_Tag_Bonus_Repair = "<Bonus_Repair>";
inline constexpr const char* k_Tag_Bonus_Unit_Repair = "<Bonus_Unit_Repair>";
inline constexpr const char* k_Tag_Bonus_Battery = "<Bonus_Battery>";
inline constexpr const char* k_Tag_Bonus_Emp_Strike = "<Bonus_Emp_Strike>";
inline constexpr const char* k_Tag_Bonus_Superbomb = "<Bonus_Superbomb>";
inline constexpr const char* k_Tag_Bonus_Magnet_Mine = "<Bonus_Magnet_Mine>";
inline constexpr const char* k_Tag_Bonus_Mine_Field = "<Bonus_Mine_Field>";
inline constexpr const char* k_Tag_Bonus_10_Upgrade_Points = "<Bonus_10_Upgrade_Points>";
inline constexpr const char* k_Tag_Bonus_50_Upgrade_Points = "<Bonus_50_Upgrade_Points>";
inline constexpr const char* k_Tag_Bonus_100_Upgrade_Points = "<Bonus_100_Upgrade_Points>";
inline constexpr const char* k_Tag_Bonus_Unknown = "<Bonus_Unknown>";
inline constexpr const char* k_Tag_Bonus_HP_Upgrade_Unlock = "<Bonus_HP_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Bonus_HP_Upgrade_2_Unlock = "<Bonus_HP_Upgrade_2_Unlock>";
inline constexpr const char* k_Tag_Bonus_HP_Upgrade_3_Unlock = "<Bonus_HP_Upgrade_3_Unlock>";
inline constexpr const char* k_Tag_Bonus_Base_Drones_Upgrade_Unlock = "<Bonus_Base_Drones_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Bonus_Base_Drones_2_Upgrade_Unlock =
    "<Bonus_Base_Drones_2_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Bonus_Turret_Agility_Upgrade_Unlock =
    "<Bonus_Turret_Agility_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Bonus_Laser_Turret_Upgrade_Unlock = "<Bonus_Laser_Turret_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Bonus_Beam_Turret_Upgrade_Unlock = "<Bonus_Beam_Turret_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Bonus_Missile_Turret_Upgrade_Unlock =
    "<Bonus_Missile_Turret_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Bonus_Plasma_Turret_Upgrade_Unlock =
    "<Bonus_Plasma_Turret_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Bonus_Gauss_Turret_Upgrade_Unlock = "<Bonus_Gauss_Turret_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Base_Magnet_Mines_Upgrade_Unlock = "<Base_Magnet_Mines_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Base_Magnet_Mines_2_Upgrade_Unlock =
    "<Base_Magnet_Mines_2_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Destroyer_Shipyard_Upgrade_Unlock = "<Destroyer_Shipyard_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Cruiser_Shipyard_Upgrade_Unlock = "<Cruiser_Shipyard_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Battleship_Shipyard_Upgrade_Unlock =
    "<Battleship_Shipyard_Upgrade_Unlock>";
inline constexpr const char* k_Tag_Base_Jammer_Beam_Upgrade_Unlock = "<Base_Jammer_Beam_Upgrade_Unlock>";

// ---- Working with sets
// One set followed by another, in their orders: for the lists the design builds on another.
template <std::size_t N, std::size_t M>
constexpr std::array<const char*, N + M> JoinTags(const std::array<const char*, N>& first,
                                                  const std::array<const char*, M>& second) {
    std::array<const char*, N + M> joined{};
    for (std::size_t i = 0; i < N; ++i) {
        joined[i] = first[i];
    }
    for (std::size_t i = 0; i < M; ++i) {
        joined[N + i] = second[i];
    }
    return joined;
}

// ---- Sets several subsystems go by
// The units that hold energy cells and upgrade slots: enemy bolts drain them, bombers and magnet
// mines hunt them, the pointer and the repair bonuses serve them.
inline constexpr std::array k_Own_Unit_Tags = {k_Tag_Player_Base, k_Tag_Player_Turret, k_Tag_Generator};
// The three upgrade panels, and all six unit panels in the order a click elsewhere closes them.
inline constexpr std::array k_Upgrade_Panel_Tags = {k_Tag_Base_Upgrade_Panel, k_Tag_Turret_Upgrade_Panel,
                                                    k_Tag_Generator_Upgrade_Panel};
inline constexpr std::array k_Unit_Panel_Tags =
    JoinTags(k_Upgrade_Panel_Tags,
             std::array{k_Tag_Base_Control_Panel, k_Tag_Turret_Control_Panel, k_Tag_Generator_Control_Panel});
// The head-up elements, closed together when the level is won or the base falls.
inline constexpr std::array k_Head_Up_Tags = {k_Tag_Game_Panel, k_Tag_Energy_Panel};
