#pragma once
// The two expanding shock waves. The EMP wave disables every jammable enemy ship it touches; the
// ring wave (superbomb, a boss's death) takes every enemy it touches to 0 hit points. Both act only
// while they can still be seen, and never on bosses or the player's objects.

#include <array>
#include <memory>

#include "core/tags.h"
#include "core/world_object.h"
#include "engine_toolkit/animation.h"
#include "engine_toolkit/particle_system.h"

class Game;

// What both waves share: two rings growing at slowing rates, a fading alpha and a square box around
// the inner ring.
class Shock_Wave : public World_Object {
public:
    bool IsDead() const override { return AlwaysDead(); }
    bool IsMetByShots() const override { return false; }

    float life;
    float inner_scale = 0, inner_growth = 3.0f;
    float outer_scale = 0, outer_growth = 2.6f;

protected:
    Shock_Wave(float x, float y, float life, const char* ring_sprite, Game* game);
    // Grows the rings, fades by alpha_loss per second and sets the box to x, y +- box_half * inner.
    void Grow(float dt, float alpha_loss, float box_half);
    // The ring at the inner, the outer and again the inner scale.
    void RenderRings();
    // Every live object of the world whose box the wave's box overlaps, in list order.
    template <class Act>
    void ForEachTouched(Game* game, Act&& act);
};

// The ships an EMP disables; absorbers and bosses shrug it off.
inline constexpr std::array k_Emp_Wave_Target_Tags = {k_Tag_Fighter, k_Tag_Bomber,      k_Tag_Battleship,
                                                      k_Tag_Carrier, k_Tag_Enemy_Drone, k_Tag_Mine_Carrier,
                                                      k_Tag_Cruiser};

class Emp_Wave : public Shock_Wave {
public:
    Emp_Wave(float x, float y, Game* game);
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
};

// What a ring wave destroys: every enemy but the bosses.
inline constexpr std::array k_Ring_Wave_Target_Tags = {
    k_Tag_Fighter,    k_Tag_Bomber,      k_Tag_Carrier,      k_Tag_Mine_Carrier,      k_Tag_Absorber,
    k_Tag_Battleship, k_Tag_Enemy_Drone, k_Tag_Enemy_Turret, k_Tag_Enemy_Magnet_Mine, k_Tag_Cruiser};

class Ring_Wave : public Shock_Wave {
public:
    Ring_Wave(float x, float y, Game* game);
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;

    std::unique_ptr<Particle_System> particles;
    std::unique_ptr<Animation> animation;
};
