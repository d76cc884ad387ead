#pragma once
// The small world effects that hits, damage, deaths and jamming leave: sparks, smoke, the three ring
// flashes and the muzzle flash. All stand on the front world layer and make no sound; only Smoke
// carries a tag and can answer IsDead with false, the others are never targets.

#include <cstdint>
#include <memory>

#include "core/object_ref.h"
#include "core/world_object.h"
#include "engine_toolkit/particle_system.h"

class Game;

// One frame of a particle effect: the live particles travel with the effect, the system is fired
// again, and its lifetime shrinks at the effect's own rate, so it stops emitting once the lifetime
// is shorter than a frame.
void EmitParticles(Particle_System* particles, float x, float y, float dt, float lifetime_rate);
// A sprite of the running level by name; null without a level, so the effect draws nothing.
Sprite* LevelSprite(const Game* game, const char* name);
// An alpha (truncated) over a 0xRRGGBB colour.
uint32_t EffectColour(float alpha, uint32_t rgb);

// A burst of particles at a point for 2 s, its system running down at its own rate.
class Particle_Burst : public World_Object {
public:
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return AlwaysDead(); }
    bool IsMetByShots() const override { return false; }

    float life = 2.0f;
    std::unique_ptr<Particle_System> particles;

protected:
    Particle_Burst(float x, float y, const char* preset, Game* game, float lifetime_rate);

private:
    float lifetime_rate_;
};

// Sparks where a shot hits.
class Hit_Particles : public Particle_Burst {
public:
    Hit_Particles(float x, float y, Game* game);
    bool Update(const Frame& frame) override;
};

// One short burst of smoke.
class Smoke_Puff : public Particle_Burst {
public:
    Smoke_Puff(float x, float y, Game* game);
};

// A smoke column fixed to a damaged host at its mount (a up, b right). It turns with the host a
// frame late, stays where the host was last seen once the host is dead or gone, and goes 2 s later.
// A dying host may also set the dying flag itself.
class Smoke : public World_Object {
public:
    Smoke(World_Object* host, float a, float b, float particle_size, Game* game);
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return dying; }

    Object_Ref<World_Object> host;
    float a, b;
    float particle_size;
    std::unique_ptr<Particle_System> particles;
};

// Puffs of smoke around a host every 0.2 to 0.5 s for its life; draws nothing itself.
class Smoke_Trail : public World_Object {
public:
    Smoke_Trail(World_Object* host, float life);
    bool Update(const Frame& frame) override;
    bool IsDead() const override { return AlwaysDead(); }
    bool IsMetByShots() const override { return false; }

    Object_Ref<World_Object> host;
    float life;
    float countdown = 0;  // the first puff comes in the first update
};

// The ring and sparks of a collected bonus, a disabled ship or an energy transfer: the three differ
// only in colour, rates and the energy flash's smaller sparks.
class Ring_Flash : public World_Object {
public:
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return AlwaysDead(); }
    bool IsMetByShots() const override { return false; }

    float life = 4.0f;
    bool show_flash;
    float ring_scale = 0.1f;
    float ring_growth = 1.0f;
    std::unique_ptr<Particle_System> particles;

protected:
    Ring_Flash(float x, float y, bool show_flash, Game* game, uint32_t ring_rgb, float lifetime_rate,
               float alpha_loss);

private:
    uint32_t ring_rgb_;
    float lifetime_rate_;
    float alpha_loss_;
};

class Bonus_Flash : public Ring_Flash {
public:
    Bonus_Flash(float x, float y, bool show_flash, Game* game);
};

class Emp_Flash : public Ring_Flash {
public:
    Emp_Flash(float x, float y, bool show_flash, Game* game);
};

class Energy_Flash : public Ring_Flash {
public:
    Energy_Flash(float x, float y, bool show_flash, Game* game);
    bool Update(const Frame& frame) override;
};

// The flash at a gun's muzzle: two layers turning opposite ways fade in within about 0.04 s and out
// within about 0.05 s.
class Muzzle_Flash : public World_Object {
public:
    Muzzle_Flash(float x, float y, float scale, Game* game);
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return AlwaysDead(); }
    bool IsMetByShots() const override { return false; }

    float scale;
    float rotation_1 = 0, rotation_2 = 0;
    bool fading_in = true, fading_out = false;
};
