// The recipe readers: what a recipe says, and how a broken recipe is reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/audio/music_recipe.h"
#include "tools/audio/music_render.h"
#include "tools/audio/sound_recipe.h"

namespace {

// Feeds short recipe texts to the sound and music readers and compares what comes out with values
// written by hand. Each text goes into a Recipe_Source, which Split must fill before
// Parse_Sound_Recipes or Parse_Music_Recipes reads it; the same source then holds the error
// message. Good recipes are checked field by field, broken ones by the start of their message,
// file name and line number included. The last two tests go one stage further and turn a parsed
// part into Played_Note lists through Expand_Part.
struct Error_Case {
    std::string text;
    const char* expected;  // the whole start of the message: "file:line: ..."
};

// Parsing is skipped when Split fails, so the message returned is then the one Split left in the
// source. The recipes are dropped here, as only the error matters.
std::string Sound_Error(const std::string& text) {
    Recipe_Source source("sounds.txt");
    std::vector<Sound_Recipe> sounds;
    if (source.Split(text)) Parse_Sound_Recipes(source, &sounds);
    return source.Error();
}

// Takes the same two stages as Sound_Error, but names the source music.txt, which the expected
// music messages must start with.
std::string Music_Error(const std::string& text) {
    Recipe_Source source("music.txt");
    Music_Recipes music;
    if (source.Split(text)) Parse_Music_Recipes(source, &music);
    return source.Error();
}

TEST(Sound_Recipe_Test, ReadsLayersAndCopiesAnEarlierSound) {
    Recipe_Source source("sounds.txt");
    // Settings after a layer line belong to that layer until the next one: grain, lowpass and env
    // go to the noise, freq, repeat and dur to the sine.
    ASSERT_TRUE(
        source.Split("sound boom   # a comment\n"
                     "    length 0.8\n"
                     "    echo 0.1 0.3 0.2\n"
                     "    layer noise\n"
                     "        grain 3000\n"
                     "        lowpass 4000 200 0.5 q 2\n"
                     "        env 0.001 0.5 0 0.1 3\n"
                     "    layer sine\n"
                     "        freq 120 40\n"
                     "        repeat 3 0.1 -2\n"
                     "        dur 0.05\n"
                     "end\n"
                     "sound boom2\n"
                     "    from boom\n"
                     "    pitch 1.5\n"
                     "    layer crackle\n"
                     "end\n"));
    std::vector<Sound_Recipe> sounds;
    ASSERT_TRUE(Parse_Sound_Recipes(source, &sounds)) << source.Error();
    // Stops the test on a wrong count, since sounds[0] and sounds[1] are read below without
    // another check.
    ASSERT_EQ(sounds.size(), 2u);

    const Sound_Recipe& boom = sounds[0];
    EXPECT_DOUBLE_EQ(boom.length, 0.8);
    EXPECT_DOUBLE_EQ(boom.echo.feedback, 0.3);
    ASSERT_EQ(boom.layers.size(), 2u);
    const Layer& noise = boom.layers[0];
    EXPECT_EQ(noise.wave, Wave_Shape::Noise);
    EXPECT_DOUBLE_EQ(noise.grain, 3000);
    ASSERT_EQ(noise.filters.size(), 1u);
    // "lowpass 4000 200 0.5 q 2" is a sweep: from 4000 to 200 in a time of 0.5, with the q given
    // after its own keyword.
    EXPECT_DOUBLE_EQ(noise.filters[0].cutoff.from, 4000);
    EXPECT_DOUBLE_EQ(noise.filters[0].cutoff.to, 200);
    EXPECT_DOUBLE_EQ(noise.filters[0].cutoff.time, 0.5);
    EXPECT_DOUBLE_EQ(noise.filters[0].q, 2);
    // Of "env 0.001 0.5 0 0.1 3" the second number is the decay and the fifth the curve.
    EXPECT_DOUBLE_EQ(noise.envelope.decay, 0.5);
    EXPECT_DOUBLE_EQ(noise.envelope.curve, 3);
    const Layer& sine = boom.layers[1];
    // "freq 120 40" has a start and an end but no time. The missing time reads back as a negative
    // number, so it cannot be mistaken for a written 0.
    EXPECT_DOUBLE_EQ(sine.pitch.from, 120);
    EXPECT_DOUBLE_EQ(sine.pitch.to, 40);
    EXPECT_LT(sine.pitch.time, 0);  // over the whole gate
    EXPECT_EQ(sine.repeat, 3);
    EXPECT_DOUBLE_EQ(sine.step, -2);

    const Sound_Recipe& copy = sounds[1];
    EXPECT_EQ(copy.name, "boom2");
    // boom2 has no length line of its own, so 0.8 can only have come from boom.
    EXPECT_DOUBLE_EQ(copy.length, 0.8);
    EXPECT_DOUBLE_EQ(copy.pitch, 1.5);
    // Two layers copied from boom plus the crackle, which is added after them and so sits at index
    // 2.
    ASSERT_EQ(copy.layers.size(), 3u);
    EXPECT_EQ(copy.layers[2].wave, Wave_Shape::Crackle);
}

TEST(Sound_Recipe_Test, NamesTheFileAndLineOfTheFirstError) {
    const Error_Case cases[] = {
        {"length 1\n", "sounds.txt:1: expected 'sound <name>'"},
        {"sound a\n  length 1\n  layer sine\n  frq 100\nend\n", "sounds.txt:4: unknown sound setting 'frq'"},
        {"sound a\n  length 99\n", "sounds.txt:2: 'length' value 99 is outside"},
        {"sound a\n  length 1\n  layer sine\n  freq 1e999\nend\n", "sounds.txt:4: '1e999' is not a number"},
        {"sound a\n  length 1\n  layer sine\n  freq\nend\n", "sounds.txt:4: 'freq' takes a start value"},
        {"sound a\n  length 1\n  layer sine\n", "sounds.txt:1: sound 'a' has no 'end'"},
        {"sound a\n  length 1\nend\n", "sounds.txt:1: no layer"},
        {"sound a\n  length 1\n  layer organ\nend\n", "sounds.txt:3: 'organ' is not a wave"},
        {"sound a\n  length 1\n  layer saw\n  fm 2 3\nend\n", "sounds.txt:4: 'fm' belongs to sine layers"},
        {"sound a\n  length 1\n  layer sine\n  repeat 3 0.1\nend\n",
         "sounds.txt:1: a repeated layer needs 'dur'"},
        {"sound a\n  length 1\n  layer sine\nend\nsound a\n", "sounds.txt:5: sound 'a' is already defined"},
        {"sound b\n  length 1\n  from a\nend\n", "sounds.txt:3: 'from' must be the first line"},
        {"sound b\n  from a\nend\n", "sounds.txt:2: no earlier sound is named 'a'"},
        {"sound bad-name\n", "sounds.txt:1: 'bad-name' is not a name"},
        {"sound a\n  layer \"sine\n", "sounds.txt:2: unterminated quoted word"},
        {"sound a\n" + std::string(5000, ' ') + "x\n", "sounds.txt:2: line longer than"},
    };
    for (const Error_Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = Sound_Error(c.text);
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the error begins with the expected text. An empty error, from a recipe that was
        // wrongly accepted, fails too.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

TEST(Music_Recipe_Test, NamesTheFileAndLineOfTheFirstError) {
    const std::string pad = "instrument pad\n  layer saw\n  ratio 1\nend\n";  // lines 1 to 4
    const Error_Case cases[] = {
        {"tempo 80\n", "music.txt:1: expected 'instrument <name>' or 'track <name>'"},
        {"instrument pad\n  ratio 1\nend\n", "music.txt:2: expected 'layer <wave>'"},
        {"instrument pad\n  layer saw\n  lenght 1\nend\n", "music.txt:3: unknown layer setting 'lenght'"},
        {"track t\n  bars 4\nend\n", "music.txt:1: track 't' has no 'tempo'"},
        {"track t\n  tempo 30\n  bars 256\nend\n", "music.txt:1: track 't' lasts more than 600 seconds"},
        {"track t\n  tempo 80\n  bars 6\n  chords i iv\n  chords i:4\nend\n",
         "music.txt:1: track 't': 6 bars are not a whole number of its 4-bar progression"},
        {"track t\n  tempo 80\n  bars 4\n  key H minor\nend\n", "music.txt:4: 'H' is not a note name"},
        {"track t\n  tempo 80\n  bars 4\n  key C blues\nend\n", "music.txt:4: 'blues' is not a mode"},
        {"track t\n  chords VIII\nend\n", "music.txt:2: 'VIII' is not a chord"},
        {"track t\n  part pad\nend\n", "music.txt:2: no instrument 'pad' is defined above"},
        {pad + "track t\n  tempo 80\n  bars 4\n  part pad\n  steps \"1-x?\"\nend\n",
         "music.txt:9: '?' is not a step"},
        {pad + "track t\n  tempo 80\n  bars 4\n  part pad\n  notes drum\n  steps \"x.1.\"\nend\n",
         "music.txt:10: drum steps are x, o, - or ."},
        {pad + "track t\n  tempo 80\n  bars 4\n  part pad\n  play 2 8\n  steps \"1\"\nend\n",
         "music.txt:8: part plays up to bar 8 of 4"},
        {pad + "track t\n  tempo 80\n  bars 4\n  part pad\nend\n", "music.txt:8: part has no 'steps'"},
    };
    for (const Error_Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = Music_Error(c.text);
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
}

// The first five fields are pasted into a recipe text as they stand, so they must be written as
// the recipe language spells them.
struct Expand_Case {
    const char* key;
    const char* chords;
    const char* notes;
    int octave;
    const char* steps;
    // Each entry lists step, length, keys and velocity. Steps count from 0 and lengths are in grid
    // steps, so {0, 2, {60}, 1} sounds through steps 0 and 1.
    std::vector<Played_Note> expected;  // over a 1-bar track on a grid of 4
};

TEST(Music_Recipe_Test, StepsBecomeNotesOfTheChordOrScale) {
    // In "1-3." the 1 starts key 60 at step 0, the hold makes it two steps long, the 3 starts key
    // 67 at step 2 and the rest leaves step 3 silent.
    const Expand_Case cases[] = {
        // A digit starts a note, "-" holds it, "." rests; chord tones count 1 root, 2 third, 3 fifth.
        {"C major", "I", "chord", 4, "1-3.", {{0, 2, {60}, 1}, {2, 1, {67}, 1}}},
        // "x" is the whole chord, "o" the same softer; "4" is the root an octave up.
        {"C major",
         "I",
         "chord",
         4,
         "x.o4",
         {{0, 1, {60, 64, 67}, 1}, {2, 1, {60, 64, 67}, 0.45}, {3, 1, {72}, 1}}},
        // A minor's VI is F major, its root dropped below the key note: F4 A4 C5 under A4.
        {"A minor", "VI", "chord", 4, "x...", {{0, 1, {65, 69, 72}, 1}}},
        // Seventh chords have four tones, so "5" is the root an octave up.
        {"C major", "V7", "chord", 4, "4..5", {{0, 1, {65 + 12}, 1}, {3, 1, {67 + 12}, 1}}},
        // Scale degrees: 1 the key note, 8 an octave up, 0 the degree below.
        {"D dorian",
         "i",
         "scale",
         4,
         "1806",
         {{0, 1, {62}, 1}, {1, 1, {74}, 1}, {2, 1, {60}, 1}, {3, 1, {71}, 1}}},
        // Drums play one hit however the chord goes; a pattern repeats to fill the bar.
        {"C major", "I", "drum", 4, "x.", {{0, 1, {69}, 1}, {2, 1, {69}, 1}}},
    };
    for (const Expand_Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.chords + " " + c.steps);
        // The instrument comes before the track because a part may only name one defined above it.
        const std::string text =
            std::string("instrument i\n layer sine\n ratio 1\nend\ntrack t\n tempo 120\n bars 1\n") +
            " key " + c.key + "\n chords " + c.chords + "\n part i\n notes " + c.notes +
            "\n grid 4\n octave " + std::to_string(c.octave) + "\n steps \"" + c.steps + "\"\nend\n";
        Recipe_Source source("music.txt");
        Music_Recipes music;
        // The && keeps the parser away from a text that failed to split, and the ASSERT ends the
        // test before tracks[0] is touched.
        ASSERT_TRUE(source.Split(text) && Parse_Music_Recipes(source, &music)) << source.Error();
        const std::vector<Played_Note> notes = Expand_Part(music.tracks[0], music.tracks[0].parts[0]);
        // The loop below indexes both lists by the same n, so their sizes must agree first.
        ASSERT_EQ(notes.size(), c.expected.size());
        for (size_t n = 0; n < notes.size(); ++n) {
            EXPECT_EQ(notes[n].step, c.expected[n].step) << "note " << n;
            EXPECT_EQ(notes[n].length, c.expected[n].length) << "note " << n;
            EXPECT_EQ(notes[n].keys, c.expected[n].keys) << "note " << n;
            EXPECT_DOUBLE_EQ(notes[n].velocity, c.expected[n].velocity) << "note " << n;
        }
    }
}

// A grid of 1 gives one step per bar, so the pattern "1" would sound at steps 0 to 3 of the four
// bars. "play 2 3" counts bars from 1 and includes both ends, which leaves two notes.
TEST(Music_Recipe_Test, PlayLimitsAPartToItsBars) {
    Recipe_Source source("music.txt");
    ASSERT_TRUE(
        source.Split("instrument i\n layer sine\n ratio 1\nend\n"
                     "track t\n tempo 120\n bars 4\n part i\n grid 1\n steps \"1\"\n play 2 3\nend\n"));
    Music_Recipes music;
    ASSERT_TRUE(Parse_Music_Recipes(source, &music)) << source.Error();
    const std::vector<Played_Note> notes = Expand_Part(music.tracks[0], music.tracks[0].parts[0]);
    ASSERT_EQ(notes.size(), 2u);
    // Steps still count from the start of the track, not of the part: bar 2 is step 1.
    EXPECT_EQ(notes[0].step, 1u);
    EXPECT_EQ(notes[1].step, 2u);
}

}  // namespace
