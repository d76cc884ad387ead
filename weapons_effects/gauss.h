#pragma once
// The gauss gun's shot: a piercing bullet, seen only as its trail, that damages every enemy it
// overlaps in every frame of the overlap; and the streak it leaves at the muzzle.

#include <memory>

#include "engine_toolkit/particle_system.h"
#include "weapons_effects/hit_protocol.h"

class Gauss_Bullet : public Projectile {
public:
    Gauss_Bullet(float x, float y, float damage, float speed, float angle, World_Object* owner,
                 Engine* engine, Game* game);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return NeverDead(); }

    bool stopped = false;  // far beyond the screen: it waits while its trail plays out
    std::unique_ptr<Particle_System> trail;

private:
    void SteerTrail();
    void RunHits(const Frame& frame);
};

class Gauss_Trail : public World_Object {
public:
    Gauss_Trail(float x, float y, float angle, Game* game);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return AlwaysDead(); }
    bool IsMetByShots() const override { return false; }
};
