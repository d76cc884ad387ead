/*
 * Checks a resource folder in one pass: Run walks the names list, parses each script it names,
 * then hands the data and level sections behind those scripts to the checkers for game data and
 * levels. Parsed scripts stay in managers_ under their bare name, and the later steps reach
 * sections only through that map. Game data comes before levels, because the level checks depend
 * on the facts it gathers, and the picture checks come last, because both of those steps collect
 * the pictures. The checkers write into the same report_, which Run returns as a copy.
 */
#include "tools/lint/data_lint.h"

#include <cstring>
#include <string_view>

#include "engine_toolkit/engine.h"
#include "engine_toolkit/resource_entry.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/script_tokenizer.h"
#include "tools/lint/data_lines.h"
#include "tools/lint/game_data_lint.h"
#include "tools/lint/level_lint.h"
#include "data_format/data_words.h"

namespace {

constexpr const char* k_Script_Folder = "TResources/Resource_Scripts/";
constexpr const char* k_Data_Script = "data.txt";
constexpr const char* k_Level_Script = "level.txt";
constexpr const char* k_Briefing_Pictures = "briefing_pics.txt";
constexpr const char* k_Page_Pictures = "new_item_pics.txt";

Resource_Kind KindOf(Name_Kind kind) {
    switch (kind) {
        case Name_Kind::Sprite:
            return RES_SPRITE;
        case Name_Kind::Animation:
            return RES_ANIMATION;
        case Name_Kind::Texture:
            return RES_TEXTURE;
        case Name_Kind::Font:
            return RES_FONT;
        case Name_Kind::Sound:
            return RES_SOUND;
        case Name_Kind::Stream:
            return RES_STREAM;
        case Name_Kind::Resource:
        case Name_Kind::File:
            return RES_RESOURCE;
    }
    return RES_RESOURCE;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Where the tokenizer ends a word.
bool EndsWord(char c) {
    // A ';' or '"' inside a word does not end it: a;b is one word here, though either character at
    // the start of a token begins a comment or a string.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ':' || c == '=' || c == '{' ||
           c == '}';
}

}  // namespace

Data_Lint::Data_Lint(Engine* engine, Log_Source take_log, const Names_List& names, Lint_Options options)
    : engine_(engine), take_log_(std::move(take_log)), names_(names), options_(options) {}

// Defined here because the header only forward-declares Resource_Manager, and unique_ptr needs the
// full type to delete it.
Data_Lint::~Data_Lint() = default;

bool Data_Lint::LoadText(const std::string& name, std::string* text) const {
    uint32_t size = 0;
    void* data = engine_->Resource_Load(name.c_str(), &size);
    if (data == nullptr) {
        return false;
    }
    // Copied by size, so a zero byte does not cut the text, and copied before the engine's buffer
    // is freed.
    text->assign(static_cast<const char*>(data), size);
    engine_->Resource_Free(data);
    return true;
}

Lint_Report Data_Lint::Run() {
    // Game_Data_Lint and Level_Lint get the address of report_, so it is reset in place before
    // either is built.
    report_ = Lint_Report();
    managers_.clear();
    game_data_ = std::make_unique<Game_Data_Lint>(&report_);
    for (const Name_Group& group : names_.Groups()) {
        if (group.script.empty()) {
            CheckFiles(group);
        } else {
            CheckScript(group);
        }
    }
    // Also reached when every group of the list is plain files. The later checks need a parsed
    // script, so they would have nothing to work on.
    if (managers_.empty()) {
        report_.Add(Lint_Rule::Declared, k_Script_Folder, 0,
                    "no script of the names list is there: is this a resource folder?");
        return report_;
    }
    CheckGameData();
    Level_Lint levels(game_data_->Facts(), &report_);
    CheckLevels(&levels);
    CheckPictures(levels.BriefingPictures(), k_Briefing_Pictures, "briefing picture");
    CheckPictures(levels.PagePictures(), k_Page_Pictures, "page picture");
    CheckPictures(game_data_->Facts().upgrade_pictures, k_Page_Pictures, "upgrade item picture");
    return report_;
}

void Data_Lint::CheckScript(const Name_Group& group) {
    const std::string path = k_Script_Folder + group.script;
    std::string text;
    // Leaving here keeps the script out of managers_, which is how CheckGameData and CheckLevels
    // know to skip it.
    if (!LoadText(path, &text)) {
        if (options_.present_only) {
            report_.Note(path + " is not there yet: " + std::to_string(group.names.size()) +
                         " names wait for it");
            return;
        }
        for (const Listed_Name& listed : group.names) {
            report_.Add(Lint_Rule::Declared, path, 0,
                        std::string(KindName(listed.kind)) + " " + listed.name +
                            " is not declared: the script is missing");
        }
        return;
    }
    CheckQuoted(path, text);
    // Throws away lines logged earlier, so that what the next call returns was written while this
    // script was parsed.
    take_log_();
    auto manager = std::make_unique<Resource_Manager>(path.c_str());
    for (const std::string& line : take_log_()) {
        report_.Add(Lint_Rule::Parse, path, 0, "parsing logs: " + line);
    }
    for (const Listed_Name& listed : group.names) {
        if (manager->FindEntry(KindOf(listed.kind), listed.name.c_str()) == nullptr) {
            report_.Add(Lint_Rule::Declared, path, 0,
                        std::string(KindName(listed.kind)) + " " + listed.name + " is not declared");
        }
    }
    // Kept even after findings, so the sections that did parse are still checked.
    managers_[group.script] = std::move(manager);
}

// The tokenizer matches keywords as prefixes: an unquoted "scale_icon" reads as "scale" and
// "_icon". Walks the text as the tokenizer does and reports every word that would split.
void Data_Lint::CheckQuoted(const std::string& path, const std::string& text) {
    int line = 1;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ':' || c == '=' || c == '{' ||
                   c == '}') {
            ++i;
        } else if (c == ';') {
            while (i < n && text[i] != '\n' && text[i] != '\r') ++i;
        } else if (c == '"') {
            for (++i; i < n && text[i] != '"' && text[i] != '\n' && text[i] != '\r';) ++i;
            // The closing quote is stepped over, or it would open a new string. A string left open
            // ends at the line break, so the next line is read as usual.
            if (i < n && text[i] == '"') {
                ++i;
            }
        } else if (IsDigit(c) || c == '.' || c == '-') {
            while (i < n && (IsDigit(text[i]) || text[i] == '.' || text[i] == '-')) ++i;
            while (i < n && IsHex(text[i])) ++i;
        } else {
            // At least one character is taken, since the branches above handle every character
            // that ends a word, so the walk moves on. The tail of a number lands here as well:
            // 0x10 gives the number 0, then the word x10.
            size_t end = i;
            while (end < n && !EndsWord(text[end])) ++end;
            const std::string_view word(text.data() + i, end - i);
            for (const Keyword_Table::Row& row : Keyword_Table::k_Rows) {
                if (Script_Tokenizer::MatchesPrefix(row.text, word)) {
                    // An exact keyword is fine; only a longer word splits, as scale_icon with 10
                    // characters against scale with 5. The first matching row decides, so the
                    // order of the table matters.
                    if (std::strlen(row.text) < word.size()) {
                        report_.Add(Lint_Rule::Quoted, path, line,
                                    "the word '" + std::string(word) + "' begins with the keyword '" +
                                        row.text +
                                        "', so the tokenizer splits it; write it in double quotes");
                    }
                    break;
                }
            }
            i = end;
        }
    }
}

void Data_Lint::CheckFiles(const Name_Group& group) {
    size_t missing = 0;
    for (const Listed_Name& listed : group.names) {
        std::string text;
        if (LoadText(listed.name, &text)) {
            continue;
        }
        ++missing;
        if (!options_.present_only) {
            report_.Add(Lint_Rule::Declared, listed.name, 0,
                        "the game loads this file by name; it is not there");
        }
    }
    if (missing != 0 && options_.present_only) {
        report_.Note(std::to_string(missing) + " of the " + std::to_string(group.names.size()) +
                     " files the game loads by name are not there yet");
    }
}

bool Data_Lint::ReadSection(const std::string& script, const std::string& name, std::string* file,
                            std::string* text) {
    // at() throws for a script that is not in the map, so callers test count() first.
    Resource_Manager& manager = *managers_.at(script);
    auto* entry = static_cast<Data_Entry*>(manager.FindEntry(RES_RESOURCE, name.c_str()));
    if (entry == nullptr) {
        // CheckScript has already reported a listed name that is missing; a second finding would
        // repeat it.
        if (!names_.Lists(script, Name_Kind::Resource, name)) {
            report_.Add(Lint_Rule::Declared, k_Script_Folder + script, 0,
                        "Resource " + name + " is not declared, and the game reads it");
        }
        return false;
    }
    *file = entry->settings.file;
    uint32_t size = 0;
    const char* data = manager.GetRawData(name.c_str(), &size);
    if (data == nullptr) {
        report_.Add(Lint_Rule::Declared, k_Script_Folder + script, 0,
                    "Resource " + name + " names the file '" + *file + "', which is not there");
        return false;
    }
    text->assign(data, size);
    return true;
}

void Data_Lint::CheckGameData() {
    if (managers_.count(k_Data_Script) == 0) {
        return;
    }
    using Check = void (Game_Data_Lint::*)(const Data_Text&);
    const std::pair<const char*, Check> sections[] = {
        {"stats", &Game_Data_Lint::CheckStats},
        {"upgrade_items", &Game_Data_Lint::CheckUpgradeItems},
        {"npc", &Game_Data_Lint::CheckNpc},
        {"weapons", &Game_Data_Lint::CheckWeapons},
    };
    for (const auto& [name, check] : sections) {
        std::string file, text;
        if (ReadSection(k_Data_Script, name, &file, &text)) {
            (game_data_.get()->*check)(Data_Text(file, text, &report_));
        }
    }
    // Must follow all four sections. It also runs when some could not be read, and skips the
    // comparisons that need them.
    game_data_->CheckAcross();
}

void Data_Lint::CheckLevels(Level_Lint* levels) {
    if (managers_.count(k_Level_Script) == 0) {
        return;
    }
    // CheckStats sets 0 for a count out of range, and then no campaign level counts as played.
    const int level_count = game_data_->Facts().level_count;
    std::vector<std::pair<std::string, int>> sections;
    for (int n = 1; n <= data_words::k_Campaign_Levels; ++n) {
        sections.emplace_back("level_" + std::to_string(n), n);
    }
    sections.emplace_back(data_words::k_Survival_Section, data_words::k_Survival_Id);
    for (const auto& [name, id] : sections) {
        Resource_Manager& manager = *managers_.at(k_Level_Script);
        const bool played = id <= level_count || id == data_words::k_Survival_Id;
        // With a level count of 3, an undeclared level_3 goes on to ReadSection and counts as a
        // fault, an undeclared level_4 is passed over, and a declared level_4 is still checked.
        if (manager.FindEntry(RES_RESOURCE, name.c_str()) == nullptr && !played) {
            continue;  // beyond the level count nothing loads it
        }
        std::string file, text;
        if (ReadSection(k_Level_Script, name, &file, &text)) {
            levels->CheckSection(name, id, Data_Text(file, text, &report_));
        }
    }
    levels->CheckKeyClasses();
}

// A listed sprite is looked up in its script by CheckScript, so being listed is all that is tested
// here. The finding points at the line that uses the picture, once per use.
void Data_Lint::CheckPictures(const std::vector<Picture_Use>& uses, const std::string& script,
                              const char* what) {
    for (const Picture_Use& use : uses) {
        if (!names_.Lists(script, Name_Kind::Sprite, use.name)) {
            report_.Add(Lint_Rule::Declared, use.file, use.line,
                        std::string(what) + " " + use.name + " is not in the names list under [" + script +
                            "], so no script check covers it");
        }
    }
}
