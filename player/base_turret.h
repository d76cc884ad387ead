#pragma once
// The gun a base weapon upgrade mounts on the base. It picks a random enemy within reach of the
// screen centre, turns to it and fires while it points at it. The base owns it, updates and draws
// it; it is not in the world list, so nothing ever hits it.

#include <array>
#include <memory>
#include <string>

#include "core/object_ref.h"
#include "core/tags.h"
#include "core/world_object.h"

class Turret_Weapon;

// The ships the base turret picks from; every kind but the jammer also takes on bosses.
inline constexpr std::array k_Base_Turret_Candidate_Tags = {
    k_Tag_Fighter,    k_Tag_Bomber,      k_Tag_Absorber,          k_Tag_Mine_Carrier, k_Tag_Carrier,
    k_Tag_Battleship, k_Tag_Enemy_Drone, k_Tag_Enemy_Magnet_Mine, k_Tag_Cruiser};

class Base_Turret : public World_Object {
public:
    // kind is one of the six base weapon keys; it is also the key of both weapons.
    Base_Turret(const std::string& kind, World_Object* base, Game* game, Engine* engine);
    ~Base_Turret() override;

    // Always true: the base decides the turret's life.
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    void ChooseTarget(Engine* engine, Game* game);
    void Fire(float dt, Engine* engine, Game* game);

    bool IsJammer() const { return kind_key == "<Jammer_Beam>"; }
    bool HasTwoBarrels() const { return barrels == 2; }

    const std::string kind_key;
    Object_Ref<> target;
    Object_Ref<> owner;
    bool has_target = false;
    std::unique_ptr<Turret_Weapon> weapon1;
    std::unique_ptr<Turret_Weapon> weapon2;
    float target_distance = 0;
    int barrels = 1;
    // The muzzle of weapon 1: ahead along the firing direction and to the side; weapon 2 mirrors it.
    float muzzle_ahead = 30, muzzle_side = 0;

private:
    void DropCurrentTarget();
    void PlaceMuzzles();
};
