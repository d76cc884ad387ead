/*
 * Appends findings to a report in the order the checks raise them, without sorting or merging, and
 * turns each one into a printable line.
 */
#include "tools/lint/lint_report.h"

const char* RuleName(Lint_Rule rule) {
    // There is no default case, so compilers that warn about unhandled enum values can point out a
    // rule without a name. The return after the switch covers values outside the enum.
    switch (rule) {
        case Lint_Rule::Parse:
            return "parse";
        case Lint_Rule::Declared:
            return "declared";
        case Lint_Rule::Quoted:
            return "quoted";
        case Lint_Rule::Blanks:
            return "blanks";
        case Lint_Rule::Format:
            return "format";
        case Lint_Rule::Vocabulary:
            return "vocabulary";
        case Lint_Rule::Npc_Block:
            return "npc-block";
        case Lint_Rule::Weapon_Block:
            return "weapon-block";
        case Lint_Rule::Key_Clash:
            return "key-clash";
        case Lint_Rule::Key_Class:
            return "key-class";
        case Lint_Rule::Weapon_Ref:
            return "weapon-ref";
        case Lint_Rule::Spawn_Record:
            return "spawn-record";
        case Lint_Rule::Block_Count:
            return "block-count";
        case Lint_Rule::Wave_Count:
            return "wave-count";
        case Lint_Rule::Stats_Line_5:
            return "stats-line-5";
        case Lint_Rule::Positive:
            return "positive";
        case Lint_Rule::Fixed_Records:
            return "fixed-records";
        case Lint_Rule::Level_Id:
            return "level-id";
        case Lint_Rule::Reader:
            return "reader";
    }
    return "?";
}

std::string Lint_Finding::Describe() const {
    std::string where = file;
    if (line > 0) {
        where += ":" + std::to_string(line);
    }
    return where + ": [" + RuleName(rule) + "] " + message;
}

void Lint_Report::Add(Lint_Rule rule, const std::string& file, int line, const std::string& message) {
    // The braces fill Lint_Finding by position, so this order must follow its members.
    findings.push_back({rule, file, line, message});
}
