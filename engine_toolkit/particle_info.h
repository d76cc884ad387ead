#pragma once
// The particle preset: a 128-byte little-endian block of 32-bit ints and IEEE floats. The reader and
// writer go field by field at fixed offsets, so the block never depends on this machine's layout (its
// first four bytes once held a pointer and are ignored).

#include <cstddef>
#include <cstdint>

constexpr size_t k_Particle_Info_Size = 128;

// Left unset when made without braces, so a system's particle array is not cleared: each emission
// writes a particle whole. The preset's colours are set, as every field of the preset is.
struct Particle_Colour {
    float r, g, b, a;
};

struct Particle_Info {
    int32_t emission = 0;         // particles per second
    float lifetime = 0;           // seconds the system emits after Fire; -1 = without end
    float particle_life_min = 0;  // seconds
    float particle_life_max = 0;
    float direction = 0;    // radians; 0 = up (negative y), positive turns clockwise
    float spread = 0;       // radians, full width of the cone
    bool relative = false;  // direction taken from the emitter's movement
    float speed_min = 0;    // pixels per second
    float speed_max = 0;
    float gravity_min = 0;  // pixels per second squared, toward positive y
    float gravity_max = 0;
    float radial_accel_min = 0;  // away from the emitter
    float radial_accel_max = 0;
    float tangential_accel_min = 0;
    float tangential_accel_max = 0;
    float size_start = 0;  // scale factors of the sprite
    float size_end = 0;
    float size_variation = 0;
    float spin_start = 0;  // radians per second
    float spin_end = 0;
    float spin_variation = 0;
    Particle_Colour colour_start{};  // 0 to 1; a negative red keeps the sprite's own colour, alpha only
    Particle_Colour colour_end{};
    float colour_variation = 0;
    float alpha_variation = 0;
};

// Reads a preset block. Fewer than 128 bytes (or none) is not a preset: *out becomes the default block,
// which emits nothing, and the result is false.
bool Particle_Info_Read(const uint8_t* bytes, size_t size, Particle_Info* out);
// Writes the block as the reader expects it; the ignored and padding bytes are zero.
void Particle_Info_Write(const Particle_Info& info, uint8_t out[k_Particle_Info_Size]);
