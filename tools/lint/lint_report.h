#pragma once
// What the data linter found: one finding per broken rule, each naming its file and line, and notes
// on what is not there yet (scripts other tools have still to write).

#include <string>
#include <vector>

enum class Lint_Rule {
    Parse,          // a script logs a line while it is parsed
    Declared,       // a name the game fetches is not declared in its script
    Quoted,         // an unquoted word begins with a keyword, so the tokenizer splits it
    Blanks,         // a game-data line without blanks around its brackets, a CR, a blank-only line
    Format,         // a line that does not match its scan format, or a value out of its range
    Vocabulary,     // a word the game compares against a fixed set, and it is none of them
    Npc_Block,      // a unit block that is not 13 lines
    Weapon_Block,   // a weapon block that is not 9 lines, or a stray "Weapon" label
    Key_Clash,      // a unit key the unit reader would find on the wrong line, or a key twice
    Key_Class,      // one spawn key used by two ship classes
    Weapon_Ref,     // a unit record names a weapon key the weapons lack
    Spawn_Record,   // a ship or boss key without a unit record
    Block_Count,    // a block count that disagrees with its lines
    Wave_Count,     // the header's wave count against the waves
    Stats_Line_5,   // the full cell charge, whose alpha overflows above 51
    Positive,       // divisors, countdowns, speeds and turn times at or below 0
    Fixed_Records,  // a record the code looks up by a fixed name is missing
    Level_Id,       // "level_N" without id N, or survival without 1000
    Reader,         // the game's own reader logs a line while it reads the section
};

// The rule's name as printed in brackets.
const char* RuleName(Lint_Rule rule);

struct Lint_Finding {
    Lint_Rule rule;
    std::string file;  // as the game names it, e.g. TResources/Levels/level_3.txt
    int line = 0;      // 1-based; 0 when the finding is about the whole file
    std::string message;

    // "file:line: [rule] message"
    std::string Describe() const;
};

struct Lint_Report {
    std::vector<Lint_Finding> findings;
    std::vector<std::string> notes;

    void Add(Lint_Rule rule, const std::string& file, int line, const std::string& message);
    void Note(const std::string& note) { notes.push_back(note); }
};
