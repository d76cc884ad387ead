#pragma once
// The heavy raider between place points: it claims a free cell far from where it is, flies there,
// brakes, and stays for a while bombarding the player's base, a turret or the generator with two
// guns, then moves on.

#include <memory>
#include <string>

#include "core/object_ref.h"
#include "enemies/enemy_ship.h"
#include "enemies/ship_gun.h"

class Bomber : public Enemy_Ship {
public:
    static constexpr float k_Jam_Resistance = 3.0f;
    static constexpr int k_Aim_Window = 30;  // whole degrees either side
    static constexpr int k_Far_Cell = 500;   // destinations lie strictly farther than this
    static constexpr float k_Brake_Time = 1.2f;

    Bomber(int variant, const std::string& key, Game* game, Engine* engine);
    ~Bomber() override;

    void OnHpBelow50(Engine* engine, Game* game) override;
    // The base's fall makes every bomber let go; a unit it aims at that dies makes it pick another.
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    // Also ends the stay.
    void ClearTarget(Engine* engine, Game* game);
    void ChooseTarget(Engine* engine, Game* game);
    void ChooseTargetAndFace(Engine* engine, Game* game);
    // With no far free cell the ship keeps its destination and tries again after its next stay.
    void ChooseDestination(Engine* engine, Game* game);

    Object_Ref<World_Object> target;
    bool stationed = false;
    bool accelerating = false, braking = false, travelling = false;
    float point_delay = 0;
    float cruise_cap = 0;
    int distance = 0;
    std::unique_ptr<Ship_Gun> guns[2];  // one shared target

protected:
    void ApplyRecord(const Npc_Data& record, Game* game, Engine* engine) override;
    void Steer(const Frame& frame) override;
    void Act(const Frame& frame) override;
    void ForgetTarget(Engine* engine, Game* game) override;
    void OnDisabled(Engine* engine, Game* game) override;

private:
    void Arrive(Engine* engine, Game* game);
    void FaceTarget();
    void Fire(const Frame& frame);
};
