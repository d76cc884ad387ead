#pragma once
// An emitter of up to 500 particles drawn with one shared Sprite. The particles live in blocks of
// sixteen taken from a pool that all systems share, as many as the system's live particles fill;
// they go back when none is left alive. The pool grows only when the world holds more particles
// than it ever did, so a level in play allocates nothing for them once it has seen its busiest
// moment, and a system with a few sparks holds a few hundred bytes instead of room for 500.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine_toolkit/engine.h"
#include "engine_toolkit/particle_info.h"
#include "engine_toolkit/sprite.h"

constexpr int k_Max_Particles = 500;

// A live particle is kept in four parts, by what reads each, so that an update reads little more
// than the ages. All are unset until emitted: each emission writes a particle whole, and only the
// live ones are read, so a block is neither cleared nor touched before its slots are used.

// What every update reads and writes: the death of a particle is decided on these alone, bit for bit
// as the ages add up.
struct Particle_Life {
    float age, life;
};

// Where a particle is and how fast it goes, from the system's offset (see Particle_System). While no
// live particle is pulled the velocity never changes, so the location is the one at birth and the
// drawing adds velocity * age; once one is pulled, the update moves them all and this is where each is.
struct Particle_Motion {
    float x, y;
    float velocity_x, velocity_y;
};

// The accelerations drawn at birth: the update reads them only while some live particle of the system
// drew one other than zero, which few presets do.
struct Particle_Pull {
    float gravity;
    float radial_accel;
    float tangential_accel;
};

// The look at birth and its change per second, drawn as birth value + change * age: only the drawing
// reads it, and the particle keeps it whatever the info block becomes.
struct Particle_Look {
    float spin, spin_delta;
    float size, size_delta;
    Particle_Colour colour, colour_delta;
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
    // Blocks of sixteen particles the shared pool has made so far, and of those the ones systems
    // hold now. Systems live on the game's thread, and so does the pool.
    static size_t PoolBlocks();
    static size_t PoolHeldBlocks();
    Sprite* GetSprite() const { return sprite_; }
    // The system whose update came right after this one's the last time: its particles are asked
    // for from memory while this one is updated. Null when none came, or it has gone since.
    const Particle_System* Follower() const { return follower_; }

    // Owners change these between frames; the next emission uses the new values.
    Particle_Info info;

private:
    static constexpr float k_Stopped = -2.0f;
    static constexpr float k_Endless = -1.0f;

    // Ages and retires the live particles; with Pull, moves them too.
    template <bool Pull>
    void StepParticles(float dt);
    // The last live particle takes slot i.
    void Retire(int i);
    void Emit(float dt);
    void EmitOne();
    // The first pulled particle of a system: the others' locations become where they are now.
    void StartPulling();

    Engine* engine_ = nullptr;
    Sprite* sprite_ = nullptr;
    float age_ = k_Stopped;
    float emission_remainder_ = 0;
    float previous_x_ = 0, previous_y_ = 0;
    float location_x_ = 0, location_y_ = 0;
    int live_count_ = 0;
    // What MoveTo has moved the live particles by, added to each one's location when it is read
    // instead of to every particle at each move; back to zero when none is left alive.
    float offset_x_ = 0, offset_y_ = 0;
    // Some live particle drew an acceleration other than zero; cleared when none is left alive.
    bool pulled_ = false;

    // The systems in the order their updates ran: the follower is the one updated next after this
    // one the last time, which a world updates again in the same order frame after frame. So while
    // this one is updated, the follower's particles and the next one's own fields are asked for
    // from memory: a big world's particles are far out of the caches, and each system met cold
    // would be waited for. Both links are cleared when either system goes.
    Particle_System* follower_ = nullptr;
    Particle_System* leader_ = nullptr;
    // Makes this the system updated after the one updated last, and asks for what the next two
    // will read.
    void TakeTurn();
    // Asks for the lines the next update of this system reads: its lives and records, and its
    // motions and pulls when pulled.
    void PrefetchParticles() const;
    void Unlink();

    // Sixteen particles to a block, each part of theirs side by side: an update reads only the lines
    // of their lives. A live particle's slot holds its life and the number of its record, the lane
    // of the system's blocks (record r: block r / 16, lane r % 16) where its motion, pull and look
    // are kept. A dying particle's slot takes the last one's life and swaps records with it, so the
    // parts that only the drawing reads never move while the particle lives, and an update that
    // retires particles touches no line of theirs. The held slots' records are always the held
    // lanes, each once; a slot at or past the live count holds a free one.
    static constexpr unsigned k_Block_Size = 16;
    static constexpr unsigned k_Max_Blocks = (k_Max_Particles + k_Block_Size - 1) / k_Block_Size;
    // On a line of its own, so that the lives of a block take two lines and their records a third.
    struct alignas(64) Block {
        Particle_Life life[k_Block_Size];
        uint16_t record[k_Block_Size];
        Particle_Motion motion[k_Block_Size];
        Particle_Pull pull[k_Block_Size];
        Particle_Look look[k_Block_Size];
    };
    class Block_Pool;
    static Block_Pool& Pool();

    // The live particles' slots are the first held blocks'; one more is taken when they are full.
    void HoldSlot(int i);
    // Every held block back to the pool (no particle is left alive).
    void GiveBackBlocks();

    Block& BlockOf(unsigned i) { return *blocks_[i / k_Block_Size]; }
    static unsigned Lane(unsigned i) { return i % k_Block_Size; }
    Particle_Life& LifeAt(int i) {
        return BlockOf(static_cast<unsigned>(i)).life[Lane(static_cast<unsigned>(i))];
    }
    uint16_t& RecordAt(int i) {
        return BlockOf(static_cast<unsigned>(i)).record[Lane(static_cast<unsigned>(i))];
    }
    Particle_Motion& MotionAt(int i) {
        const unsigned r = RecordAt(i);
        return BlockOf(r).motion[Lane(r)];
    }
    Particle_Pull& PullAt(int i) {
        const unsigned r = RecordAt(i);
        return BlockOf(r).pull[Lane(r)];
    }
    Particle_Look& LookAt(int i) {
        const unsigned r = RecordAt(i);
        return BlockOf(r).look[Lane(r)];
    }
    unsigned held_blocks_ = 0;
    Block* blocks_[k_Max_Blocks] = {};
};
