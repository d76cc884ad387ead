#pragma once
// The reader of one level-script section: the header, the two briefing lines, the three flat blocks
// the screens read, the asteroid block and the waves with their spawn lines. It reads by the braces
// and checks every count against what stands between them; a malformed section is read as far as
// it goes, with a log line for each fault. The game builds its level from what this returns, and
// the data linter checks the same result.

#include <cstddef>
#include <string>
#include <vector>

#include "data_format/data_text.h"

// "label ( id title waves background slots )"
struct Level_Header {
    bool read = false;  // false: the line is malformed and every value reads as 0
    int id = 0;
    std::string title;
    int waves = 0;
    int background = 0;
    int base_upgrade_slots = 0;
};

// A count line, "{", lines, "}". Positions are indices into the section's lines.
struct Level_Block {
    size_t count_line = k_No_Line;
    bool counted = false;  // the count line read
    int count = 0;
    std::vector<size_t> lines;  // everything between the braces
};

// A well-formed briefing picture line "label ( caption sprite a b c )"; the three numbers are unused.
struct Briefing_Picture {
    size_t line = 0;
    std::string caption;  // as written: underscores for blanks
    std::string sprite;
    int values[3] = {};
};

// A well-formed new-item page line "label ( kind name description picture )".
struct New_Item_Page_Line {
    size_t line = 0;
    std::string kind;               // one of the page kinds, or another word that draws no headline
    std::string name, description;  // as written: underscores for blanks
    std::string picture;
};

// A well-formed unit list line "label ( unit_tag )".
struct Unit_List_Line {
    size_t line = 0;
    std::string unit_tag;
};

// A well-formed asteroid line "type ( count word )".
struct Asteroid_Line {
    size_t line = 0;
    std::string type;
    int count = 0;
};

// A well-formed spawn line "type ( start min max key end )" of a known type.
struct Spawn_Line {
    size_t line = 0;
    std::string type;
    std::string key;
    float start = 0, min_interval = 0, max_interval = 0, end = 0;
};

// "label ( lines duration )", "{", spawn lines, "}".
struct Level_Wave {
    int number = 0;  // 1-based, in script order
    size_t header_line = k_No_Line;
    bool header_read = false;
    int line_count = 0;
    float duration = 0;
    std::vector<size_t> lines;  // everything between the braces
    std::vector<Spawn_Line> spawns;
};

struct Level_Section {
    Level_Header header;
    Level_Block briefing_pictures, new_items, unit_list, asteroid_block;
    // What the screens read, filled by ReadLevelScreenEntries: the briefing text on the third line
    // and the well-formed lines of the three flat blocks, never more than a block holds.
    bool briefing_text_read = false;
    std::string briefing_text;  // as written: underscores for blanks
    std::vector<Briefing_Picture> pictures;
    std::vector<New_Item_Page_Line> pages;
    std::vector<Unit_List_Line> units;
    std::vector<Asteroid_Line> asteroids;
    Level_Block wave_block;  // its lines stay empty: the waves hold theirs
    std::vector<Level_Wave> waves;
    int wave_count = 0;  // the header's count, or the waves there are when the two disagree
    size_t end = 0;      // the position after the wave block
};

constexpr size_t k_Level_Header_Lines = 3;  // the header and the two briefing lines

// The section of a level number: "level_1" to "level_25", "survival" for 1000, empty for any other.
std::string LevelSectionName(int level);
// A data word as shown on screen: underscores become blanks, and the text is cut to `max_length`.
std::string LevelText(const std::string& word, size_t max_length);

// Reads `lines` (the kept lines of the section) as the section named `section`. Log lines begin
// "Level script <section>: ".
Level_Section ReadLevelSection(const std::vector<std::string>& lines, const std::string& section,
                               const Data_Log& log);
// Reads the entries of the screens' blocks that ReadLevelSection found in the same `lines`: the
// briefing text, the pictures, the new-item pages and the units. A malformed line is logged and
// skipped.
void ReadLevelScreenEntries(const std::vector<std::string>& lines, const std::string& section,
                            const Data_Log& log, Level_Section* out);
