#pragma once
// What the bosses share: the "<Boss>" tag, the unit record with its mounted turrets, the patrol
// between far free cells of the placement grid, the stage template with its fixed bonuses and the
// death with its ring wave. Each boss keeps its own frame in its Update and says there what it
// does differently; nothing jams a boss.

#include <initializer_list>
#include <string>
#include <vector>

#include "enemies/turret_hull.h"

class Boss_Base : public Turret_Hull {
public:
    static constexpr float k_Death_Size = 15.0f;
    static constexpr float k_Death_Life = 11.0f;
    static constexpr int k_Patrol_Distance = 500;  // whole pixels, strictly farther
    static constexpr float k_Drop_Spread = 60.0f;  // dropped enemy turrets land this close

    ~Boss_Base() override;

    // Trails, hull, turrets: a boss has no jam glow.
    void Render(const Frame& frame) override;
    void Jam(Engine* engine, Game* game) override;

    // Claims the k-th free cell farther than the boss's reach and starts the leg at cruise speed.
    // With no such cell nothing is drawn and nothing claimed; the leg starts all the same.
    void ChooseDestination(Engine* engine, Game* game);

    bool travelling = false;
    int remaining_distance = 0;

protected:
    // A mounted turret: its kind and which of the record's weapon keys (0 to 3) it fires.
    struct Turret_Slot {
        const char* kind;
        int weapon_key;
    };
    struct Stage_Bonus {
        const char* kind;
        float spread_x, spread_y;  // the offset is drawn within plus or minus these, y first
    };
    struct Stage_Blast {
        Ship_Mount mount;
        float size, life;  // 0 keeps the preset's value
    };
    struct Stage_Smoke {
        Ship_Mount mount;
        float size;
    };

    Boss_Base(float box_scale, int patrol_distance, Game* game);

    // The record of the key under one of the types, the turrets, the trails and the hull; then the
    // edge entry, the first leg and the heading toward it.
    void Enter(std::initializer_list<const char*> types, const std::string& key,
               std::vector<Turret_Slot> slots, std::initializer_list<Trail_Look> trail_looks,
               const char* hull_sprite, Game* game, Engine* engine);
    void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) override;

    // Trails, turrets onto their mounts, the move along the heading and, unless dying, the box.
    void MoveHull(float dt);
    // The trails' upkeep; a boss with more trails than engine mounts places the rest itself.
    virtual void RunTrails(float dt);
    // One travelling frame: the remaining distance, the turn (unless the boss turned already) and
    // the slowing. True on arrival, which leaves the boss standing with its claim still held.
    bool TravelStep(float dt, bool turn = true);
    bool Inside(const Game* game, float margin) const;
    static bool LevelOver(const Game* game);
    // Counts the drop timer down while the boss is inside the margin; true when a drop is due,
    // the timer then set back to the interval.
    bool DropDue(float* timer, float interval, float dt, const Game* game) const;
    // Where a dropped turret lands, y drawn first.
    void DropPoint(Engine* engine, float* drop_x, float* drop_y) const;
    void PlayDropSound(Engine* engine, Game* game);

    void RunBossStage(std::initializer_list<Stage_Bonus> bonuses, std::initializer_list<Stage_Blast> blasts,
                      std::initializer_list<Stage_Smoke> smokes, const char* hull_sprite, Engine* engine,
                      Game* game);
    // No hit points left: the boss stops and starts dying; true in that frame.
    bool StartDeath();
    // Counts the death delay down; true once it has run out and the death sequence has run.
    bool DeathDelayOver(float dt, Engine* engine, Game* game);
    void DeathSequence(Engine* engine, Game* game);

    const float box_scale;
    const int patrol_distance;

private:
    std::vector<Turret_Slot> slots_;
};
