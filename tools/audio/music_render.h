#pragma once
// Renders a track as a seamless loop: everything that rings past the last bar (releases, echoes,
// reverb) is folded back onto the first bars, just as it sounds when the loop plays again.

#include <cstddef>
#include <vector>

#include "tools/audio/music_recipe.h"

// Music is aimed at its track's loudness but never peaks above this: -1 dBFS.
constexpr double k_Music_Peak = 0.891;

struct Played_Note {
    size_t step = 0;  // from the start of the track, in the part's grid
    size_t length = 0;
    std::vector<int> keys;  // MIDI note numbers
    double velocity = 1;
};

// The notes one part plays over its track's whole length.
std::vector<Played_Note> Expand_Part(const Track& track, const Part& part);

size_t Loop_Frames(const Track& track);

struct Track_Audio {
    std::vector<float> left;
    std::vector<float> right;
};

// `wrap_tail` false cuts the tail off instead of folding it, as a naive renderer would.
Track_Audio Render_Track(const Music_Recipes& music, const Track& track, bool wrap_tail = true);
