#pragma once
// The balance tables of the game-data script and their readers: the stats values, the upgrade item
// lines, the unit records and the weapon records. Everything here is read from a file, so every
// line is checked: a bad value reads as 0 and is logged, a line that cannot be used is skipped and
// logged, and no text is longer than its field. The game and the data linter read through these.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data_format/data_text.h"

// Field widths of the records, without the terminator the old fixed fields needed.
constexpr size_t k_Name_Length = 49;          // words, type names, keys, weapon texts
constexpr size_t k_Bonus_Kind_Length = 51;    // the unit record's bonus kind
constexpr size_t k_Description_Length = 255;  // upgrade item descriptions

constexpr int k_Stats_Line_Count = 69;

// The 69 stats values, named by meaning; the comment gives the line each comes from. Other code
// calls a value "stats line N". The last five fields are run-time values of the running level.
struct Stats_Table {
    int level_count = 0;                         // 1: the last campaign level number
    int unused_2 = 0;                            // 2
    int max_energy_cells = 0;                    // 3: the current maximum of the energy stock
    float energy_refill_period = 0;              // 4: seconds per cell
    int full_cell_charge = 0;                    // 5
    int asteroid_hp = 0;                         // 6
    float wave_pause = 0;                        // 7: seconds between waves
    float win_delay = 0;                         // 8: last wave over -> Game::CompleteLevel
    float fail_delay = 0;                        // 9: base destroyed -> Game::FailLevel
    float player_turret_reload = 0;              // 10
    float player_turret_turn_time = 0;           // 11
    float cell_size = 0;                         // 12: placement grid cell, pixels
    float bonus_hp = 0;                          // 13
    float rof_bonus_time = 0;                    // 14
    float double_fire_bonus_time = 0;            // 15
    float shield_bonus_time = 0;                 // 16: shield and reflect shield
    float weapon_bonus_time = 0;                 // 17: plasma, missile, beam, superweapon
    float gauss_bonus_time = 0;                  // 18
    float bonus_lifetime = 0;                    // 19
    float player_mine_box_scale = 0;             // 20
    float player_mine_damage = 0;                // 21
    float base_mine_damage = 0;                  // 22
    float extra_turret_lifetime = 0;             // 23
    float player_magnet_mine_seek_radius = 0;    // 24
    float player_magnet_mine_max_speed = 0;      // 25
    float player_magnet_mine_acceleration = 0;   // 26
    float player_magnet_mine_lose_distance = 0;  // 27
    float base_mine_seek_radius = 0;             // 28
    float base_mine_max_speed = 0;               // 29
    float base_mine_acceleration = 0;            // 30
    float base_mine_lose_distance = 0;           // 31
    float enemy_magnet_mine_max_speed = 0;       // 32
    float enemy_magnet_mine_acceleration = 0;    // 33
    float enemy_magnet_mine_damage = 0;          // 34
    float attack_delay = 0;                      // 35: ships and drones hold fire
    float retarget_delay = 0;                    // 36: ships and drones
    float player_turret_emp_time = 0;            // 37
    float mine_carrier_mine_interval = 0;        // 38
    float carrier_drone_interval = 0;            // 39
    float base_drone_interval = 0;               // 40: also the later mine releases
    float base_first_mine_delay = 0;             // 41
    float unused_42 = 0;                         // 42
    float unused_43 = 0;                         // 43
    float hard_hp_multiplier = 0;                // 44
    float hard_damage_multiplier = 0;            // 45
    float generator_refill_reduction = 0;        // 46
    float wall_hp = 0;                           // 47
    int hp_upgrade_hp = 0;                       // 48: "<HP_Upgrade>"
    int hp_upgrade_2_hp = 0;                     // 49: "<HP_Upgrade_2>"
    int hp_upgrade_3_hp = 0;                     // 50: "<HP_Upgrade_3>"
    float drones_upgrade_capacity = 0;           // 51: "<Base_Drones_Upgrade>"
    float drones_upgrade_divisor = 0;            // 52
    float drones_upgrade_2_capacity = 0;         // 53: "<Base_Drones_Upgrade_2>"
    float drones_upgrade_2_divisor = 0;          // 54
    float magnet_mines_upgrade_capacity = 0;     // 55: "<Base_Magnet_Mines_Upgrade>"
    float magnet_mines_upgrade_divisor = 0;      // 56
    float magnet_mines_upgrade_2_capacity = 0;   // 57: "<Base_Magnet_Mines_Upgrade_2>"
    float magnet_mines_upgrade_2_divisor = 0;    // 58
    float destroyer_build_time = 0;              // 59
    float cruiser_build_time = 0;                // 60
    float battleship_build_time = 0;             // 61
    float hack_click_progress = 0;               // 62
    int enemy_turret_hp = 0;                     // 63
    int enemy_turret2_hp = 0;                    // 64
    float hacked_turret_lifetime = 0;            // 65
    float boss_shield_on_time = 0;               // 66
    float boss_shield_off_time = 0;              // 67
    float boss_turret_drop_interval = 0;         // 68
    int survival_upgrade_points = 0;             // 69

    // Run-time values of the running level.
    int energy_cells = 0;  // in stock; the maximum is max_energy_cells
    float energy_refill_countdown = 0;
    float wave_pause_countdown = 0;  // starts at wave_pause when the table is read
    float win_countdown = 0;
    float fail_countdown = 0;

    // Stats line n (1 to 69) as a number, for the data checks; 0 outside the range.
    double Line(int n) const;
};

// One "upgrade_items" line, in the order the Upgrade_Item constructor wants (tag before kind). The
// words are cut to their widths but otherwise as written: the item shows the underscores as blanks.
struct Upgrade_Item_Line {
    std::string tag;
    std::string kind;  // kept, never read
    std::string name;
    std::string description;
    std::string picture;  // sprite name
    int cost = 0;
    bool locked = false;
    bool hidden = false;
};

// A unit record of the "npc" section; owned by the Level.
struct Npc_Data {
    Npc_Data(const std::string& type_name, const std::string& key);

    std::string type_name;  // as the caller named the kind, e.g. "Absorber" or "Drone"
    std::string key;
    float hit_points = 0;
    int score = 0;
    int drop_chance = 0;  // percent
    std::string bonus_kind;
    float speed_min = 0, speed_max = 0;
    float turn_time_min = 0, turn_time_max = 0;
    float trail_mounts[8] = {};  // four (a, b) pairs, block line 8
    float gun_mounts[8] = {};    // four (a, b) pairs, block line 7
    std::string weapon_keys[4];
};

// A weapon record of the "weapons" section; owned by the Level.
struct Weapon_Data {
    explicit Weapon_Data(const std::string& key);
    ~Weapon_Data() {}

    std::string key;
    std::string projectile_kind;
    std::string weapon_type;  // "<Projectile>" or "<Beam>"
    std::string aim_mode;     // "<Homing>" or "<Direct>"
    float damage = 0;
    float reload = 0;
    float speed = 0;
    int burst_count = 0;
    float burst_delay = 0;
};

// Whether stats line n (1 to 69) holds a whole number; the others hold numbers.
bool IsWholeStatsLine(int n);

// "stats": fills the 69 values by position and starts the wave-pause countdown. Missing or bad
// lines read as 0 and are logged; lines after the 69th are ignored. False when any line was bad.
bool ReadStatsLines(const std::vector<std::string>& lines, Stats_Table* stats, const Data_Log& log);

// "upgrade_items": one record per good line, appended to `items`; bad lines are logged and skipped.
void ReadUpgradeItemLines(const std::vector<std::string>& lines, std::vector<Upgrade_Item_Line>* items,
                          const Data_Log& log);

// "npc": the record of the first line whose first word in brackets is the key, or null when no line
// carries it. Missing or bad lines of the block leave their fields at 0 and are logged.
std::unique_ptr<Npc_Data> ReadNpcLines(const std::vector<std::string>& lines, const std::string& type_name,
                                       const std::string& key, const Data_Log& log);

// "weapons": one record per block whose label is exactly "Weapon", appended to `records`.
void ReadWeaponLines(const std::vector<std::string>& lines,
                     std::vector<std::unique_ptr<Weapon_Data>>* records, const Data_Log& log);
