#pragma once
// What the base's launcher upgrades release: small armed drones that patrol around the base and
// hunt enemies nearby, and homing magnet mines.

#include <array>
#include <memory>
#include <string>

#include "core/object_ref.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "player/player_mines.h"

class Npc_Weapon;

class Base_Drone : public World_Object {
public:
    // home is the base that launched it; only its position is kept.
    Base_Drone(float x, float y, const World_Object* home, const std::string& unit_key, Game* game,
               Engine* engine);
    ~Base_Drone() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    void LoadNpcData(const std::string& unit_key, Engine* engine, Game* game);
    // A hunt when an enemy is in reach, else a patrol leg to a random waypoint near home.
    void ChooseTargetOrPatrol(Engine* engine, Game* game);
    // A random enemy within 400 px; disabled ships count.
    bool ChooseTarget(Engine* engine, Game* game);
    void Fire(float dt, Engine* engine, Game* game);
    void UpdateTrails(float dt);
    void StopTrails();
    void ClearTarget(Engine* engine, Game* game);

    Object_Ref<> target;
    bool has_target = false;
    float home_x = 0, home_y = 0;
    bool accelerating = false, braking = false, travelling = false;
    float max_speed = 0;
    float speed = 0;
    float acceleration = 0;
    float turn_time = 0;
    float distance = 0;
    float waypoint_x = 0, waypoint_y = 0;
    unit_support::Engine_Trail trails[2];
    std::unique_ptr<Npc_Weapon> weapon;

private:
    void Patrol(float dt, Engine* engine, Game* game);
    void Hunt(float dt, Engine* engine, Game* game);
};

// The base's homing magnet mine: it takes its numbers from the stats and a fixed amount of hit
// points from the first enemy it touches.
// What the base's magnet mine flies at, and the first of which it strikes.
inline constexpr std::array k_Base_Mine_Seek_Tags = {k_Tag_Fighter,      k_Tag_Bomber,     k_Tag_Absorber,
                                                     k_Tag_Mine_Carrier, k_Tag_Carrier,    k_Tag_Boss,
                                                     k_Tag_Enemy_Turret, k_Tag_Battleship, k_Tag_Cruiser};
inline constexpr std::array k_Base_Mine_Contact_Tags = {
    k_Tag_Fighter, k_Tag_Bomber,     k_Tag_Absorber,     k_Tag_Mine_Carrier,      k_Tag_Carrier,
    k_Tag_Boss,    k_Tag_Battleship, k_Tag_Enemy_Turret, k_Tag_Enemy_Magnet_Mine, k_Tag_Cruiser};

class Base_Mine : public Homing_Mine {
public:
    Base_Mine(float x, float y, Game* game, Engine* engine);
};
