#pragma once
// The small attack craft the carriers launch: each picks one of the player's units, flies to a point
// near it, brakes, turns to face it and fires, and every few seconds picks again. The second kind
// fires whenever its hold is over, wherever it points.

#include <memory>
#include <string>

#include "core/object_ref.h"
#include "enemies/enemy_ship.h"
#include "enemies/ship_gun.h"

class Enemy_Drone : public Enemy_Ship {
public:
    static constexpr float k_Jam_Resistance = 0.5f;
    static constexpr int k_Fire_Cone = 10;  // whole degrees either side
    static constexpr int k_Near = 100;      // no flight to a target this close
    static constexpr float k_Scatter = 100.0f;
    static constexpr float k_Pull_Back_Min = 150.0f, k_Pull_Back_Max = 200.0f;

    Enemy_Drone(float x, float y, const std::string& key, Game* game, Engine* engine);
    ~Enemy_Drone() override;

    // A unit it aims at died: it picks another and heads for it.
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    void ClearTarget(Engine* engine, Game* game);
    void ChooseTarget(Engine* engine, Game* game, const World_Object* passed_over = nullptr);
    void ChooseTargetAndWaypoint(Engine* engine, Game* game, const World_Object* passed_over = nullptr);

    Object_Ref<World_Object> target;
    bool has_target = false;
    bool moving = false;  // flying to the destination
    float fire_hold = 0;
    float retarget_countdown = 0;
    std::unique_ptr<Ship_Gun> gun;

protected:
    // The second kind's record name, hull and fire rule.
    Enemy_Drone(float x, float y, const std::string& key, Game* game, Engine* engine, const char* type_name,
                const char* hull_sprite, bool aims);

    void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) override;
    void Steer(const Frame& frame) override;
    void Act(const Frame& frame) override;
    void ForgetTarget(Engine* engine, Game* game) override;
    void OnDisabled(Engine* engine, Game* game) override;

private:
    void Fire(const Frame& frame);
    void HeadForTarget();

    bool aims_;  // fires only within the cone
};

class Enemy_Drone2 : public Enemy_Drone {
public:
    Enemy_Drone2(float x, float y, const std::string& key, Game* game, Engine* engine);
};
