// make_particles: writes every particle preset of the description as a 128-byte block file.
//
//   make_particles <preset description> <output folder>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_toolkit/file_io.h"
#include "engine_toolkit/particle_info.h"
#include "tools/particles/preset_text.h"

namespace {

// Written whole through a temporary, so an interrupted build never leaves a short preset.
bool Write_Preset(const std::filesystem::path& path, const Particle_Info& info) {
    uint8_t block[k_Particle_Info_Size];
    Particle_Info_Write(info, block);
    std::string error;
    if (!Write_File_Atomically(path.string(), std::string(reinterpret_cast<const char*>(block), sizeof block),
                               &error)) {
        std::fprintf(stderr, "make_particles: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_particles <preset description> <output folder>\n");
        return 2;
    }
    std::vector<Particle_Preset> presets;
    std::string error;
    if (!Load_Presets(argv[1], &presets, &error)) {
        std::fprintf(stderr, "make_particles: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path folder(argv[2]);
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        std::fprintf(stderr, "make_particles: %s: can't make the folder: %s\n", folder.c_str(),
                     code.message().c_str());
        return 1;
    }
    for (const Particle_Preset& preset : presets) {
        if (!Write_Preset(folder / preset.file, preset.info)) {
            return 1;
        }
    }
    return 0;
}
