#pragma once
// The missile the enemy's weapons fire: it flies straight, speeding up, and hits the first player
// unit it overlaps that survives the hit. It has one hit point, so the player can shoot it down, and
// a reflect shield turns it into a player missile.

#include <memory>

#include "engine_toolkit/particle_system.h"
#include "weapons_effects/hit_protocol.h"

class Enemy_Missile : public Projectile {
public:
    // The owner is not used.
    Enemy_Missile(float x, float y, float damage, float speed, float angle, World_Object* owner,
                  Engine* engine, Game* game);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return NeverDead(); }

    // The first "<Player_Base>" of the world list, dead or not; null when there is none.
    static World_Object* FindPlayerBase(Engine* engine, Game* game);

    std::unique_ptr<Particle_System> trail;

private:
    // True when the missile hit something.
    bool RunHits(const Frame& frame);
};
