// Quads through the engine's batcher against the same vertices handed to SDL_RenderGeometry
// directly, one call per run, on the same renderer. Both draw N textured, coloured 32x32 quads in
// runs of k that change texture and blend mode; each frame ends with a present and a glFinish,
// so the GPU's (llvmpipe's) work is inside the measured time. The program prints the ratio.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/sdl_engine.h"

namespace {

constexpr int k_Quads = 2000;
constexpr int k_Textures = 3;
constexpr int k_Width = 1024, k_Height = 768;

struct Bench_Scene {
    Engine* engine = nullptr;
    Sdl_Engine* sdl = nullptr;
    HTEXTURE textures[k_Textures] = {};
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
    const uint32_t colours[k_Textures] = {0xFFFF8040, 0xFF40FF80, 0xFF4080FF};
    for (int i = 0; i < k_Textures; ++i) {
        const std::string name = "tex" + std::to_string(i) + ".png";
        if (!Write_Texture(name, colours[i]) || !(g_scene.textures[i] = engine->Texture_Load(name.c_str())))
            return false;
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
    std::vector<Quad> quads(k_Quads);
    for (int i = 0; i < k_Quads; ++i) {
        const float x = static_cast<float>((i * 37) % (k_Width - 32));
        const float y = static_cast<float>((i * 53) % (k_Height - 32));
        const uint32_t col = 0xC0000000u | ((i * 7919u) & 0xFFFFFFu);
        Quad& quad = quads[static_cast<size_t>(i)];
        quad.v[0] = {x, y, 0.5f, col, 0, 0};
        quad.v[1] = {x + 32, y, 0.5f, col, 1, 0};
        quad.v[2] = {x + 32, y + 32, 0.5f, col, 1, 1};
        quad.v[3] = {x, y + 32, 0.5f, col, 0, 1};
        const int run = i / run_length;
        quad.tex = g_scene.textures[run % k_Textures];
        quad.blend = (run / k_Textures) % 2 == 0 ? BLEND_ALPHABLEND : 0;
    }
    return quads;
}

constexpr int k_Warm_Up_Frames = 10;

void End_Frame() {
    if (g_scene.finish) g_scene.finish();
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
    for (int i = 0; i < k_Warm_Up_Frames; ++i) Draw_Engine_Frame(quads);
    const uint64_t calls_before = g_scene.sdl->Harness_Draw_Calls();
    for (auto _ : state) Draw_Engine_Frame(quads);
    state.counters["calls/frame"] = static_cast<double>(g_scene.sdl->Harness_Draw_Calls() - calls_before) /
                                    static_cast<double>(state.iterations());
}

// The same vertices, converted beforehand, one SDL_RenderGeometry call per run.
void Bench_Raw_Geometry(benchmark::State& state) {
    const std::vector<Quad> quads = Make_Quads(static_cast<int>(state.range(0)));
    struct Run {
        SDL_Texture* texture;
        SDL_BlendMode blend;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    // The engine's textures, found by drawing one quad of each and asking SDL which is bound
    // would be roundabout; load the same files again on the same renderer instead.
    SDL_Renderer* renderer = g_scene.sdl->Harness_Renderer();
    SDL_Texture* textures[k_Textures];
    for (int i = 0; i < k_Textures; ++i)
        textures[i] = IMG_LoadTexture(renderer, ("tex" + std::to_string(i) + ".png").c_str());
    std::vector<Run> runs;
    for (size_t i = 0; i < quads.size(); ++i) {
        const Quad& quad = quads[i];
        SDL_Texture* texture = nullptr;
        for (int t = 0; t < k_Textures; ++t)
            if (g_scene.textures[t] == quad.tex) texture = textures[t];
        const SDL_BlendMode blend = (quad.blend & BLEND_ALPHABLEND) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
        if (runs.empty() || runs.back().texture != texture || runs.back().blend != blend)
            runs.push_back({texture, blend, {}, {}});
        Run& run = runs.back();
        const int base = static_cast<int>(run.vertices.size());
        for (const Vertex& v : quad.v)
            run.vertices.push_back({{v.x, v.y},
                                    {static_cast<Uint8>(v.col >> 16), static_cast<Uint8>(v.col >> 8),
                                     static_cast<Uint8>(v.col), static_cast<Uint8>(v.col >> 24)},
                                    {v.u, v.v}});
        for (const int corner : {0, 1, 2, 0, 2, 3}) run.indices.push_back(base + corner);
    }
    const auto draw_frame = [&] {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Run& run : runs) {
            SDL_SetTextureBlendMode(run.texture, run.blend);
            SDL_RenderGeometry(renderer, run.texture, run.vertices.data(),
                               static_cast<int>(run.vertices.size()), run.indices.data(),
                               static_cast<int>(run.indices.size()));
        }
        SDL_RenderPresent(renderer);
        End_Frame();
    };
    for (int i = 0; i < k_Warm_Up_Frames; ++i) draw_frame();
    for (auto _ : state) draw_frame();
    state.counters["calls/frame"] = static_cast<double>(runs.size());
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
}

// Prints, after the table, the engine's time over the raw time for each run length.
class Ratio_Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median of the repetitions, so one disturbed repetition does not decide.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                times_[run.run_name.function_name + "/" + run.run_name.args] = {run.GetAdjustedRealTime(),
                                                                                run.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }

    void Print_Ratios() const {
        for (const auto& [name, times] : times_) {
            const std::string prefix = "Bench_Engine_Quads/";
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string run_length = name.substr(prefix.size());
            const auto raw = times_.find("Bench_Raw_Geometry/" + run_length);
            if (raw != times_.end() && raw->second.real > 0 && raw->second.cpu > 0)
                std::printf("ratio engine/raw, runs of %s quads: %.3f (cpu time %.3f)\n", run_length.c_str(),
                            times.real / raw->second.real, times.cpu / raw->second.cpu);
        }
    }

private:
    struct Times {
        double real, cpu;
    };
    std::map<std::string, Times> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // The two paths alternate, run length by run length, so drift in the machine's load hits both.
    for (const int run_length : {25, 100, 500}) {
        for (const auto& [name, function] : {std::pair{"Bench_Raw_Geometry", &Bench_Raw_Geometry},
                                             std::pair{"Bench_Engine_Quads", &Bench_Engine_Quads}})
            benchmark::RegisterBenchmark(name, function)
                ->Arg(run_length)
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5)
                ->Repetitions(5);
    }
    // Repetitions of all benchmarks shuffled together, for the same reason; a flag given on the
    // command line comes later and wins.
    std::vector<char*> args(argv, argv + argc);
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
