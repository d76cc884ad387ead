// A level start's track loads on the generated data set, headless on the real engine with sound on
// (SDL's dummy audio driver): a manager of the music script, as Level::HoldTracks makes one, asks for
// the level's tracks one after another, and going out of scope frees them all, as the level before's
// did. Each iteration is one level start; its CPU time (the main thread's) is the figure to read,
// beside the wall time. The files come from the pack, as in the game.
//
//   track_bench [run folder] [benchmark flags]      the build's run folder when not given
//
// BM_LevelTrackLoads/0 loads the six tracks of a level without a boss, /1 the seven of one with,
// after a first level start of the run (left out): every level start but the first. BM_FirstLevel
// TrackLoads/1 is the first level start of a run: the engine is shut down and started again
// before each (outside the measured time), so nothing of an earlier load is known. BM_Prepared
// FirstLevelTrackLoads/1 is the same start as the game has it: after the start again the tracks
// are prepared as the music player asks for them behind the main menu, and checked there (also
// outside the measured time).

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/load_average.h"
#include "bench/run_folder.h"
#include "core/game.h"
#include "core/level.h"
#include "core/music_player.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/resource_manager.h"

namespace fs = std::filesystem;

namespace {

// The tracks a level holds from its start (core/level.cpp), the boss's only in a level with one.
constexpr const char* k_Level_Tracks[] = {"place_units_ambience", "ingame_theme1", "ingame_theme2",
                                          "ingame_theme3",        "ingame_theme4", "silence"};
constexpr const char* k_Boss_Track = "boss_theme";

struct Bench {
    fs::path dir;
    Engine* engine = nullptr;
};

Bench g_bench;

bool Open(const fs::path& run_dir) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char dir[] = "/tmp/starvault-tracks-XXXXXX";
    if (!mkdtemp(dir) || !Link_Run_Folder(run_dir, dir) || chdir(dir) != 0) return false;
    g_bench.dir = dir;
    Engine* engine = Engine_Create(k_Engine_Version);
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, 800);
    engine->System_SetStateInt(ENGINE_SCREENHEIGHT, 600);
    engine->System_SetStateBool(ENGINE_WINDOWED, true);
    engine->System_SetStateBool(ENGINE_USESOUND, true);
    g_bench.engine = engine;
    if (!engine->System_Initiate()) {
        std::fprintf(stderr, "System_Initiate: %s\n", engine->System_GetErrorMessage());
        return false;
    }
    if (!engine->System_GetStateBool(ENGINE_USESOUND)) {
        std::fprintf(stderr, "track_bench: no sound on the dummy driver\n");
        return false;
    }
    if (!engine->Resource_AttachPack(k_Resource_Pack, STARVAULT_PACK_PASSWORD)) {
        std::fprintf(stderr, "track_bench: %s does not open\n", (run_dir / k_Resource_Pack).c_str());
        return false;
    }
    return true;
}

void Close() {
    if (g_bench.engine) {
        g_bench.engine->Resource_RemoveAllPacks();
        g_bench.engine->System_Shutdown();
        g_bench.engine->Release();
    }
    if (chdir("/") == 0 && !g_bench.dir.empty()) fs::remove_all(g_bench.dir);
}

// One level start's loads; false when a track does not load.
bool Load_Level_Tracks(bool boss) {
    Resource_Manager tracks(k_Music_Script);
    for (const char* track : k_Level_Tracks)
        if (tracks.GetStream(track) == 0) return false;
    return !boss || tracks.GetStream(k_Boss_Track) != 0;
}

void BM_LevelTrackLoads(benchmark::State& state) {
    const bool boss = state.range(0) != 0;
    // The first start of a run reads the pack's directory and warms the disk cache: left out.
    if (!Load_Level_Tracks(boss)) {
        state.SkipWithError("a track does not load");
        return;
    }
    for (auto _ : state) {
        if (!Load_Level_Tracks(boss)) {
            state.SkipWithError("a track does not load");
            return;
        }
    }
    state.counters["tracks"] = boss ? 7 : 6;
}
BENCHMARK(BM_LevelTrackLoads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_FirstLevelTrackLoads(benchmark::State& state) {
    const bool boss = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_bench.engine->System_Shutdown();
        const bool started = g_bench.engine->System_Initiate();
        state.ResumeTiming();
        if (!started || !Load_Level_Tracks(boss)) {
            state.SkipWithError("the engine does not start again or a track does not load");
            return;
        }
    }
    state.counters["tracks"] = boss ? 7 : 6;
}
BENCHMARK(BM_FirstLevelTrackLoads)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5);

// What the music player does where the main menu first shows, and the menu's frames after it.
void Prepare_Level_Tracks() {
    const Resource_Manager music(k_Music_Script);
    Level::PrepareTracks(music, g_bench.engine);
    g_bench.engine->Resource_WaitPrepared();
}

void BM_PreparedFirstLevelTrackLoads(benchmark::State& state) {
    const bool boss = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_bench.engine->System_Shutdown();
        const bool started = g_bench.engine->System_Initiate();
        if (started) Prepare_Level_Tracks();
        state.ResumeTiming();
        if (!started || !Load_Level_Tracks(boss)) {
            state.SkipWithError("the engine does not start again or a track does not load");
            return;
        }
    }
    state.counters["tracks"] = boss ? 7 : 6;
}
BENCHMARK(BM_PreparedFirstLevelTrackLoads)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    fs::path run_dir = STARVAULT_RUN_DIR;
    if (argc > 1 && argv[1][0] != '-') {
        run_dir = argv[1];
        --argc;
        ++argv;
    }
    benchmark::Initialize(&argc, argv);
    if (!Open(run_dir)) {
        Close();
        return 1;
    }
    std::printf("load average: %s\n", LoadAverage().c_str());
    benchmark::RunSpecifiedBenchmarks();
    std::printf("load average: %s\n", LoadAverage().c_str());
    Close();
    benchmark::Shutdown();
    return 0;
}
