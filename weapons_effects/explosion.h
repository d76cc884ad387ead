#pragma once
// What a dying unit leaves: a fireball strip from one of four sheets, a growing flash ring and a
// burst of particles, for 8 s.

#include <memory>

#include "core/world_object.h"
#include "engine_toolkit/animation.h"
#include "engine_toolkit/particle_system.h"

class Game;

// A 64-frame strip of 256 x 256 frames from a level texture, played once from its first frame,
// additive, about its centre. Explosions and ring waves share it.
std::unique_ptr<Animation> MakeFireball(const char* texture_name, float fps, Game* game);

class Explosion : public World_Object {
public:
    // A particle size start or life max of 0 keeps the preset's own value. Without the flash only
    // the particles are drawn.
    Explosion(float x, float y, bool show_flash, float particle_size_start, float particle_life_max,
              Game* game, Engine* engine);
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return AlwaysDead(); }
    bool IsMetByShots() const override { return false; }

    float life = 8.0f;
    bool show_flash;
    float particle_size_start;
    float particle_life_max;
    float ring_scale = 0.1f;
    float ring_growth = 1.0f;
    std::unique_ptr<Particle_System> particles;
    std::unique_ptr<Animation> animation;
};
