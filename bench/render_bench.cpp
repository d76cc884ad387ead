// Quads through the engine's batcher against the same vertices handed to SDL_RenderGeometry
// directly, one call per run, on the same renderer. Both draw the same textured, coloured quads in
// runs that change texture and blend mode; each frame ends with a present and a glFinish, so the
// GPU's (llvmpipe's) work is inside the measured time. The program prints the ratio.
//
//   render_bench [--quads=N] [--size=PX] [--textures=T] [--run=K] [--seconds=S | --frames=F]
//                [--warm-up=W] [--trails] [benchmark flags]
//
// N quads of PX x PX pixels (2000 of 32), T textures (3), runs of K quads (25, 100 and 500 when
// not given), each measured for S seconds (0.5), or for exactly F frames, in five repetitions
// (--benchmark_repetitions=R for more). The ratio is printed of the median repetitions and of the
// fastest ones: on a shared machine the fastest is the one least disturbed. A fixed frame count
// lets an instruction counter compare the two paths, e.g. under valgrind --tool=callgrind with
// --benchmark_filter=Raw or =Engine. --trails lays each run's quads along a line, 0.7 px apart,
// as a ship's engine trail lays its particles, instead of spreading them over the screen. Each
// repetition first draws W frames (10) that are not measured; the measured ones are drawn through
// Measured_Frame, so that callgrind counts them alone with --toggle-collect='*Measured_Frame*'
// (a shader compiled in the warm-up then stays out of the count). STARVAULT_RENDER_PATH picks the
// engine's path, as in the game.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/sdl_engine.h"

namespace {

constexpr int k_Max_Textures = 64;
constexpr int k_Width = 1024, k_Height = 768;

struct Bench_Options {
    int quads = 2000;
    int size = 32;
    int textures = 3;
    std::vector<int> run_lengths = {25, 100, 500};
    double seconds = 0.5;
    int frames = 0;  // 0: measured by time
    int warm_up = 10;
    int repetitions = 5;  // --benchmark_repetitions, read here as each benchmark's own count wins
    bool trails = false;
};

Bench_Options g_options;

struct Bench_Scene {
    Engine* engine = nullptr;
    Sdl_Engine* sdl = nullptr;
    std::vector<HTEXTURE> textures;
    void (*finish)() = nullptr;  // glFinish
    std::string dir;
};

Bench_Scene g_scene;

bool Write_Texture(const std::string& path, uint32_t argb) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_FillRect(surface, nullptr, argb);
    const SDL_Rect hole{8, 8, 16, 16};
    SDL_FillRect(surface, &hole, 0x80FFFFFF);
    const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

bool Open_Scene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char dir[] = "/tmp/starvault-bench-XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) return false;
    g_scene.dir = dir;
    Engine* engine = Engine_Create(k_Engine_Version);
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, k_Width);
    engine->System_SetStateInt(ENGINE_SCREENHEIGHT, k_Height);
    engine->System_SetStateInt(ENGINE_FPS, 1000);  // no vsync: measure drawing, not the display
    engine->System_SetStateBool(ENGINE_USESOUND, false);
    if (!engine->System_Initiate()) {
        std::fprintf(stderr, "System_Initiate: %s\n", engine->System_GetErrorMessage());
        return false;
    }
    const uint32_t colours[3] = {0xFFFF8040, 0xFF40FF80, 0xFF4080FF};
    for (int i = 0; i < g_options.textures; ++i) {
        const std::string name = "tex" + std::to_string(i) + ".png";
        if (!Write_Texture(name, colours[i % 3] ^ (static_cast<uint32_t>(i / 3) * 0x101010u))) return false;
        g_scene.textures.push_back(engine->Texture_Load(name.c_str()));
        if (!g_scene.textures.back()) return false;
    }
    g_scene.engine = engine;
    g_scene.sdl = static_cast<Sdl_Engine*>(engine);
    g_scene.finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    return true;
}

void Close_Scene() {
    if (g_scene.engine) {
        g_scene.engine->System_Shutdown();
        g_scene.engine->Release();
    }
    if (chdir("/") == 0 && !g_scene.dir.empty()) std::filesystem::remove_all(g_scene.dir);
}

std::vector<Quad> Make_Quads(int run_length) {
    const int count = g_options.quads, textures = g_options.textures;
    const float side = static_cast<float>(g_options.size);
    std::vector<Quad> quads(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float x = static_cast<float>((i * 37) % std::max(1, k_Width - g_options.size));
        float y = static_cast<float>((i * 53) % std::max(1, k_Height - g_options.size));
        if (g_options.trails) {
            // Each run from its own start, towards the lower right.
            const int start = i - i % run_length, along = i % run_length;
            x = static_cast<float>((start * 37) % std::max(1, k_Width / 2)) +
                0.7f * static_cast<float>(along % 500);
            y = static_cast<float>((start * 53) % std::max(1, k_Height / 2)) +
                0.35f * static_cast<float>(along % 500);
        }
        const uint32_t col = 0xC0000000u | ((i * 7919u) & 0xFFFFFFu);
        Quad& quad = quads[static_cast<size_t>(i)];
        quad.v[0] = {x, y, 0.5f, col, 0, 0};
        quad.v[1] = {x + side, y, 0.5f, col, 1, 0};
        quad.v[2] = {x + side, y + side, 0.5f, col, 1, 1};
        quad.v[3] = {x, y + side, 0.5f, col, 0, 1};
        const int run = i / run_length;
        quad.tex = g_scene.textures[static_cast<size_t>(run % textures)];
        quad.blend = (run / textures) % 2 == 0 ? BLEND_ALPHABLEND : 0;
    }
    return quads;
}

void End_Frame() {
    if (g_scene.finish) g_scene.finish();
}

// Draws one measured frame; kept out of line so that an instruction counter can count it alone.
template <typename Draw>
[[gnu::noinline]] void Measured_Frame(const Draw& draw) {
    draw();
}

void Draw_Engine_Frame(const std::vector<Quad>& quads) {
    Engine* engine = g_scene.engine;
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(0xFF000000);
    for (const Quad& quad : quads) engine->Gfx_RenderQuad(&quad);
    engine->Gfx_EndScene();
    End_Frame();
}

void Bench_Engine_Quads(benchmark::State& state) {
    const std::vector<Quad> quads = Make_Quads(static_cast<int>(state.range(0)));
    for (int i = 0; i < g_options.warm_up; ++i) Draw_Engine_Frame(quads);
    const uint64_t calls_before = g_scene.sdl->Harness_Batcher().Draw_Calls();
    for (auto _ : state) Measured_Frame([&quads] { Draw_Engine_Frame(quads); });
    state.counters["calls/frame"] =
        static_cast<double>(g_scene.sdl->Harness_Batcher().Draw_Calls() - calls_before) /
        static_cast<double>(state.iterations());
}

// Quads [first, first + count) of the arrays below, drawn in one call.
struct Raw_Run {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    int first, count;
};

struct Raw_Frame {
    std::vector<Raw_Run> runs;
    std::vector<SDL_Vertex> vertices;  // four a quad
    std::vector<int> indices;          // six a quad, counted from its run's first vertex
};

// The raw run's own work on each quad, the counterpart of the engine's: the texture, the run, and
// the four vertices and six indices written straight into arrays sized beforehand. Done once,
// before the frames, and kept out of line so that an instruction counter can count it alone
// (--toggle-collect='*Build_Raw_Frame*').
[[gnu::noinline]] void Build_Raw_Frame(const std::vector<Quad>& quads,
                                       const std::vector<SDL_Texture*>& textures, Raw_Frame* frame) {
    frame->vertices.resize(quads.size() * 4);
    frame->indices.resize(quads.size() * 6);
    SDL_Vertex* out = frame->vertices.data();
    int* index = frame->indices.data();
    int in_run = 0;
    for (size_t i = 0; i < quads.size(); ++i) {
        const Quad& quad = quads[i];
        SDL_Texture* texture = nullptr;
        for (size_t t = 0; t < textures.size(); ++t)
            if (g_scene.textures[t] == quad.tex) texture = textures[t];
        const SDL_BlendMode blend = (quad.blend & BLEND_ALPHABLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
        if (frame->runs.empty() || frame->runs.back().texture != texture ||
            frame->runs.back().blend != blend) {
            frame->runs.push_back({texture, blend, static_cast<int>(i), 0});
            in_run = 0;
        }
        ++frame->runs.back().count;
        for (const Vertex& v : quad.v)
            *out++ = {{v.x, v.y},
                      {static_cast<Uint8>(v.col >> 16), static_cast<Uint8>(v.col >> 8),
                       static_cast<Uint8>(v.col), static_cast<Uint8>(v.col >> 24)},
                      {v.u, v.v}};
        for (const int corner : {0, 1, 2, 0, 2, 3}) *index++ = in_run * 4 + corner;
        ++in_run;
    }
}

// The same vertices, converted beforehand, one SDL_RenderGeometry call per run.
void Bench_Raw_Geometry(benchmark::State& state) {
    const std::vector<Quad> quads = Make_Quads(static_cast<int>(state.range(0)));
    // The engine's textures, found by drawing one quad of each and asking SDL which is bound
    // would be roundabout; load the same files again on the same renderer instead.
    SDL_Renderer* renderer = g_scene.sdl->Harness_Renderer();
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < g_options.textures; ++i)
        textures.push_back(IMG_LoadTexture(renderer, ("tex" + std::to_string(i) + ".png").c_str()));
    Raw_Frame frame;
    Build_Raw_Frame(quads, textures, &frame);
    const auto draw_frame = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Raw_Run& run : frame.runs) {
            SDL_SetTextureBlendMode(run.texture, run.blend);
            SDL_RenderGeometry(renderer, run.texture, &frame.vertices[static_cast<size_t>(run.first) * 4],
                               run.count * 4, &frame.indices[static_cast<size_t>(run.first) * 6],
                               run.count * 6);
        }
        SDL_RenderPresent(renderer);
        End_Frame();
    };
    for (int i = 0; i < g_options.warm_up; ++i) draw_frame();
    for (auto _ : state) Measured_Frame(draw_frame);
    state.counters["calls/frame"] = static_cast<double>(frame.runs.size());
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
}

// Prints, after the table, the engine's time over the raw time for each run length.
class Ratio_Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median of the repetitions, so one disturbed repetition does not decide, and the
        // fastest, the one the machine's other work disturbed least.
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate) continue;
            Times& times = times_[run.run_name.function_name + "/" + run.run_name.args];
            if (run.aggregate_name == "median")
                times.median = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.aggregate_name == "min")
                times.fastest = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Print_Ratios() const {
        for (const auto& [name, engine] : times_) {
            const std::string prefix = "Bench_Engine_Quads/";
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string run_length = name.substr(prefix.size());
            const auto found = times_.find("Bench_Raw_Geometry/" + run_length);
            if (found == times_.end()) continue;
            const Times& raw = found->second;
            if (raw.median.real <= 0 || raw.median.cpu <= 0 || raw.fastest.real <= 0) continue;
            std::printf(
                "%d quads of %d px, %d textures, runs of %s: engine %.3f ms, raw %.3f ms a frame; "
                "ratio engine/raw %.3f (cpu time %.3f); of the fastest repetitions %.3f\n",
                g_options.quads, g_options.size, g_options.textures, run_length.c_str(), engine.median.real,
                raw.median.real, engine.median.real / raw.median.real, engine.median.cpu / raw.median.cpu,
                engine.fastest.real / raw.fastest.real);
        }
    }

private:
    struct Time {
        double real = 0, cpu = 0;
    };
    struct Times {
        Time median, fastest;
    };
    std::map<std::string, Times> times_;
};

}  // namespace

// Reads the --name=value options above; false (after a line saying why) on a bad value. Other
// arguments are left for Google Benchmark.
bool Parse_Options(int argc, char** argv, std::vector<char*>* rest) {
    const auto value_of = [](const std::string& arg, const std::string& name, std::string* value) {
        const std::string prefix = "--" + name + "=";
        if (arg.rfind(prefix, 0) != 0) return false;
        *value = arg.substr(prefix.size());
        return true;
    };
    const auto whole = [](const std::string& text, int low, int high, int* out) {
        char* end = nullptr;
        const long number = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || number < low || number > high) return false;
        *out = static_cast<int>(number);
        return true;
    };
    rest->push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string value;
        bool ok = true;
        if (value_of(arg, "quads", &value)) {
            ok = whole(value, 1, 1000000, &g_options.quads);
        } else if (value_of(arg, "size", &value)) {
            ok = whole(value, 1, 512, &g_options.size);
        } else if (value_of(arg, "textures", &value)) {
            ok = whole(value, 1, k_Max_Textures, &g_options.textures);
        } else if (value_of(arg, "run", &value)) {
            int run = 0;
            ok = whole(value, 1, 1000000, &run);
            g_options.run_lengths = {run};
        } else if (value_of(arg, "frames", &value)) {
            ok = whole(value, 1, 1000000, &g_options.frames);
        } else if (value_of(arg, "warm-up", &value)) {
            ok = whole(value, 0, 100000, &g_options.warm_up);
        } else if (value_of(arg, "benchmark_repetitions", &value)) {
            ok = whole(value, 1, 1000, &g_options.repetitions);
        } else if (arg == "--trails") {
            g_options.trails = true;
        } else if (value_of(arg, "seconds", &value)) {
            char* end = nullptr;
            g_options.seconds = std::strtod(value.c_str(), &end);
            ok = !value.empty() && *end == '\0' && g_options.seconds > 0 && g_options.seconds <= 600;
        } else {
            rest->push_back(argv[i]);
        }
        if (!ok) {
            std::fprintf(stderr, "render_bench: bad value in '%s'\n", arg.c_str());
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv) {
    std::vector<char*> args;
    if (!Parse_Options(argc, argv, &args)) return 2;
    // The two paths alternate, run length by run length, so drift in the machine's load hits both.
    for (const int run_length : g_options.run_lengths) {
        for (const auto& [name, function] : {std::pair{"Bench_Raw_Geometry", &Bench_Raw_Geometry},
                                             std::pair{"Bench_Engine_Quads", &Bench_Engine_Quads}}) {
            auto* bench = benchmark::RegisterBenchmark(name, function)
                              ->Arg(run_length)
                              ->Unit(benchmark::kMillisecond)
                              ->Repetitions(g_options.repetitions)
                              ->ComputeStatistics("min", [](const std::vector<double>& times) {
                                  return *std::min_element(times.begin(), times.end());
                              });
            if (g_options.frames > 0)
                bench->Iterations(g_options.frames);
            else
                bench->MinTime(g_options.seconds);
        }
    }
    // Repetitions of all benchmarks shuffled together, for the same reason; a flag given on the
    // command line comes later and wins.
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int arg_count = static_cast<int>(args.size());
    benchmark::Initialize(&arg_count, args.data());
    if (!Open_Scene()) {
        std::fprintf(stderr, "render_bench: no renderer\n");
        Close_Scene();
        return 1;
    }
    Ratio_Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print_Ratios();
    Close_Scene();
    benchmark::Shutdown();
    return 0;
}
