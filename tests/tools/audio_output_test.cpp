// The synthesised data set: every effect and track rendered from the game's own recipes, and the
// files the build wrote from them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools/audio/audio_file.h"
#include "tools/audio/music_recipe.h"
#include "tools/audio/music_render.h"
#include "tools/audio/sound_recipe.h"
#include "tools/audio/synth.h"

namespace {

// Renders the game's sound and music recipes and checks them at three stages: the samples in
// memory, the resource scripts that list them, and the sound files the build left in the run
// folder. Load_Sounds and Load_Music parse the recipes afresh for the test that asks, so the tests
// share nothing but the two paths and need no order among themselves. Loops are measured by
// Measure_Seam and judged by Seam_Jumps and Seam_Changes_Level, so rendered loops, built files and
// a loop cut short on purpose meet the same limits.
const std::string k_Source_Dir = STARVAULT_SOURCE_DIR;
const std::string k_Resource_Dir = std::string(STARVAULT_RUN_DIR) + "/TResources";

// Uses EXPECT because ASSERT can't be used in a function that returns a value. After a failure the
// caller still gets whatever was parsed, perhaps nothing.
std::vector<Sound_Recipe> Load_Sounds() {
    std::string text, error;
    EXPECT_TRUE(Read_Recipe_File(k_Source_Dir + "/data/audio/sounds.txt", &text, &error)) << error;
    Recipe_Source source("sounds.txt");
    std::vector<Sound_Recipe> sounds;
    // Parsing is tried after a successful split, and the source keeps the error of whichever step
    // failed.
    EXPECT_TRUE(source.Split(text) && Parse_Sound_Recipes(source, &sounds)) << source.Error();
    return sounds;
}

Music_Recipes Load_Music() {
    std::string text, error;
    EXPECT_TRUE(Read_Recipe_File(k_Source_Dir + "/data/audio/music.txt", &text, &error)) << error;
    Recipe_Source source("music.txt");
    Music_Recipes music;
    EXPECT_TRUE(source.Split(text) && Parse_Music_Recipes(source, &music)) << source.Error();
    return music;
}

double Rms(const float* samples, size_t count) {
    return Measure_Levels(samples, count).rms;
}

// 20 times the logarithm, since the ratio is one of amplitudes: 0.1 gives -20 dB. The floor of
// 1e-9 turns silence into -180 dB instead of minus infinity.
double Decibels(double ratio) {
    return 20 * std::log10(std::max(ratio, 1e-9));
}

// Limits in seconds, both inclusive, for effects whose name begins with prefix.
struct Length_Rule {
    const char* prefix;
    double min;
    double max;
};
// Clicks are short, explosions long; anything else between the two.
constexpr Length_Rule k_Length_Rules[] = {
    {"small_explosion", 0.6, 1.0},
    {"medium_explosion", 0.8, 1.6},
    {"large_explosion", 1.2, 2.0},
    {"superexplosion", 1.2, 2.0},
    {"menu_click", 0.05, 0.15},
    {"menu_mouseover", 0.05, 0.15},
    {"unit_button_mouseover", 0.05, 0.15},
    {"", 0.05, 2.5},
};

TEST(Sound_Output_Test, EveryEffectIsAudibleUnclippedAndOfSensibleLength) {
    const std::vector<Sound_Recipe> sounds = Load_Sounds();
    ASSERT_FALSE(sounds.empty());
    for (const Sound_Recipe& sound : sounds) {
        SCOPED_TRACE(sound.name);
        const std::vector<float> samples = Render_Sound(sound);
        // The first matching rule wins, so narrow prefixes stand before wide ones. The last rule's
        // empty prefix fits any name, which is why the result can be used without a check for the
        // end.
        const Length_Rule& rule =
            *std::find_if(std::begin(k_Length_Rules), std::end(k_Length_Rules),
                          [&](const Length_Rule& r) { return sound.name.rfind(r.prefix, 0) == 0; });
        const double seconds = static_cast<double>(samples.size()) / k_Sample_Rate;
        EXPECT_GE(seconds, rule.min);
        EXPECT_LE(seconds, rule.max);
        // Fatal, as a single NaN or infinity would make the levels below meaningless.
        ASSERT_TRUE(std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); }));
        const Level_Measure levels = Measure_Levels(samples.data(), samples.size());
        EXPECT_LT(levels.peak, 1.0);
        EXPECT_GT(levels.peak, 0.85);  // normalised, not left quiet
        // -30 dB is an average level of about 0.03, so one loud click in near silence doesn't pass
        // on its peak alone.
        EXPECT_GT(Decibels(levels.rms), -30.0);
        // Neither end clicks.
        EXPECT_LT(std::fabs(samples.front()), 0.05);
        EXPECT_LT(std::fabs(samples.back()), 0.01);
    }
}

// Compares effects by three rough figures and fails a pair that matches in all of them; a clear
// difference in one is enough.
TEST(Sound_Output_Test, NoTwoEffectsSoundAlike) {
    struct Features {
        std::string name;
        size_t length;
        double rms;
        double crossings;  // zero crossings per second: a rough brightness
    };
    std::vector<Features> all;
    for (const Sound_Recipe& sound : Load_Sounds()) {
        const std::vector<float> samples = Render_Sound(sound);
        size_t crossings = 0;
        // Each comparison adds 0 or 1. A sample of exactly zero counts as positive, so touching
        // zero from above is no crossing.
        for (size_t n = 1; n < samples.size(); ++n) crossings += (samples[n - 1] < 0) != (samples[n] < 0);
        // Divided by the length in seconds, so long and short effects can be compared.
        all.push_back({sound.name, samples.size(), Rms(samples.data(), samples.size()),
                       crossings * double(k_Sample_Rate) / samples.size()});
    }
    for (size_t a = 0; a < all.size(); ++a) {
        // Starts after a, so a pair is compared once and no effect with itself.
        for (size_t b = a + 1; b < all.size(); ++b) {
            const bool same_length = all[a].length == all[b].length;
            // Half a decibel is a difference of about 6 percent in level.
            const bool same_level = std::fabs(Decibels(all[a].rms / all[b].rms)) < 0.5;
            const bool same_brightness = std::fabs(all[a].crossings / all[b].crossings - 1) < 0.03;
            EXPECT_FALSE(same_length && same_level && same_brightness)
                << all[a].name << " and " << all[b].name;
        }
    }
}

// Entries of a resource script written one to a line, as `Kind "name" { filename = "file" }`.
std::map<std::string, std::string> Read_Script_Entries(const std::string& path, const std::string& kind) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    // The whole line has to match, so an entry with another kind, other spacing or a trailing
    // remark is reported and not passed over. The kind goes into the pattern as it stands, so it
    // must hold no special characters.
    const std::regex entry(kind + " \"([A-Za-z0-9_]+)\" \\{ filename = \"([^\"]+)\" \\}");
    std::map<std::string, std::string> entries;
    std::string line;
    // Counts skipped lines too, so the number in a message is the line's place in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == ';') continue;
        std::smatch match;
        if (!std::regex_match(line, match, entry)) {
            ADD_FAILURE() << path << ":" << number << ": not a quoted " << kind << " entry: " << line;
            continue;
        }
        // emplace keeps the first entry and returns false for a repeated name, so the later one is
        // reported and dropped.
        EXPECT_TRUE(entries.emplace(match[1], match[2]).second)
            << path << ":" << number << ": declared twice";
    }
    return entries;
}

// Looks both ways: a recipe needs an entry with the file name built from its own, and an entry
// needs a recipe.
TEST(Audio_Script_Test, SoundScriptDeclaresExactlyTheRecipes) {
    const auto entries =
        Read_Script_Entries(k_Source_Dir + "/data/TResources/Resource_Scripts/sound.txt", "Sound");
    std::set<std::string> recipes;
    for (const Sound_Recipe& sound : Load_Sounds()) {
        recipes.insert(sound.name);
        const auto found = entries.find(sound.name);
        if (found == entries.end()) {
            ADD_FAILURE() << "no Sound entry for the recipe " << sound.name;
            // There is no file name to compare, so the loop goes on and can report other missing
            // entries in the same run.
            continue;
        }
        EXPECT_EQ(found->second, "TResources/Sounds/" + sound.name + ".wav");
    }
    for (const auto& [name, file] : entries)
        EXPECT_TRUE(recipes.count(name)) << "no recipe for the Sound " << name;
}

// Asks for "Stream" entries, so a track declared as another kind fails in the reader.
TEST(Audio_Script_Test, MusicScriptDeclaresExactlyTheTracksAsStreams) {
    const auto entries =
        Read_Script_Entries(k_Source_Dir + "/data/TResources/Resource_Scripts/music.txt", "Stream");
    std::set<std::string> tracks;
    for (const Track& track : Load_Music().tracks) {
        tracks.insert(track.name);
        const auto found = entries.find(track.name);
        if (found == entries.end()) {
            ADD_FAILURE() << "no Stream entry for the track " << track.name;
            continue;
        }
        EXPECT_EQ(found->second, "TResources/Music/" + track.name + ".ogg");
    }
    for (const auto& [name, file] : entries)
        EXPECT_TRUE(tracks.count(name)) << "no recipe for the Stream " << name;
}

// How smoothly a loop's end runs into its start, next to how the signal moves on either side of
// the seam and how the level changes at the loop's own bar lines.
struct Seam_Measure {
    double jump = 0;              // |first - last| sample
    double local_step = 0;        // largest |x[n+1] - x[n]| within 64 samples of the seam
    double seam_change = 0;       // dB between the 50 ms before the end and the 50 ms after the start
    double worst_bar_change = 0;  // the same, largest at any bar line inside the loop
};

// Compares the power just before and just after a position, treating the samples as a ring. At 0
// the first window is the loop's end and the second its start.
double Level_Change(const std::vector<float>& x, size_t at, size_t window) {
    const size_t n = x.size();
    double before = 0, after = 0;
    for (size_t k = 0; k < window; ++k) {
        // n is added before the window is taken off because size_t can't go below zero. This holds
        // while the window is no longer than the loop.
        const double b = x[(at + n - window + k) % n];
        const double a = x[(at + k) % n];
        before += b * b;
        after += a * a;
    }
    // 10 times the logarithm, as these are sums of squares. The small term keeps silence from
    // dividing by zero; silence on both sides gives 0 dB.
    return std::fabs(10 * std::log10((before + 1e-12) / (after + 1e-12)));
}

// Needs at least 64 samples. The step across the seam is kept out of local_step, since that is the
// one being judged.
Seam_Measure Measure_Seam(const std::vector<float>& x, size_t bars) {
    Seam_Measure m;
    const size_t n = x.size();
    m.jump = std::fabs(x.front() - x.back());
    // Takes 63 steps from each end of the loop.
    for (size_t k = 1; k < 64; ++k) {
        m.local_step = std::max(
            {m.local_step, double(std::fabs(x[k] - x[k - 1])), double(std::fabs(x[n - k] - x[n - k - 1]))});
    }
    // A twentieth of a second, which is the 50 ms window.
    const size_t window = k_Sample_Rate / 20;
    m.seam_change = Level_Change(x, 0, window);
    for (size_t bar = 1; bar < bars; ++bar) {
        // Multiplying before dividing keeps rounding from adding up: 10 samples in 4 bars give
        // lines at 2, 5 and 7, not 2, 4 and 6.
        m.worst_bar_change = std::max(m.worst_bar_change, Level_Change(x, bar * n / bars, window));
    }
    return m;
}

// The seam may step up to twice as far as the signal does nearby, so a bright sound gets more room
// than a smooth one. Silence passes, as 0 is not greater than 0.
bool Seam_Jumps(const Seam_Measure& m) {
    return m.jump > 2 * m.local_step;
}
// Bar lines often bring a new note and a change of level, so the seam is held against the largest
// of those plus 1.5 dB.
bool Seam_Changes_Level(const Seam_Measure& m) {
    return m.seam_change > m.worst_bar_change + 1.5;
}

// Takes one channel at a time, so a click on one side can't be hidden by the other.
void Expect_Clean_Seam(const std::vector<float>& channel, size_t bars) {
    const Seam_Measure m = Measure_Seam(channel, bars);
    EXPECT_FALSE(Seam_Jumps(m)) << "the last sample jumps to the first: " << m.jump << " against steps of "
                                << m.local_step;
    EXPECT_FALSE(Seam_Changes_Level(m))
        << "the level changes by " << m.seam_change << " dB at the seam, at most " << m.worst_bar_change
        << " dB at a bar line";
}

// Long releases, an echo and a big reverb: plenty that rings past the last bar.
constexpr const char* k_Ringing_Track =
    "instrument pad\n layer saw\n ratio 1\n voices 3 9\n env 0.8 0.5 0.8 2.5\n lowpass 1500\nend\n"
    "instrument pluck\n layer triangle\n ratio 1\n env 0.002 0.3 0 0.3\nend\n"
    "track ring\n tempo 120\n bars 4\n key D minor\n chords i VI III VII\n reverb 0.9 0.3 0.9\n"
    " part pad\n octave 3\n steps \"x---------------\"\n send 0.8\n"
    " part pluck\n octave 5\n steps \"1.3.2.3.4.3.2.3.\"\n echo 0.75 0.5 0.5\n send 0.5\nend\n";

TEST(Music_Output_Test, FoldingTheTailBackMakesTheSeamClean) {
    Recipe_Source source("ring.txt");
    Music_Recipes music;
    ASSERT_TRUE(source.Split(k_Ringing_Track) && Parse_Music_Recipes(source, &music)) << source.Error();
    const Track& track = music.tracks[0];

    const Track_Audio folded = Render_Track(music, track);
    // The tail is mixed into the loop, not added after it, so the length must be exactly that of
    // the bars.
    ASSERT_EQ(folded.left.size(), Loop_Frames(track));
    Expect_Clean_Seam(folded.left, track.bars);
    Expect_Clean_Seam(folded.right, track.bars);

    // The measure does catch a loop that simply stops at its last bar.
    const Track_Audio cut = Render_Track(music, track, false);
    const Seam_Measure m = Measure_Seam(cut.left, track.bars);
    EXPECT_TRUE(Seam_Jumps(m));
    EXPECT_TRUE(Seam_Changes_Level(m));
}

TEST(Music_Output_Test, RenderingIsDeterministic) {
    Recipe_Source source("ring.txt");
    Music_Recipes music;
    ASSERT_TRUE(source.Split(k_Ringing_Track) && Parse_Music_Recipes(source, &music)) << source.Error();
    const Track_Audio first = Render_Track(music, music.tracks[0]);
    const Track_Audio second = Render_Track(music, music.tracks[0]);
    // Exact equality with no tolerance: state left over from the first rendering, or a fresh
    // random seed, would show here.
    EXPECT_EQ(first.left, second.left);
    EXPECT_EQ(first.right, second.right);
}

// A folder that lasts as long as the object, removed even when an ASSERT leaves the test early.
class Temp_Folder {
public:
    Temp_Folder() {
        // The object's address is part of the name, so two folders that exist at once in a process
        // don't collide.
        path_ = std::filesystem::temp_directory_path() /
                ("starvault_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(path_);
    }
    ~Temp_Folder() {
        // With an error code the call reports failure without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

std::vector<unsigned char> Read_Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators hand over raw bytes and skip no white space. A file that can't be
    // opened gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Audio_File_Test, OggFilesAreByteForByteRepeatableAndKeepTheirLength) {
    Temp_Folder folder;
    // The 17 extra frames keep the length off a whole number of seconds, so padding or trimming
    // shows in the size check below.
    std::vector<float> left(k_Sample_Rate * 3 + 17), right(left.size());
    for (size_t n = 0; n < left.size(); ++n) {
        // The channels differ in pitch and level, so a swap is noticed: at frame 1000 they hold
        // about -0.20 and 0.05, far more than the tolerance of 0.02 apart.
        left[n] = static_cast<float>(0.5 * std::sin(n * 0.031));
        right[n] = static_cast<float>(0.4 * std::sin(n * 0.047));
    }
    std::string fallback, error;
    // Both files get the same samples and the same number, so a difference in their bytes can come
    // from the writer alone.
    ASSERT_TRUE(Write_Ogg(folder.File("a.ogg"), left, right, 1234, &fallback, &error)) << error;
    ASSERT_TRUE(Write_Ogg(folder.File("b.ogg"), left, right, 1234, &fallback, &error)) << error;
    EXPECT_EQ(fallback, "");
    const std::vector<unsigned char> a = Read_Bytes(folder.File("a.ogg"));
    // Two missing files would compare as equal, so the size is checked first.
    ASSERT_GT(a.size(), 4u);
    EXPECT_EQ(std::string(a.begin(), a.begin() + 4), "OggS");
    EXPECT_EQ(a, Read_Bytes(folder.File("b.ogg")));

    Audio_Data audio;
    ASSERT_TRUE(Read_Audio_File(folder.File("a.ogg"), &audio, &error)) << error;
    EXPECT_EQ(audio.channels, 2);
    EXPECT_EQ(audio.sample_rate, k_Sample_Rate);
    // Left and right alternate, so frame 1000 is at 2000 and 2001.
    ASSERT_EQ(audio.samples.size(), left.size() * 2);
    // The format is lossy, so the value comes back near and not equal.
    EXPECT_NEAR(audio.samples[2 * 1000], left[1000], 0.02);
    EXPECT_NEAR(audio.samples[2 * 1000 + 1], right[1000], 0.02);
}

TEST(Audio_File_Test, SerialPatchRefusesWhatIsNotAnOggStream) {
    std::vector<unsigned char> empty;
    std::vector<unsigned char> riff{'R', 'I', 'F', 'F', 0, 0, 0, 0};
    // Begins like an Ogg page but ends after 6 bytes, well short of the 27 that a page header
    // takes.
    std::vector<unsigned char> cut{'O', 'g', 'g', 'S', 0, 2};
    EXPECT_FALSE(Set_Ogg_Serial(&empty, 1));
    EXPECT_FALSE(Set_Ogg_Serial(&riff, 1));
    EXPECT_FALSE(Set_Ogg_Serial(&cut, 1));
}

// The files the build wrote: run after the audio_data target.
TEST(Generated_Audio_Test, EveryEffectFileHoldsItsRecipe) {
    for (const Sound_Recipe& sound : Load_Sounds()) {
        SCOPED_TRACE(sound.name);
        Audio_Data audio;
        std::string error;
        ASSERT_TRUE(Read_Audio_File(k_Resource_Dir + "/Sounds/" + sound.name + ".wav", &audio, &error))
            << error << " (build the audio_data target first)";
        EXPECT_EQ(audio.channels, 1);
        EXPECT_EQ(audio.sample_rate, k_Sample_Rate);
        const std::vector<float> rendered = Render_Sound(sound);
        // Fatal, because the loop below reads the file's samples up to the rendered length.
        ASSERT_EQ(audio.samples.size(), rendered.size()) << "out of date: rebuild audio_data";
        double worst = 0;
        for (size_t n = 0; n < rendered.size(); ++n)
            worst = std::max(worst, double(std::fabs(audio.samples[n] - rendered[n])));
        // One and a half steps of a 16-bit sample: enough for rounding, too little for a changed
        // recipe to slip through unless it is barely audible.
        EXPECT_LT(worst, 1.5 / 32768) << "out of date: rebuild audio_data";
    }
}

TEST(Generated_Audio_Test, EveryTrackIsALongSeamlessLoop) {
    const Music_Recipes music = Load_Music();
    ASSERT_FALSE(music.tracks.empty());
    for (const Track& track : music.tracks) {
        SCOPED_TRACE(track.name);
        Audio_Data audio;
        std::string error;
        ASSERT_TRUE(Read_Audio_File(k_Resource_Dir + "/Music/" + track.name + ".ogg", &audio, &error))
            << error << " (build the audio_data target first)";
        // Fatal, since the split below takes the samples in pairs.
        ASSERT_EQ(audio.channels, 2);
        EXPECT_EQ(audio.sample_rate, k_Sample_Rate);
        const size_t frames = audio.samples.size() / 2;
        EXPECT_EQ(frames, Loop_Frames(track));
        std::vector<float> left(frames), right(frames);
        for (size_t n = 0; n < frames; ++n) {
            left[n] = audio.samples[2 * n];
            right[n] = audio.samples[2 * n + 1];
        }
        // Measured over both channels together.
        const Level_Measure levels = Measure_Levels(audio.samples.data(), audio.samples.size());
        EXPECT_LT(levels.peak, 1.0);
        // Such a track has to be exactly silent. The limits on length and loudness below don't
        // apply to it.
        if (track.parts.empty()) {
            EXPECT_EQ(levels.peak, 0.0) << "a track without parts is silence";
            continue;
        }
        const double seconds = static_cast<double>(frames) / k_Sample_Rate;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 120.0);
        // An average level of about 0.05.
        EXPECT_GT(Decibels(levels.rms), -26.0);
        // Run on the decoded file, so a click added by the encoding would show as well as one from
        // the rendering.
        Expect_Clean_Seam(left, track.bars);
        Expect_Clean_Seam(right, track.bars);
    }
}

}  // namespace
