#pragma once
// A temporary automatic turret on the player's side: it pops up, fires its laser at enemies of its
// own choosing for its lifetime, then shrinks, fades and goes. Placed on a cell by the player, or
// left behind by a hacked enemy turret.

#include <memory>

#include "core/object_ref.h"
#include "core/world_object.h"
#include "player/unit_support.h"

class Turret_Weapon;

class Extra_Turret : public World_Object {
public:
    Extra_Turret(float x, float y, Game* game, Engine* engine);
    ~Extra_Turret() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    void ClearTarget(Engine* engine, Game* game);
    // A random enemy anywhere on the field; enemy turrets never.
    void ChooseTarget(Engine* engine, Game* game);
    void Fire(float dt, Engine* engine, Game* game);

    Object_Ref<> target;
    float lifetime_left = 0;  // the hacked creator overwrites it
    unit_support::Pop_Pulse pulse;
    bool has_target = false;
    std::unique_ptr<Turret_Weapon> weapon;
    float target_distance = 0;

private:
    void Aim(float dt, Engine* engine, Game* game);
};
