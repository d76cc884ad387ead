#pragma once
// One timed wave of a level and its spawn lines. The Level updates only the current wave, and only
// while it is spawning.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/frame.h"

class Engine;
class Game;

// The registered kind a spawn line of that type and key brings: the type name of a ship, turret or
// bonus line, the key of a boss line, and the final boss for a "Boss_Last" line.
std::string Spawn_Kind_Brought(const std::string& type_name, const std::string& key);

// One spawn line of the level script. Note the argument order: the file writes
// "start min max key end", the constructor takes (type, key, start, end, min, max).
class Spawn_Group_Entry {
public:
    // The countdown to the first spawn is drawn at once with Random_Float(min, max).
    Spawn_Group_Entry(const std::string& type_name, const std::string& key, float start, float end,
                      float min_interval, float max_interval, Engine* engine);

    std::string type_name;
    std::string key;
    float start;         // wave time at which the line becomes active
    float end;           // wave time at which an active line is removed; 0 = never
    float min_interval;  // seconds between spawns, drawn anew after every spawn
    float max_interval;
    float countdown;  // time to the next spawn
    bool started = false;

    std::string BroughtKind() const { return Spawn_Kind_Brought(type_name, key); }
    bool BringsBoss() const;
};

// The clock of a wave that ran this frame: the level shows it and times its progress by it.
struct Wave_Clock {
    float duration;
    float elapsed;
};

class Wave {
public:
    Wave(int number, float duration, Engine* engine, Game* game);
    Wave(const Wave&) = delete;
    Wave& operator=(const Wave&) = delete;

    // Runs the spawn lines. The clock comes back while the wave runs; once it has stopped, or with
    // no level to spawn into, nothing does, and the level keeps what it was last told.
    std::optional<Wave_Clock> Update(const Frame& frame);
    // Places the line's bonus on a random free cell of the placement grid; none when no cell is free.
    void SpawnBonus(const Spawn_Group_Entry& line, Engine* engine, Game* game);

    int number;
    float duration;
    float elapsed = 0.0f;
    bool spawning = true;
    std::vector<std::unique_ptr<Spawn_Group_Entry>> spawn_lines;

private:
    enum class Spawn_Outcome { Keep_Line, Remove_Line, Clear_Lines };

    // The walk over the spawn lines, once the clock has moved on.
    void RunSpawnLines(const Frame& frame);

    // One spawn of a running line, by its type name; what becomes of the wave's lines.
    Spawn_Outcome SpawnByType(const Spawn_Group_Entry& line, Engine* engine, Game* game);
    // The popup, the boss, its sound and its music. A "Boss" line brings one of the boss keys; the
    // final boss comes only with a "Boss_Last" line, whose record is typed for it.
    void SpawnBoss(const std::string& boss_key, bool last_boss_line, Engine* engine, Game* game);
    void PlaceEnemyTurret(const std::string& type_name, Engine* engine, Game* game);
};
