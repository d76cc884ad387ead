/*
 * Checks level-script sections against the level format and against the unit keys gathered from
 * the game data. CheckSection tests the fixed header lines first, then lets ReadLevelSection split
 * the text into blocks and waves, which the later checks walk by line index into the same text.
 * Spawn lines of a known type are kept in spawn_uses_ across sections, so CheckKeyClasses belongs
 * after the last CheckSection call. The facts are held by reference and consulted while spawn
 * lines are checked, so the npc section has to be read before the levels for missing records to
 * show.
 */
#include "tools/lint/level_lint.h"

#include <map>

#include "data_format/data_words.h"
#include "data_format/game_data_format.h"
#include "data_format/level_format.h"

namespace {

using T = Value_Type;

constexpr size_t k_Title_Length = 99;
constexpr size_t k_Briefing_Length = 499;
constexpr int k_Header_Lines = static_cast<int>(k_Level_Header_Lines);

// The result of ReadFloat is not looked at: callers pass only words that Read has already accepted
// as T::Float. Whole relies on the same rule for T::Int.
float Number(const std::string& word) {
    float value = 0;
    ReadFloat(word, &value);
    return value;
}

int Whole(const std::string& word) {
    int value = 0;
    ReadInt(word, &value);
    return value;
}

}  // namespace

void Level_Lint::CheckSection(const std::string& section, int expected_id, const Data_Text& text) {
    // Stops here because text[0] and text[2] are indexed below without another size test. A
    // section this short gets this one finding and none from the blocks or waves.
    if (text.Size() < static_cast<size_t>(k_Header_Lines)) {
        text.Add(Lint_Rule::Format, text.LastNumber(),
                 "the section " + section + " ends before its briefing text");
        return;
    }
    std::vector<std::string> v;
    // Stays at -1 when the header line cannot be read, which tells CheckWaves to skip the
    // comparison with the header's count.
    int header_waves = -1;
    if (text.Read(text[0], {T::Int, T::Word, T::Int, T::Int, T::Int}, "the header", &v)) {
        const int id = Whole(v[0]);
        if (id != expected_id) {
            text.Add(Lint_Rule::Level_Id, text[0].number,
                     "the header of " + section + " has id " + v[0] + "; it must be " +
                         std::to_string(expected_id));
        }
        text.CheckLength(text[0], "the title", v[1], k_Title_Length);
        header_waves = Whole(v[2]);
        const int background = Whole(v[3]);
        // Survival is exempt from the background range; a campaign level with index 0 is reported.
        if (expected_id != data_words::k_Survival_Id &&
            (background < 1 || background > data_words::k_Campaign_Levels)) {
            text.Add(Lint_Rule::Format, text[0].number, "the background index must be 1 to 25");
        }
        if (Whole(v[4]) < 0) {
            text.Add(Lint_Rule::Format, text[0].number, "the base upgrade slots cannot be below 0");
        }
    }
    // Runs even if the header line failed, so one pass can report both.
    if (text.Read(text[2], {T::Word}, "the briefing text", &v)) {
        text.CheckLength(text[2], "the briefing text", v[0], k_Briefing_Length);
    }
    // The section as the game reads it; the checks below walk what the game's reader found.
    std::vector<Data_Message> read_log;
    const Level_Section read = ReadLevelSection(text.Texts(), section, text.Collect(&read_log));
    CheckFlatBlocks(text, read);
    CheckWaves(section, text, read, header_waves);
    text.AddReaderLog(read_log);
}

// The count against the lines, and no "{" among them: a "{" means a "}" is missing above.
std::vector<const Data_Line*> Level_Lint::CheckBlock(const Data_Text& text, const Level_Block& block,
                                                     const std::string& what) {
    // Holds pointers to lines of text rather than copies, so the result must not be used after
    // text is gone.
    std::vector<const Data_Line*> content;
    for (size_t index : block.lines) {
        if (IsOpening(text[index])) {
            text.Add(Lint_Rule::Format, text[index].number,
                     "a '{' inside the " + what + " block: its '}' is missing above");
            // Left out of the result so that callers do not also report the brace as a badly
            // formed line.
            continue;
        }
        content.push_back(&text[index]);
    }
    // Compares with block.lines, stray '{' included, not with the filtered content. A count of 3
    // over two content lines and one '{' therefore agrees, and only the brace is reported. The
    // test for a negative count comes first, so -1 is reported without being cast to an unsigned
    // type.
    if (block.counted && (block.count < 0 || static_cast<size_t>(block.count) != block.lines.size())) {
        text.Add(Lint_Rule::Block_Count, text[block.count_line].number,
                 "the " + what + " block counts " + std::to_string(block.count) + " lines but holds " +
                     std::to_string(block.lines.size()));
    }
    return content;
}

// Each of the four blocks passes through CheckBlock for its frame and count, then line by line
// through Read with its own format. Picture names are only collected here, with file and line, and
// handed out through the accessors.
void Level_Lint::CheckFlatBlocks(const Data_Text& text, const Level_Section& read) {
    std::vector<std::string> v;
    for (const Data_Line* line : CheckBlock(text, read.briefing_pictures, "briefing picture")) {
        if (text.Read(*line, {T::Word, T::Word, T::Int, T::Int, T::Int}, "the picture line", &v)) {
            text.CheckLength(*line, "the caption", v[0], k_Name_Length);
            briefing_pictures_.push_back({v[1], text.File(), line->number});
        }
    }
    for (const Data_Line* line : CheckBlock(text, read.new_items, "new item")) {
        if (text.Read(*line, {T::Word, T::Word, T::Word, T::Word}, "the new item line", &v)) {
            // An unknown kind does not end the checks of this line: its lengths are still tested
            // and its picture is still recorded.
            if (!IsOneOf(v[0], data_words::k_Item_Page_Kinds)) {
                text.Add(Lint_Rule::Vocabulary, line->number,
                         v[0] + " is no page kind: <Upgrade>, <Unit>, <Bonus> or <Enemy>");
            }
            text.CheckLength(*line, "the name", v[1], k_Name_Length);
            text.CheckLength(*line, "the description", v[2], k_Description_Length);
            page_pictures_.push_back({v[3], text.File(), line->number});
        }
    }
    for (const Data_Line* line : CheckBlock(text, read.unit_list, "unit list")) {
        // The tag is tested only after Read succeeds, because v[0] cannot be relied on otherwise.
        if (text.Read(*line, {T::Word}, "the unit line", &v) && !IsOneOf(v[0], data_words::k_Unit_Tags)) {
            text.Add(Lint_Rule::Vocabulary, line->number,
                     v[0] + " is no unit tag; the bar makes no button for it");
        }
    }
    for (const Data_Line* line : CheckBlock(text, read.asteroid_block, "asteroid")) {
        if (text.Read(*line, {T::Int, T::Word}, "the asteroid line", &v) && Whole(v[0]) < 0) {
            text.Add(Lint_Rule::Format, line->number, "an asteroid count cannot be below 0");
        }
    }
}

void Level_Lint::CheckWaves(const std::string& section, const Data_Text& text, const Level_Section& read,
                            int header_waves) {
    std::vector<std::string> v;
    for (const Level_Wave& wave : read.waves) {
        const std::string name = "wave " + std::to_string(wave.number);
        const Data_Line& header = text[wave.header_line];
        // The negated comparison reports 0 and negative durations, and would also catch NaN, for
        // which a plain <= 0 is false.
        if (text.Read(header, {T::Int, T::Float}, "the header of " + name, &v) && !(Number(v[1]) > 0)) {
            text.Add(Lint_Rule::Positive, header.number, name + " must last more than 0 seconds");
        }
        for (size_t index : wave.lines) {
            const Data_Line& line = text[index];
            if (IsOpening(line)) {
                text.Add(Lint_Rule::Format, line.number,
                         "a '{' inside " + name + ": its '}' is missing above");
            } else if (text.Read(line, {T::Float, T::Float, T::Float, T::Word, T::Float}, "the spawn line",
                                 &v)) {
                CheckSpawnLine(text, line, v);
            }
        }
        // A header that could not be read gives no usable line count, so the comparison is
        // skipped. As in CheckBlock, a stray '{' counts as a held line.
        if (wave.header_read && static_cast<size_t>(wave.line_count) != wave.lines.size()) {
            text.Add(Lint_Rule::Block_Count, header.number,
                     name + " counts " + std::to_string(wave.line_count) + " spawn lines but holds " +
                         std::to_string(wave.lines.size()));
        }
    }
    const Level_Block& block = read.wave_block;
    // The number of waves the reader found is the yardstick for two separate counts, the block's
    // own and the header's. With 5 waves found, a block count of 5 and a header count of 6 give
    // one finding, for the header.
    const int waves = static_cast<int>(read.waves.size());
    if (block.counted && block.count != waves) {
        text.Add(Lint_Rule::Block_Count, text[block.count_line].number,
                 "the wave block counts " + std::to_string(block.count) + " waves but holds " +
                     std::to_string(waves));
    }
    if (header_waves >= 0 && header_waves != waves) {
        text.Add(Lint_Rule::Wave_Count, text[0].number,
                 "the header of " + section + " counts " + std::to_string(header_waves) +
                     " waves but the wave block holds " + std::to_string(waves));
    }
    // read.end is the index of the first line the reader did not consume, and equals the size when
    // nothing is left over. Only that first line is reported, however many follow.
    if (read.end < text.Size()) {
        text.Add(Lint_Rule::Format, text[read.end].number,
                 "lines after the wave block, which no reader reaches");
    }
}

// The type comes from the line's first word, while v holds what Read extracted: v[1] and v[2] are
// the spawn intervals and v[3] is the key.
void Level_Lint::CheckSpawnLine(const Data_Text& text, const Data_Line& line,
                                const std::vector<std::string>& v) {
    const std::string type = line.words[0];
    const char* spawn_class = data_words::SpawnClass(type);
    if (spawn_class == nullptr) {
        text.Add(Lint_Rule::Vocabulary, line.number, "spawn type " + type + " is none the waves know");
        // A line of unknown type has no class, so it is not recorded for CheckKeyClasses either.
        return;
    }
    // As a std::string, the class is compared by its text below; == on the raw pointer would
    // compare addresses.
    const std::string cls = spawn_class;
    const std::string& key = v[3];
    text.CheckLength(line, "the key", key, k_Name_Length);
    if (cls == "Bonus") {
        if (!IsOneOf(key, data_words::k_Bonus_Kinds)) {
            text.Add(Lint_Rule::Vocabulary, line.number,
                     "the bonus line names " + key + ", which is no bonus kind");
        }
    } else if (cls == "Boss") {
        // Tested before the list of boss keys so that the final boss's key gets the message naming
        // the right line type, not the one about an unknown boss.
        if (key == data_words::k_Final_Boss_Key) {
            text.Add(Lint_Rule::Key_Class, line.number,
                     key + " belongs on Boss_Last lines: its record must be typed Boss_Last");
        } else if (!IsOneOf(key, data_words::k_Boss_Keys)) {
            text.Add(Lint_Rule::Vocabulary, line.number, "no boss has the key " + key);
        }
    } else if (cls == "Boss_Last") {
        if (key != data_words::k_Final_Boss_Key) {
            text.Add(Lint_Rule::Vocabulary, line.number,
                     std::string("a Boss_Last line brings the final boss; its key is ") +
                         data_words::k_Final_Boss_Key);
        }
    } else if (data_words::NeedsRecord(cls) && !(Number(v[1]) > 0 && Number(v[2]) > 0)) {
        // One bad interval is enough: 2 and 0 is reported, 2 and 0.5 is not. Bonus, Boss and
        // Boss_Last lines are taken by the branches above and are not held to this.
        text.Add(Lint_Rule::Positive, line.number,
                 "the spawn intervals must be above 0: at 0 the line spawns a ship every frame");
    }
    // Once per key and file: the first line is where to look.
    if (data_words::NeedsRecord(cls) && facts_.have_npc && facts_.npc_keys.count(key) == 0 &&
        missing_records_.emplace(text.File(), key).second) {
        // The emplace stands last in the condition, so a pair is stored only once its key is known
        // to lack a record. A key missing in two files is reported once in each. Without have_npc
        // the test is skipped, as otherwise every such key would look missing.
        text.Add(Lint_Rule::Spawn_Record, line.number,
                 "no unit record has the key " + key + " (spawned as " + type + ")");
    }
    // Recorded even when the key drew a finding above, and for bonus lines too, so CheckKeyClasses
    // sees each use of a known type.
    spawn_uses_.push_back({key, type, cls, text.File(), line.number});
}

// Gives each key one owning class and reports uses by another. Reserved keys are entered first, so
// no script line can claim them; other keys go to the first line that used them, in the order the
// sections were checked.
void Level_Lint::CheckKeyClasses() {
    struct Owner {
        std::string spawn_class;
        std::string where;  // empty for the keys the code reserves
    };
    std::map<std::string, Owner> owners;
    for (const auto& [spawn_class, key] : data_words::k_Fixed_Npc_Records) {
        owners[key] = {spawn_class, ""};
    }
    // These assignments overwrite, so a key that also stands among the fixed records ends up owned
    // by Boss.
    for (const char* key : data_words::k_Boss_Keys) {
        owners[key] = {"Boss", ""};
    }
    owners[data_words::k_Final_Boss_Key] = {"Boss_Last", ""};
    for (const Spawn_Use& use : spawn_uses_) {
        auto [it, fresh] =
            owners.emplace(use.key, Owner{use.spawn_class, use.file + ":" + std::to_string(use.line)});
        // Boss lines are checked against their keys already.
        if (fresh || it->second.spawn_class == use.spawn_class || use.spawn_class == "Boss") {
            continue;
        }
        const std::string message = it->second.where.empty()
                                        ? "key " + use.key + " is the " + it->second.spawn_class +
                                              " record's; a " + use.type + " line cannot use it"
                                        : "key " + use.key + " serves " + it->second.spawn_class + " at " +
                                              it->second.where + " already; one key, one class (" + use.type +
                                              " here)";
        // Every conflicting line gets its own finding, unlike missing records, which are reported
        // once per file.
        report_->Add(Lint_Rule::Key_Class, use.file, use.line, message);
    }
}
