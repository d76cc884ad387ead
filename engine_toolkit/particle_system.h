#pragma once
// An emitter of up to 500 particles drawn with one shared Sprite. Everything lives in one fixed array:
// nothing is allocated while it runs.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine_toolkit/engine.h"
#include "engine_toolkit/particle_info.h"
#include "engine_toolkit/sprite.h"

constexpr int k_Max_Particles = 500;

// Unset until emitted: each emission writes every field, and only the live ones are read, so the
// 500 slots of a new system are neither cleared nor touched before they are used.
struct Particle {
    float x, y;
    float velocity_x, velocity_y;
    float gravity;
    float radial_accel;
    float tangential_accel;
    float spin, spin_delta;
    float size, size_delta;
    Particle_Colour colour, colour_delta;
    float age, life;
};

// The presets read so far, by file name: each is read from the packs (decrypted and checked) once,
// however many systems are made of it. A level keeps one for the systems of its objects.
class Particle_Presets {
public:
    // Read at the first call for the file. One that cannot be read is logged then and gives the
    // default block, which emits nothing.
    const Particle_Info& Get(const char* preset_file);
    size_t Count() const { return presets_.size(); }

private:
    struct Preset {
        std::string file;
        Particle_Info info;
    };
    std::vector<std::unique_ptr<Preset>> presets_;  // a handful; each stays where it is while kept
};

class Particle_System {
public:
    // Loads the preset through the engine; the sprite is not owned and may be null (nothing is drawn).
    // A preset that cannot be read is logged and leaves a system that emits nothing. Starts stopped.
    Particle_System(const char* preset_file, Sprite* sprite);
    // A system of a preset already read.
    Particle_System(const Particle_Info& preset, Sprite* sprite);
    ~Particle_System();
    Particle_System(const Particle_System&) = delete;
    Particle_System& operator=(const Particle_System&) = delete;

    // Starts or restarts emission and the system lifetime.
    void Fire();
    // No more emission; with kill the live particles vanish at once, else they live out their life.
    void Stop(bool kill = false);
    // With move_particles the live particles follow the emitter; otherwise a running system spreads the
    // next emission along the path from the old location to the new one.
    void MoveTo(float x, float y, bool move_particles = false);
    void Update(float dt);
    void Render();

    int LiveCount() const { return live_count_; }
    Sprite* GetSprite() const { return sprite_; }

    // Owners change these between frames; the next emission uses the new values.
    Particle_Info info;

private:
    static constexpr float k_Stopped = -2.0f;
    static constexpr float k_Endless = -1.0f;

    // Ages, moves and retires the live particles; with Shift each first takes the pending shift.
    template <bool Shift>
    void StepParticles(float dt);
    void Emit(float dt);
    void EmitOne();
    // Adds the shift MoveTo left to the live particles, when it has not been added yet.
    void ApplyShift();

    Engine* engine_ = nullptr;
    Sprite* sprite_ = nullptr;
    float age_ = k_Stopped;
    float emission_remainder_ = 0;
    float previous_x_ = 0, previous_y_ = 0;
    float location_x_ = 0, location_y_ = 0;
    int live_count_ = 0;
    // A move of the live particles asked for by MoveTo and not yet made: Update makes it in its own
    // pass over them, so the particles are read once a frame, not twice.
    float shift_x_ = 0, shift_y_ = 0;
    bool shift_pending_ = false;
    Particle particles_[k_Max_Particles];
};
