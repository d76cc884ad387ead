#pragma once
// Music recipes: instruments built from synthesiser layers, and looping tracks that play them in
// step patterns over a chord progression.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/audio/recipe_text.h"
#include "tools/audio/sound_recipe.h"

struct Instrument {
    std::string name;
    int line = 0;
    std::vector<Layer> layers;
};

// How a part's step digits pick pitches: tones of the bar's chord, degrees of the key's scale,
// or plain hits for drums.
enum class Note_Mode { Chord, Scale, Drum };

struct Part {
    int instrument = -1;
    int line = 0;
    Note_Mode mode = Note_Mode::Chord;
    int octave = 4;
    int grid = 16;      // steps per bar
    std::string steps;  // without the spaces and bar lines of the recipe
    double gain = 1;
    double pan = 0;
    double width = 0;
    double send = 0;  // to the track's reverb
    Echo echo;        // delay in beats
    int first_bar = 1;
    int last_bar = 0;  // 0: to the last bar
};

struct Chord {
    int degree = 0;  // 0 for I
    bool seventh = false;
    int bars = 1;
};

struct Reverb_Setting {
    double size = 0.5;
    double damping = 0.5;
    double wet = 0;
};

struct Track {
    std::string name;
    int line = 0;
    double tempo = 0;
    int bars = 0;
    int key_root = 0;  // pitch class, 0 for C
    std::array<int, 7> scale{0, 2, 4, 5, 7, 9, 11};
    std::vector<Chord> chords{Chord{}};
    Reverb_Setting reverb;
    double level = -18;  // loudness aimed at, dB RMS
    uint64_t seed = 0;
    std::vector<Part> parts;
};

struct Music_Recipes {
    std::vector<Instrument> instruments;
    std::vector<Track> tracks;
};

bool Parse_Music_Recipes(Recipe_Source& source, Music_Recipes* music);
