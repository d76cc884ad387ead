// make_audio: renders every sound effect and music track of the game from the recipes in
// data/audio/ into the resource folder, as Sounds/<name>.wav and Music/<name>.ogg.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/audio/audio_file.h"
#include "tools/audio/music_recipe.h"
#include "tools/audio/music_render.h"
#include "tools/audio/synth.h"

namespace {

// Reads and splits one recipe file, printing the reason itself, so main only has to stop on false.
bool Load_Source(const std::string& path, Recipe_Source* source) {
    std::string text, error;
    if (!Read_Recipe_File(path, &text, &error)) {
        std::fprintf(stderr, "make_audio: %s\n", error.c_str());
        return false;
    }
    if (!source->Split(text)) {
        std::fprintf(stderr, "make_audio: %s\n", source->Error().c_str());
        return false;
    }
    return true;
}

// Full scale is 0 dB and 0.5 about -6. Silence has no logarithm, so it is shown as -120.
double Decibels(double level) {
    return level > 0 ? 20 * std::log10(level) : -120.0;
}

// Reads the finished file back from disk, so the figures include what the encoding did to the
// sound. An unreadable file only gets a line in the report and doesn't change the exit code.
void Report_File(const std::string& label, const std::string& path) {
    Audio_Data audio;
    std::string error;
    if (!Read_Audio_File(path, &audio, &error)) {
        std::printf("%-28s unreadable: %s\n", label.c_str(), error.c_str());
        return;
    }
    const Level_Measure levels = Measure_Levels(audio.samples.data(), audio.samples.size());
    // The samples count every channel: 88200 values in stereo at 44100 Hz last one second.
    const double seconds = static_cast<double>(audio.samples.size()) / audio.channels / audio.sample_rate;
    std::printf("%-28s %2d ch %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS\n", label.c_str(), audio.channels,
                seconds, Decibels(levels.peak), Decibels(levels.rms));
}

// Stops at the first effect that can't be written; the files made before it stay.
bool Make_Sounds(const std::vector<Sound_Recipe>& sounds, const std::filesystem::path& folder) {
    for (const Sound_Recipe& sound : sounds) {
        std::string error;
        if (!Write_Wav((folder / (sound.name + ".wav")).string(), Render_Sound(sound), &error)) {
            std::fprintf(stderr, "make_audio: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

// Tracks are independent and take most of the time, so they render side by side.
bool Make_Music(const Music_Recipes& music, const std::filesystem::path& folder) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex output;
    const auto worker = [&] {
        // The atomic counter hands each index to one worker, whichever is free, so long and short
        // tracks balance out. After a failure no worker starts another track, but those already
        // rendering are finished and written.
        for (size_t i = next++; i < music.tracks.size() && !failed; i = next++) {
            const Track& track = music.tracks[i];
            const Track_Audio audio = Render_Track(music, track);
            std::string fallback, error;
            const std::string path = (folder / (track.name + ".ogg")).string();
            // Taken from the name rather than the position in the list, so reordering the tracks
            // leaves their files unchanged.
            const uint32_t serial = static_cast<uint32_t>(Hash_Name(track.name));
            const bool written = Write_Ogg(path, audio.left, audio.right, serial, &fallback, &error);
            // Locked only for the messages; rendering and encoding are done by then and run in
            // parallel.
            const std::lock_guard<std::mutex> lock(output);
            if (!written) {
                std::fprintf(stderr, "make_audio: %s\n", error.c_str());
                failed = true;
            } else if (!fallback.empty()) {
                std::fprintf(stderr, "make_audio: %s; %s holds 16-bit WAV data instead\n", fallback.c_str(),
                             path.c_str());
            }
        }
    };
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    // Eight cores and three tracks give three workers, since more would find nothing to do.
    const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, music.tracks.size());
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works as well.
    for (size_t t = 1; t < count; ++t) threads.emplace_back(worker);
    worker();
    // The workers use this function's locals by reference, so all of them must end before it
    // returns.
    for (std::thread& thread : threads) thread.join();
    return !failed;
}

}  // namespace

// Returns 2 for wrong arguments, 1 when a recipe, folder or output file fails, and 0 on success.
int main(int argc, char** argv) {
    if (argc < 4 || argc > 5 || (argc == 5 && std::string(argv[4]) != "--report")) {
        std::fprintf(stderr, "usage: make_audio <sounds.txt> <music.txt> <resource folder> [--report]\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    Recipe_Source sound_source(argv[1]);
    Recipe_Source music_source(argv[2]);
    std::vector<Sound_Recipe> sounds;
    Music_Recipes music;
    // Both recipe files are read and parsed before any folder or file is made, so a mistake in
    // either leaves the existing output as it was.
    if (!Load_Source(argv[1], &sound_source) || !Load_Source(argv[2], &music_source)) return 1;
    if (!Parse_Sound_Recipes(sound_source, &sounds)) {
        std::fprintf(stderr, "make_audio: %s\n", sound_source.Error().c_str());
        return 1;
    }
    if (!Parse_Music_Recipes(music_source, &music)) {
        std::fprintf(stderr, "make_audio: %s\n", music_source.Error().c_str());
        return 1;
    }

    const std::filesystem::path root(argv[3]);
    const std::filesystem::path sound_folder = root / "Sounds";
    const std::filesystem::path music_folder = root / "Music";
    std::error_code code;
    // The error codes are not looked at; the directory test below decides, and it also accepts
    // folders that were there before.
    std::filesystem::create_directories(sound_folder, code);
    std::filesystem::create_directories(music_folder, code);
    if (!std::filesystem::is_directory(sound_folder) || !std::filesystem::is_directory(music_folder)) {
        std::fprintf(stderr, "make_audio: can't create %s and %s\n", sound_folder.c_str(),
                     music_folder.c_str());
        return 1;
    }
    // Effects come first, so a failure there ends the run before the slow music rendering starts.
    if (!Make_Sounds(sounds, sound_folder) || !Make_Music(music, music_folder)) return 1;

    // Taken before the report, so reading the files back doesn't count towards the time.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("make_audio: %zu effects and %zu tracks in %.1f s\n", sounds.size(), music.tracks.size(),
                seconds);
    if (argc == 5) {
        for (const Sound_Recipe& sound : sounds)
            Report_File(sound.name, (sound_folder / (sound.name + ".wav")).string());
        for (const Track& track : music.tracks)
            Report_File(track.name, (music_folder / (track.name + ".ogg")).string());
    }
    return 0;
}
