#include "bot/level_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string FormatLevelRecord(const Level_Record& record) {
    char level[16];
    if (record.level == 1000) {
        std::snprintf(level, sizeof level, "survival");
    } else {
        std::snprintf(level, sizeof level, "level %2d", record.level);
    }
    const int seconds = std::isfinite(record.time) && record.time > 0 ? static_cast<int>(record.time) : 0;
    const double accuracy = record.shots > 0 ? 100.0 * record.hits / record.shots : 0.0;
    char attempt[32] = "";
    if (record.attempt > 1) {
        std::snprintf(attempt, sizeof attempt, " (try %d)", record.attempt);
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s%s  %-4s  time %2d:%02d  score %6d  kills %4d  accuracy %d/%d %.1f%%  base %d/%d", level,
                  attempt, record.won ? "won" : "lost", seconds / 60, seconds % 60, record.score,
                  record.kills, static_cast<int>(record.hits), static_cast<int>(record.shots), accuracy,
                  static_cast<int>(std::ceil(std::max(record.base_hit_points, 0.0f))),
                  static_cast<int>(record.base_max_hit_points));
    return line;
}
