// The heaviest scenes the game's own data produces: the bot plays the real levels headless (the
// late campaign, reached through "continue" as a player would, and survival until it falls) while
// every frame's update and drawing is timed on the wall clock and the world objects are counted.
// Per level it prints the densest moment (the most world objects), then the update and drawing
// cost per frame over the densest seconds, median and worst, with the quads drawn; then the
// heaviest scene of all against the aims: the update under 4 ms, the drawing within a 60 Hz frame.
// Beside the wall clock goes the CPU time, which a busy machine inflates less: the game thread's
// for the update, the whole process's for the drawing (the software rasteriser's threads).
//
//   scene_bench [--levels=25|21-25|21-25,survival|survival] [--seed=N] [--window=S]
//               [--draw-every=N] [--tries=N] [--shots=DIR] [--gpu-only] [--no-trim]
//               [--progress=FILE]
//
// Level 25 alone unless told, seed 1, the densest 5 s, every 8th frame drawn (every frame still
// updates; drawing is most of the run's time). The same seed plays the same game: the game draws
// random numbers while it draws, so the drawing pace is part of the run, and another pace plays
// another game. --tries plays a lost campaign level again, as the bot's option does, so that a
// range goes on past a loss; every try is a scene of its own. --shots saves the bot's pictures;
// their frames then pay for the PNG too. --gpu-only draws every quad on the GPU, as the engine did
// before it drew runs of small quads on the CPU: for comparing the two. --no-trim draws big quads
// whole, clear margins and all, as the engine did before it shrank them to what their textures hold.
// --progress starts every run from that progress file's upgrade points and unlocks, as "continue"
// reads them (a bot run with --progress writes one), so that a late level is played with what a
// player would bring to it: each run plays from a copy, and the file itself is never written.
// Beside each densest scene go the pixels its frames fill (the area of the quads drawn, in output
// pixels, off the view too) and those the shrinking left out.

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/load_average.h"
#include "bench/median.h"
#include "bot/bot_options.h"
#include "bot/bot_run.h"
#include "core/game.h"
#include "core/level.h"
#include "core/world_object.h"
#include "engine_toolkit/file_io.h"
#include "harness/harness_game.h"
#include "interface/progress_file.h"
#include "platform/sdl_engine.h"

namespace {

constexpr int k_Survival_Id = 1000;
constexpr double k_Update_Aim_Ms = 4.0;
constexpr double k_Draw_Aim_Ms = 1000.0 / 60.0;
constexpr int k_Kinds = 6;  // Object_Kind's values

struct Sample {
    float time = 0;  // the level's clock
    int objects = 0;
    std::array<int, k_Kinds> by_kind{};
    float update_ms = 0, update_cpu_ms = 0;
    float draw_ms = -1, draw_cpu_ms = -1;  // -1: not drawn
    uint32_t quads = 0;
    float fill_mpx = 0, trimmed_mpx = 0;  // millions of pixels filled and left out in the drawing
};

struct Level_Scene {
    int id = 0;
    int attempt = 1;
    std::vector<Sample> samples;  // the frames of the waves, in order
};

std::string LevelName(int id) {
    if (id == k_Survival_Id) return "survival";
    char name[16];
    std::snprintf(name, sizeof name, "level_%02d", id);
    return name;
}

std::string Clock(float seconds) {
    const int whole = static_cast<int>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

// Counts and times the frames of the waves as the bot plays them.
class Scene_Meter : public Bot_Frame_Observer {
public:
    Scene_Meter(bool gpu_only, bool trimming) : gpu_only_(gpu_only), trimming_(trimming) {}

    void SeeFrame(Harness_Game& run, const Screen_View& view) override {
        auto* engine = static_cast<Sdl_Engine*>(run.engine());
        if (engine && engine != engine_) {
            engine_ = engine;
            if (gpu_only_) engine->Harness_Batcher().Set_Compositing(false);
            engine->Harness_Batcher().Set_Trimming(trimming_);
            pixels_drawn_ = engine->Harness_Batcher().Pixels_Drawn();
            pixels_trimmed_ = engine->Harness_Batcher().Pixels_Trimmed();
        }
        // The drawing seen now is that of the frame before, which ran after its watcher.
        const Harness_Game::Frame_Cost& cost = run.Cost();
        if (cost.drawings != drawings_) {
            drawings_ = cost.drawings;
            if (last_) {
                last_->draw_ms = static_cast<float>(cost.draw_seconds * 1000);
                last_->draw_cpu_ms = static_cast<float>(cost.draw_cpu_seconds * 1000);
                last_->quads = static_cast<uint32_t>(cost.quads);
            }
            if (last_ && engine) {
                last_->fill_mpx =
                    static_cast<float>((engine->Harness_Batcher().Pixels_Drawn() - pixels_drawn_) / 1e6);
                last_->trimmed_mpx =
                    static_cast<float>((engine->Harness_Batcher().Pixels_Trimmed() - pixels_trimmed_) / 1e6);
            }
            if (engine) {
                pixels_drawn_ = engine->Harness_Batcher().Pixels_Drawn();
                pixels_trimmed_ = engine->Harness_Batcher().Pixels_Trimmed();
            }
        }
        last_ = nullptr;
        const Game* game = run.game();
        if (!view.waves_running || game == nullptr || !game->level) return;
        // A level played again starts its clock afresh.
        if (levels_.empty() || levels_.back().id != view.level_id ||
            view.level_time < levels_.back().samples.back().time) {
            const bool again = !levels_.empty() && levels_.back().id == view.level_id;
            levels_.push_back({view.level_id, again ? levels_.back().attempt + 1 : 1, {}});
        }
        Sample sample;
        sample.time = view.level_time;
        sample.update_ms = static_cast<float>(cost.update_seconds * 1000);
        sample.update_cpu_ms = static_cast<float>(cost.update_cpu_seconds * 1000);
        for (const auto& object : game->level->world) {
            const int kind = static_cast<int>(object->kind);
            if (kind >= 0 && kind < k_Kinds) ++sample.by_kind[static_cast<size_t>(kind)];
            ++sample.objects;
        }
        std::vector<Sample>& samples = levels_.back().samples;
        samples.push_back(sample);
        last_ = &samples.back();
    }

    const std::vector<Level_Scene>& Levels() const { return levels_; }

private:
    bool gpu_only_ = false;
    bool trimming_ = true;
    Sdl_Engine* engine_ = nullptr;                  // the engine told so
    double pixels_drawn_ = 0, pixels_trimmed_ = 0;  // its counts at the last drawing seen
    std::vector<Level_Scene> levels_;
    uint64_t drawings_ = 0;
    Sample* last_ = nullptr;  // the frame just seen, until its drawing is known
};

struct Spread {
    double median = 0, worst = 0;
    size_t count = 0;
};

Spread SpreadOf(std::vector<double> values) {
    Spread spread;
    spread.count = values.size();
    if (values.empty()) return spread;
    spread.median = Median(values);
    spread.worst = *std::max_element(values.begin(), values.end());
    return spread;
}

// The frames of a stretch of seconds.
struct Window_Figures {
    size_t first = 0, end = 0;
    double objects = 0;  // on average over them
    Spread update, draw, update_cpu, draw_cpu, quads, fill, trimmed;
};

struct Scene_Figures {
    std::string name;
    size_t densest = 0;  // the frame with the most objects
    // The densest seconds by their sum of objects, and the busiest drawing: the seconds whose drawn
    // frames hold the most quads (a battle of engine trails is few objects and many particles).
    Window_Figures by_objects, by_quads;
    Spread whole_draw;            // every drawn frame of the waves
    double whole_within_aim = 0;  // the share of those drawn within the aim
};

// The figures of samples [first, first + window), whose objects add up to `objects`.
Window_Figures WindowOf(const std::vector<Sample>& samples, size_t first, size_t window, long long objects) {
    Window_Figures figures;
    figures.first = first;
    figures.end = first + window;
    figures.objects = window > 0 ? static_cast<double>(objects) / static_cast<double>(window) : 0;
    std::vector<double> update, draw, update_cpu, draw_cpu, quads, fill, trimmed;
    for (size_t i = figures.first; i < figures.end; ++i) {
        update.push_back(samples[i].update_ms);
        update_cpu.push_back(samples[i].update_cpu_ms);
        if (samples[i].draw_ms >= 0) {
            draw.push_back(samples[i].draw_ms);
            draw_cpu.push_back(samples[i].draw_cpu_ms);
            quads.push_back(samples[i].quads);
            fill.push_back(samples[i].fill_mpx);
            trimmed.push_back(samples[i].trimmed_mpx);
        }
    }
    figures.update = SpreadOf(update);
    figures.draw = SpreadOf(draw);
    figures.update_cpu = SpreadOf(update_cpu);
    figures.draw_cpu = SpreadOf(draw_cpu);
    figures.quads = SpreadOf(quads);
    figures.fill = SpreadOf(fill);
    figures.trimmed = SpreadOf(trimmed);
    return figures;
}

// The first of the `window` samples in a row with the largest sum of `weight`, and the objects
// over them.
template <typename Weight>
Window_Figures HeaviestWindow(const std::vector<Sample>& samples, size_t window, Weight weight) {
    window = std::min(window, samples.size());
    double sum = 0, best = -1;
    long long objects = 0, best_objects = 0;
    size_t first = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        sum += weight(samples[i]);
        objects += samples[i].objects;
        if (i >= window) {
            sum -= weight(samples[i - window]);
            objects -= samples[i - window].objects;
        }
        if (i + 1 >= window && sum > best) {
            best = sum;
            best_objects = objects;
            first = i + 1 - window;
        }
    }
    return WindowOf(samples, first, window, best_objects);
}

Scene_Figures FiguresOf(const Level_Scene& level, size_t window) {
    Scene_Figures figures;
    figures.name = LevelName(level.id);
    if (level.attempt > 1) figures.name += "/" + std::to_string(level.attempt);
    const std::vector<Sample>& samples = level.samples;
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i].objects > samples[figures.densest].objects) figures.densest = i;
    figures.by_objects = HeaviestWindow(
        samples, window, [](const Sample& sample) { return static_cast<double>(sample.objects); });
    figures.by_quads = HeaviestWindow(samples, window, [](const Sample& sample) {
        return sample.draw_ms >= 0 ? static_cast<double>(sample.quads) : 0.0;
    });

    std::vector<double> whole;
    size_t within = 0;
    for (const Sample& sample : samples) {
        if (sample.draw_ms < 0) continue;
        whole.push_back(sample.draw_ms);
        if (sample.draw_ms <= k_Draw_Aim_Ms) ++within;
    }
    figures.whole_draw = SpreadOf(whole);
    if (!whole.empty())
        figures.whole_within_aim = static_cast<double>(within) / static_cast<double>(whole.size());
    return figures;
}

void PrintWindow(const std::string& name, const char* what, const std::vector<Sample>& samples,
                 const Window_Figures& w) {
    std::printf(
        "scene %-11s %s %4.1f s from %6s: %6.1f objects, %zu frames drawn, quads median %6.0f most "
        "%6.0f\n",
        name.c_str(), what, static_cast<double>(w.end - w.first) / 60.0, Clock(samples[w.first].time).c_str(),
        w.objects, w.draw.count, w.quads.median, w.quads.worst);
    std::printf(
        "scene %-11s update median %6.3f worst %7.3f ms (cpu median %6.3f worst %7.3f), "
        "drawing median %7.3f worst %7.3f ms (cpu, all threads, median %7.3f)\n",
        name.c_str(), w.update.median, w.update.worst, w.update_cpu.median, w.update_cpu.worst, w.draw.median,
        w.draw.worst, w.draw_cpu.median);
    std::printf(
        "scene %-11s pixels filled a drawing median %6.2f most %6.2f million, left out %6.2f million\n",
        name.c_str(), w.fill.median, w.fill.worst, w.trimmed.median);
}

void PrintFigures(const Level_Scene& level, const Scene_Figures& f) {
    const Sample& densest = level.samples[f.densest];
    const auto kind = [&densest](Object_Kind k) { return densest.by_kind[static_cast<size_t>(k)]; };
    std::printf(
        "scene %-11s densest at %6s: %4d objects (%3d enemies, %3d own units, %4d shots, %4d effects, "
        "%2d bonuses, %2d others)\n",
        f.name.c_str(), Clock(densest.time).c_str(), densest.objects, kind(Object_Kind::Enemy),
        kind(Object_Kind::Player_Unit), kind(Object_Kind::Shot), kind(Object_Kind::Effect),
        kind(Object_Kind::Bonus), kind(Object_Kind::Other));
    PrintWindow(f.name, "densest", level.samples, f.by_objects);
    PrintWindow(f.name, "most quads", level.samples, f.by_quads);
    std::printf(
        "scene %-11s all the waves: %zu frames drawn, drawing median %7.3f ms, %.0f %% within %.1f ms\n",
        f.name.c_str(), f.whole_draw.count, f.whole_draw.median, 100.0 * f.whole_within_aim, k_Draw_Aim_Ms);
}

struct Bench_Options {
    int first_level = 25, last_level = 25;  // 0: no campaign levels
    bool gpu_only = false;
    bool trimming = true;
    bool survival = false;
    uint64_t seed = 1;
    double window_seconds = 5;
    int draw_every = 8;
    int tries = 1;
    std::string shots_dir;
    std::string progress_file;  // empty: a fresh game's progress
};

const char k_Usage[] =
    "usage: scene_bench [--levels=25|21-25|21-25,survival|survival] [--seed=N] [--window=S]\n"
    "                   [--draw-every=N] [--tries=N] [--shots=DIR] [--gpu-only] [--no-trim]\n"
    "                   [--progress=FILE]\n";

bool ParseLevels(const std::string& text, Bench_Options* options) {
    options->first_level = options->last_level = 0;
    options->survival = false;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string part = text.substr(start, comma - start);
        start = comma + 1;
        if (part == "survival") {
            options->survival = true;
            continue;
        }
        if (options->first_level != 0 || !ReadLevelRange(part, &options->first_level, &options->last_level))
            return false;
    }
    return options->first_level != 0 || options->survival;
}

bool ParseOptions(int argc, char** argv, Bench_Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&arg](const char* prefix) -> const char* {
            const size_t length = std::char_traits<char>::length(prefix);
            return arg.compare(0, length, prefix) == 0 ? arg.c_str() + length : nullptr;
        };
        char* end = nullptr;
        if (const char* levels = value("--levels=")) {
            if (!ParseLevels(levels, options)) return false;
        } else if (const char* seed = value("--seed=")) {
            if (!ReadNumber(seed, &options->seed)) return false;
        } else if (const char* window = value("--window=")) {
            options->window_seconds = std::strtod(window, &end);
            if (end == window || *end != 0 ||
                !(options->window_seconds > 0 && options->window_seconds <= 600))
                return false;
        } else if (const char* every = value("--draw-every=")) {
            if (!ReadInt(every, 1, 3600, &options->draw_every)) return false;
        } else if (const char* tries = value("--tries=")) {
            if (!ReadInt(tries, 1, 9, &options->tries)) return false;
        } else if (arg == "--gpu-only") {
            options->gpu_only = true;
        } else if (arg == "--no-trim") {
            options->trimming = false;
        } else if (const char* shots = value("--shots=")) {
            options->shots_dir = shots;
            if (options->shots_dir.empty()) return false;
        } else if (const char* progress = value("--progress=")) {
            options->progress_file = progress;
            if (options->progress_file.empty()) return false;
        } else {
            return false;
        }
    }
    return true;
}

// A copy of the progress file for one run, which the game may save over as the run goes on; removed
// when it goes. Empty, with a line on stderr, when the file cannot be read or copied.
class Progress_Copy {
public:
    explicit Progress_Copy(const std::string& from) {
        std::string bytes, error;
        if (!Read_File_Bounded(from, k_Max_Progress_Bytes, &bytes, &error)) {
            std::fprintf(stderr, "scene_bench: cannot read the progress file %s: %s\n", from.c_str(),
                         error.c_str());
            return;
        }
        std::error_code code;
        std::string folder = (std::filesystem::temp_directory_path(code) / "scene_bench_XXXXXX").string();
        if (code || mkdtemp(folder.data()) == nullptr) {
            std::fprintf(stderr, "scene_bench: cannot make a folder for the progress file's copy\n");
            return;
        }
        folder_ = folder;
        const std::string path = (std::filesystem::path(folder_) / k_Progress_File).string();
        if (!Write_File_Atomically(path, bytes, &error)) {
            std::fprintf(stderr, "scene_bench: cannot copy the progress file to %s: %s\n", path.c_str(),
                         error.c_str());
            return;
        }
        path_ = path;
    }
    ~Progress_Copy() {
        std::error_code code;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, code);
    }
    Progress_Copy(const Progress_Copy&) = delete;
    Progress_Copy& operator=(const Progress_Copy&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string folder_, path_;
};

// One run of the bot; false when the game would not start, or the progress file given cannot be read.
bool PlayRun(const Bench_Options& bench, bool survival, Scene_Meter* meter) {
    std::unique_ptr<Progress_Copy> progress;
    if (!bench.progress_file.empty()) {
        progress = std::make_unique<Progress_Copy>(bench.progress_file);
        if (progress->Path().empty()) return false;
    }
    Bot_Options options;
    if (progress) options.progress_file = progress->Path();
    options.first_level = survival ? 1 : bench.first_level;
    options.last_level = survival ? 1 : bench.last_level;
    options.survival = survival;
    options.seed = bench.seed;
    options.shots_dir = bench.shots_dir;
    options.tries = survival ? 1 : bench.tries;  // survival always ends in a loss
    Bot_Run run(options);
    run.Observe(meter, bench.draw_every);
    // A lost level is part of the measure (survival always ends so); only a failed start is not.
    return run.Play(std::cout, std::cerr) != 2;
}

}  // namespace

int main(int argc, char** argv) {
    Bench_Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fputs(k_Usage, stderr);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::printf("scene_bench: seed %llu, every %d frame(s) drawn, load average at the start %s\n",
                static_cast<unsigned long long>(options.seed), options.draw_every, LoadAverage().c_str());
    std::fflush(stdout);
    Scene_Meter meter(options.gpu_only, options.trimming);
    if (options.first_level != 0 && !PlayRun(options, false, &meter)) return 2;
    if (options.survival && !PlayRun(options, true, &meter)) return 2;

    const size_t window = static_cast<size_t>(options.window_seconds * 60 + 0.5);
    std::vector<std::pair<const Level_Scene*, Scene_Figures>> scenes;
    for (const Level_Scene& level : meter.Levels()) {
        if (level.samples.empty()) continue;
        scenes.emplace_back(&level, FiguresOf(level, window));
        PrintFigures(level, scenes.back().second);
    }
    std::printf("scene_bench: load average at the end %s\n", LoadAverage().c_str());
    if (scenes.empty()) {
        std::fprintf(stderr, "scene_bench: no frame of the waves was played\n");
        return 1;
    }
    const auto& [level, heaviest] =
        *std::max_element(scenes.begin(), scenes.end(), [](const auto& a, const auto& b) {
            return a.second.by_objects.objects < b.second.by_objects.objects;
        });
    PrintFigures(*level, heaviest);
    const auto verdict = [](const Spread& spread, double aim) {
        if (spread.count == 0) return "not measured";
        if (spread.worst < aim) return "met in every frame";
        return spread.median < aim ? "met by the median, not by the worst" : "not met";
    };
    const Window_Figures& w = heaviest.by_objects;
    std::printf(
        "heaviest: %s, %.1f objects over its densest %.1f s: update median %.3f worst %.3f ms (aim under "
        "%.0f ms: %s), drawing median %.3f worst %.3f ms (aim under %.1f ms: %s)\n",
        heaviest.name.c_str(), w.objects, static_cast<double>(w.end - w.first) / 60.0, w.update.median,
        w.update.worst, k_Update_Aim_Ms, verdict(w.update, k_Update_Aim_Ms), w.draw.median, w.draw.worst,
        k_Draw_Aim_Ms, verdict(w.draw, k_Draw_Aim_Ms));
    // The busiest drawing of them all, by the quads its seconds drew.
    const auto& [busiest_level, busiest] =
        *std::max_element(scenes.begin(), scenes.end(), [](const auto& a, const auto& b) {
            return a.second.by_quads.quads.median < b.second.by_quads.quads.median;
        });
    const Window_Figures& q = busiest.by_quads;
    std::printf(
        "busiest drawing: %s, quads median %.0f over %.1f s from %s: drawing median %.3f worst %.3f ms "
        "(cpu, all threads, median %.3f; aim under %.1f ms: %s)\n",
        busiest.name.c_str(), q.quads.median, static_cast<double>(q.end - q.first) / 60.0,
        Clock(busiest_level->samples[q.first].time).c_str(), q.draw.median, q.draw.worst, q.draw_cpu.median,
        k_Draw_Aim_Ms, verdict(q.draw, k_Draw_Aim_Ms));
    return 0;
}
