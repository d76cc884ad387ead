#pragma once
// The game data as the game uses it: the store the Game fills once from the game-data script, the
// engine-logging front of the readers (data_format/game_data_format.h), and the difficulty rules.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data_format/game_data_format.h"

class Engine;

constexpr const char* k_Game_Data_Script = "TResources/Resource_Scripts/data.txt";

// The raw text of one section of the game-data script, through a manager of its own that is
// released before returning. False (and an empty text) when the section is missing.
bool ReadGameDataSection(const char* section, Engine* engine, std::string* text);

// The readers over a section's text, logging to the engine (which may be null).
// "stats": fills the 69 values by position and starts the wave-pause countdown. Missing or bad
// lines read as 0 and are logged; lines after the 69th are ignored. False when any line was bad.
bool ParseStats(const std::string& text, Stats_Table* stats, Engine* engine);

// "upgrade_items": one record per good line, appended to `items`; bad lines are logged and skipped.
void ParseUpgradeItems(const std::string& text, std::vector<Upgrade_Item_Line>* items, Engine* engine);

// "npc": the record of the first line whose first word in brackets is the key, or null when no line
// carries it. Missing or bad lines of the block leave their fields at 0 and are logged.
std::unique_ptr<Npc_Data> ParseNpcData(const std::string& text, const std::string& type_name,
                                       const std::string& key, Engine* engine);

// "weapons": one record per block whose label is exactly "Weapon", appended to `records`.
void ParseWeapons(const std::string& text, std::vector<std::unique_ptr<Weapon_Data>>* records,
                  Engine* engine);

// The difficulty rules. Hard takes the whole recorded value times stats line 44 (hit points of
// enemies and drones) or line 45 (damage of the enemies' weapons); easy, and neither flag set,
// take the record as it stands, so no unit starts with 0 hit points.
float ApplyDifficultyToHitPoints(float recorded, bool hard, const Stats_Table& stats);
float ApplyDifficultyToDamage(float recorded, bool hard, const Stats_Table& stats);

// The game data, read once when the game starts: the data script through one manager, each section
// once. The Game owns it; the Game copies the stats and upgrade items out of it, and each Level
// copies the unit and weapon records it needs.
class Game_Data_Store {
public:
    // Reads every section (logged through `engine`; null logs nothing). A missing stats or
    // upgrade_items section is logged here, once; a missing npc or weapons section is logged each
    // time a level asks for it, as the level loaders did.
    void Fill(Engine* engine);

    const Stats_Table& Stats() const { return stats_; }
    const std::vector<Upgrade_Item_Line>& UpgradeItems() const { return upgrade_items_; }
    // The weapon records, or null (logged) when the section is missing.
    const std::vector<std::unique_ptr<Weapon_Data>>* Weapons(Engine* engine) const;
    // A copy of the unit record of the key, typed `type_name`; null when the section is missing or
    // has no block for the key. Each key is read once: its malformed lines are logged the
    // first time it is asked for.
    std::unique_ptr<Npc_Data> FindNpc(const std::string& type_name, const std::string& key, Engine* engine);
    // False when the npc section is missing (logged).
    bool HasNpcSection(Engine* engine) const;

private:
    Stats_Table stats_;
    std::vector<Upgrade_Item_Line> upgrade_items_;
    bool have_npc_ = false;
    bool have_weapons_ = false;
    std::vector<std::string> npc_lines_;
    std::vector<std::unique_ptr<Weapon_Data>> weapons_;
    std::map<std::string, std::unique_ptr<Npc_Data>> npc_records_;  // by key; null: no block
};
