#pragma once
// The synthesiser: renders layers into sample buffers. Everything random comes from seeded
// generators, so a recipe always renders to the same samples.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine_toolkit/split_mix.h"
#include "tools/audio/sound_recipe.h"

constexpr int k_Sample_Rate = 44100;
// Effects are normalised to this peak: -1 dBFS.
constexpr double k_Effect_Peak = 0.891;

// SplitMix64 (engine_toolkit/split_mix.h): small, fast and the same on every platform.
class Random {
public:
    explicit Random(uint64_t seed) : mix_(seed) {}
    uint64_t Next() { return mix_.Next(); }
    double Uniform() { return mix_.Unit(); }       // [0, 1)
    double Signed() { return Uniform() * 2 - 1; }  // [-1, 1)

private:
    Split_Mix mix_;
};

uint64_t Hash_Name(std::string_view name);
uint64_t Mix_Seed(uint64_t seed, uint64_t value);

// What one rendering of a layer plays: the note (for layers given as ratios), how long it is held
// (for layers without a gate of their own) and the recipe's pitch and time factors.
struct Note_Context {
    double frequency = 440;
    double gate = 0;
    double pitch = 1;
    double stretch = 1;
    double velocity = 1;
    uint64_t seed = 0;
};

// Where a layer's voices are added: `origin` is the sample of the note's time 0. A null `right`
// makes a mono target; otherwise each voice is panned around `pan` by up to `width`.
struct Mix_Target {
    float* left = nullptr;
    float* right = nullptr;
    size_t length = 0;
    size_t origin = 0;
    double pan = 0;
    double width = 0;
    double gain = 1;
};

// Seconds from the note's start until the layer's last repeat has released.
double Layer_Span(const Layer& layer, const Note_Context& context);

void Render_Layer(const Layer& layer, const Note_Context& context, const Mix_Target& target);

// The whole effect, normalised to k_Effect_Peak, mono.
std::vector<float> Render_Sound(const Sound_Recipe& sound);

struct Level_Measure {
    double peak = 0;
    double rms = 0;
};
Level_Measure Measure_Levels(const float* samples, size_t count);
