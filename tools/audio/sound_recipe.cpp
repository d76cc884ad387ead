/*
 * Turns the lines held by a Recipe_Source into sound recipes, and offers the layer parsers to
 * other readers through the header. Parse_Sound_Recipes walks the blocks from 'sound' to 'end';
 * once a layer is open, a line goes to Parse_Layer_Line first and falls through to
 * Parse_Sound_Line when its keyword is not a layer setting. Values are written straight into the
 * recipe being built, which joins the list after its 'end' and the final checks, so a failed parse
 * leaves the earlier complete sounds in the list. The error text lives in the shared source, so
 * callers just pass false upward.
 */
#include "tools/audio/sound_recipe.h"

#include <algorithm>

// A vowel's position here is the index stored in formant_from and formant_to, and synth.cpp uses
// it to pick a row of k_Formants. Both tables must keep the same order.
const char* const k_Vowel_Names[5] = {"a", "e", "i", "o", "u"};

namespace {

constexpr double k_Max_Frequency = 20000;
constexpr double k_Max_Time = 60;

struct Wave_Name {
    const char* name;
    Wave_Shape wave;
};
constexpr Wave_Name k_Wave_Names[] = {{"sine", Wave_Shape::Sine},   {"square", Wave_Shape::Square},
                                      {"saw", Wave_Shape::Saw},     {"triangle", Wave_Shape::Triangle},
                                      {"noise", Wave_Shape::Noise}, {"crackle", Wave_Shape::Crackle}};

// words[first..] as "from [to [time]]"; the glide time defaults to the whole gate.
bool Parse_Sweep(Recipe_Source& source, const Recipe_Line& line, size_t first, size_t last, double min,
                 double max, Sweep* sweep) {
    // `last` is one past the final word, which lets Parse_Filter hold back a trailing "q". For
    // "freq 880 220 0.3", first = 1 and last = 4 give three values.
    const size_t count = last - first;
    if (count < 1 || count > 3) {
        return source.Fail(line,
                           "'" + line.words[0] + "' takes a start value, an end value and a glide time");
    }
    if (!source.Number(line, first, min, max, &sweep->from)) return false;
    // A single value makes a flat sweep. End and time are both reset because the layer may already
    // hold a sweep: "freq 440" after "freq 880 220 0.3" must not keep the old end value or glide
    // time.
    sweep->to = sweep->from;
    sweep->time = -1;
    if (count >= 2 && !source.Number(line, first + 1, min, max, &sweep->to)) return false;
    // The lower bound keeps a written time positive, so it cannot be mistaken for the negative
    // value that means the whole gate.
    if (count == 3 && !source.Number(line, first + 2, 0.001, k_Max_Time, &sweep->time)) return false;
    return true;
}

bool Parse_Filter(Recipe_Source& source, const Recipe_Line& line, Filter_Kind kind, Layer* layer) {
    Filter_Stage stage;
    stage.kind = kind;
    size_t last = line.words.size();
    // The optional "q <value>" is taken off the end before the sweep is read. "lowpass 800 200 q
    // 2" has five words; words[3] is "q", so last drops to 3 and the sweep sees 800 and 200.
    // "lowpass q 2" leaves no cutoff and fails in Parse_Sweep.
    if (last >= 3 && line.words[last - 2] == "q") {
        if (!source.Number(line, last - 1, 0.3, 40, &stage.q)) return false;
        last -= 2;
    }
    if (!Parse_Sweep(source, line, 1, last, 10, k_Max_Frequency, &stage.cutoff)) return false;
    // Render_Voice keeps an array of four filters indexed by stage, so this limit and that array
    // size must change together. Each filter line appends a stage, and the stages later run in the
    // order written.
    if (layer->filters.size() == 4) return source.Fail(line, "a layer holds at most 4 filters");
    layer->filters.push_back(stage);
    return true;
}

bool Parse_Vowel(Recipe_Source& source, const Recipe_Line& line, size_t index, int* vowel) {
    for (int i = 0; i < 5; ++i) {
        if (line.words[index] == k_Vowel_Names[i]) {
            *vowel = i;
            return true;
        }
    }
    return source.Fail(line, "'" + line.words[index] + "' is not a vowel (a, e, i, o, u)");
}

bool Parse_Sound_Line(Recipe_Source& source, const Recipe_Line& line, const std::vector<Sound_Recipe>& done,
                      bool first_line, Sound_Recipe* sound) {
    const std::string& key = line.words[0];
    if (key == "from") {
        if (!source.Expect_Values(line, 1, 1)) return false;
        // The copy below replaces the whole recipe, so settings read before it would be lost.
        if (!first_line) return source.Fail(line, "'from' must be the first line of a sound");
        // `done` holds finished sounds only, so a sound cannot copy itself and chains of copies
        // cannot loop. Names in it are unique, so there is at most one match.
        const auto base = std::find_if(done.begin(), done.end(),
                                       [&](const Sound_Recipe& s) { return s.name == line.words[1]; });
        if (base == done.end()) return source.Fail(line, "no earlier sound is named '" + line.words[1] + "'");
        // Name and line belong to the new sound and must survive the assignment; the line is
        // quoted later if the name is defined twice. Everything else is inherited, layers
        // included. An inherited seed of 0 still gives different noise, since Render_Sound then
        // hashes the new name.
        const std::string name = sound->name;
        const int at_line = sound->line;
        *sound = *base;
        sound->name = name;
        sound->line = at_line;
        return true;
    }
    if (key == "length")
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0.01, 10, &sound->length);
    if (key == "seed") {
        int seed = 0;
        // The value is read as an int, so the upper bound stays within its range and the cast
        // never sees a negative. Seed 0 counts as unset: Render_Sound replaces it with a hash of
        // the name.
        if (!source.Expect_Values(line, 1, 1) || !source.Integer(line, 1, 0, 1 << 30, &seed)) return false;
        sound->seed = static_cast<uint64_t>(seed);
        return true;
    }
    if (key == "pitch")
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0.1, 10, &sound->pitch);
    if (key == "stretch") {
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0.1, 10, &sound->stretch);
    }
    if (key == "distort") {
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0, 50, &sound->distort);
    }
    if (key == "echo") {
        // Feedback stays below 1 so that each pass round the echo is quieter than the last. The &&
        // chain stops at the first bad value, which is the one reported.
        return source.Expect_Values(line, 3, 3) && source.Number(line, 1, 0.005, 2, &sound->echo.delay) &&
               source.Number(line, 2, 0, 0.95, &sound->echo.feedback) &&
               source.Number(line, 3, 0, 1, &sound->echo.mix);
    }
    return source.Fail(line, "unknown sound setting '" + key + "'");
}

}  // namespace

bool Parse_Layer_Start(Recipe_Source& source, const Recipe_Line& line, Layer* layer) {
    if (!source.Expect_Values(line, 1, 1)) return false;
    *layer = Layer{};
    // The wave has to be known before any other setting of the layer, because 'duty', 'grain',
    // 'density' and 'fm' are accepted or refused by it in Parse_Layer_Line.
    for (const Wave_Name& entry : k_Wave_Names) {
        if (line.words[1] == entry.name) {
            layer->wave = entry.wave;
            return true;
        }
    }
    return source.Fail(line,
                       "'" + line.words[1] + "' is not a wave (sine, square, saw, triangle, noise, crackle)");
}

bool Parse_Layer_Line(Recipe_Source& source, const Recipe_Line& line, bool in_instrument, Layer* layer,
                      bool* known) {
    const std::string& key = line.words[0];
    const size_t end = line.words.size();
    *known = true;
    // 'freq' and 'ratio' write the same sweep and differ in the `relative` flag, so the later of
    // the two wins.
    if (key == "freq") {
        layer->relative = false;
        return Parse_Sweep(source, line, 1, end, 1, k_Max_Frequency, &layer->pitch);
    }
    if (key == "ratio") {
        if (!in_instrument) return source.Fail(line, "'ratio' belongs to instruments; effects give 'freq'");
        layer->relative = true;
        return Parse_Sweep(source, line, 1, end, 0.01, 64, &layer->pitch);
    }
    if (key == "duty") {
        if (layer->wave != Wave_Shape::Square) return source.Fail(line, "'duty' belongs to square layers");
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0.05, 0.95, &layer->duty);
    }
    if (key == "grain") {
        if (layer->wave != Wave_Shape::Noise) return source.Fail(line, "'grain' belongs to noise layers");
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 1, k_Max_Frequency, &layer->grain);
    }
    if (key == "density") {
        if (layer->wave != Wave_Shape::Crackle)
            return source.Fail(line, "'density' belongs to crackle layers");
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 1, 20000, &layer->density);
    }
    // `end` counts the keyword too, so "env 0.01 0.2 0.5 0.1" has end = 5 and leaves the curve as
    // it was; a sixth word sets it.
    if (key == "env") {
        Envelope& e = layer->envelope;
        return source.Expect_Values(line, 4, 5) && source.Number(line, 1, 0, k_Max_Time, &e.attack) &&
               source.Number(line, 2, 0, k_Max_Time, &e.decay) && source.Number(line, 3, 0, 1, &e.sustain) &&
               source.Number(line, 4, 0, k_Max_Time, &e.release) &&
               (end < 6 || source.Number(line, 5, 0.25, 12, &e.curve));
    }
    if (key == "at")
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0, k_Max_Time, &layer->at);
    if (key == "dur") {
        return source.Expect_Values(line, 1, 1) &&
               source.Number(line, 1, 0.001, k_Max_Time, &layer->duration);
    }
    if (key == "gain") return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0, 8, &layer->gain);
    if (key == "lowpass") return Parse_Filter(source, line, Filter_Kind::Lowpass, layer);
    if (key == "highpass") return Parse_Filter(source, line, Filter_Kind::Highpass, layer);
    if (key == "bandpass") return Parse_Filter(source, line, Filter_Kind::Bandpass, layer);
    // The limit of 8 voices also keeps random seeds apart: Render_Voice numbers its streams repeat
    // * 64 + voice, which stays unique while there are fewer than 64 voices.
    if (key == "voices") {
        return source.Expect_Values(line, 2, 2) && source.Integer(line, 1, 1, 8, &layer->voices) &&
               source.Number(line, 2, 0, 100, &layer->detune);
    }
    if (key == "vibrato") {
        return source.Expect_Values(line, 2, 2) && source.Number(line, 1, 0, 100, &layer->vibrato_rate) &&
               source.Number(line, 2, 0, 24, &layer->vibrato_depth);
    }
    if (key == "tremolo") {
        return source.Expect_Values(line, 2, 2) && source.Number(line, 1, 0, 200, &layer->tremolo_rate) &&
               source.Number(line, 2, 0, 1, &layer->tremolo_depth);
    }
    if (key == "fm") {
        if (layer->wave != Wave_Shape::Sine) return source.Fail(line, "'fm' belongs to sine layers");
        // Checked here because Parse_Sweep's own message would not mention the ratio, and words[1]
        // must exist before it is read. "fm 2 5 0.5 1" means ratio 2 and an index falling from 5
        // to 0.5 in one second.
        if (end < 3) return source.Fail(line, "'fm' takes a ratio and an index (and an end index and time)");
        return source.Number(line, 1, 0.01, 32, &layer->fm_ratio) &&
               Parse_Sweep(source, line, 2, end, 0, 50, &layer->fm_index);
    }
    if (key == "formant") {
        if (!source.Expect_Values(line, 1, 3) || !Parse_Vowel(source, line, 1, &layer->formant_from))
            return false;
        // With one vowel the start and end are equal, so the sound holds still. As in Parse_Sweep,
        // the end and time are reset first so that an earlier 'formant' line leaves nothing
        // behind.
        layer->formant_to = layer->formant_from;
        layer->formant_time = -1;
        if (end >= 3 && !Parse_Vowel(source, line, 2, &layer->formant_to)) return false;
        return end < 4 || source.Number(line, 3, 0.001, k_Max_Time, &layer->formant_time);
    }
    if (key == "repeat") {
        // "repeat 3 0.1 2" starts the layer at 0, 0.1 and 0.2 seconds after its own start, each
        // two semitones above the one before. The positive minimum interval keeps the starts in
        // rising order, which Render_Layer relies on.
        return source.Expect_Values(line, 2, 3) && source.Integer(line, 1, 1, 64, &layer->repeat) &&
               source.Number(line, 2, 0.001, 10, &layer->interval) &&
               (end < 4 || source.Number(line, 3, -24, 24, &layer->step));
    }
    if (key == "drive")
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0, 50, &layer->drive);
    *known = false;
    return true;
}

bool Check_Layers(Recipe_Source& source, int line, const std::vector<Layer>& layers) {
    if (layers.empty()) return source.Fail(line, "no layer");
    for (const Layer& layer : layers) {
        // Without 'dur' a layer holds to the end of the sound or note, so its repeats would pile
        // up on each other instead of sounding one after another. A duration of 0 counts as given.
        if (layer.repeat > 1 && layer.duration < 0) return source.Fail(line, "a repeated layer needs 'dur'");
    }
    return true;
}

bool Parse_Sound_Recipes(Recipe_Source& source, std::vector<Sound_Recipe>* sounds) {
    sounds->clear();
    const std::vector<Recipe_Line>& lines = source.Lines();
    size_t i = 0;
    while (i < lines.size()) {
        const Recipe_Line& head = lines[i];
        if (head.words[0] != "sound")
            return source.Fail(head, "expected 'sound <name>', found '" + head.words[0] + "'");
        Sound_Recipe sound;
        if (!source.Expect_Values(head, 1, 1) || !source.Name(head, 1, &sound.name)) return false;
        for (const Sound_Recipe& other : *sounds) {
            if (other.name == sound.name) {
                return source.Fail(head, "sound '" + sound.name + "' is already defined on line " +
                                             std::to_string(other.line));
            }
        }
        sound.line = head.number;
        // 'from' is accepted at this index alone, directly after the head line.
        const size_t first = i + 1;
        bool in_layer = false;
        bool closed = false;
        // The inner loop moves the same index as the outer one. The 'end' branch steps past its
        // line before leaving, so the outer loop resumes at the next head.
        for (++i; i < lines.size(); ++i) {
            const Recipe_Line& line = lines[i];
            const std::string& key = line.words[0];
            if (key == "end") {
                if (!source.Expect_Values(line, 0, 0)) return false;
                closed = true;
                ++i;
                break;
            }
            if (key == "sound")
                return source.Fail(line, "'sound' inside sound '" + sound.name + "': 'end' missing");
            if (key == "layer") {
                if (sound.layers.size() == 32) return source.Fail(line, "a sound holds at most 32 layers");
                sound.layers.emplace_back();
                if (!Parse_Layer_Start(source, line, &sound.layers.back())) return false;
                in_layer = true;
                continue;
            }
            // Layer settings apply to the newest layer written in this sound. After 'from',
            // in_layer is still false, so copied layers cannot be altered, though new ones may be
            // added. Sound settings remain legal after a layer because unknown keywords fall
            // through.
            if (in_layer) {
                bool known = false;
                if (!Parse_Layer_Line(source, line, false, &sound.layers.back(), &known)) return false;
                if (known) continue;
            }
            if (!Parse_Sound_Line(source, line, *sounds, i == first, &sound)) {
                return false;
            }
        }
        if (!closed) return source.Fail(head, "sound '" + sound.name + "' has no 'end'");
        // A written length is at least 0.01, so 0 can only mean it was neither given nor inherited
        // through 'from'. These checks wait for 'end' because settings may come in any order.
        if (sound.length <= 0) return source.Fail(head, "sound '" + sound.name + "' has no 'length'");
        if (!Check_Layers(source, head.number, sound.layers)) return false;
        sounds->push_back(std::move(sound));
    }
    return true;
}
