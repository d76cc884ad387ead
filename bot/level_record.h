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
    // The fewest hit points the base showed while the waves ran; what is left at the end says
    // little, since spare cells repair it once the field is clear.
    float base_lowest_hit_points = 0;
    int units_lost = 0;    // turrets and generators destroyed while the base stood
    int points_spent = 0;  // upgrade points spent before the waves
};

// "level  3  won   time  2:41  score  4120  kills  37  accuracy 512/1340 38.2%  base 12/20  lowest 6
//  lost units 1  points 90"
std::string FormatLevelRecord(const Level_Record& record);
