#pragma once
// What the synthesiser plays: layers of oscillators or noise with their envelopes, sweeps and
// filters, grouped into sound effects (sounds.txt) or into the instruments of the music.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/audio/recipe_text.h"

enum class Wave_Shape { Sine, Square, Saw, Triangle, Noise, Crackle };
enum class Filter_Kind { Lowpass, Highpass, Bandpass };

// A value that glides exponentially from `from` to `to` in `time` seconds; a negative time glides
// over the layer's whole gate.
struct Sweep {
    double from = 0;
    double to = 0;
    double time = -1;
};

struct Filter_Stage {
    Filter_Kind kind = Filter_Kind::Lowpass;
    Sweep cutoff;
    double q = 0.707;
};

// Attack rises linearly, decay falls to the sustain level, release falls from wherever the gate
// ended to zero. `curve` bends decay and release: higher is snappier.
struct Envelope {
    double attack = 0.002;
    double decay = 0.1;
    double sustain = 1.0;
    double release = 0.05;
    double curve = 2.0;
};

struct Layer {
    Wave_Shape wave = Wave_Shape::Sine;
    bool relative = false;  // pitch is a ratio of the played note rather than hertz
    Sweep pitch{440, 440, -1};
    double duty = 0.5;     // square waves
    double grain = 0;      // noise: rate of its random points, 0 for white noise
    double density = 300;  // crackle: impulses per second
    Envelope envelope;
    double at = 0;         // start, seconds
    double duration = -1;  // gate, seconds; negative: to the end of the sound or the note
    double gain = 1;
    std::vector<Filter_Stage> filters;
    int voices = 1;
    double detune = 0;  // cents, spread over the voices
    double vibrato_rate = 0;
    double vibrato_depth = 0;  // semitones
    double tremolo_rate = 0;
    double tremolo_depth = 0;
    double fm_ratio = 0;  // sine layers: modulator frequency as a ratio of the carrier
    Sweep fm_index{0, 0, -1};
    int formant_from = -1;  // vowel index, -1 for none
    int formant_to = -1;
    double formant_time = -1;
    int repeat = 1;
    double interval = 0;
    double step = 0;  // semitones added on each repeat
    double drive = 0;
};

struct Echo {
    double delay = 0;
    double feedback = 0;
    double mix = 0;
};

struct Sound_Recipe {
    std::string name;
    int line = 0;
    double length = 0;
    uint64_t seed = 0;
    double pitch = 1;
    double stretch = 1;
    double distort = 0;
    Echo echo;
    std::vector<Layer> layers;
};

// Reads one layer setting (the line's first word names it) into `layer`. Returns false with the
// error recorded when the keyword is a layer setting but its values are wrong; sets `*known` to
// false (and returns true) when the keyword is not a layer setting.
bool Parse_Layer_Line(Recipe_Source& source, const Recipe_Line& line, bool in_instrument, Layer* layer,
                      bool* known);

// Starts a layer from a "layer <wave>" line.
bool Parse_Layer_Start(Recipe_Source& source, const Recipe_Line& line, Layer* layer);

// A recipe's layers hold together: at least one, and every repeated layer has its own gate.
bool Check_Layers(Recipe_Source& source, int line, const std::vector<Layer>& layers);

// Reads a whole sounds file.
bool Parse_Sound_Recipes(Recipe_Source& source, std::vector<Sound_Recipe>* sounds);

// Names of the vowels a formant line accepts, in index order.
extern const char* const k_Vowel_Names[5];
