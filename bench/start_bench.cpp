// Start to the first drawn frame: the whole program as main runs it, headless, from a copy of the
// run folder with the pack present. Every run is a fresh process (a fork), so nothing is warm but
// the disk cache; the child reports the time of its first present and leaves at once. The median
// of the repetitions is the figure to read.
//
//   start_bench [run folder]    (the build's run folder unless given)

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/median.h"
#include "app/entry_point.h"
#include "platform/sdl_engine.h"

struct SDL_Renderer;

namespace {

namespace fs = std::filesystem;

std::string g_run_dir = STARVAULT_RUN_DIR;
std::string g_copy;
int g_report = -1;  // the child's end of the pipe
std::vector<double> g_times;
std::chrono::steady_clock::time_point g_start;

// The run folder's settings file; a run folder linked to a prebuilt data set has none, and then the
// one the data set delivers.
fs::path g_settings;

bool Copy_Run_Folder() {
    char dir[] = "/tmp/starvault-start-XXXXXX";
    if (!mkdtemp(dir)) return false;
    g_copy = dir;
    std::error_code error;
    fs::copy(g_run_dir, g_copy, fs::copy_options::recursive, error);
    if (error || !fs::exists(fs::path(g_copy) / "data.px")) {
        std::fprintf(stderr, "start_bench: %s holds no data.px or can't be copied\n", g_run_dir.c_str());
        return false;
    }
    g_settings = fs::path(g_run_dir) / "setup.px";
    if (!fs::exists(g_settings)) g_settings = STARVAULT_DELIVERED_SETTINGS;
    return true;
}

[[noreturn]] void Run_Child() {
    if (chdir(g_copy.c_str()) != 0) _exit(2);
    Harness_Options options;
    options.frame_time = 1.0f / 60.0f;
    options.use_seed = true;
    options.seed = 1;
    options.frame_limit = 2;  // the first present ends the child before this
    Sdl_Engine::Harness_Install(options);
    g_start = std::chrono::steady_clock::now();
    Run_Starvault();
    _exit(3);  // the game ended without drawing
}

void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        // The settings file as delivered, every run: a run may leave its own behind.
        std::error_code error;
        fs::copy_file(g_settings, fs::path(g_copy) / "setup.px", fs::copy_options::overwrite_existing, error);
        if (error) {
            state.SkipWithError("the settings file can't be copied");
            return;
        }
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipe_ends[0]);
            g_report = pipe_ends[1];
            Run_Child();
        }
        close(pipe_ends[1]);
        double seconds = 0;
        const bool reported = read(pipe_ends[0], &seconds, sizeof seconds) == sizeof seconds;
        close(pipe_ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!reported) {
            state.SkipWithError("the game drew no frame");
            return;
        }
        state.SetIterationTime(seconds);
        g_times.push_back(seconds);
    }
}
BENCHMARK(BM_StartToFirstFrame)
    ->Iterations(1)
    ->Repetitions(12)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// The first present is the first drawn frame. Caught here, so the engine carries no hook for it.
extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    if (g_report >= 0) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
        const bool sent = write(g_report, &seconds, sizeof seconds) == sizeof seconds;
        _exit(sent ? 0 : 4);
    }
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    if (real) real(renderer);
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 1) g_run_dir = argv[1];
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!Copy_Run_Folder()) {
        if (!g_copy.empty()) fs::remove_all(g_copy);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!g_times.empty()) {
        std::sort(g_times.begin(), g_times.end());
        const double median = Median(g_times);
        std::printf(
            "start to the first drawn frame: median %.0f ms of %zu starts (fastest %.0f, slowest %.0f)\n",
            median * 1000, g_times.size(), g_times.front() * 1000, g_times.back() * 1000);
    }
    fs::remove_all(g_copy);
    return 0;
}
