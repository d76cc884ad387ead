#pragma once
// The player's laser bolt, plasma ball and missile, and the hit protocol they share: each frame a
// shot walks the world, flies over the player's side, damages what it is for and is spent by the
// rules of its class. All three carry "<Laser>" and never count as dead.

#include <memory>

#include "engine_toolkit/particle_system.h"
#include "weapons_effects/hit_protocol.h"

// The laser bolt: spent on the first object it damages. A bolt aimed by the cursor also ends where
// the cursor was when it was fired.
class Green_Laser : public Projectile {
public:
    Green_Laser(float x, float y, float damage, float speed, float angle, World_Object* owner, Engine* engine,
                Game* game);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return NeverDead(); }

    bool has_stop_point = false;
    float stop_x = 0, stop_y = 0;
    int stop_distance = 0;  // whole pixels, this frame

private:
    // True when the bolt is spent.
    bool RunHits(const Frame& frame);
};

// The plasma ball: grows as it flies, damages everything it touches in the frame of its first
// contact, then hides where it is while its trail plays out.
class Plasma_Ball : public Projectile {
public:
    Plasma_Ball(float x, float y, float damage, float speed, float angle, World_Object* owner, Engine* engine,
                Game* game);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return NeverDead(); }

    float spin = 0;
    float scale = 0.5f;
    bool hidden = false;
    std::unique_ptr<Particle_System> trail;

private:
    void RunHits(const Frame& frame);
};

// The missile: gains speed without limit, flies on through what it destroys and explodes on the first
// object that survives it.
class Missile : public Projectile {
public:
    Missile(float x, float y, float damage, float speed, float angle, World_Object* owner, Engine* engine,
            Game* game);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return NeverDead(); }

    std::unique_ptr<Particle_System> trail;

private:
    // True when the missile is spent.
    bool RunHits(const Frame& frame);
};
