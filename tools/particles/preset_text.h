#pragma once
// Particle presets as readable text. One block per preset file: a header line with the file name in
// brackets, then every field of the block once, as "field = value", named as in Particle_Info:
//
//   [parts5.px]
//   emission = 400
//   lifetime = 0.15
//   relative = false
//   colour_start = 0.45 0.45 0.5 0.5     # red green blue alpha
//   ...
//
// "#" starts a comment that runs to the end of the line. Errors read "file:line: message".

#include <string>
#include <string_view>
#include <vector>

#include "engine_toolkit/particle_info.h"

constexpr size_t k_Max_Preset_Text_Size = 256u << 10;

struct Particle_Preset {
    std::string file;  // written as this name in the output folder
    Particle_Info info;
    int line = 0;  // of the header
};

// Parses a whole description; file names must be distinct and every block complete.
bool Read_Presets(std::string_view text, const std::string& file_name, std::vector<Particle_Preset>* out,
                  std::string* error);

// Reads a file of at most k_Max_Preset_Text_Size bytes and parses it.
bool Load_Presets(const std::string& path, std::vector<Particle_Preset>* out, std::string* error);
