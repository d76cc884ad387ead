/*
 * Turns the split lines of a recipe into instruments and tracks, and checks the names, ranges and
 * lengths that the renderer relies on when it indexes and divides. The top-level loop passes one
 * shared line index to a block parser, which consumes lines through its 'end' and moves the
 * finished block into the result. Instruments have to stand above the tracks that use them,
 * because a part looks its instrument up at once and keeps only an index. The first error stops
 * the whole parse, as false is returned straight up the chain.
 */
#include "tools/audio/music_recipe.h"

#include <algorithm>
#include <cctype>

namespace {

struct Note_Name {
    const char* name;
    int pitch_class;
};
// Matching is exact and case-sensitive. "C#" and "Db" share pitch class 1, while spellings outside
// the table, such as "Cb", are refused.
constexpr Note_Name k_Note_Names[] = {{"C", 0},  {"C#", 1}, {"Db", 1},  {"D", 2},   {"D#", 3}, {"Eb", 3},
                                      {"E", 4},  {"F", 5},  {"F#", 6},  {"Gb", 6},  {"G", 7},  {"G#", 8},
                                      {"Ab", 8}, {"A", 9},  {"A#", 10}, {"Bb", 10}, {"B", 11}};

struct Mode_Name {
    const char* name;
    std::array<int, 7> scale;
};
// Each scale gives semitones above the key note, rising and staying within one octave. The
// renderer relies on that when it adds 12 for every wrap past the seventh degree.
constexpr Mode_Name k_Mode_Names[] = {
    {"major", {0, 2, 4, 5, 7, 9, 11}},  {"minor", {0, 2, 3, 5, 7, 8, 10}},
    {"dorian", {0, 2, 3, 5, 7, 9, 10}}, {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
    {"lydian", {0, 2, 4, 6, 7, 9, 11}}, {"mixolydian", {0, 2, 4, 5, 7, 9, 10}}};

// Keeps a mistyped tempo or bar count from asking for gigabytes.
constexpr double k_Max_Track_Seconds = 600;

constexpr const char* k_Numerals[7] = {"i", "ii", "iii", "iv", "v", "vi", "vii"};

bool Parse_Key(Recipe_Source& source, const Recipe_Line& line, Track* track) {
    if (!source.Expect_Values(line, 2, 2)) return false;
    const auto note = std::find_if(std::begin(k_Note_Names), std::end(k_Note_Names),
                                   [&](const Note_Name& n) { return line.words[1] == n.name; });
    if (note == std::end(k_Note_Names))
        return source.Fail(line, "'" + line.words[1] + "' is not a note name");
    const auto mode = std::find_if(std::begin(k_Mode_Names), std::end(k_Mode_Names),
                                   [&](const Mode_Name& m) { return line.words[2] == m.name; });
    if (mode == std::end(k_Mode_Names)) {
        return source.Fail(line, "'" + line.words[2] +
                                     "' is not a mode (major, minor, dorian, phrygian, lydian, mixolydian)");
    }
    track->key_root = note->pitch_class;
    track->scale = mode->scale;
    return true;
}

// "VI", "iv7", "V:2": a scale degree in roman numerals, an optional seventh, an optional length in bars.
bool Parse_Chord(Recipe_Source& source, const Recipe_Line& line, const std::string& word, Chord* chord) {
    size_t i = 0;
    std::string numeral;
    while (i < word.size() && (word[i] == 'i' || word[i] == 'I' || word[i] == 'v' || word[i] == 'V')) {
        // Lower-casing makes "VI" and "vi" the same chord. Whether it sounds major or minor
        // follows from the track's scale, not from the case of the numeral.
        numeral += static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
        ++i;
    }
    const auto found = std::find(std::begin(k_Numerals), std::end(k_Numerals), numeral);
    if (numeral.empty() || found == std::end(k_Numerals)) {
        return source.Fail(line, "'" + word + "' is not a chord (I to VII, optional 7 and :bars)");
    }
    chord->degree = static_cast<int>(found - std::begin(k_Numerals));
    chord->seventh = false;
    chord->bars = 1;
    // For "V7:2" the numeral stops at i = 1, the 7 moves i to 2, and the text after the colon
    // gives 2 bars. The order is fixed: in "V:27" the 7 belongs to a length of 27 bars.
    if (i < word.size() && word[i] == '7') {
        chord->seventh = true;
        ++i;
    }
    if (i < word.size() && word[i] == ':') {
        const std::string bars = word.substr(i + 1);
        // The size and digit tests run before std::stoi, which throws on text without a number.
        // Two digits cap the value at 99, and the last test catches "0" and "00".
        if (bars.empty() || bars.size() > 2 ||
            !std::all_of(bars.begin(), bars.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            std::stoi(bars) < 1) {
            return source.Fail(line, "'" + word + "': a chord lasts 1 to 99 bars");
        }
        chord->bars = std::stoi(bars);
        i = word.size();
    }
    if (i != word.size())
        return source.Fail(line, "'" + word + "' is not a chord (I to VII, optional 7 and :bars)");
    return true;
}

// Appends to the part's steps, so a long pattern can be spread over several 'steps' lines. Bar
// lines are dropped and carry no meaning: "x-.. | o-.." is stored as "x-..o-..", and the grid
// alone decides where a bar falls.
bool Parse_Steps(Recipe_Source& source, const Recipe_Line& line, Part* part) {
    if (!source.Expect_Values(line, 1, k_Max_Recipe_Words - 1)) return false;
    for (size_t w = 1; w < line.words.size(); ++w) {
        for (const char c : line.words[w]) {
            if (c == '|' || c == ' ' || c == '\t') continue;
            const bool digit = c >= '0' && c <= '9';
            const bool hit = c == 'x' || c == 'o';
            if (!digit && !hit && c != '-' && c != '.') {
                return source.Fail(line, std::string("'") + c + "' is not a step (digits, x, o, - or .)");
            }
            // Drums take hits, scales take digits, and chord parts take both. '0' passes in scale
            // mode, where it means the degree just below the key note.
            if (part->mode == Note_Mode::Drum && digit)
                return source.Fail(line, "drum steps are x, o, - or .");
            if (part->mode == Note_Mode::Scale && hit)
                return source.Fail(line, "scale steps are digits, - or .");
            if (part->mode == Note_Mode::Chord && c == '0')
                return source.Fail(line, "chord tones count from 1");
            if (part->steps.size() == 4096) return source.Fail(line, "a part holds at most 4096 steps");
            part->steps += c;
        }
    }
    return true;
}

bool Parse_Part_Line(Recipe_Source& source, const Recipe_Line& line, Part* part) {
    const std::string& key = line.words[0];
    if (key == "notes") {
        if (!source.Expect_Values(line, 1, 1)) return false;
        // Stored steps were checked against the mode in force at the time. Changing it afterwards
        // could leave, say, a digit in a drum part.
        if (!part->steps.empty()) return source.Fail(line, "'notes' must come before 'steps'");
        if (line.words[1] == "chord") {
            part->mode = Note_Mode::Chord;
        } else if (line.words[1] == "scale") {
            part->mode = Note_Mode::Scale;
        } else if (line.words[1] == "drum") {
            part->mode = Note_Mode::Drum;
        } else {
            return source.Fail(line, "'" + line.words[1] + "' is not a note mode (chord, scale, drum)");
        }
        return true;
    }
    if (key == "octave")
        return source.Expect_Values(line, 1, 1) && source.Integer(line, 1, 0, 8, &part->octave);
    if (key == "grid") return source.Expect_Values(line, 1, 1) && source.Integer(line, 1, 1, 64, &part->grid);
    if (key == "steps") return Parse_Steps(source, line, part);
    if (key == "gain") return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0, 8, &part->gain);
    if (key == "pan") return source.Expect_Values(line, 1, 1) && source.Number(line, 1, -1, 1, &part->pan);
    if (key == "width") return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0, 1, &part->width);
    if (key == "send") return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 0, 2, &part->send);
    if (key == "echo") {
        return source.Expect_Values(line, 3, 3) && source.Number(line, 1, 0.0625, 8, &part->echo.delay) &&
               source.Number(line, 2, 0, 0.9, &part->echo.feedback) &&
               source.Number(line, 3, 0, 1, &part->echo.mix);
    }
    if (key == "play") {
        // && evaluates left to right, so first_bar already holds its new value when it becomes the
        // lower limit for last_bar. "play 5 8" is accepted and "play 8 5" is not. Bars count from
        // 1 and both ends are included.
        return source.Expect_Values(line, 2, 2) && source.Integer(line, 1, 1, 256, &part->first_bar) &&
               source.Integer(line, 2, part->first_bar, 256, &part->last_bar);
    }
    return source.Fail(line, "unknown part setting '" + key + "'");
}

bool Parse_Track_Line(Recipe_Source& source, const Recipe_Line& line, Track* track) {
    const std::string& key = line.words[0];
    if (key == "tempo")
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, 30, 240, &track->tempo);
    if (key == "bars")
        return source.Expect_Values(line, 1, 1) && source.Integer(line, 1, 1, 256, &track->bars);
    if (key == "key") return Parse_Key(source, line, track);
    if (key == "chords") {
        if (!source.Expect_Values(line, 1, k_Max_Recipe_Words - 1)) return false;
        track->chords.clear();
        for (size_t w = 1; w < line.words.size(); ++w) {
            Chord chord;
            if (!Parse_Chord(source, line, line.words[w], &chord)) return false;
            track->chords.push_back(chord);
        }
        return true;
    }
    if (key == "reverb") {
        return source.Expect_Values(line, 3, 3) && source.Number(line, 1, 0, 1, &track->reverb.size) &&
               source.Number(line, 2, 0, 1, &track->reverb.damping) &&
               source.Number(line, 3, 0, 2, &track->reverb.wet);
    }
    if (key == "level")
        return source.Expect_Values(line, 1, 1) && source.Number(line, 1, -40, -6, &track->level);
    if (key == "seed") {
        // Integer writes to an int, while the track holds 64 bits. Seed 0 acts like a missing
        // line: the renderer then derives a seed from the track's name.
        int seed = 0;
        if (!source.Expect_Values(line, 1, 1) || !source.Integer(line, 1, 0, 1 << 30, &seed)) return false;
        track->seed = static_cast<uint64_t>(seed);
        return true;
    }
    return source.Fail(line, "unknown track setting '" + key + "'");
}

// Runs at the track's 'end', because these rules compare settings that may come in different
// orders. The tempo test has to precede the length test, which divides by it.
bool Check_Track(Recipe_Source& source, const Track& track) {
    if (track.tempo <= 0) return source.Fail(track.line, "track '" + track.name + "' has no 'tempo'");
    if (track.bars <= 0) return source.Fail(track.line, "track '" + track.name + "' has no 'bars'");
    // A bar has four beats: 150 bars at tempo 60 last exactly 600 seconds and pass, while 151 last
    // 604 and fail.
    if (track.bars * 4 * 60 / track.tempo > k_Max_Track_Seconds) {
        return source.Fail(track.line, "track '" + track.name + "' lasts more than " +
                                           std::to_string(static_cast<int>(k_Max_Track_Seconds)) +
                                           " seconds");
    }
    int progression = 0;
    // Every chord lasts at least 1 bar, so the sum is never 0. "I:2 IV V" makes 4 bars: a track of
    // 16 bars fits, one of 18 leaves 2 over and is refused.
    for (const Chord& chord : track.chords) progression += chord.bars;
    if (track.bars % progression != 0) {
        return source.Fail(track.line, "track '" + track.name + "': " + std::to_string(track.bars) +
                                           " bars are not a whole number of its " +
                                           std::to_string(progression) +
                                           "-bar progression, so the loop would not close on it");
    }
    for (const Part& part : track.parts) {
        // Expand_Part takes the step number modulo the pattern length, so an empty pattern would
        // divide by zero there.
        if (part.steps.empty()) return source.Fail(part.line, "part has no 'steps'");
        // A part without a 'play' line has last_bar 0, passes here and later plays to the track's
        // end.
        if (part.last_bar > track.bars) {
            return source.Fail(part.line, "part plays up to bar " + std::to_string(part.last_bar) + " of " +
                                              std::to_string(track.bars));
        }
    }
    return true;
}

// Expects *i on the 'instrument' line and leaves it one past 'end' on success. The instrument is
// built locally and moved into music at 'end', so a failed block is never added.
bool Parse_Instrument(Recipe_Source& source, const std::vector<Recipe_Line>& lines, size_t* i,
                      Music_Recipes* music) {
    const Recipe_Line& head = lines[*i];
    Instrument instrument;
    if (!source.Expect_Values(head, 1, 1) || !source.Name(head, 1, &instrument.name)) return false;
    for (const Instrument& other : music->instruments) {
        if (other.name == instrument.name)
            return source.Fail(head, "instrument '" + instrument.name + "' is already defined");
    }
    instrument.line = head.number;
    for (++*i; *i < lines.size(); ++*i) {
        const Recipe_Line& line = lines[*i];
        if (line.words[0] == "end") {
            if (!source.Expect_Values(line, 0, 0) || !Check_Layers(source, head.number, instrument.layers))
                return false;
            ++*i;
            music->instruments.push_back(std::move(instrument));
            return true;
        }
        if (line.words[0] == "layer") {
            // The renderer seeds a layer with key * 16 + layer, so raising this limit alone would
            // let layers of different keys in a chord share a seed.
            if (instrument.layers.size() == 16)
                return source.Fail(line, "an instrument holds at most 16 layers");
            instrument.layers.emplace_back();
            if (!Parse_Layer_Start(source, line, &instrument.layers.back())) return false;
            continue;
        }
        if (instrument.layers.empty())
            return source.Fail(line, "expected 'layer <wave>', found '" + line.words[0] + "'");
        bool known = false;
        if (!Parse_Layer_Line(source, line, true, &instrument.layers.back(), &known)) return false;
        if (!known) return source.Fail(line, "unknown layer setting '" + line.words[0] + "'");
    }
    return source.Fail(head, "instrument '" + instrument.name + "' has no 'end'");
}

// Walks its lines as Parse_Instrument does, but track settings must come first: from the first
// 'part' on, lines other than 'part' and 'end' belong to the latest part. A 'tempo' below a part
// therefore fails as an unknown part setting.
bool Parse_Track(Recipe_Source& source, const std::vector<Recipe_Line>& lines, size_t* i,
                 Music_Recipes* music) {
    const Recipe_Line& head = lines[*i];
    Track track;
    if (!source.Expect_Values(head, 1, 1) || !source.Name(head, 1, &track.name)) return false;
    for (const Track& other : music->tracks) {
        if (other.name == track.name)
            return source.Fail(head, "track '" + track.name + "' is already defined");
    }
    track.line = head.number;
    for (++*i; *i < lines.size(); ++*i) {
        const Recipe_Line& line = lines[*i];
        const std::string& key = line.words[0];
        if (key == "end") {
            if (!source.Expect_Values(line, 0, 0) || !Check_Track(source, track)) return false;
            ++*i;
            music->tracks.push_back(std::move(track));
            return true;
        }
        if (key == "part") {
            if (!source.Expect_Values(line, 1, 1)) return false;
            if (track.parts.size() == 32) return source.Fail(line, "a track holds at most 32 parts");
            const auto& instruments = music->instruments;
            const auto found = std::find_if(instruments.begin(), instruments.end(),
                                            [&](const Instrument& n) { return n.name == line.words[1]; });
            if (found == instruments.end()) {
                return source.Fail(line, "no instrument '" + line.words[1] + "' is defined above");
            }
            track.parts.emplace_back();
            // An index stays right when the instruments vector grows and moves its elements, where
            // a pointer would dangle.
            track.parts.back().instrument = static_cast<int>(found - instruments.begin());
            track.parts.back().line = line.number;
            continue;
        }
        if (!track.parts.empty()) {
            if (!Parse_Part_Line(source, line, &track.parts.back())) return false;
            continue;
        }
        if (!Parse_Track_Line(source, line, &track)) return false;
    }
    return source.Fail(head, "track '" + track.name + "' has no 'end'");
}

}  // namespace

// On failure, music still holds the blocks completed before the error, so its contents count only
// when this returns true.
bool Parse_Music_Recipes(Recipe_Source& source, Music_Recipes* music) {
    *music = Music_Recipes{};
    const std::vector<Recipe_Line>& lines = source.Lines();
    size_t i = 0;
    while (i < lines.size()) {
        // Reading words[0] relies on Split storing only lines with at least one word. The block
        // parsers advance i, which is what ends this loop.
        const std::string& key = lines[i].words[0];
        if (key == "instrument") {
            if (!Parse_Instrument(source, lines, &i, music)) return false;
        } else if (key == "track") {
            if (!Parse_Track(source, lines, &i, music)) return false;
        } else {
            return source.Fail(lines[i],
                               "expected 'instrument <name>' or 'track <name>', found '" + key + "'");
        }
    }
    return true;
}
