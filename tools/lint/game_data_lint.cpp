/*
 * Checks the stats, upgrade item, unit and weapon sections against the rules the game's readers
 * depend on. Each section check reads its lines by position or by block, reports faults, and
 * stores what later checks need in members that outlive the call. It also runs the game's own
 * reader over the same lines and adds what that logs at the very end, because AddReaderLog leaves
 * out lines that already have a finding. CheckAcross compares the stored keys between sections, so
 * it must come after the section checks.
 */
#include "tools/lint/game_data_lint.h"

#include <cmath>
#include <memory>

#include "data_format/data_words.h"
#include "data_format/game_data_format.h"

namespace {

constexpr int k_Stats_Lines = 69;
constexpr int k_Full_Cell_Line = 5;
// 51 gives an alpha of 255, the most a byte holds; 52 would give 260.
constexpr int k_Max_Full_Cell_Charge = 51;  // 5 x charge is the cell's alpha
constexpr int k_Level_Count_Line = 1;

// Stats lines some code divides by, or counts down to and restarts from every time it runs out:
// at 0 the game divides by zero or floods a frame with spawns.
struct Positive_Line {
    // Counted from 1 among the lines that are left once empty ones are gone, so it is not the line
    // number in the file.
    int line;
    const char* meaning;
};
constexpr Positive_Line k_Positive_Stats_Lines[] = {
    {4, "energy refill period"},
    {11, "turret turn time"},
    {12, "grid cell size"},
    {38, "mine laying interval"},
    {39, "drone launch interval"},
    {40, "base release interval"},
    {51, "drone capacity"},
    {52, "drone recharge divisor"},
    {53, "second drone capacity"},
    {54, "second drone recharge divisor"},
    {55, "mine capacity"},
    {56, "mine recharge divisor"},
    {57, "second mine capacity"},
    {58, "second mine recharge divisor"},
    {59, "destroyer build time"},
    {60, "cruiser build time"},
    {61, "battleship build time"},
    {67, "final boss shield down time"},
    {68, "final boss turret drop interval"},
};

// Key line, '{', ten values and '}'. CheckNpcBlock reaches its lines by fixed offsets, the last
// value at start + 11, so the count and the offsets must change together.
constexpr int k_Npc_Block_Lines = 13;
constexpr int k_Weapon_Block_Lines = 9;
constexpr const char* k_Weapon_Label = "Weapon";

// Index of the first closing line at or after `from`, or the size.
size_t NextClosing(const Data_Text& text, size_t from) {
    while (from < text.Size() && !IsClosing(text[from])) ++from;
    return from;
}

std::string Label(const Data_Line& line) {
    return line.words.empty() ? std::string() : line.words[0];
}

}  // namespace

void Game_Data_Lint::CheckStats(const Data_Text& text) {
    std::vector<Data_Message> read_log;
    Stats_Table read;
    ReadStatsLines(text.Texts(), &read, text.Collect(&read_log));
    if (text.Size() != static_cast<size_t>(k_Stats_Lines)) {
        text.Add(Lint_Rule::Format, text.LastNumber(),
                 "stats holds " + std::to_string(text.Size()) + " lines; the game reads " +
                     std::to_string(k_Stats_Lines) + " by position");
    }
    // Holds only lines that read without fault, by position from 1. The range checks below skip an
    // absent line, so a malformed value gets no second finding.
    std::map<int, float> values;
    // A wrong line count does not stop the checks: a short section is read to its end, and lines
    // after the 69th are left alone.
    for (int n = 1; n <= k_Stats_Lines && static_cast<size_t>(n) <= text.Size(); ++n) {
        const Data_Line& line = text[n - 1];
        std::vector<std::string> v;
        const Value_Type type = IsWholeStatsLine(n) ? Value_Type::Int : Value_Type::Float;
        float value = 0;
        if (text.Read(line, {type}, "stats line " + std::to_string(n), &v) && ReadFloat(v[0], &value)) {
            values[n] = value;
        }
    }
    if (auto it = values.find(k_Level_Count_Line); it != values.end()) {
        facts_.level_count = static_cast<int>(it->second);
        if (it->second < 1 || it->second > data_words::k_Campaign_Levels) {
            text.Add(
                Lint_Rule::Format, text[0].number,
                "stats line 1 (level count) must be 1 to " + std::to_string(data_words::k_Campaign_Levels));
            // With 0, Data_Lint::CheckLevels treats no campaign level as played, so a bad count
            // brings no run of missing level findings.
            facts_.level_count = 0;
        }
    }
    if (auto it = values.find(k_Full_Cell_Line); it != values.end()) {
        if (it->second < 1 || it->second > k_Max_Full_Cell_Charge) {
            text.Add(Lint_Rule::Stats_Line_5, text[k_Full_Cell_Line - 1].number,
                     "stats line 5 (full cell charge) must be 1 to " +
                         std::to_string(k_Max_Full_Cell_Charge) + ": a cell's alpha is 5 times its charge");
        }
    }
    for (const Positive_Line& positive : k_Positive_Stats_Lines) {
        // The negation also catches a NaN, for which both > 0 and <= 0 are false.
        if (auto it = values.find(positive.line); it != values.end() && !(it->second > 0)) {
            text.Add(Lint_Rule::Positive, text[positive.line - 1].number,
                     "stats line " + std::to_string(positive.line) + " (" + positive.meaning +
                         ") must be above 0");
        }
    }
    text.AddReaderLog(read_log);
}

void Game_Data_Lint::CheckUpgradeItems(const Data_Text& text) {
    // Set before any line is read, so that an empty section still has CheckAcross report the
    // missing items.
    have_items_ = true;
    items_file_ = text.File();
    for (const Data_Line& line : text.Lines()) {
        std::vector<std::string> v;
        using T = Value_Type;
        if (!text.Read(line, {T::Word, T::Word, T::Word, T::Word, T::Word, T::Int, T::Int, T::Int},
                       "upgrade item", &v)) {
            continue;
        }
        const std::string& tag = v[1];
        if (!IsOneOf(tag, data_words::k_Upgrade_Tags)) {
            text.Add(Lint_Rule::Vocabulary, line.number,
                     "upgrade item tag " + tag + " is none the game knows");
        }
        // An unknown tag is stored too, so a second one like it is reported for both faults. A
        // line that failed to read stores nothing.
        if (!upgrade_tags_.insert(tag).second) {
            text.Add(Lint_Rule::Key_Clash, line.number,
                     "upgrade item tag " + tag + " stands twice; the game only ever finds the first");
        }
        text.CheckLength(line, "the kind word", v[0], k_Name_Length);
        text.CheckLength(line, "the tag", tag, k_Name_Length);
        text.CheckLength(line, "the name", v[2], k_Name_Length);
        text.CheckLength(line, "the description", v[3], k_Description_Length);
        text.CheckLength(line, "the picture name", v[4], k_Name_Length);
        facts_.upgrade_pictures.push_back({v[4], text.File(), line.number});
    }
    std::vector<Data_Message> read_log;
    std::vector<Upgrade_Item_Line> read;
    ReadUpgradeItemLines(text.Texts(), &read, text.Collect(&read_log));
    text.AddReaderLog(read_log);
}

void Game_Data_Lint::CheckNpc(const Data_Text& text) {
    facts_.have_npc = true;
    facts_.npc_file = text.File();
    std::vector<size_t> block_starts;
    size_t i = 0;
    while (i < text.Size()) {
        const size_t closing = NextClosing(text, i);
        // Counts both ends: a key line at index 0 with its '}' at 12 gives 13.
        const size_t length = closing - i + 1;
        // Tested first, since without a '}' there is no block end to go on from; the rest of the
        // section gets no block checks.
        if (closing >= text.Size()) {
            text.Add(Lint_Rule::Npc_Block, text[i].number, "the unit block starting here ends without '}'");
            break;
        }
        // The length test comes first and guards text[i + 1], which would lie past the end when
        // the block is a lone '}' on the last line.
        if (length != static_cast<size_t>(k_Npc_Block_Lines) || !IsOpening(text[i + 1])) {
            text.Add(Lint_Rule::Npc_Block, text[i].number,
                     "the unit block starting here has " + std::to_string(length) +
                         " lines; a block is 13: 'label ( key )', '{', ten value lines, '}'");
        } else {
            block_starts.push_back(i);
            CheckNpcBlock(text, i);
        }
        // A malformed block costs one finding; the walk starts afresh behind its '}'.
        i = closing + 1;
    }
    CheckNpcKeyLines(text, block_starts);
    // Each unit as the game reads it by its key.
    std::vector<Data_Message> read_log;
    const std::vector<std::string> lines = text.Texts();
    for (size_t start : block_starts) {
        const std::string key = FirstValue(text[start]);
        if (!key.empty()) {
            ReadNpcLines(lines, "", key, text.Collect(&read_log));
        }
    }
    text.AddReaderLog(read_log);
}

// `start` must be the key line of a block of k_Npc_Block_Lines lines, as CheckNpc makes sure,
// since no index is tested here. If the key cannot be read, the rest of the block is not checked,
// because the findings name the unit by it.
void Game_Data_Lint::CheckNpcBlock(const Data_Text& text, size_t start) {
    using T = Value_Type;
    std::vector<std::string> v;
    if (!text.Read(text[start], {T::Word}, "the unit key line", &v)) {
        return;
    }
    // A copy, because v is filled again by each later Read.
    const std::string key = v[0];
    text.CheckLength(text[start], "the unit key", key, k_Name_Length);
    // emplace keeps the line of the first block when a key repeats; CheckNpcKeyLines reports the
    // repeat.
    facts_.npc_keys.emplace(key, text[start].number);

    const Data_Line& hit_points = text[start + 2];
    if (float hp = 0; text.Read(hit_points, {T::Float}, "hit points of " + key, &v) && ReadFloat(v[0], &hp)) {
        // Hard mode keeps only the whole part.
        if (hp < 1 || std::trunc(hp) != hp) {
            // 0.5 gets here by the first test and 2.5 by the second, its whole part being 2.
            text.Add(Lint_Rule::Format, hit_points.number,
                     "hit points of " + key + " must be a whole number of 1 or more");
        }
    }
    text.Read(text[start + 3], {T::Int}, "score of " + key, &v);
    const Data_Line& drop = text[start + 4];
    if (int chance = 0;
        text.Read(drop, {T::Int, T::Word}, "bonus drop of " + key, &v) && ReadInt(v[0], &chance)) {
        if (chance < 0 || chance > 100) {
            text.Add(Lint_Rule::Format, drop.number,
                     "the drop chance of " + key + " is a percentage, 0 to 100");
        }
        // The no-bonus word passes only with a chance of 0. With a chance of 10 it is looked up
        // like any other word and must be a bonus kind.
        const bool no_bonus = v[1] == data_words::k_No_Bonus && chance == 0;
        if (!no_bonus && !IsOneOf(v[1], data_words::k_Bonus_Kinds)) {
            text.Add(Lint_Rule::Vocabulary, drop.number,
                     "the drop of " + key + " names " + v[1] + ", which is no bonus kind");
        }
    }
    const Data_Line& motion = text[start + 5];
    if (text.Read(motion, {T::Float, T::Float, T::Float, T::Float}, "speed and turn times of " + key, &v)) {
        float speed_min = 0, speed_max = 0, turn_min = 0, turn_max = 0;
        ReadFloat(v[0], &speed_min);
        ReadFloat(v[1], &speed_max);
        ReadFloat(v[2], &turn_min);
        ReadFloat(v[3], &turn_max);
        if (!(speed_min > 0 && speed_max > 0)) {
            text.Add(Lint_Rule::Positive, motion.number,
                     "the speeds of " + key + " must be above 0: a ship at 0 waits off the screen for ever");
        }
        if (!(turn_min > 0 && turn_max > 0)) {
            text.Add(Lint_Rule::Positive, motion.number,
                     "the turn times of " + key + " must be above 0: the turn divides by them");
        }
    }
    // The results of these reads are ignored: Read has reported a fault itself, and nothing later
    // uses the values.
    text.Read(text[start + 6],
              {T::Float, T::Float, T::Float, T::Float, T::Float, T::Float, T::Float, T::Float},
              "gun mounts of " + key, &v);
    text.Read(text[start + 7],
              {T::Float, T::Float, T::Float, T::Float, T::Float, T::Float, T::Float, T::Float},
              "engine mounts of " + key, &v);
    // The four slots are the lines at start + 8 to start + 11, right before the '}'. The keys are
    // only noted here, as the weapons section may not have been read yet.
    for (size_t slot = 0; slot < 4; ++slot) {
        const Data_Line& line = text[start + 8 + slot];
        if (text.Read(line, {T::Word}, "weapon " + std::to_string(slot + 1) + " of " + key, &v)) {
            npc_weapon_uses_.push_back({v[0], line.number});
        }
    }
}

// The unit reader starts a record at the first line whose first word in brackets is the key, on
// every line, so a key must not turn up anywhere above its own block.
void Game_Data_Lint::CheckNpcKeyLines(const Data_Text& text, const std::vector<size_t>& block_starts) {
    std::map<std::string, size_t> first_line;
    for (size_t i = 0; i < text.Size(); ++i) {
        const std::string value = FirstValue(text[i]);
        if (!value.empty()) {
            first_line.emplace(value, i);
        }
    }
    std::set<size_t> starts(block_starts.begin(), block_starts.end());
    for (size_t start : block_starts) {
        const std::string key = FirstValue(text[start]);
        if (key.empty()) {
            continue;  // the key line itself is already reported
        }
        const size_t first = first_line[key];
        if (first == start) {
            continue;
        }
        // If the first hit starts a block, the key repeats. If not, the word stands on some other
        // line: a weapon slot that reads ( scout ) above the block of the unit scout would make
        // the reader start at the slot.
        if (starts.count(first) != 0) {
            text.Add(Lint_Rule::Key_Clash, text[start].number,
                     "unit key " + key + " stands twice; the game reads only the block at line " +
                         std::to_string(text[first].number));
        } else {
            text.Add(Lint_Rule::Key_Clash, text[start].number,
                     "unit key " + key + " is found first at line " + std::to_string(text[first].number) +
                         ", inside another block, so the game reads the wrong lines");
        }
    }
}

void Game_Data_Lint::CheckWeapons(const Data_Text& text) {
    have_weapons_ = true;
    weapons_file_ = text.File();
    size_t i = 0;
    while (i < text.Size()) {
        if (Label(text[i]) != k_Weapon_Label) {
            // One finding covers the whole run of stray lines up to the next Weapon line.
            text.Add(Lint_Rule::Weapon_Block, text[i].number,
                     "the line stands outside every weapon block; a block begins 'Weapon ( key )'");
            while (i < text.Size() && Label(text[i]) != k_Weapon_Label) ++i;
            continue;
        }
        size_t closing = NextClosing(text, i);
        for (size_t j = i + 1; j < closing; ++j) {
            if (Label(text[j]) == k_Weapon_Label) {
                text.Add(
                    Lint_Rule::Weapon_Block, text[j].number,
                    "a line labelled 'Weapon' starts a block of its own; only a block's first line may be");
                // Cuts the block short so that the next one is still checked. With Weapon at 0 and
                // again at 5, closing becomes 4, the length 5 is reported, and the walk goes on at
                // 5.
                closing = j - 1;
                break;
            }
        }
        // True only if neither a '}' nor another Weapon line follows, so no further block can
        // start.
        if (closing >= text.Size()) {
            text.Add(Lint_Rule::Weapon_Block, text[i].number,
                     "the weapon block starting here ends without '}'");
            break;
        }
        const size_t length = closing - i + 1;
        // The last line is tested as well, because a block cut short above can be nine lines long
        // without a '}'.
        if (length != static_cast<size_t>(k_Weapon_Block_Lines) || !IsOpening(text[i + 1]) ||
            !IsClosing(text[closing])) {
            text.Add(Lint_Rule::Weapon_Block, text[i].number,
                     "the weapon block starting here has " + std::to_string(length) +
                         " lines; a block is 9: 'Weapon ( key )', '{', six value lines, '}'");
        } else {
            CheckWeaponBlock(text, i);
        }
        i = closing + 1;
    }
    std::vector<Data_Message> read_log;
    std::vector<std::unique_ptr<Weapon_Data>> read;
    ReadWeaponLines(text.Texts(), &read, text.Collect(&read_log));
    text.AddReaderLog(read_log);
}

void Game_Data_Lint::CheckWeaponBlock(const Data_Text& text, size_t start) {
    using T = Value_Type;
    std::vector<std::string> v;
    if (!text.Read(text[start], {T::Word}, "the weapon key line", &v)) {
        return;
    }
    const std::string key = v[0];
    text.CheckLength(text[start], "the weapon key", key, k_Name_Length);
    // A repeated block is still checked in full, since it is the one the game keeps.
    if (!weapon_keys_.insert(key).second) {
        text.Add(Lint_Rule::Key_Clash, text[start].number,
                 "weapon key " + key + " stands twice; the game keeps only the last block");
    }
    const Data_Line& shot = text[start + 2];
    // Each of the three words has a vocabulary of its own, so one line can bring three findings.
    if (text.Read(shot, {T::Word, T::Word, T::Word}, "the shot of " + key, &v)) {
        if (!IsOneOf(v[0], data_words::k_Projectile_Kinds)) {
            text.Add(Lint_Rule::Vocabulary, shot.number, v[0] + " of " + key + " is no projectile kind");
        }
        if (!IsOneOf(v[1], data_words::k_Weapon_Types)) {
            text.Add(Lint_Rule::Vocabulary, shot.number, v[1] + " of " + key + " is no weapon type");
        }
        if (!IsOneOf(v[2], data_words::k_Aim_Modes)) {
            text.Add(Lint_Rule::Vocabulary, shot.number, v[2] + " of " + key + " is no aim mode");
        }
    }
    text.Read(text[start + 3], {T::Float}, "damage of " + key, &v);
    text.Read(text[start + 4], {T::Float}, "reload of " + key, &v);
    text.Read(text[start + 5], {T::Float}, "speed of " + key, &v);
    text.Read(text[start + 6], {T::Int}, "burst count of " + key, &v);
    text.Read(text[start + 7], {T::Float}, "burst delay of " + key, &v);
}

void Game_Data_Lint::CheckAcross() {
    // If the weapons were not read, weapon_keys_ would be empty and every used slot would look
    // like a broken reference.
    if (facts_.have_npc && have_weapons_) {
        for (const Key_Use& use : npc_weapon_uses_) {
            if (use.key != data_words::k_No_Weapon && weapon_keys_.count(use.key) == 0) {
                report_->Add(Lint_Rule::Weapon_Ref, facts_.npc_file, use.line,
                             "weapon key " + use.key + " has no block in the weapons (write " +
                                 data_words::k_No_Weapon + " for a slot the class never reads)");
            }
        }
    }
    if (facts_.have_npc) {
        // Takes in the keys the unit slots use besides those with a block, so a clash shows even
        // when the weapons section is absent. Such a clash matters because a unit is found by the
        // first line with its key in brackets, and a slot line can be that line.
        std::set<std::string> weapon_words = weapon_keys_;
        for (const Key_Use& use : npc_weapon_uses_) {
            weapon_words.insert(use.key);
        }
        for (const auto& [key, line] : facts_.npc_keys) {
            if (weapon_words.count(key) != 0) {
                report_->Add(Lint_Rule::Key_Clash, facts_.npc_file, line,
                             "unit key " + key + " is also a weapon key; give the two kinds distinct names");
            }
        }
        for (const auto& [spawn_class, key] : data_words::k_Fixed_Npc_Records) {
            if (facts_.npc_keys.count(key) == 0) {
                report_->Add(Lint_Rule::Fixed_Records, facts_.npc_file, 0,
                             std::string("the unit record ") + key + " (" + spawn_class +
                                 ") is missing; every level loads it");
            }
        }
    }
    if (have_weapons_) {
        for (const char* key : data_words::k_Fixed_Weapon_Keys) {
            if (weapon_keys_.count(key) == 0) {
                report_->Add(Lint_Rule::Fixed_Records, weapons_file_, 0,
                             std::string("the weapon ") + key + " is missing; the code names it");
            }
        }
    }
    if (have_items_) {
        for (const char* tag : data_words::k_Upgrade_Tags) {
            // The set holds the tags of lines that read without fault, so an item on a malformed
            // line counts as missing here.
            if (upgrade_tags_.count(tag) == 0) {
                report_->Add(Lint_Rule::Fixed_Records, items_file_, 0,
                             std::string("the upgrade item ") + tag + " is missing");
            }
        }
    }
}
