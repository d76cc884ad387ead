#pragma once
// The checks of the four game-data sections: "stats", "upgrade_items", "npc" and "weapons".

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/lint/data_lines.h"
#include "tools/lint/lint_report.h"

// Where a data-driven picture name is used.
struct Picture_Use {
    std::string name;
    std::string file;
    int line = 0;
};

// What the level checks need to know of the game data.
struct Game_Data_Facts {
    bool have_npc = false;
    std::map<std::string, int> npc_keys;  // key -> line of its block
    std::string npc_file;
    int level_count = 0;  // stats line 1; 0 when unread
    std::vector<Picture_Use> upgrade_pictures;
};

class Game_Data_Lint {
public:
    explicit Game_Data_Lint(Lint_Report* report) : report_(report) {}

    void CheckStats(const Data_Text& text);
    void CheckUpgradeItems(const Data_Text& text);
    void CheckNpc(const Data_Text& text);
    void CheckWeapons(const Data_Text& text);
    // Once the sections are read: weapon references, keys of both sections, the fixed records.
    void CheckAcross();

    const Game_Data_Facts& Facts() const { return facts_; }

private:
    void CheckNpcBlock(const Data_Text& text, size_t start);
    void CheckWeaponBlock(const Data_Text& text, size_t start);
    void CheckNpcKeyLines(const Data_Text& text, const std::vector<size_t>& block_starts);

    struct Key_Use {
        std::string key;
        int line = 0;
    };

    Lint_Report* report_;
    Game_Data_Facts facts_;
    bool have_weapons_ = false;
    bool have_items_ = false;
    std::string weapons_file_;
    std::string items_file_;
    std::set<std::string> weapon_keys_;
    std::vector<Key_Use> npc_weapon_uses_;
    std::set<std::string> upgrade_tags_;
};
