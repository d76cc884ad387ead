#include "engine_toolkit/particle_system.h"

#include <cmath>
#include <utility>

#include "engine_toolkit/rounding.h"
#include "engine_toolkit/vector.h"

namespace {

constexpr float k_Half_Pi = 1.5707964f;

// A colour component scaled to 0..255 and rounded; out-of-range values are kept, so that packing by
// addition spills them into the neighbouring component as the presets were made to look.
uint32_t ColourComponent(float value) {
    return static_cast<uint32_t>(RoundToWhole(value * 255.0f));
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
        shift_pending_ = false;
    }
}

void Particle_System::MoveTo(float x, float y, bool move_particles) {
    if (move_particles) {
        const float dx = x - location_x_;
        const float dy = y - location_y_;
        // Two moves are added one after the other, as they were asked for, not summed first.
        ApplyShift();
        if (live_count_ > 0) {
            shift_x_ = dx;
            shift_y_ = dy;
            shift_pending_ = true;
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

template <bool Shift>
void Particle_System::StepParticles(float dt) {
    const float shift_x = shift_x_, shift_y = shift_y_;
    int i = 0;
    while (i < live_count_) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last live particle takes this slot and is processed in its place, its shift
            // included.
            p = particles_[live_count_ - 1];
            --live_count_;
            continue;
        }
        if constexpr (Shift) {
            p.x += shift_x;
            p.y += shift_y;
        }
        Vector d(p.x - location_x_, p.y - location_y_);
        d.Normalize();
        p.velocity_x += (d.x * p.radial_accel - d.y * p.tangential_accel) * dt;
        p.velocity_y += (d.y * p.radial_accel + d.x * p.tangential_accel) * dt;
        p.velocity_y += p.gravity * dt;
        p.x += p.velocity_x * dt;
        p.y += p.velocity_y * dt;
        p.spin += p.spin_delta * dt;
        p.size += p.size_delta * dt;
        p.colour.r += p.colour_delta.r * dt;
        p.colour.g += p.colour_delta.g * dt;
        p.colour.b += p.colour_delta.b * dt;
        p.colour.a += p.colour_delta.a * dt;
        ++i;
    }
}

void Particle_System::Update(float dt) {
    if (age_ >= 0.0f) {
        age_ += dt;
        if (age_ >= info.lifetime) {
            age_ = k_Stopped;
        }
    }

    // The pending shift is made in this pass, as if MoveTo had moved every particle.
    if (std::exchange(shift_pending_, false)) {
        StepParticles<true>(dt);
    } else {
        StepParticles<false>(dt);
    }

    if (age_ != k_Stopped) {
        Emit(dt);
    }
    previous_x_ = location_x_;
    previous_y_ = location_y_;
}

void Particle_System::ApplyShift() {
    if (!std::exchange(shift_pending_, false)) {
        return;
    }
    for (int i = 0; i < live_count_; ++i) {
        particles_[i].x += shift_x_;
        particles_[i].y += shift_y_;
    }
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

void Particle_System::EmitOne() {
    Particle& p = particles_[live_count_];
    p.age = 0.0f;
    p.life = engine_->Random_Float(info.particle_life_min, info.particle_life_max);

    const float along = engine_->Random_Float(0.0f, 1.0f);
    p.x = previous_x_ + (location_x_ - previous_x_) * along;
    p.y = previous_y_ + (location_y_ - previous_y_) * along;
    p.x += engine_->Random_Float(-2.0f, 2.0f);
    p.y += engine_->Random_Float(-2.0f, 2.0f);

    float angle = info.direction - k_Half_Pi + engine_->Random_Float(0.0f, info.spread) - info.spread / 2.0f;
    if (info.relative) {
        angle += std::atan2(previous_y_ - location_y_, previous_x_ - location_x_) + k_Half_Pi;
    }
    const float speed = engine_->Random_Float(info.speed_min, info.speed_max);
    p.velocity_x = std::cos(angle) * speed;
    p.velocity_y = std::sin(angle) * speed;

    p.gravity = engine_->Random_Float(info.gravity_min, info.gravity_max);
    p.radial_accel = engine_->Random_Float(info.radial_accel_min, info.radial_accel_max);
    p.tangential_accel = engine_->Random_Float(info.tangential_accel_min, info.tangential_accel_max);

    p.size = engine_->Random_Float(info.size_start,
                                   info.size_start + (info.size_end - info.size_start) * info.size_variation);
    p.size_delta = (info.size_end - p.size) / p.life;

    p.spin = engine_->Random_Float(info.spin_start,
                                   info.spin_start + (info.spin_end - info.spin_start) * info.spin_variation);
    p.spin_delta = (info.spin_end - p.spin) / p.life;

    const Particle_Colour& start = info.colour_start;
    const Particle_Colour& end = info.colour_end;
    p.colour.r = engine_->Random_Float(start.r, start.r + (end.r - start.r) * info.colour_variation);
    p.colour.g = engine_->Random_Float(start.g, start.g + (end.g - start.g) * info.colour_variation);
    p.colour.b = engine_->Random_Float(start.b, start.b + (end.b - start.b) * info.colour_variation);
    p.colour.a = engine_->Random_Float(start.a, start.a + (end.a - start.a) * info.alpha_variation);
    p.colour_delta.r = (end.r - p.colour.r) / p.life;
    p.colour_delta.g = (end.g - p.colour.g) / p.life;
    p.colour_delta.b = (end.b - p.colour.b) / p.life;
    p.colour_delta.a = (end.a - p.colour.a) / p.life;

    ++live_count_;
}

void Particle_System::Render() {
    // A particle entry may name no sprite: then there is nothing to draw with.
    if (sprite_ == nullptr) {
        return;
    }
    ApplyShift();
    const uint32_t own_colour = sprite_->GetColor(0);
    for (int i = 0; i < live_count_; ++i) {
        const Particle& p = particles_[i];
        uint32_t colour;
        if (info.colour_start.r < 0.0f) {
            colour = (own_colour & 0x00FFFFFF) + (ColourComponent(p.colour.a) << 24);
        } else {
            colour = (ColourComponent(p.colour.a) << 24) + (ColourComponent(p.colour.r) << 16) +
                     (ColourComponent(p.colour.g) << 8) + ColourComponent(p.colour.b);
        }
        sprite_->SetColor(colour, -1);
        sprite_->RenderTransformed(p.x, p.y, p.spin * p.age, p.size, 0.0f);
    }
    sprite_->SetColor(own_colour, -1);
}
