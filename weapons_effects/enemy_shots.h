#pragma once
// The enemy's laser bolt and EMP ball. The bolt drains the last energy cell of the player's units
// that hold cells, damages the others and is spent on the first object that survives it; a reflect
// shield turns it into a player bolt. The ball does no damage: it stops at the first object that
// blocks it and disables every player turret it touches.

#include <array>
#include <memory>

#include "core/tags.h"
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

// The EMP ball flies over the enemy side, bonuses and every player unit but the turrets and the
// objects that block it.
inline constexpr std::array k_Emp_Pass_Over_Tags = {
    k_Tag_Fighter,       k_Tag_Bomber,       k_Tag_Cruiser,      k_Tag_Absorber,
    k_Tag_Carrier,       k_Tag_Mine_Carrier, k_Tag_Battleship,   k_Tag_Enemy_Magnet_Mine,
    k_Tag_Enemy_Drone,   k_Tag_Bonus,        k_Tag_Player_Base,  k_Tag_Generator,
    k_Tag_Boss,          k_Tag_Extra_Turret, k_Tag_Enemy_Turret, k_Tag_Enemy_Missile,
    k_Tag_Friendly_Ship, k_Tag_Player_Mine,  k_Tag_Laser};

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
