#pragma once
// One played level as the result screen shows it, and the line the bot prints for it.

#include <string>

struct Level_Record {
    int level = 0;  // the level's number; 1000 for survival
    int attempt = 1;
    bool won = false;
    float time = 0;  // game seconds
    int score = 0;
    int kills = 0;
    float shots = 0, hits = 0;
    float base_hit_points = 0, base_max_hit_points = 0;
};

// "level  3  won   time  2:41  score  4120  kills  37  accuracy 512/1340 38.2%  base 12/20"
std::string FormatLevelRecord(const Level_Record& record);
