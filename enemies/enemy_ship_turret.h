#pragma once
// A gun turret carried on an enemy hull (cruiser, battleship, bosses). It is not in the world list:
// the hull creates it, moves it onto its mount every frame, decides in which frames it runs, draws
// it after itself and destroys it. It picks a random live player unit, turns at it and fires its
// weapon, whose owner is the hull, once it points within 10 degrees.

#include <memory>
#include <string>

#include "core/object_ref.h"
#include "core/world_object.h"

class Npc_Weapon;

class Enemy_Ship_Turret : public World_Object {
public:
    static constexpr float k_Turn_Time = 1.0f;
    static constexpr int k_Aim_Window = 10;  // whole degrees either side

    // A kind outside the known set gets neither sprite nor weapon: it turns, but draws and fires
    // nothing.
    Enemy_Ship_Turret(const std::string& kind, const std::string& weapon_key, World_Object* hull, Game* game,
                      Engine* engine);
    ~Enemy_Ship_Turret() override;

    // False, doing nothing else, once the hull counts as dead.
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    // Created appearing, so a turret never passes for a live object.
    bool IsDead() const override { return IsDeadOrInactive(); }
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    void ChooseTarget(Engine* engine, Game* game);
    void TryFire(float dt, Engine* engine, Game* game);
    // The weapon keeps aiming at the old target until a new one is chosen.
    void ClearTarget(Engine* engine, Game* game);

    // Where the muzzle lies ahead of the turret's centre.
    float muzzle_distance = 0;
    bool has_target = false;
    Object_Ref<World_Object> target;
    Object_Ref<World_Object> hull;
    std::unique_ptr<Npc_Weapon> weapon;
};
