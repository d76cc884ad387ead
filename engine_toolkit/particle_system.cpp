#include "engine_toolkit/particle_system.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "engine_toolkit/rounding.h"
#include "engine_toolkit/vector.h"

namespace {

constexpr float k_Half_Pi = 1.5707964f;

// Asks for the cache lines of [start, start + size) to be read ahead, for writing unless told
// otherwise. Inlined where it is called: GCC finds a function that only asks for lines free of
// effects and drops the call.
template <bool For_Writing = true>
[[gnu::always_inline]] inline void PrefetchLines(const void* start, size_t size) {
    const char* bytes = static_cast<const char*>(start);
    for (size_t offset = 0; offset < size; offset += 64) {
        __builtin_prefetch(bytes + offset, For_Writing ? 1 : 0);
    }
}

// A colour component scaled to 0..255 and rounded; out-of-range values are kept, so that packing by
// addition spills them into the neighbouring component as the presets were made to look.
uint32_t ColourComponent(float value) {
    const float scaled = value * 255.0f;
    // Below 2^22 either way, adding 1.5 * 2^23 leaves no bits below the units, so the sum is rounded
    // as RoundToWhole rounds (to the nearest, halves to even), without a call for every component of
    // every particle drawn; the rest, NaN among them, goes the long way.
    constexpr float k_Exact_Below = 4194304.0f;
    constexpr float k_Shift = 12582912.0f;
    if (scaled > -k_Exact_Below && scaled < k_Exact_Below) {
        const float rounded = (scaled + k_Shift) - k_Shift;
        return static_cast<uint32_t>(static_cast<int64_t>(rounded));
    }
    return static_cast<uint32_t>(RoundToWhole(scaled));
}

// The preset of the file into *info, read through the engine; a file that cannot be read is logged
// and leaves the default block.
void LoadPreset(Engine* engine, const char* preset_file, Particle_Info* info) {
    const char* name = preset_file != nullptr ? preset_file : "";
    uint32_t size = 0;
    void* data = preset_file != nullptr ? engine->Resource_Load(preset_file, &size) : nullptr;
    if (data == nullptr) {
        engine->System_Log("Particle preset %s cannot be loaded.", name);
        *info = Particle_Info{};
        return;
    }
    if (!Particle_Info_Read(static_cast<const uint8_t*>(data), size, info)) {
        engine->System_Log("Particle preset %s is too short (%u bytes).", name, static_cast<unsigned>(size));
    }
    engine->Resource_Free(data);
}

}  // namespace

// Blocks are made 32 at a time (39 KB), so that the particles of many small systems lie on few
// pages; a block given back is the next one taken, while its lines may still be cached.
class Particle_System::Block_Pool {
public:
    Block* Take() {
        if (free_.empty()) {
            chunks_.push_back(std::make_unique_for_overwrite<Block[]>(k_Chunk_Blocks));
            free_.reserve(Made());
            Block* chunk = chunks_.back().get();
            for (size_t b = k_Chunk_Blocks; b-- > 0;) {
                free_.push_back(&chunk[b]);
            }
        }
        Block* block = free_.back();
        free_.pop_back();
        return block;
    }
    // The free list has room for every block made, so this never allocates.
    void Give(Block* block) { free_.push_back(block); }
    size_t Made() const { return chunks_.size() * k_Chunk_Blocks; }
    size_t Held() const { return Made() - free_.size(); }

    // The system whose update ran last, null when it has gone since.
    Particle_System* last_updated = nullptr;

private:
    static constexpr size_t k_Chunk_Blocks = 32;
    std::vector<std::unique_ptr<Block[]>> chunks_;
    std::vector<Block*> free_;
};

Particle_System::Block_Pool& Particle_System::Pool() {
    // Never destroyed: a system that outlives the others at exit still gives its blocks back.
    static Block_Pool* pool = new Block_Pool;
    return *pool;
}

size_t Particle_System::PoolBlocks() {
    return Pool().Made();
}

size_t Particle_System::PoolHeldBlocks() {
    return Pool().Held();
}

void Particle_System::HoldSlot(int i) {
    const unsigned block = static_cast<unsigned>(i) / k_Block_Size;
    if (block < held_blocks_) {
        return;
    }
    Block* taken = Pool().Take();
    // A block taken holds the records of its own lanes; the records of the blocks held before are
    // theirs already.
    for (unsigned lane = 0; lane < k_Block_Size; ++lane) {
        taken->record[lane] = static_cast<uint16_t>(block * k_Block_Size + lane);
    }
    blocks_[held_blocks_++] = taken;
}

void Particle_System::GiveBackBlocks() {
    Block_Pool& pool = Pool();
    while (held_blocks_ > 0) {
        pool.Give(blocks_[--held_blocks_]);
        blocks_[held_blocks_] = nullptr;
    }
}

const Particle_Info& Particle_Presets::Get(const char* preset_file) {
    const char* name = preset_file != nullptr ? preset_file : "";
    for (const auto& preset : presets_) {
        if (preset->file == name) {
            return preset->info;
        }
    }
    auto preset = std::make_unique<Preset>();
    preset->file = name;
    Engine* engine = Engine_Create(k_Engine_Version);
    LoadPreset(engine, preset_file, &preset->info);
    engine->Release();
    presets_.push_back(std::move(preset));
    return presets_.back()->info;
}

Particle_System::Particle_System(const char* preset_file, Sprite* sprite)
    : engine_(Engine_Create(k_Engine_Version)), sprite_(sprite) {
    LoadPreset(engine_, preset_file, &info);
}

Particle_System::Particle_System(const Particle_Info& preset, Sprite* sprite)
    : info(preset), engine_(Engine_Create(k_Engine_Version)), sprite_(sprite) {}

Particle_System::~Particle_System() {
    Unlink();
    GiveBackBlocks();
    if (engine_ != nullptr) {
        engine_->Release();
    }
}

void Particle_System::Fire() {
    age_ = info.lifetime == -1.0f ? k_Endless : 0.0f;
}

void Particle_System::Stop(bool kill) {
    age_ = k_Stopped;
    if (kill) {
        live_count_ = 0;
        GiveBackBlocks();
    }
}

void Particle_System::MoveTo(float x, float y, bool move_particles) {
    if (move_particles) {
        const float dx = x - location_x_;
        const float dy = y - location_y_;
        if (live_count_ > 0) {
            offset_x_ += dx;
            offset_y_ += dy;
        }
        previous_x_ += dx;
        previous_y_ += dy;
    } else if (age_ == k_Stopped) {
        previous_x_ = x;
        previous_y_ = y;
    } else {
        previous_x_ = location_x_;
        previous_y_ = location_y_;
    }
    location_x_ = x;
    location_y_ = y;
}

void Particle_System::Retire(int i) {
    const int last = live_count_ - 1;
    LifeAt(i) = LifeAt(last);
    // The last particle's parts stay where they are; the dying one's record is free from now on.
    std::swap(RecordAt(i), RecordAt(last));
    --live_count_;
}

// Inlined where it is called: GCC finds a function that only asks for lines free of effects and
// drops the call.
[[gnu::always_inline]] inline void Particle_System::PrefetchParticles() const {
    const unsigned live_blocks = (static_cast<unsigned>(live_count_) + k_Block_Size - 1) / k_Block_Size;
    for (unsigned b = 0; b < live_blocks; ++b) {
        PrefetchLines(blocks_[b]->life, sizeof(Block::life) + sizeof(Block::record));
    }
    if (pulled_) {
        // A live particle's record may lie in any held block.
        for (unsigned b = 0; b < held_blocks_; ++b) {
            PrefetchLines(blocks_[b]->motion, sizeof(Block::motion) + sizeof(Block::pull));
        }
    }
}

void Particle_System::Unlink() {
    if (leader_ != nullptr) {
        leader_->follower_ = nullptr;
    }
    if (follower_ != nullptr) {
        follower_->leader_ = nullptr;
    }
    leader_ = follower_ = nullptr;
    Particle_System*& last = Pool().last_updated;
    if (last == this) {
        last = nullptr;
    }
}

void Particle_System::TakeTurn() {
    Particle_System*& last = Pool().last_updated;
    if (last != nullptr && last != this && last->follower_ != this) {
        if (last->follower_ != nullptr) {
            last->follower_->leader_ = nullptr;
        }
        if (leader_ != nullptr) {
            leader_->follower_ = nullptr;
        }
        last->follower_ = this;
        leader_ = last;
    }
    last = this;
    // The follower's own fields were asked for while its leader's turn ran; now its particles, and
    // the fields of the one after it.
    if (follower_ != nullptr) {
        follower_->PrefetchParticles();
        if (const Particle_System* next = follower_->follower_) {
            PrefetchLines(next, static_cast<size_t>(reinterpret_cast<const char*>(&next->blocks_[4]) -
                                                    reinterpret_cast<const char*>(next)));
        }
    }
}

template <bool Pull>
void Particle_System::StepParticles(float dt) {
    // Offsets of zero, the usual case for pulled systems, give the same bits as a particle moved
    // itself.
    const float from_x = location_x_ - offset_x_, from_y = location_y_ - offset_y_;
    // Every line the pass reads is asked for at once, in case the leader's turn did not: met one
    // after the other, each would be waited for.
    PrefetchParticles();
    int i = 0;
    while (i < live_count_) {
        Particle_Life& l = LifeAt(i);
        l.age += dt;
        if (l.age >= l.life) {
            // The last live particle takes this slot and is processed in its place.
            Retire(i);
            continue;
        }
        if constexpr (Pull) {
            Particle_Motion& p = MotionAt(i);
            const Particle_Pull& pull = PullAt(i);
            Vector d(p.x - from_x, p.y - from_y);
            d.Normalize();
            p.velocity_x += (d.x * pull.radial_accel - d.y * pull.tangential_accel) * dt;
            p.velocity_y += (d.y * pull.radial_accel + d.x * pull.tangential_accel) * dt;
            p.velocity_y += pull.gravity * dt;
            p.x += p.velocity_x * dt;
            p.y += p.velocity_y * dt;
        }
        ++i;
    }
}

void Particle_System::Update(float dt) {
    TakeTurn();
    if (age_ >= 0.0f) {
        age_ += dt;
        if (age_ >= info.lifetime) {
            age_ = k_Stopped;
        }
    }

    if (pulled_) {
        StepParticles<true>(dt);
    } else {
        StepParticles<false>(dt);
    }

    if (age_ != k_Stopped) {
        Emit(dt);
    }
    if (live_count_ == 0 && held_blocks_ > 0) {
        GiveBackBlocks();
    }
    previous_x_ = location_x_;
    previous_y_ = location_y_;
}

void Particle_System::Emit(float dt) {
    const float needed = static_cast<float>(info.emission) * dt + emission_remainder_;
    const float count = std::nearbyint(needed);
    // What did not fit under the cap is not carried over: the remainder is settled before emitting.
    emission_remainder_ = needed - count;
    for (float n = 0; n < count && live_count_ < k_Max_Particles; n += 1.0f) {
        EmitOne();
    }
}

void Particle_System::StartPulling() {
    for (int i = 0; i < live_count_; ++i) {
        MotionAt(i).x += MotionAt(i).velocity_x * LifeAt(i).age;
        MotionAt(i).y += MotionAt(i).velocity_y * LifeAt(i).age;
    }
    pulled_ = true;
}

void Particle_System::EmitOne() {
    if (live_count_ == 0) {
        // Nothing left that was moved or pulled.
        offset_x_ = offset_y_ = 0.0f;
        pulled_ = false;
    }
    HoldSlot(live_count_);
    Particle_Life& l = LifeAt(live_count_);
    l.age = 0.0f;
    l.life = engine_->Random_Float(info.particle_life_min, info.particle_life_max);

    Particle_Motion& p = MotionAt(live_count_);
    const float along = engine_->Random_Float(0.0f, 1.0f);
    float x = previous_x_ + (location_x_ - previous_x_) * along;
    float y = previous_y_ + (location_y_ - previous_y_) * along;
    x += engine_->Random_Float(-2.0f, 2.0f);
    y += engine_->Random_Float(-2.0f, 2.0f);
    p.x = x - offset_x_;
    p.y = y - offset_y_;

    float angle = info.direction - k_Half_Pi + engine_->Random_Float(0.0f, info.spread) - info.spread / 2.0f;
    if (info.relative) {
        angle += std::atan2(previous_y_ - location_y_, previous_x_ - location_x_) + k_Half_Pi;
    }
    const float speed = engine_->Random_Float(info.speed_min, info.speed_max);
    p.velocity_x = std::cos(angle) * speed;
    p.velocity_y = std::sin(angle) * speed;

    Particle_Pull& pull = PullAt(live_count_);
    pull.gravity = engine_->Random_Float(info.gravity_min, info.gravity_max);
    pull.radial_accel = engine_->Random_Float(info.radial_accel_min, info.radial_accel_max);
    pull.tangential_accel = engine_->Random_Float(info.tangential_accel_min, info.tangential_accel_max);
    if (!pulled_ && (pull.gravity != 0.0f || pull.radial_accel != 0.0f || pull.tangential_accel != 0.0f)) {
        StartPulling();
    }

    Particle_Look& look = LookAt(live_count_);
    look.size = engine_->Random_Float(
        info.size_start, info.size_start + (info.size_end - info.size_start) * info.size_variation);
    look.size_delta = (info.size_end - look.size) / l.life;

    look.spin = engine_->Random_Float(
        info.spin_start, info.spin_start + (info.spin_end - info.spin_start) * info.spin_variation);
    look.spin_delta = (info.spin_end - look.spin) / l.life;

    const Particle_Colour& start = info.colour_start;
    const Particle_Colour& end = info.colour_end;
    Particle_Colour& colour = look.colour;
    colour.r = engine_->Random_Float(start.r, start.r + (end.r - start.r) * info.colour_variation);
    colour.g = engine_->Random_Float(start.g, start.g + (end.g - start.g) * info.colour_variation);
    colour.b = engine_->Random_Float(start.b, start.b + (end.b - start.b) * info.colour_variation);
    colour.a = engine_->Random_Float(start.a, start.a + (end.a - start.a) * info.alpha_variation);
    look.colour_delta.r = (end.r - colour.r) / l.life;
    look.colour_delta.g = (end.g - colour.g) / l.life;
    look.colour_delta.b = (end.b - colour.b) / l.life;
    look.colour_delta.a = (end.a - colour.a) / l.life;

    ++live_count_;
}

void Particle_System::Render() {
    // A particle entry may name no sprite: then there is nothing to draw with.
    if (sprite_ == nullptr) {
        return;
    }
    const uint32_t own_colour = sprite_->GetColor(0);
    // A drawing comes an update or more after the last, and the blocks lie apart in the pool: the
    // lines of the next block are asked for while this one is drawn, or each would be waited for.
    const auto prefetch_block = [this](int first) {
        if (first >= live_count_) {
            return;
        }
        const Block& block = BlockOf(first);
        PrefetchLines<false>(block.life, sizeof block.life);
        PrefetchLines<false>(block.motion, sizeof block.motion);
        PrefetchLines<false>(block.look, sizeof block.look);
    };
    prefetch_block(0);
    for (int i = 0; i < live_count_; ++i) {
        if (Lane(i) == 0) {
            prefetch_block(i + static_cast<int>(k_Block_Size));
        }
        const float age = LifeAt(i).age;
        const Particle_Motion& p = MotionAt(i);
        const Particle_Look& look = LookAt(i);
        float x = p.x, y = p.y;
        if (!pulled_) {
            x += p.velocity_x * age;
            y += p.velocity_y * age;
        }
        x += offset_x_;
        y += offset_y_;
        const uint32_t alpha = ColourComponent(look.colour.a + look.colour_delta.a * age) << 24;
        uint32_t colour;
        if (info.colour_start.r < 0.0f) {
            colour = (own_colour & 0x00FFFFFF) + alpha;
        } else {
            colour = alpha + (ColourComponent(look.colour.r + look.colour_delta.r * age) << 16) +
                     (ColourComponent(look.colour.g + look.colour_delta.g * age) << 8) +
                     ColourComponent(look.colour.b + look.colour_delta.b * age);
        }
        const float spin = look.spin + look.spin_delta * age;
        const float size = look.size + look.size_delta * age;
        sprite_->SetColor(colour, -1);
        sprite_->RenderTransformed(x, y, spin * age, size, 0.0f);
    }
    sprite_->SetColor(own_colour, -1);
}
