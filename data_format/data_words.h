#pragma once
// The words the game compares the data against, and the records it looks up by fixed names: one
// list for the game's readers and spawn code and for the data linter.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "data_format/word_list.h"

namespace data_words {

// The 45 bonus kinds a bonus can be built of.
inline constexpr const char* k_Bonus_Kinds[] = {
    "<Bonus_ROF>",
    "<Bonus_DF>",
    "<Bonus_Shield>",
    "<Bonus_Reflect_Shield>",
    "<Bonus_Plasma>",
    "<Bonus_Missile>",
    "<Bonus_Beam>",
    "<Bonus_Superweapon>",
    "<Bonus_Gauss_Gun>",
    "<Bonus_Hack_Device>",
    "<Bonus_Asteroid>",
    "<Bonus_Mine>",
    "<Bonus_Extra_Turret>",
    "<Bonus_Wall>",
    "<Bonus_Destroyer>",
    "<Bonus_Cruiser>",
    "<Bonus_Battleship>",
    "<Bonus_Repair>",
    "<Bonus_Unit_Repair>",
    "<Bonus_Battery>",
    "<Bonus_Emp_Strike>",
    "<Bonus_Superbomb>",
    "<Bonus_Magnet_Mine>",
    "<Bonus_Mine_Field>",
    "<Bonus_10_Upgrade_Points>",
    "<Bonus_50_Upgrade_Points>",
    "<Bonus_100_Upgrade_Points>",
    "<Bonus_Unknown>",
    "<Bonus_HP_Upgrade_Unlock>",
    "<Bonus_HP_Upgrade_2_Unlock>",
    "<Bonus_HP_Upgrade_3_Unlock>",
    "<Bonus_Base_Drones_Upgrade_Unlock>",
    "<Bonus_Base_Drones_2_Upgrade_Unlock>",
    "<Bonus_Turret_Agility_Upgrade_Unlock>",
    "<Bonus_Laser_Turret_Upgrade_Unlock>",
    "<Bonus_Beam_Turret_Upgrade_Unlock>",
    "<Bonus_Missile_Turret_Upgrade_Unlock>",
    "<Bonus_Plasma_Turret_Upgrade_Unlock>",
    "<Bonus_Gauss_Turret_Upgrade_Unlock>",
    "<Base_Magnet_Mines_Upgrade_Unlock>",
    "<Base_Magnet_Mines_2_Upgrade_Unlock>",
    "<Destroyer_Shipyard_Upgrade_Unlock>",
    "<Cruiser_Shipyard_Upgrade_Unlock>",
    "<Battleship_Shipyard_Upgrade_Unlock>",
    "<Base_Jammer_Beam_Upgrade_Unlock>",
};
// The drop kind that builds nothing; only with chance 0.
inline constexpr const char* k_No_Bonus = "<None>";

inline constexpr const char* k_Unit_Tags[] = {
    "<Player_Turret>",    "<Player_Mine>",         "<Asteroid>",
    "<Extra_Turret>",     "<Generator>",           "<Friendly_Destroyer>",
    "<Friendly_Cruiser>", "<Friendly_Battleship>", "<Wall_A>",
    "<Wall_B>",
};

inline constexpr const char* k_Item_Page_Kinds[] = {"<Upgrade>", "<Unit>", "<Bonus>", "<Enemy>"};

inline constexpr const char* k_Upgrade_Tags[] = {
    "<HP_Upgrade>",
    "<HP_Upgrade_2>",
    "<HP_Upgrade_3>",
    "<Base_Drones_Upgrade>",
    "<Base_Drones_Upgrade_2>",
    "<Base_Magnet_Mines_Upgrade>",
    "<Base_Magnet_Mines_Upgrade_2>",
    "<Turret_Agility_Upgrade>",
    "<Laser_Turret_Upgrade>",
    "<Beam_Turret_Upgrade>",
    "<Plasma_Turret_Upgrade>",
    "<Gauss_Turret_Upgrade>",
    "<Missile_Turret_Upgrade>",
    "<Base_Jammer_Beam_Upgrade>",
    "<Destroyer_Shipyard_Upgrade>",
    "<Cruiser_Shipyard_Upgrade>",
    "<Battleship_Shipyard_Upgrade>",
    "<Generator_Power_Upgrade>",
    "<Base_Hacker_Beams_Upgrade>",
    "<Base_Hacker_Beams_Upgrade_2>",
};

inline constexpr const char* k_Projectile_Kinds[] = {
    "<Green_Laser>", "<Plasma_Ball>", "<Gauss_Bullet>", "<Missile>",       "<Laser_Beam>",
    "<Jammer_Beam>", "<Red_Laser>",   "<Emp_Ball>",     "<Enemy_Missile>",
};
inline constexpr const char* k_Weapon_Types[] = {"<Projectile>", "<Beam>"};
inline constexpr const char* k_Aim_Modes[] = {"<Homing>", "<Direct>"};

// Weapon keys the code names itself.
inline constexpr const char* k_Fixed_Weapon_Keys[] = {
    "<Player_Laser>",       "<Plasma_Cannon>",         "<Beam_Laser>",     "<Gauss_Gun>",
    "<Missile_Launcher>",   "<Extra_Turret_Laser>",    "<Base_Laser_Gun>", "<Base_Beam_Laser>",
    "<Base_Plasma_Cannon>", "<Base_Missile_Launcher>", "<Base_Gauss_Gun>", "<Jammer_Beam>",
    "<Enemy_Turret_Laser>", "<Enemy_Turret2_Laser>",
};
// A weapon slot a class never reads.
inline constexpr const char* k_No_Weapon = "<No_Weapon>";

// Unit records every level loads, as (class, key). The unused "<Emp_Drone>" is among them: a
// missing one still costs a log line at every level start.
inline constexpr std::pair<const char*, const char*> k_Fixed_Npc_Records[] = {
    {"Drone", "<Base_Drone>"},
    {"Drone", "<Default_Drone>"},
    {"Drone2", "<Default_Drone2>"},
    {"Drone", "<Emp_Drone>"},
    {"Friendly", "<Friendly_Destroyer>"},
    {"Friendly", "<Friendly_Cruiser>"},
    {"Friendly", "<Friendly_Battleship>"},
};

// Spawn line types and the class each belongs to: one key serves one class.
inline constexpr std::pair<const char*, const char*> k_Spawn_Classes[] = {
    {"Fighter", "Fighter"},
    {"Fighter2", "Fighter"},
    {"Bomber", "Bomber"},
    {"Bomber2", "Bomber"},
    {"Cruiser", "Cruiser"},
    {"Cruiser2", "Cruiser"},
    {"Absorber", "Absorber"},
    {"Absorber2", "Absorber"},
    {"Mine_Carrier", "Mine_Carrier"},
    {"Mine_Carrier2", "Mine_Carrier"},
    {"Carrier", "Carrier"},
    {"Carrier2", "Carrier"},
    {"Battleship", "Battleship"},
    {"Battleship2", "Battleship"},
    {"Boss", "Boss"},
    {"Boss_Last", "Boss_Last"},
    {"Enemy_Turret", "Enemy_Turret"},
    {"Enemy_Turret2", "Enemy_Turret"},
    {"Bonus", "Bonus"},
};
// The bosses a "Boss" line may bring. The final boss comes only with a "Boss_Last" line: its record
// is typed Boss_Last, so a "Boss" line would spawn it without one.
inline constexpr const char* k_Boss_Keys[] = {"<Boss_Karanwar>", "<Boss_Karanwar2>", "<Boss_Krollmox>",
                                              "<Boss_Faidarin>"};
inline constexpr const char* k_Final_Boss_Key = "<Boss_Krollmox2>";
// The only asteroid line type the level places.
inline constexpr const char* k_Asteroid_Type = "Asteroid";

inline constexpr int k_Campaign_Levels = 25;
inline constexpr int k_Survival_Id = 1000;
inline constexpr const char* k_Survival_Section = "survival";

// The class of a spawn type, or null for a type no wave knows.
inline const char* SpawnClass(std::string_view type) {
    for (const auto& [name, spawn_class] : k_Spawn_Classes) {
        if (type == name) {
            return spawn_class;
        }
    }
    return nullptr;
}

// A type a spawn line may have: the ships, the bosses, the enemy turrets and the bonus.
inline bool IsKnownSpawnType(std::string_view type) {
    return SpawnClass(type) != nullptr;
}

// Ship classes read a unit record; bosses too. Turrets and bonuses read none.
inline bool NeedsRecord(std::string_view spawn_class) {
    return spawn_class != "Enemy_Turret" && spawn_class != "Bonus";
}

// A type that spawns a ship by its own name: neither a boss, a turret nor the bonus.
inline bool IsShipSpawnType(std::string_view type) {
    const char* spawn_class = SpawnClass(type);
    return spawn_class != nullptr && NeedsRecord(spawn_class) && std::string_view(spawn_class) != "Boss" &&
           std::string_view(spawn_class) != "Boss_Last";
}

}  // namespace data_words
