#pragma once
// The enemy's laser bolt and EMP ball. The bolt drains the last energy cell of the player's units
// that hold cells, damages the others and is spent on the first object that survives it; a reflect
// shield turns it into a player bolt. The ball does no damage: it stops at the first object that
// blocks it and disables every player turret it touches.

#include <memory>

#include "engine_toolkit/particle_system.h"
#include "weapons_effects/hit_protocol.h"

class Red_Laser : public Projectile {
public:
    Red_Laser(float x, float y, float damage, float speed, float angle, World_Object* owner, Engine* engine,
              Game* game);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return NeverDead(); }

private:
    // True when the bolt is spent.
    bool RunHits(const Frame& frame);
};

class Emp_Ball : public Projectile {
public:
    Emp_Ball(float x, float y, float damage, float speed, float angle, World_Object* owner, Engine* engine,
             Game* game);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return NeverDead(); }

    float spin = 0;
    bool hit = false;  // stopped where it met something, lingering while its glow plays out
    std::unique_ptr<Particle_System> glow;

private:
    void RunHits(const Frame& frame);
};
