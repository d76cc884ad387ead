#pragma once
// The checks of the level-script sections: header, briefing, the four flat blocks and the waves.

#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data_format/level_format.h"
#include "tools/lint/data_lines.h"
#include "tools/lint/game_data_lint.h"
#include "tools/lint/lint_report.h"

class Level_Lint {
public:
    Level_Lint(const Game_Data_Facts& facts, Lint_Report* report) : facts_(facts), report_(report) {}

    // One section; its header must carry the expected id (the level number, 1000 for survival).
    void CheckSection(const std::string& section, int expected_id, const Data_Text& text);
    // Across every section read: a key serves one class only.
    void CheckKeyClasses();

    const std::vector<Picture_Use>& BriefingPictures() const { return briefing_pictures_; }
    const std::vector<Picture_Use>& PagePictures() const { return page_pictures_; }

private:
    struct Spawn_Use {
        std::string key;
        std::string type;
        std::string spawn_class;
        std::string file;
        int line = 0;
    };

    // The block's lines that are not "{", after the count and frame checks.
    std::vector<const Data_Line*> CheckBlock(const Data_Text& text, const Level_Block& block,
                                             const std::string& what);
    void CheckFlatBlocks(const Data_Text& text, const Level_Section& read);
    void CheckWaves(const std::string& section, const Data_Text& text, const Level_Section& read,
                    int header_waves);
    void CheckSpawnLine(const Data_Text& text, const Data_Line& line, const std::vector<std::string>& values);

    const Game_Data_Facts& facts_;
    Lint_Report* report_;
    std::vector<Spawn_Use> spawn_uses_;
    std::set<std::pair<std::string, std::string>> missing_records_;  // (file, key) reported
    std::vector<Picture_Use> briefing_pictures_;
    std::vector<Picture_Use> page_pictures_;
};
