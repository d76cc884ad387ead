/*
 * Turns a parsed track into a stereo loop with a whole number of frames. Step patterns are
 * expanded into notes first, and the sound that rings longest past the loop's end sets the buffer
 * size. Each part is then rendered and echoed in its own buffers, and added to the mix and, scaled
 * by its send, to the input of one shared reverb. Folding the tail, cutting to the loop and
 * levelling come last, in that order, so that the level is measured on the finished loop.
 */
#include "tools/audio/music_render.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/audio/synth.h"

namespace {

constexpr int k_Beats_Per_Bar = 4;
constexpr double k_Soft_Velocity = 0.45;
constexpr double k_Reverb_Tail = 8.0;

// Stacks every second degree of the scale, in semitones above the key note. V in major takes
// degrees 4, 6 and 8, giving 7, 11 and 2 + 12 = 14. VI gives 9, 12, 16; its root is above 7, so
// the chord moves down to -3, 0, 4.
std::vector<int> Chord_Tones(const Track& track, const Chord& chord) {
    std::vector<int> tones;
    const int count = chord.seventh ? 4 : 3;
    for (int k = 0; k < count; ++k) {
        const int degree = chord.degree + 2 * k;
        tones.push_back(track.scale[degree % 7] + 12 * (degree / 7));
    }
    // Roots high in the octave drop below the key note, so chords stay near home.
    if (tones[0] > 7) {
        for (int& tone : tones) tone -= 12;
    }
    return tones;
}

// The bar counts from 0. With "I:2 V vi", bar 6 is position 2 of 4; the first chord uses up 2,
// which leaves 0 and picks V.
const Chord& Chord_At_Bar(const Track& track, int bar) {
    int progression = 0;
    for (const Chord& chord : track.chords) progression += chord.bars;
    int position = bar % progression;
    for (const Chord& chord : track.chords) {
        if (position < chord.bars) return chord;
        position -= chord.bars;
    }
    return track.chords.back();
}

std::vector<int> Step_Keys(const Track& track, const Part& part, char step, int bar) {
    // Octave 4 in C gives 60, which is middle C in MIDI numbers.
    const int base = 12 * (part.octave + 1) + track.key_root;
    // Drums ignore octave and key: 69 makes Key_Frequency return exactly 440 Hz.
    if (part.mode == Note_Mode::Drum) return {69};
    if (part.mode == Note_Mode::Scale) {
        const int degree = step - '1';
        // In C++ the remainder of a negative number is not positive, hence the added 7. Step '0'
        // has degree -1, wraps to 6 and drops an octave: 11 - 12 = -1 in major. Step '8' has
        // degree 7 and becomes degree 0 an octave up.
        const int wrapped = ((degree % 7) + 7) % 7;
        const int octave = degree < 0 ? -1 : degree / 7;
        return {base + track.scale[wrapped] + 12 * octave};
    }
    const std::vector<int> tones = Chord_Tones(track, Chord_At_Bar(track, bar));
    if (step == 'x' || step == 'o') {
        std::vector<int> keys;
        for (const int tone : tones) keys.push_back(base + tone);
        return keys;
    }
    const int index = step - '1';
    const int count = static_cast<int>(tones.size());
    // Digits beyond the chord climb by octaves: on a triad '4' is the root 12 semitones up, while
    // on a seventh chord it is the seventh itself.
    return {base + tones[index % count] + 12 * (index / count)};
}

double Key_Frequency(int key) {
    return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

// Ping-pong delay: each echo crosses to the other side.
void Apply_Echo(const Echo& echo, size_t delay, std::vector<float>* left, std::vector<float>* right) {
    if (echo.mix <= 0 || delay == 0) return;
    std::vector<float> line_left(left->size(), 0.0f), line_right(right->size(), 0.0f);
    const float feedback = static_cast<float>(echo.feedback);
    const float mix = static_cast<float>(echo.mix);
    for (size_t n = 0; n < left->size(); ++n) {
        const float from_left = n >= delay ? line_left[n - delay] : 0.0f;
        const float from_right = n >= delay ? line_right[n - delay] : 0.0f;
        // Taken before the echoes are added to this sample, so only dry sound enters the lines. It
        // enters on the left and feedback swaps sides: a click of 1 on both sides returns on the
        // left at mix, then on the right at mix * feedback, one delay apart.
        const float mono = 0.5f * ((*left)[n] + (*right)[n]);
        line_left[n] = mono + feedback * from_right;
        line_right[n] = feedback * from_left;
        (*left)[n] += mix * from_left;
        (*right)[n] += mix * from_right;
    }
}

// Eight damped combs and four allpasses per side, the right side a little longer than the left.
class Reverb {
public:
    // A size of 0 to 1 maps to a feedback of 0.7 to 0.97, below 1 so that the combs die away. The
    // right side's buffers are 23 samples longer, so the two sides differ for the same input.
    explicit Reverb(const Reverb_Setting& setting)
        : feedback_(0.7 + 0.27 * setting.size), damping_(0.4 * setting.damping), wet_(setting.wet) {
        constexpr std::array<size_t, 8> k_Combs{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        constexpr std::array<size_t, 4> k_Allpasses{556, 441, 341, 225};
        constexpr size_t k_Spread = 23;
        for (int side = 0; side < 2; ++side) {
            for (size_t c = 0; c < k_Combs.size(); ++c)
                sides_[side].combs[c].buffer.assign(k_Combs[c] + side * k_Spread, 0);
            for (size_t a = 0; a < k_Allpasses.size(); ++a) {
                sides_[side].allpasses[a].buffer.assign(k_Allpasses[a] + side * k_Spread, 0);
            }
        }
    }

    // Adds the reverb of `send` into both sides.
    void Process(const std::vector<float>& send, std::vector<float>* left, std::vector<float>* right) {
        if (wet_ <= 0) return;
        const float gain = static_cast<float>(0.015 * 3 * wet_);
        for (size_t n = 0; n < send.size(); ++n) {
            const float input = send[n] * gain;
            (*left)[n] += Step(&sides_[0], input);
            (*right)[n] += Step(&sides_[1], input);
        }
    }

private:
    struct Delay {
        std::vector<float> buffer;
        size_t index = 0;
        float store = 0;
    };
    struct Side {
        std::array<Delay, 8> combs;
        std::array<Delay, 4> allpasses;
    };

    float Step(Side* side, float input) {
        float out = 0;
        for (Delay& comb : side->combs) {
            const float delayed = comb.buffer[comb.index];
            // A one-pole low-pass inside the feedback path, so highs fade faster than lows with
            // every pass. The slot is read before it is overwritten, which makes the delay the
            // full buffer length.
            comb.store = static_cast<float>(delayed * (1 - damping_) + comb.store * damping_);
            comb.buffer[comb.index] = input + static_cast<float>(comb.store * feedback_);
            if (++comb.index == comb.buffer.size()) comb.index = 0;
            out += delayed;
        }
        for (Delay& allpass : side->allpasses) {
            const float delayed = allpass.buffer[allpass.index];
            allpass.buffer[allpass.index] = out + delayed * 0.5f;
            if (++allpass.index == allpass.buffer.size()) allpass.index = 0;
            out = delayed - out;
        }
        return out;
    }

    double feedback_, damping_, wet_;
    std::array<Side, 2> sides_;
};

}  // namespace

size_t Loop_Frames(const Track& track) {
    return static_cast<size_t>(
        std::lround(track.bars * k_Beats_Per_Bar * 60.0 / track.tempo * k_Sample_Rate));
}

// Repeats the pattern by step count alone, so 12 steps on a grid of 16 shift against the bars.
// "x--." gives one note of length 3, and a '-' after a rest or after a hit outside the played bars
// adds nothing. The part's steps must not be empty.
std::vector<Played_Note> Expand_Part(const Track& track, const Part& part) {
    std::vector<Played_Note> notes;
    const size_t total = static_cast<size_t>(track.bars) * static_cast<size_t>(part.grid);
    const int last_bar = part.last_bar > 0 ? part.last_bar : track.bars;
    bool open = false;
    for (size_t step = 0; step < total; ++step) {
        const char c = part.steps[step % part.steps.size()];
        if (c == '-') {
            if (open) ++notes.back().length;
            continue;
        }
        open = false;
        if (c == '.') continue;
        const int bar = static_cast<int>(step / static_cast<size_t>(part.grid));
        if (bar + 1 < part.first_bar || bar + 1 > last_bar) continue;
        Played_Note note;
        note.step = step;
        note.length = 1;
        note.keys = Step_Keys(track, part, c, bar);
        note.velocity = c == 'o' ? k_Soft_Velocity : 1.0;
        notes.push_back(std::move(note));
        open = true;
    }
    return notes;
}

Track_Audio Render_Track(const Music_Recipes& music, const Track& track, bool wrap_tail) {
    const size_t loop = Loop_Frames(track);
    const double beat_seconds = 60.0 / track.tempo;
    const uint64_t seed = track.seed != 0 ? track.seed : Hash_Name(track.name);

    struct Part_Notes {
        std::vector<Played_Note> notes;
        size_t total_steps = 0;
    };
    std::vector<Part_Notes> expanded;
    double overhang = 0;
    for (const Part& part : track.parts) {
        Part_Notes entry{Expand_Part(track, part), static_cast<size_t>(track.bars) * part.grid};
        const Instrument& instrument = music.instruments[part.instrument];
        const double step_seconds = beat_seconds * k_Beats_Per_Bar / part.grid;
        double part_overhang = 0;
        for (const Played_Note& note : entry.notes) {
            Note_Context context;
            context.gate = note.length * step_seconds;
            double span = 0;
            for (const Layer& layer : instrument.layers) span = std::max(span, Layer_Span(layer, context));
            part_overhang =
                std::max(part_overhang, note.step * step_seconds + span - loop / double(k_Sample_Rate));
        }
        if (part.echo.mix > 0) {
            // Until the echoes have fallen by 60 dB.
            const double echoes = std::log(0.001) / std::log(std::max(part.echo.feedback, 0.01));
            part_overhang += echoes * part.echo.delay * beat_seconds;
        }
        overhang = std::max(overhang, part_overhang);
        expanded.push_back(std::move(entry));
    }
    const double tail_seconds = std::max(overhang, 0.0) + (track.reverb.wet > 0 ? k_Reverb_Tail : 0.0);
    const size_t frames = loop + static_cast<size_t>(std::ceil(tail_seconds * k_Sample_Rate));

    Track_Audio mix;
    mix.left.assign(frames, 0.0f);
    mix.right.assign(frames, 0.0f);
    std::vector<float> send(frames, 0.0f);
    std::vector<float> left, right;
    for (size_t p = 0; p < track.parts.size(); ++p) {
        const Part& part = track.parts[p];
        const Instrument& instrument = music.instruments[part.instrument];
        left.assign(frames, 0.0f);
        right.assign(frames, 0.0f);
        const size_t total_steps = expanded[p].total_steps;
        for (size_t n = 0; n < expanded[p].notes.size(); ++n) {
            const Played_Note& note = expanded[p].notes[n];
            // Scaled from the whole loop instead of adding up rounded step lengths, so rounding
            // errors do not build up. With 100000 frames and 64 steps, step 1 starts at 1562, step
            // 2 at 3125, and the last step ends at 100000.
            const size_t start = note.step * loop / total_steps;
            const size_t end = (note.step + note.length) * loop / total_steps;
            for (size_t k = 0; k < note.keys.size(); ++k) {
                for (size_t l = 0; l < instrument.layers.size(); ++l) {
                    Note_Context context;
                    context.frequency = Key_Frequency(note.keys[k]);
                    context.gate = static_cast<double>(end - start) / k_Sample_Rate;
                    context.velocity = note.velocity;
                    // Part, note, key and layer all enter the seed, which comes out the same on
                    // every render. k * 16 + l differs for each pair because the parser allows at
                    // most 16 layers.
                    context.seed = Mix_Seed(Mix_Seed(Mix_Seed(seed, p), n), k * 16 + l);
                    Mix_Target target;
                    target.left = left.data();
                    target.right = right.data();
                    target.length = frames;
                    target.origin = start;
                    target.pan = part.pan;
                    target.width = part.width;
                    target.gain = part.gain;
                    Render_Layer(instrument.layers[l], context, target);
                }
            }
        }
        const size_t delay = static_cast<size_t>(std::lround(part.echo.delay * beat_seconds * k_Sample_Rate));
        Apply_Echo(part.echo, delay, &left, &right);
        // Halving turns the sum of both sides into their average. The send is taken after
        // Apply_Echo, so echoes reach the reverb too.
        const float send_gain = static_cast<float>(part.send * 0.5);
        for (size_t f = 0; f < frames; ++f) {
            mix.left[f] += left[f];
            mix.right[f] += right[f];
            send[f] += (left[f] + right[f]) * send_gain;
        }
    }
    Reverb reverb(track.reverb);
    reverb.Process(send, &mix.left, &mix.right);

    // Fold the tail onto the head: the steady state of the loop playing over and over.
    for (size_t f = loop; f < frames && wrap_tail; ++f) {
        // The modulo also covers a tail longer than the loop: with a loop of 100 frames, frame 250
        // lands on 50.
        mix.left[f % loop] += mix.left[f];
        mix.right[f % loop] += mix.right[f];
    }
    mix.left.resize(loop);
    mix.right.resize(loop);

    const Level_Measure left_levels = Measure_Levels(mix.left.data(), loop);
    const Level_Measure right_levels = Measure_Levels(mix.right.data(), loop);
    const double peak = std::max(left_levels.peak, right_levels.peak);
    const double rms =
        std::sqrt(0.5 * (left_levels.rms * left_levels.rms + right_levels.rms * right_levels.rms));
    // A silent mix is left as it is, since both divisions below need a value above 0.
    if (peak > 0 && rms > 0) {
        // The smaller gain wins. Level -18 aims at an rms of about 0.126; a measured rms of 0.05
        // and peak of 0.5 give gains of 2.52 and 1.78, so the peak limit decides and the track
        // stays below its target. Sharing one gain keeps the stereo balance.
        const float gain =
            static_cast<float>(std::min(std::pow(10.0, track.level / 20) / rms, k_Music_Peak / peak));
        for (float& s : mix.left) s *= gain;
        for (float& s : mix.right) s *= gain;
    }
    return mix;
}
