/*
 * Renders recipe layers to float samples. Render_Sound gives each layer a context and a mono
 * target, then shapes, echoes and normalises the sum; Render_Layer can also be called directly
 * with a stereo target. It expands repeats and voices, and Render_Voice adds each one into the
 * target, so buffers must be cleared before the first layer. Inside a voice, short blocks pass
 * through oscillator, formants, filters, envelope and drive in that order. Random values come from
 * generators seeded by the recipe's seed or name and the layer, repeat and voice numbers, so the
 * same recipe renders the same way each time.
 */
#include "tools/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double k_Pi = 3.14159265358979323846;
// Sweeps, filters and envelopes move at this many samples per step; fast enough for a kick's
// pitch drop, and it keeps pow and tan out of the per-sample loop.
constexpr size_t k_Control_Step = 32;
// These floors keep the envelope from dividing by zero when a recipe asks for 0, and soften the
// click of an instant start or stop.
constexpr double k_Min_Attack = 0.0005;
constexpr double k_Min_Release = 0.002;
constexpr size_t k_Sine_Table_Size = 4096;
constexpr double k_End_Fade = 0.005;

struct Formant {
    double frequency[3];
    double bandwidth[3];
};
// Formants of a low voice, for "a e i o u".
constexpr Formant k_Formants[5] = {{{800, 1150, 2900}, {80, 90, 120}},
                                   {{400, 1600, 2700}, {60, 80, 120}},
                                   {{300, 1900, 2600}, {50, 80, 120}},
                                   {{450, 800, 2830}, {70, 80, 100}},
                                   {{325, 700, 2530}, {50, 60, 170}}};
constexpr double k_Formant_Gain[3] = {1.0, 0.6, 0.25};

// Built on the first call and shared from then on. The extra last entry repeats the start of the
// cycle, so interpolation can read index + 1 without wrapping.
const std::array<float, k_Sine_Table_Size + 1>& Sine_Table() {
    static const std::array<float, k_Sine_Table_Size + 1> table = [] {
        std::array<float, k_Sine_Table_Size + 1> values{};
        for (size_t i = 0; i <= k_Sine_Table_Size; ++i) {
            values[i] = static_cast<float>(std::sin(2 * k_Pi * static_cast<double>(i) / k_Sine_Table_Size));
        }
        return values;
    }();
    return table;
}

// sin(2 pi phase) for any phase.
inline double Sine(const std::array<float, k_Sine_Table_Size + 1>& table, double phase) {
    // Truncation instead of std::floor, which is a library call without SSE4.1.
    double whole = static_cast<double>(static_cast<int64_t>(phase));
    // Truncation rounds toward zero, so negative phases need one more step down: -0.25 gives whole
    // = 0, corrected to -1, and the position is taken from 0.75.
    if (whole > phase) whole -= 1;
    const double position = (phase - whole) * k_Sine_Table_Size;
    // A tiny negative phase can round to exactly 1 after the subtraction, putting the position at
    // 4096. The clamp then reads entry 4095 with fraction 1, which is the last table value.
    const size_t index = std::min(static_cast<size_t>(position), k_Sine_Table_Size - 1);
    const double fraction = position - static_cast<double>(index);
    return table[index] + (table[index + 1] - table[index]) * fraction;
}

// Rounds off the step of a saw or square wave, which would otherwise alias.
double Poly_Blep(double t, double dt) {
    // `t` is the phase and `dt` the phase advance per sample; the correction covers one sample
    // either side of the jump at 0. At t = 0 it is -1, which lifts a saw's -1 to 0, the middle of
    // its jump. The caller caps dt at 0.49, so the two regions never overlap.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

double Glide(const Sweep& sweep, double t, double default_time, double stretch) {
    // The default time is a gate that has already been stretched, so only a time written in the
    // recipe is scaled here.
    const double time = sweep.time < 0 ? default_time : sweep.time * stretch;
    if (sweep.from == sweep.to || time <= 0) return t >= time ? sweep.to : sweep.from;
    const double x = std::min(t / time, 1.0);
    // An exponential path cannot start or end at zero, so such sweeps, for example an fm index
    // fading to 0, move linearly. Otherwise equal times give equal ratios: 880 to 220 passes 440
    // halfway. After the glide time the value stays at `to`.
    if (sweep.from <= 0 || sweep.to <= 0) return sweep.from + (sweep.to - sweep.from) * x;
    return sweep.from * std::pow(sweep.to / sweep.from, x);
}

// Topology-preserving state-variable filter: stays stable while its cutoff moves.
class Svf {
public:
    // Must run before the first Process, since the coefficients start at zero. Only coefficients
    // change here; the two integrator states carry on, so a moving cutoff does not restart the
    // filter.
    void Set(double cutoff, double q) {
        if (cutoff == cutoff_ && q == q_) return;
        cutoff_ = cutoff;
        q_ = q;
        // The limit keeps the tangent away from its pole at half the sample rate. The unclamped
        // request is what gets remembered, so a repeated out-of-range cutoff still takes the early
        // return.
        const double limited = std::clamp(cutoff, 10.0, k_Sample_Rate * 0.45);
        const double g = std::tan(k_Pi * limited / k_Sample_Rate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    double Process(double x, Filter_Kind kind) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        // The states are advanced from the new outputs v1 and v2, so this must follow both of
        // them. All three responses come from the same pass: highpass is what remains of the input
        // after the band and low parts, and scaling the band by k_ gives it unit gain at the
        // cutoff whatever q is.
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (kind) {
            case Filter_Kind::Lowpass:
                return v2;
            case Filter_Kind::Highpass:
                return x - k_ * v1 - v2;
            case Filter_Kind::Bandpass:
                return k_ * v1;
        }
        return v2;
    }

private:
    double cutoff_ = -1, q_ = -1;
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

class Envelope_Shape {
public:
    // `gate` arrives already stretched, while the envelope's own times are scaled here.
    Envelope_Shape(const Envelope& envelope, double gate, double stretch)
        : attack_(std::max(envelope.attack * stretch, k_Min_Attack)),
          decay_(envelope.decay * stretch),
          sustain_(envelope.sustain),
          release_(std::max(envelope.release * stretch, k_Min_Release)),
          curve_(envelope.curve),
          gate_(gate),
          gate_level_(Held(gate)) {}

    double Length() const { return gate_ + release_; }

    double At(double t) const {
        if (t < gate_) return Held(t);
        // Release starts from the level reached when the gate closed, not from sustain. With a 2
        // ms attack and a 1 ms gate, that level is 0.5.
        const double x = (t - gate_) / release_;
        return x >= 1 ? 0 : gate_level_ * std::pow(1 - x, curve_);
    }

private:
    double Held(double t) const {
        if (t < attack_) return t / attack_;
        if (decay_ <= 0) return sustain_;
        const double x = (t - attack_) / decay_;
        if (x >= 1) return sustain_;
        // `curve` bends the fall: halfway through a decay to sustain 0.5 with curve 2, the level
        // is 0.5 + 0.5 * 0.25 = 0.625. The earlier returns keep the base of pow positive and the
        // divisor above zero.
        return sustain_ + (1 - sustain_) * std::pow(1 - x, curve_);
    }

    // Members are initialised in this order, and gate_level_ is computed by Held, which reads
    // attack, decay, sustain and curve. It must stay after them.
    double attack_, decay_, sustain_, release_, curve_, gate_, gate_level_;
};

// Places voices evenly from -1 to 1: three voices get -1, 0 and 1. A single voice sits at 0, which
// also avoids dividing by zero. Detune and stereo width both use this.
double Voice_Spread(int voice, int voices) {
    return voices <= 1 ? 0.0 : 2.0 * voice / (voices - 1) - 1.0;
}

// Where an oscillator is between control steps.
struct Oscillator {
    // Phases are counted in cycles and kept in [0, 1). Noise with a grain moves from noise_from to
    // noise_to as noise_position goes from 0 to 1.
    double phase = 0;
    double modulator_phase = 0;
    double noise_from = 0;
    double noise_to = 0;
    double noise_position = 0;
    double crackle = 0;
    double crackle_decay = 0;
};

// Takes off a single cycle, which is enough because the values passed in stay below 2.
double Wrap(double phase) {
    return phase >= 1 ? phase - 1 : phase;
}

// One control step of raw wave; the shape is a template argument so the loop has no branch on it.
template <Wave_Shape k_Shape>
void Oscillate(const Layer& layer, double dt, double fm_index, double grain_step, Oscillator* o,
               Random* random, double* out, size_t count) {
    const auto& table = Sine_Table();
    for (size_t n = 0; n < count; ++n) {
        double x = 0;
        if constexpr (k_Shape == Wave_Shape::Sine) {
            if (layer.fm_ratio > 0) {
                // The index is in radians and the phase in cycles, hence the division by 2 pi. The
                // modulator needs a loop rather than Wrap, since dt up to 0.49 times a ratio up to
                // 32 can advance it by many cycles in one sample.
                x = Sine(table, o->phase + fm_index * Sine(table, o->modulator_phase) * (1 / (2 * k_Pi)));
                o->modulator_phase += dt * layer.fm_ratio;
                while (o->modulator_phase >= 1) o->modulator_phase -= 1;
            } else {
                x = Sine(table, o->phase);
            }
        } else if constexpr (k_Shape == Wave_Shape::Square) {
            // A square wave jumps up at phase 0 and down at `duty`, and each jump gets its own
            // correction. The second is the same curve shifted: with duty 0.25, phase 0.25 becomes
            // 1 and wraps to 0.
            x = (o->phase < layer.duty ? 1.0 : -1.0) + Poly_Blep(o->phase, dt) -
                Poly_Blep(Wrap(o->phase + 1 - layer.duty), dt);
        } else if constexpr (k_Shape == Wave_Shape::Saw) {
            x = 2 * o->phase - 1 - Poly_Blep(o->phase, dt);
        } else if constexpr (k_Shape == Wave_Shape::Triangle) {
            // The quarter-cycle shift makes the wave start at 0 and rise, as the sine does. It has
            // corners but no jumps, so it gets no Poly_Blep.
            x = 1 - 4 * std::fabs(Wrap(o->phase + 0.25) - 0.5);
        } else if constexpr (k_Shape == Wave_Shape::Noise) {
            if (grain_step <= 0) {
                x = random->Signed();
            } else {
                o->noise_position += grain_step;
                // A loop, because a high grain rate can pass several random points within one
                // sample.
                while (o->noise_position >= 1) {
                    o->noise_position -= 1;
                    o->noise_from = o->noise_to;
                    o->noise_to = random->Signed();
                }
                x = o->noise_from + (o->noise_to - o->noise_from) * o->noise_position;
            }
        } else {
            // The chance per sample is density over sample rate, which averages out at `density`
            // impulses per second. A new impulse replaces whatever is left of the previous one.
            if (random->Uniform() < layer.density / k_Sample_Rate) o->crackle = random->Signed();
            o->crackle *= o->crackle_decay;
            x = o->crackle;
        }
        o->phase = Wrap(o->phase + dt);
        out[n] = x;
    }
}

void Oscillate_Any(const Layer& layer, double dt, double fm_index, double grain_step, Oscillator* o,
                   Random* random, double* out, size_t count) {
    switch (layer.wave) {
        case Wave_Shape::Sine:
            return Oscillate<Wave_Shape::Sine>(layer, dt, fm_index, grain_step, o, random, out, count);
        case Wave_Shape::Square:
            return Oscillate<Wave_Shape::Square>(layer, dt, fm_index, grain_step, o, random, out, count);
        case Wave_Shape::Saw:
            return Oscillate<Wave_Shape::Saw>(layer, dt, fm_index, grain_step, o, random, out, count);
        case Wave_Shape::Triangle:
            return Oscillate<Wave_Shape::Triangle>(layer, dt, fm_index, grain_step, o, random, out, count);
        case Wave_Shape::Noise:
            return Oscillate<Wave_Shape::Noise>(layer, dt, fm_index, grain_step, o, random, out, count);
        case Wave_Shape::Crackle:
            return Oscillate<Wave_Shape::Crackle>(layer, dt, fm_index, grain_step, o, random, out, count);
    }
}

// Where one voice goes: added into one or two channels with their gains, at most `room` samples.
struct Voice_Output {
    // `left` is required; a null `right` means mono. `room` is counted from these pointers to the
    // end of the buffer.
    float* left = nullptr;
    float* right = nullptr;
    size_t room = 0;
    double left_gain = 1;
    double right_gain = 0;
};

// One voice of one repeat of a layer, from the note's start until its release has ended.
void Render_Voice(const Layer& layer, const Note_Context& context, int repeat, int voice, double gate,
                  const Voice_Output& output) {
    const auto& table = Sine_Table();
    const double stretch = context.stretch;
    const Envelope_Shape envelope(layer.envelope, gate, stretch);
    const size_t count =
        std::min(static_cast<size_t>(std::ceil(envelope.Length() * k_Sample_Rate)), output.room);

    // Each repeat and voice has its own random stream, numbered so that they do not collide:
    // repeat 2, voice 3 is 131. The draws that follow are taken in a fixed order; adding or moving
    // one changes the sound of existing recipes.
    Random random(Mix_Seed(context.seed, static_cast<uint64_t>(repeat) * 64 + static_cast<uint64_t>(voice)));
    const double cents = layer.detune * Voice_Spread(voice, layer.voices);
    // Steps are semitones and detune is cents, so both are brought to semitones and then to
    // octaves. Repeat 2 with a step of 3 gives 2^(6/12), about 1.414 times the pitch.
    const double pitch_factor = context.pitch * std::pow(2.0, (repeat * layer.step + cents / 100.0) / 12.0) *
                                (layer.relative ? context.frequency : 1.0);
    Oscillator oscillator;
    // Stacked voices start at random phases so that they do not begin in lockstep; a lone voice
    // starts at 0, where a sine is silent.
    oscillator.phase = layer.voices > 1 ? random.Uniform() : 0.0;
    oscillator.noise_from = random.Signed();
    oscillator.noise_to = random.Signed();
    // A crackle impulse rings for well under a millisecond.
    oscillator.crackle_decay = std::exp(-1.0 / (0.0006 * k_Sample_Rate));
    const double grain_step = layer.grain * context.pitch / k_Sample_Rate;
    // Dividing by the square root of the voice count keeps loudness roughly level as voices are
    // added, since detuned voices add in power rather than amplitude.
    const double voice_gain = layer.gain * context.velocity / std::sqrt(static_cast<double>(layer.voices));
    const double drive_norm = layer.drive > 0 ? 1.0 / std::tanh(layer.drive) : 1.0;

    std::array<Svf, 4> filters;
    std::array<Svf, 3> formants;
    std::array<double, k_Control_Step> block_samples;
    double level_to = envelope.At(0);

    for (size_t block = 0; block < count; block += k_Control_Step) {
        const double t = static_cast<double>(block) / k_Sample_Rate;
        const size_t block_count = std::min(k_Control_Step, count - block);
        double vibrato = 1;
        if (layer.vibrato_depth > 0) {
            vibrato = std::pow(2.0, layer.vibrato_depth * Sine(table, layer.vibrato_rate * t) / 12.0);
        }
        const double frequency = Glide(layer.pitch, t, gate, stretch) * pitch_factor * vibrato;
        // The cap keeps the oscillator below half the sample rate, and Wrap and Poly_Blep depend
        // on a step under half a cycle.
        const double dt = std::min(frequency / k_Sample_Rate, 0.49);
        const double fm_index = layer.fm_ratio > 0 ? Glide(layer.fm_index, t, gate, stretch) : 0.0;
        Oscillate_Any(layer, dt, fm_index, grain_step, &oscillator, &random, block_samples.data(),
                      block_count);

        if (layer.formant_from >= 0) {
            const double time = layer.formant_time < 0 ? gate : layer.formant_time * stretch;
            const double x = time > 0 ? std::min(t / time, 1.0) : 1.0;
            const Formant& a = k_Formants[layer.formant_from];
            const Formant& b = k_Formants[layer.formant_to];
            for (int k = 0; k < 3; ++k) {
                const double centre =
                    a.frequency[k] * std::pow(b.frequency[k] / a.frequency[k], x) * context.pitch;
                const double width = a.bandwidth[k] + (b.bandwidth[k] - a.bandwidth[k]) * x;
                // Q is centre over width: the first band of "a" gives 800 / 80 = 10. The centres
                // glide by ratio and the widths linearly.
                formants[k].Set(centre, std::max(centre / width, 0.5));
            }
            // The three bands run side by side on the same input, so the sum is stored only after
            // all of them have read the sample. The filter stages further down run in series
            // instead, each on the previous one's output.
            for (size_t n = 0; n < block_count; ++n) {
                double sum = 0;
                for (int k = 0; k < 3; ++k) {
                    sum += k_Formant_Gain[k] * formants[k].Process(block_samples[n], Filter_Kind::Bandpass);
                }
                block_samples[n] = sum;
            }
        }
        for (size_t f = 0; f < layer.filters.size(); ++f) {
            const Filter_Stage& stage = layer.filters[f];
            filters[f].Set(Glide(stage.cutoff, t, gate, stretch) * context.pitch, stage.q);
            for (size_t n = 0; n < block_count; ++n)
                block_samples[n] = filters[f].Process(block_samples[n], stage.kind);
        }

        const double level_from = level_to;
        // The envelope is evaluated at block edges and interpolated between them. Starting each
        // block from the previous end level keeps the gain free of steps.
        level_to = envelope.At(static_cast<double>(block + block_count) / k_Sample_Rate);
        double gain = voice_gain;
        if (layer.tremolo_depth > 0) {
            // The quarter-cycle offset turns the sine into a cosine, so tremolo starts at full
            // level and dips to 1 - depth.
            gain *= 1 - layer.tremolo_depth * (0.5 - 0.5 * Sine(table, layer.tremolo_rate * t + 0.25));
        }
        const double level_step = (level_to - level_from) / k_Control_Step;
        for (size_t n = 0; n < block_count; ++n) {
            double x = block_samples[n] * (level_from + level_step * static_cast<double>(n));
            // Drive acts after the envelope, so loud parts distort more than the tail. Velocity,
            // tremolo and layer gain come afterwards and change loudness without changing the
            // distortion.
            if (layer.drive > 0) x = std::tanh(layer.drive * x) * drive_norm;
            block_samples[n] = x * gain;
        }
        float* left = output.left + block;
        for (size_t n = 0; n < block_count; ++n)
            left[n] += static_cast<float>(block_samples[n] * output.left_gain);
        if (output.right) {
            float* right = output.right + block;
            for (size_t n = 0; n < block_count; ++n)
                right[n] += static_cast<float>(block_samples[n] * output.right_gain);
        }
    }
}

double Layer_Gate(const Layer& layer, const Note_Context& context) {
    return layer.duration >= 0 ? layer.duration * context.stretch : context.gate;
}

void Apply_Echo(const Echo& echo, double stretch, std::vector<float>* samples) {
    // The echo is cut at the end of the buffer, since the sample count does not grow.
    const size_t delay = static_cast<size_t>(std::lround(echo.delay * stretch * k_Sample_Rate));
    if (echo.mix <= 0 || delay == 0) return;
    std::vector<float> line(samples->size(), 0.0f);
    for (size_t n = 0; n < samples->size(); ++n) {
        const float delayed = n >= delay ? line[n - delay] : 0.0f;
        // The delay line must take the dry sample before the next statement mixes the echo into
        // it. With feedback 0.5 and mix 0.4, an impulse of 1 returns as 0.4 and then 0.2.
        line[n] = (*samples)[n] + static_cast<float>(echo.feedback) * delayed;
        (*samples)[n] += static_cast<float>(echo.mix) * delayed;
    }
}

}  // namespace

uint64_t Hash_Name(std::string_view name) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : name) {
        // The cast makes bytes above 127 hash the same whether char is signed or not. Any change
        // here alters the noise of every sound that has no seed of its own.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// Derives a child seed by taking one draw from a generator. It is applied twice in a row, first
// per layer and then per repeat and voice. The arguments are not interchangeable.
uint64_t Mix_Seed(uint64_t seed, uint64_t value) {
    Random random(seed ^ (value * 0xD6E8FEB86659FD93ull));
    return random.Next();
}

// Gives the seconds from the note's start until the last repeat has finished its release, and must
// stay in step with the timing in Render_Layer and the release floor in Envelope_Shape. With at
// 0.1, three repeats 0.2 apart, a 0.05 gate and a 0.05 release, the span is 0.1 + 0.4 + 0.05 +
// 0.05 = 0.6.
double Layer_Span(const Layer& layer, const Note_Context& context) {
    const double release = std::max(layer.envelope.release * context.stretch, k_Min_Release);
    return (layer.at + (layer.repeat - 1) * layer.interval) * context.stretch + Layer_Gate(layer, context) +
           release;
}

void Render_Layer(const Layer& layer, const Note_Context& context, const Mix_Target& target) {
    const double gate = Layer_Gate(layer, context);
    for (int repeat = 0; repeat < layer.repeat; ++repeat) {
        const double start_time = (layer.at + repeat * layer.interval) * context.stretch;
        const size_t start = target.origin + static_cast<size_t>(std::lround(start_time * k_Sample_Rate));
        // Later repeats start later still, so the loop can stop here. The test also keeps the
        // unsigned subtraction for `room` from wrapping.
        if (start >= target.length) break;
        for (int voice = 0; voice < layer.voices; ++voice) {
            Voice_Output output;
            output.left = target.left + start;
            output.room = target.length - start;
            output.left_gain = target.gain;
            if (target.right) {
                const double pan =
                    std::clamp(target.pan + target.width * Voice_Spread(voice, layer.voices), -1.0, 1.0);
                // Maps pan -1..1 to an angle of 0 to 90 degrees, so the squared channel gains add
                // up to a constant: the centre gives about 0.707 on each side.
                const double angle = (pan + 1) * k_Pi / 4;
                output.right = target.right + start;
                output.left_gain = std::cos(angle) * target.gain;
                output.right_gain = std::sin(angle) * target.gain;
            }
            Render_Voice(layer, context, repeat, voice, gate, output);
        }
    }
}

std::vector<float> Render_Sound(const Sound_Recipe& sound) {
    const double stretch = sound.stretch;
    const size_t length = static_cast<size_t>(std::lround(sound.length * stretch * k_Sample_Rate));
    std::vector<float> samples(length, 0.0f);
    const uint64_t seed = sound.seed != 0 ? sound.seed : Hash_Name(sound.name);
    for (size_t i = 0; i < sound.layers.size(); ++i) {
        const Layer& layer = sound.layers[i];
        Note_Context context;
        context.pitch = sound.pitch;
        context.stretch = stretch;
        // The layer's index is part of its seed, so inserting a layer changes the noise of those
        // after it.
        context.seed = Mix_Seed(seed, i);
        // A layer without its own gate holds until its release just ends with the sound.
        context.gate = std::max(0.001, (sound.length - layer.at - layer.envelope.release) * stretch);
        Mix_Target target;
        target.left = samples.data();
        target.length = samples.size();
        Render_Layer(layer, context, target);
    }
    // Shapes the sum of all layers, so they distort together, and a sample of 1 stays at 1. Echo
    // comes after this, so its repeats are not distorted a second time.
    if (sound.distort > 0) {
        const double norm = 1.0 / std::tanh(sound.distort);
        for (float& s : samples) s = static_cast<float>(std::tanh(sound.distort * s) * norm);
    }
    Apply_Echo(sound.echo, stretch, &samples);

    // Remove any offset that noise or drive left, then close the tail so the end never clicks.
    const double pole = std::exp(-2 * k_Pi * 15.0 / k_Sample_Rate);
    double previous_in = 0, previous_out = 0;
    for (float& s : samples) {
        // Passes changes and lets a constant level die away: with steady input the first two terms
        // cancel and the output shrinks by `pole` each sample.
        const double out = s - previous_in + pole * previous_out;
        previous_in = s;
        previous_out = out;
        s = static_cast<float>(out);
    }
    const size_t fade = std::min(samples.size(), static_cast<size_t>(k_End_Fade * k_Sample_Rate));
    // Counts back from the end, so the last sample is multiplied by 0 and the gain rises toward
    // the start of the fade. A sound shorter than the fade is faded over its whole length.
    for (size_t n = 0; n < fade; ++n) samples[samples.size() - 1 - n] *= static_cast<float>(n) / fade;

    // Measured after every other change, so the finished sound peaks at k_Effect_Peak. A silent
    // sound is left alone, as there is no peak to divide by.
    const Level_Measure levels = Measure_Levels(samples.data(), samples.size());
    if (levels.peak > 0) {
        const float gain = static_cast<float>(k_Effect_Peak / levels.peak);
        for (float& s : samples) s *= gain;
    }
    return samples;
}

Level_Measure Measure_Levels(const float* samples, size_t count) {
    Level_Measure measure;
    double sum = 0;
    for (size_t n = 0; n < count; ++n) {
        measure.peak = std::max(measure.peak, static_cast<double>(std::fabs(samples[n])));
        sum += static_cast<double>(samples[n]) * samples[n];
    }
    // An empty buffer gives 0 rather than a division by zero.
    measure.rms = count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
    return measure;
}
