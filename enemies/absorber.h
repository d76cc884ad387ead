#pragma once
// The plainest ship that flies between place points: it claims a free cell far from where it is,
// flies there, brakes, and stays for a while shooting at one of the player's turrets, then moves on.

#include <memory>
#include <string>

#include "core/object_ref.h"
#include "enemies/enemy_ship.h"
#include "enemies/ship_gun.h"

class Place_Point;

class Absorber : public Enemy_Ship {
public:
    static constexpr float k_Jam_Resistance = 8.0f;
    static constexpr int k_Aim_Window = 5;  // whole degrees either side
    static constexpr int k_Far_Cell = 500;  // destinations lie strictly farther than this

    Absorber(int variant, const std::string& key, Game* game, Engine* engine);
    ~Absorber() override;

    void OnHpBelow50(Engine* engine, Game* game) override;
    // A unit it aims at died: it picks another and faces it.
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    void ClearTarget(Engine* engine, Game* game);
    void ChooseTarget(Engine* engine, Game* game, const World_Object* passed_over = nullptr);
    void ChooseTargetAndFace(Engine* engine, Game* game, const World_Object* passed_over = nullptr);
    // Claims the k-th free cell farther than 500 px. With none, the ship keeps its destination and
    // tries again when its stay there is over.
    void ChooseDestination(Engine* engine, Game* game);

    Object_Ref<World_Object> target;
    bool stationed = false;
    bool travelling = false;
    float point_delay = 0;
    float cruise_cap = 0;
    std::unique_ptr<Ship_Gun> gun;

protected:
    void ApplyRecord(const Npc_Data& record, Game* game, Engine* engine) override;
    void Steer(const Frame& frame) override;
    void Act(const Frame& frame) override;
    void ForgetTarget(Engine* engine, Game* game) override;
    void OnDisabled(Engine* engine, Game* game) override;

private:
    void Arrive(Engine* engine, Game* game);
    void FaceTarget();
};
