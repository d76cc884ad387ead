/*
 * Turns one level's record into the single line printed for it; hit points are rounded up, while
 * the time drops its fraction.
 */
#include "bot/level_record.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The cells bar shows a started cell as a whole one.
int ShownHitPoints(float hit_points) {
    // 11.2 left shows as 12 and 0.1 as 1, so 0 means nothing is left; a negative value is raised
    // to 0 first.
    return static_cast<int>(std::ceil(std::max(hit_points, 0.0f)));
}

}  // namespace

std::string FormatLevelRecord(const Level_Record& record) {
    char level[16];
    if (record.level == 1000) {
        std::snprintf(level, sizeof level, "survival");
    } else {
        std::snprintf(level, sizeof level, "level %2d", record.level);
    }
    // NaN or infinity has no int value, so these and times not above 0 print as 0:00; 161.7 gives
    // 2:41.
    const int seconds = std::isfinite(record.time) && record.time > 0 ? static_cast<int>(record.time) : 0;
    // With no shots fired the ratio would divide by zero.
    const double accuracy = record.shots > 0 ? 100.0 * record.hits / record.shots : 0.0;
    char attempt[32] = "";
    if (record.attempt > 1) {
        std::snprintf(attempt, sizeof attempt, " (try %d)", record.attempt);
    }
    char line[240];
    std::snprintf(
        line, sizeof line,
        "%s%s  %-4s  time %2d:%02d  score %6d  kills %4d  accuracy %d/%d %.1f%%  base %d/%d  lowest %d  "
        "lost units %d  points %d",
        level, attempt, record.won ? "won" : "lost", seconds / 60, seconds % 60, record.score, record.kills,
        static_cast<int>(record.hits), static_cast<int>(record.shots), accuracy,
        ShownHitPoints(record.base_hit_points), static_cast<int>(record.base_max_hit_points),
        ShownHitPoints(record.base_lowest_hit_points), record.units_lost, record.points_spent);
    return line;
}
