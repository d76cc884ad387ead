/*
 * Converts between a preset block and a Particle_Info, one field at a time. Reader and writer
 * share one table of offsets, written out twice, so a field moved or added in one must change in
 * the other too. Both go through the small helpers, which build each 32-bit value from single
 * bytes and so need no alignment of the block.
 */
#include "engine_toolkit/particle_info.h"

#include <cstring>

namespace {

// Lowest byte first: 00 00 80 3F gives 0x3F800000. Each byte is widened before its shift, because
// a plain byte would become a signed int and a high bit shifted by 24 would land in its sign.
uint32_t ReadU32(const uint8_t* bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes[offset + 2]) << 16 | static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

// Copies the bit pattern rather than converting the number, so 0x3F800000 becomes 1.0f. memcpy
// does this without breaking the aliasing rules.
float ReadFloat(const uint8_t* bytes, size_t offset) {
    const uint32_t bits = ReadU32(bytes, offset);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteU32(uint8_t* out, size_t offset, uint32_t value) {
    out[offset] = static_cast<uint8_t>(value);
    out[offset + 1] = static_cast<uint8_t>(value >> 8);
    out[offset + 2] = static_cast<uint8_t>(value >> 16);
    out[offset + 3] = static_cast<uint8_t>(value >> 24);
}

void WriteFloat(uint8_t* out, size_t offset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteU32(out, offset, bits);
}

}  // namespace

// The result is reset before the size check, so a refused block leaves no old values behind. `out`
// must not be null; bytes past the 128th are ignored.
bool Particle_Info_Read(const uint8_t* bytes, size_t size, Particle_Info* out) {
    *out = Particle_Info{};
    if (bytes == nullptr || size < k_Particle_Info_Size) {
        return false;
    }
    // Offset 0 held the sprite in memory once; the file's bytes there mean nothing.
    out->emission = static_cast<int32_t>(ReadU32(bytes, 4));
    out->lifetime = ReadFloat(bytes, 8);
    out->particle_life_min = ReadFloat(bytes, 12);
    out->particle_life_max = ReadFloat(bytes, 16);
    out->direction = ReadFloat(bytes, 20);
    out->spread = ReadFloat(bytes, 24);
    // A single byte, any nonzero value counting as true; the next float starts at 32, so bytes 29
    // to 31 are skipped.
    out->relative = bytes[28] != 0;
    out->speed_min = ReadFloat(bytes, 32);
    out->speed_max = ReadFloat(bytes, 36);
    out->gravity_min = ReadFloat(bytes, 40);
    out->gravity_max = ReadFloat(bytes, 44);
    out->radial_accel_min = ReadFloat(bytes, 48);
    out->radial_accel_max = ReadFloat(bytes, 52);
    out->tangential_accel_min = ReadFloat(bytes, 56);
    out->tangential_accel_max = ReadFloat(bytes, 60);
    out->size_start = ReadFloat(bytes, 64);
    out->size_end = ReadFloat(bytes, 68);
    out->size_variation = ReadFloat(bytes, 72);
    out->spin_start = ReadFloat(bytes, 76);
    out->spin_end = ReadFloat(bytes, 80);
    out->spin_variation = ReadFloat(bytes, 84);
    out->colour_start = {ReadFloat(bytes, 88), ReadFloat(bytes, 92), ReadFloat(bytes, 96),
                         ReadFloat(bytes, 100)};
    out->colour_end = {ReadFloat(bytes, 104), ReadFloat(bytes, 108), ReadFloat(bytes, 112),
                       ReadFloat(bytes, 116)};
    out->colour_variation = ReadFloat(bytes, 120);
    // The last field ends at 124 + 4 = 128, so the one size check above covers every read.
    out->alpha_variation = ReadFloat(bytes, 124);
    return true;
}

void Particle_Info_Write(const Particle_Info& info, uint8_t out[k_Particle_Info_Size]) {
    // Clears bytes 0 to 3 and 29 to 31, which no line below writes, so equal presets give equal
    // blocks.
    std::memset(out, 0, k_Particle_Info_Size);
    // A negative count survives the trip: -1 is stored as FF FF FF FF and the reader's cast turns
    // it back.
    WriteU32(out, 4, static_cast<uint32_t>(info.emission));
    WriteFloat(out, 8, info.lifetime);
    WriteFloat(out, 12, info.particle_life_min);
    WriteFloat(out, 16, info.particle_life_max);
    WriteFloat(out, 20, info.direction);
    WriteFloat(out, 24, info.spread);
    out[28] = info.relative ? 1 : 0;
    WriteFloat(out, 32, info.speed_min);
    WriteFloat(out, 36, info.speed_max);
    WriteFloat(out, 40, info.gravity_min);
    WriteFloat(out, 44, info.gravity_max);
    WriteFloat(out, 48, info.radial_accel_min);
    WriteFloat(out, 52, info.radial_accel_max);
    WriteFloat(out, 56, info.tangential_accel_min);
    WriteFloat(out, 60, info.tangential_accel_max);
    WriteFloat(out, 64, info.size_start);
    WriteFloat(out, 68, info.size_end);
    WriteFloat(out, 72, info.size_variation);
    WriteFloat(out, 76, info.spin_start);
    WriteFloat(out, 80, info.spin_end);
    WriteFloat(out, 84, info.spin_variation);
    WriteFloat(out, 88, info.colour_start.r);
    WriteFloat(out, 92, info.colour_start.g);
    WriteFloat(out, 96, info.colour_start.b);
    WriteFloat(out, 100, info.colour_start.a);
    WriteFloat(out, 104, info.colour_end.r);
    WriteFloat(out, 108, info.colour_end.g);
    WriteFloat(out, 112, info.colour_end.b);
    WriteFloat(out, 116, info.colour_end.a);
    WriteFloat(out, 120, info.colour_variation);
    WriteFloat(out, 124, info.alpha_variation);
}
