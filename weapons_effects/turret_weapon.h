#pragma once
// The weapon of the player's turrets. Every shot takes its turret's facing; projectiles count toward
// the player's accuracy, beams do not. Driven by its turret as an Npc_Weapon is, without a target.

#include <string>

#include "core/object_ref.h"
#include "weapons_effects/firing_cycle.h"

class Engine;
class Game;
class World_Object;

class Turret_Weapon : public Weapon_Base {
public:
    // The record of the key from the running level, as stored; no record: never fires.
    Turret_Weapon(const std::string& key, World_Object* owner, Game* game);

    void LoadWeaponData(const std::string& key, Game* game);
    void Update(float dt, Engine* engine, Game* game);

    // The aim text is kept and never read; the timed bonuses change the speed.

private:
    void Fire(Engine* engine, Game* game);
};
