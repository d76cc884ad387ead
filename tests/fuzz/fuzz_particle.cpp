// Feeds arbitrary bytes to the particle preset reader as a preset file, then runs a system on it for a
// few frames: fired, moved, stopped and fired again, drawn every frame. Bytes past the preset are the
// engine's random numbers, so odd draws (negative lives, huge speeds, NaN) get their turn. A block
// that does not write back as it was read stops the run too.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine_toolkit/particle_info.h"
#include "engine_toolkit/particle_system.h"
#include "engine_toolkit/sprite.h"
#include "tests/support/fake_engine.h"

namespace {

constexpr size_t k_Max_Random = 256;
constexpr int k_Frames = 16;

std::vector<float> Random_Floats(const uint8_t* data, size_t size) {
    std::vector<float> values;
    for (size_t at = k_Particle_Info_Size; at + sizeof(float) <= size && values.size() < k_Max_Random;
         at += sizeof(float)) {
        float value;
        std::memcpy(&value, data + at, sizeof value);
        values.push_back(value);
    }
    return values;
}

// What the writer makes of a read block is a fixed point: reading and writing it again changes nothing.
void Check_Round_Trip(const uint8_t* data, size_t size) {
    Particle_Info info;
    if (!Particle_Info_Read(data, size, &info)) {
        return;
    }
    uint8_t once[k_Particle_Info_Size];
    Particle_Info_Write(info, once);
    Particle_Info again;
    if (!Particle_Info_Read(once, sizeof once, &again)) {
        __builtin_trap();
    }
    uint8_t twice[k_Particle_Info_Size];
    Particle_Info_Write(again, twice);
    if (std::memcmp(once, twice, sizeof once) != 0) {
        __builtin_trap();
    }
}

void Run(Fake_Engine& engine, Particle_System& system) {
    system.MoveTo(100, 100);
    system.Fire();
    for (int frame = 0; frame < k_Frames; ++frame) {
        system.MoveTo(100.0f + static_cast<float>(frame) * 7.0f, 100.0f, frame % 8 == 0);
        system.Update(1.0f / 60.0f);
        system.Render();
        if (system.LiveCount() < 0 || system.LiveCount() > k_Max_Particles) {
            __builtin_trap();
        }
        if (frame == k_Frames / 2) {
            system.Stop(false);
            system.Fire();
        }
        // The fake keeps every quad; only this frame's matter.
        engine.quads.clear();
    }
    // A long step lets every particle out of its life at once.
    system.Update(1000.0f);
    system.Stop(true);
    if (system.LiveCount() != 0) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check_Round_Trip(data, size);

    Fake_Engine engine;
    engine.Add_Texture("particles.png", 32, 32);
    engine.Add_File("fuzz.px", std::string(reinterpret_cast<const char*>(data), size));
    engine.Script_Random_Float(Random_Floats(data, size));
    const HTEXTURE texture = engine.Texture_Load("particles.png");
    {
        Sprite sprite(Sprite_Texture::Picture(texture), 0, 0, 16, 16);
        sprite.SetHotSpot(8, 8);
        Particle_System system("fuzz.px", &sprite);
        Run(engine, system);
        // Without a sprite nothing is drawn, but the system still runs.
        Particle_System bare("fuzz.px", nullptr);
        Run(engine, bare);
    }
    engine.Texture_Free(texture);
    if (engine.References() != 0) {
        __builtin_trap();
    }
    return 0;
}
