#include "interface/progress_file.h"

#include <algorithm>

#include "core/game.h"
#include "core/tags.h"
#include "data_format/data_text.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"
#include "engine_toolkit/save_journal.h"

namespace {

constexpr const char* k_Progress_Word = "<Unlocks>";
constexpr int k_Progress_Numbers = 1 + k_Progress_Flag_Count;

// Text as a person or our own writer makes it, by the rule of every data file of ours.
bool Is_Text(std::string_view text) {
    return std::none_of(text.begin(), text.end(), IsControlByte);
}

// The next word from pos, or empty at the end: words are parted by blanks and line feeds.
std::string_view Next_Word(std::string_view text, size_t* pos) {
    const auto parts = [](char c) { return IsBlank(c) || c == '\n'; };
    while (*pos < text.size() && parts(text[*pos])) {
        ++*pos;
    }
    const size_t start = *pos;
    while (*pos < text.size() && !parts(text[*pos])) {
        ++*pos;
    }
    return text.substr(start, *pos - start);
}

// The chains whose higher tiers hide the lower ones when unlocked.
struct Tier_Rule {
    const char* tag;
    std::array<const char*, 2> hides;
};
constexpr Tier_Rule k_Tier_Rules[] = {
    {k_Tag_HP_Upgrade_2, {k_Tag_HP_Upgrade, nullptr}},
    {k_Tag_HP_Upgrade_3, {k_Tag_HP_Upgrade, k_Tag_HP_Upgrade_2}},
    {k_Tag_Base_Drones_Upgrade_2, {k_Tag_Base_Drones_Upgrade, nullptr}},
    {k_Tag_Base_Magnet_Mines_Upgrade_2, {k_Tag_Base_Magnet_Mines_Upgrade, nullptr}},
};

Upgrade_Item* First_Item(Game* game, const std::string& tag) {
    for (const std::unique_ptr<Upgrade_Item>& item : game->upgrade_items) {
        if (item->tag == tag) {
            return item.get();
        }
    }
    return nullptr;
}

// Kept: unreadable and still in place, so nothing may be saved over it. Not_Looked_At: a journal
// that may name a newer file could not be looked through, so the file is kept as it is too.
enum class File_State { Missing, Read, Moved_Aside, Kept, Not_Looked_At };

// Reads the file at path into record (its bytes into text); an unreadable one is moved aside when
// it can be. Every reason and what was done go to the log.
File_State Read_Progress_File(Engine* engine, const std::string& file, Progress_Record* record,
                              std::string* text) {
    std::vector<std::string> notes;
    std::string path, error;
    const bool looked = Player_File_To_Read(file, &path, &notes, &error);
    for (const std::string& note : notes) {
        engine->System_Log("%s", note.c_str());
    }
    *record = Progress_Record{};
    if (!looked) {
        engine->System_Log("%s", error.c_str());
        return File_State::Not_Looked_At;
    }
    std::vector<std::string> complaints;
    bool read = false;
    switch (Read_Player_File(path, k_Max_Progress_Bytes, text, &error)) {
        case Player_File_Read::Missing:
            return File_State::Missing;
        case Player_File_Read::Failed:
            // The bounded read names the file itself.
            engine->System_Log("%s", error.c_str());
            break;
        case Player_File_Read::Read:
            read = Parse_Progress(*text, record, &complaints);
            if (read && record->numbers == 0) {
                complaints.push_back("holds no upgrade points and no unlocks");
            }
            break;
    }
    for (const std::string& complaint : complaints) {
        engine->System_Log("%s: %s", path.c_str(), complaint.c_str());
    }
    if (read) {
        return File_State::Read;
    }
    *record = Progress_Record{};
    std::string note;
    const bool moved = Move_Aside_Unreadable(path, &note);
    engine->System_Log("%s", note.c_str());
    return moved ? File_State::Moved_Aside : File_State::Kept;
}

// The player may never have pressed "continue" since the file went bad: look before writing. What
// a file read only in part did not read stays in a copy.
bool May_Save_Over(Engine* engine, Game* game, const std::string& path) {
    Progress_Record old;
    std::string text;
    const std::string not_looked_at =
        path + " could not be saved: it could not be read through its journal, and stays as it is";
    if (game->progress_not_read) {
        game->ReportSaveFailure(engine, not_looked_at, k_Progress_Not_Saved);
        return false;
    }
    const File_State state = Read_Progress_File(engine, path, &old, &text);
    if (state == File_State::Not_Looked_At) {
        game->ReportSaveFailure(engine, not_looked_at, k_Progress_Not_Saved);
        return false;
    }
    if (state == File_State::Kept) {
        game->ReportSaveFailure(engine, path + " could not be saved: the unreadable file stays as it is",
                                k_Progress_Not_Saved);
        return false;
    }
    if (state == File_State::Read && !old.whole) {
        std::string note;
        const bool kept = Keep_Copy_Aside(path, text, &note);
        engine->System_Log("%s did not read whole: %s", path.c_str(), note.c_str());
        if (!kept) {
            game->ReportSaveFailure(
                engine, path + " could not be saved: the file that did not read whole stays as it is",
                k_Progress_Not_Saved);
            return false;
        }
    }
    return true;
}

}  // namespace

bool Parse_Progress(std::string_view text, Progress_Record* record, std::vector<std::string>* complaints) {
    *record = Progress_Record{};
    if (!Is_Text(text)) {
        complaints->push_back("not a text file");
        return false;
    }
    size_t pos = 0;
    const std::string_view first = Next_Word(text, &pos);
    if (first.empty()) {
        return true;
    }
    bool any_number = false;
    for (;;) {
        const std::string_view word = Next_Word(text, &pos);
        if (word.empty()) {
            break;
        }
        if (record->numbers == k_Progress_Numbers) {
            complaints->push_back("holds more than " + std::to_string(k_Progress_Numbers) +
                                  " numbers; the rest is not read");
            record->whole = false;
            break;
        }
        const int number = ++record->numbers;
        int value = 0;
        if (!ReadInt(std::string(word), &value)) {
            // One bad value costs only itself: the points stay as they were, a flag reads as 0.
            complaints->push_back(
                "number " + std::to_string(number) + " is no whole number; " +
                (number == 1 ? "the upgrade points stay as they are" : "that unlock reads as 0"));
            record->whole = false;
            continue;
        }
        any_number = true;
        if (number == 1) {
            record->has_points = true;
            record->upgrade_points = value;
        } else {
            record->flags[number - 2] = value;
        }
    }
    // Our own word alone holds nothing to lose; other words without a number are some other file.
    if (!any_number && (first != k_Progress_Word || record->numbers > 0)) {
        complaints->push_back("no numbers");
        *record = Progress_Record{};
        return false;
    }
    return true;
}

std::string Format_Progress(const Game& game) {
    std::string line = k_Progress_Word;
    line += ' ' + std::to_string(game.upgrade_points);
    for (const char* tag : k_Progress_Unlock_Order) {
        bool unlocked = false;
        for (const std::unique_ptr<Upgrade_Item>& item : game.upgrade_items) {
            unlocked = unlocked || (item->tag == tag && !item->locked);
        }
        line += unlocked ? " 1" : " 0";
    }
    return line + '\n';
}

void Unlock_Upgrade_Item(Game* game, const std::string& tag) {
    if (Upgrade_Item* item = First_Item(game, tag)) {
        item->locked = false;
        item->hidden = false;
    }
}

void Hide_Upgrade_Item(Game* game, const std::string& tag) {
    if (Upgrade_Item* item = First_Item(game, tag)) {
        item->hidden = true;
    }
}

void Apply_Progress(const Progress_Record& record, Game* game) {
    if (record.has_points) {
        game->upgrade_points = record.upgrade_points;
    }
    for (int i = 0; i < k_Progress_Flag_Count; ++i) {
        if (record.flags[i] != 1) {
            continue;
        }
        const std::string tag = k_Progress_Unlock_Order[i];
        for (const Tier_Rule& rule : k_Tier_Rules) {
            if (tag == rule.tag) {
                for (const char* lower : rule.hides) {
                    if (lower != nullptr) {
                        Hide_Upgrade_Item(game, lower);
                    }
                }
            }
        }
        Unlock_Upgrade_Item(game, tag);
    }
}

std::string Progress_Save_Failure(const std::string& path) {
    return path + " could not be saved: ";
}

bool Load_Progress(Engine* engine, Game* game, const std::string& path) {
    game->FinishSaves();
    Progress_Record record;
    std::string text;
    const File_State state = Read_Progress_File(engine, path, &record, &text);
    if (state == File_State::Not_Looked_At) {
        game->progress_not_read = true;
    }
    if (state != File_State::Read) {
        return false;
    }
    Apply_Progress(record, game);
    game->progress_not_read = false;
    return true;
}

bool Progress_May_Be_Saved(Engine* engine, Game* game, const std::string& path) {
    // Only this file's saves are waited for: the look at it must see the newest one.
    game->FinishSaves(path);
    return May_Save_Over(engine, game, path);
}

bool Save_Settings_And_Progress(Engine* engine, Game* game, Save_When when) {
    const bool now = when == Save_When::Now;
    if (now) {
        game->FinishSaves();
    }
    // The pair is saved whole or not at all: a level reached saved without its points (or the points
    // without the level) is the split the pair save exists to prevent. The refusal is already shown.
    const std::string pair_held_back = " is not saved either: the two are saved together or not at all";
    std::string settings_bytes;
    if (!game->SettingsSaveBytes(engine, &settings_bytes)) {
        engine->System_Log("%s%s", k_Progress_File, pair_held_back.c_str());
        return false;
    }
    if (!Progress_May_Be_Saved(engine, game)) {
        engine->System_Log("%s%s", k_Settings_File, pair_held_back.c_str());
        return false;
    }
    std::vector<File_Save> files = {File_Save{k_Settings_File, std::move(settings_bytes)},
                                    File_Save{k_Progress_File, Format_Progress(*game)}};
    const std::string failure =
        std::string(k_Settings_File) + " and " + k_Progress_File + " could not be saved: ";
    if (!now) {
        game->QueueSavesTogether(std::move(files), failure, k_Progress_Not_Saved);
        return true;
    }
    std::string error;
    std::vector<std::string> notes;
    const bool saved = Write_Files_Together(Player_Files(), files, &error, &notes);
    for (const std::string& note : notes) {
        engine->System_Log("%s", note.c_str());
    }
    if (!saved) {
        game->ReportSaveFailure(engine, failure + error, k_Progress_Not_Saved);
    }
    return saved;
}
