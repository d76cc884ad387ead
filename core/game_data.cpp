/*
 * Turns the sections of the game data script into records. Fill reads the script in one pass and
 * parses stats, upgrade items and weapons at once, while the npc section stays as split lines that
 * FindNpc parses key by key on demand. The lookups answer from what the last Fill stored.
 */
#include "core/game_data.h"

#include <cmath>
#include <cstdint>

#include "engine_toolkit/engine.h"
#include "engine_toolkit/resource_manager.h"

namespace {

// The readers' log lines go to the engine log as they are.
Data_Log EngineLog(Engine* engine) {
    // The function keeps the engine pointer, so it must not be called after the engine is gone.
    // The text goes through "%s" so that a percent sign in it is not taken for a format.
    return [engine](const Data_Message& message) {
        if (engine != nullptr) {
            engine->System_Log("%s", message.text.c_str());
        }
    };
}

void LogMissing(Engine* engine, const char* section) {
    if (engine != nullptr) {
        engine->System_Log("Game data: section %s is missing.", section);
    }
}

// The section's text through `manager`; false (and an empty text) when it is missing.
bool ReadSection(Resource_Manager* manager, const char* section, std::string* text) {
    text->clear();
    uint32_t size = 0;
    const char* data = manager->GetRawData(section, &size);
    if (data == nullptr) {
        return false;
    }
    // Copies by size, so the text no longer depends on the manager and a zero byte inside does not
    // cut it short.
    text->assign(data, size);
    return true;
}

}  // namespace

bool ReadGameDataSection(const char* section, Engine* engine, std::string* text) {
    Resource_Manager manager(k_Game_Data_Script);
    if (!ReadSection(&manager, section, text)) {
        LogMissing(engine, section);
        return false;
    }
    return true;
}

bool ParseStats(const std::string& text, Stats_Table* stats, Engine* engine) {
    return ReadStatsLines(SplitDataLines(text), stats, EngineLog(engine));
}

void ParseUpgradeItems(const std::string& text, std::vector<Upgrade_Item_Line>* items, Engine* engine) {
    ReadUpgradeItemLines(SplitDataLines(text), items, EngineLog(engine));
}

std::unique_ptr<Npc_Data> ParseNpcData(const std::string& text, const std::string& type_name,
                                       const std::string& key, Engine* engine) {
    return ReadNpcLines(SplitDataLines(text), type_name, key, EngineLog(engine));
}

void ParseWeapons(const std::string& text, std::vector<std::unique_ptr<Weapon_Data>>* records,
                  Engine* engine) {
    ReadWeaponLines(SplitDataLines(text), records, EngineLog(engine));
}

float ApplyDifficultyToHitPoints(float recorded, bool hard, const Stats_Table& stats) {
    // The fraction is dropped before multiplying, on hard only: with a multiplier of 1.5, a
    // recorded 150.7 becomes 225, while otherwise it stays 150.7.
    return hard ? std::trunc(recorded) * stats.hard_hp_multiplier : recorded;
}

float ApplyDifficultyToDamage(float recorded, bool hard, const Stats_Table& stats) {
    return hard ? std::trunc(recorded) * stats.hard_damage_multiplier : recorded;
}

void Game_Data_Store::Fill(Engine* engine) {
    Resource_Manager manager(k_Game_Data_Script);
    std::string text;
    // A missing stats section still sets every value to 0, as a short one does.
    if (!ReadSection(&manager, "stats", &text)) {
        LogMissing(engine, "stats");
    }
    stats_ = Stats_Table();
    ParseStats(text, &stats_, engine);
    upgrade_items_.clear();
    if (ReadSection(&manager, "upgrade_items", &text)) {
        ParseUpgradeItems(text, &upgrade_items_, engine);
    } else {
        LogMissing(engine, "upgrade_items");
    }
    // Cached records were parsed from the previous lines, so they go before the new lines come in.
    npc_records_.clear();
    // A missing npc or weapons section is only noted here; HasNpcSection and Weapons log it each
    // time they are asked.
    have_npc_ = ReadSection(&manager, "npc", &text);
    npc_lines_ = SplitDataLines(text);
    weapons_.clear();
    have_weapons_ = ReadSection(&manager, "weapons", &text);
    if (have_weapons_) {
        ParseWeapons(text, &weapons_, engine);
    }
}

const std::vector<std::unique_ptr<Weapon_Data>>* Game_Data_Store::Weapons(Engine* engine) const {
    if (!have_weapons_) {
        LogMissing(engine, "weapons");
        return nullptr;
    }
    // The list still belongs to the store, and the next Fill destroys its records, so callers
    // should not hold pointers to them across one.
    return &weapons_;
}

bool Game_Data_Store::HasNpcSection(Engine* engine) const {
    if (!have_npc_) {
        LogMissing(engine, "npc");
    }
    return have_npc_;
}

std::unique_ptr<Npc_Data> Game_Data_Store::FindNpc(const std::string& type_name, const std::string& key,
                                                   Engine* engine) {
    if (!have_npc_) {
        return nullptr;
    }
    auto it = npc_records_.find(key);
    if (it == npc_records_.end()) {
        // A null result is cached too, so a key without a record is parsed, and its messages
        // logged, once per Fill.
        it = npc_records_.emplace(key, ReadNpcLines(npc_lines_, type_name, key, EngineLog(engine))).first;
    }
    if (it->second == nullptr) {
        return nullptr;
    }
    auto record = std::make_unique<Npc_Data>(*it->second);
    // The cache goes by key alone, so the stored record may carry the type name of an earlier
    // request; the copy gets the one asked for now, cut to the length limit.
    record->type_name = type_name.substr(0, k_Name_Length);
    return record;
}
