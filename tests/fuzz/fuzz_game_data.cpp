// Feeds arbitrary bytes to the four game-data readers as a section each: the stats, the upgrade
// items, the unit records (by a few keys) and the weapon records. Crashes, overlong texts and values
// that are not finite stop the run.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data_format/game_data_format.h"

namespace {

void Check(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

void CheckNpc(const Npc_Data& record) {
    Check(record.key.size() <= k_Name_Length && record.bonus_kind.size() <= k_Bonus_Kind_Length);
    Check(std::isfinite(record.hit_points) && std::isfinite(record.speed_min) &&
          std::isfinite(record.turn_time_max));
    for (const std::string& weapon : record.weapon_keys) {
        Check(weapon.size() <= k_Name_Length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> lines =
        SplitDataLines(std::string(reinterpret_cast<const char*>(data), size));
    size_t logged = 0;
    const Data_Log log = [&logged](const Data_Message& message) {
        Check(message.line == k_No_Line || message.line < 100000000);
        logged += message.text.size() > 0;
    };

    Stats_Table stats;
    ReadStatsLines(lines, &stats, log);
    for (int n = 1; n <= k_Stats_Line_Count; ++n) {
        Check(std::isfinite(stats.Line(n)));
    }

    std::vector<Upgrade_Item_Line> items;
    ReadUpgradeItemLines(lines, &items, log);
    Check(items.size() <= lines.size());
    for (const Upgrade_Item_Line& item : items) {
        Check(item.description.size() <= k_Description_Length && item.name.size() <= k_Name_Length);
    }

    for (const char* key : {"<A>", "a", "(", "}"}) {
        if (std::unique_ptr<Npc_Data> record = ReadNpcLines(lines, "Fighter", key, log)) {
            CheckNpc(*record);
        }
    }

    std::vector<std::unique_ptr<Weapon_Data>> weapons;
    ReadWeaponLines(lines, &weapons, log);
    Check(weapons.size() <= lines.size());
    for (const auto& weapon : weapons) {
        Check(weapon->key.size() <= k_Name_Length && std::isfinite(weapon->damage));
    }
    (void)logged;
    return 0;
}
