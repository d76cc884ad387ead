// A battle on the generated data set, headless on the real engine: 500 shots of every kind, 40
// explosions with their particle systems, 10 laser beams and 5 shock waves over a row of enemies.
// Measures one frame's world update and one frame's drawing, and draws the same number of quads,
// in as many runs, straight through SDL_RenderGeometry: the floor the drawing is compared with.
// Quads are counted by the GPU (GL_PRIMITIVES_GENERATED), so the count is what was really drawn,
// and so are the fragments (GL_SAMPLES_PASSED): the battle's big soft particles cover far more
// pixels than the floor's 32 px quads, which the software rasteriser pays for by the pixel. A second
// floor of as many quads, each as big as the battle's fragments per quad, shows that share.
// Then the growth of a frame with the size of the world: a mix of the same kinds, 100, 1,000 and
// 5,000 objects, update and drawing per frame, printed as a table.
//
//   battle_bench [run folder] [benchmark flags]      the build's run folder when not given
//   battle_bench [run folder] --picture=FILE         the timed frame, seeded, as a PNG; a sum of the world
//   battle_bench [run folder] --scene=N              one second of the growth mix of N objects, seeded,
//                                                    and a sum of the world: for a profiler
//   battle_bench [run folder] --no-trim ...          big quads drawn whole, clear margins and all, as
//                                                    before they were shrunk to what their textures hold
//   battle_bench [run folder] --growth=R             the growth scenes' update only, R rounds, the sizes
//                                                    in turn within each round: the time per object of
//                                                    each size met under the same load

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/median.h"
#include "bench/run_folder.h"
#include "core/game.h"
#include "core/level.h"
#include "core/settings.h"
#include "enemies/enemy_missile.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/particle_system.h"
#include "platform/sdl_engine.h"
#include "weapons_effects/beams.h"
#include "weapons_effects/enemy_shots.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/gauss.h"
#include "weapons_effects/player_shots.h"
#include "weapons_effects/shock_waves.h"

namespace fs = std::filesystem;

namespace {

constexpr int k_Width = 1024, k_Height = 768;
constexpr float k_Dt = 1.0f / 60.0f;
constexpr int k_Frames_Per_Scene = 60;  // the scene is laid out again after a second of battle
constexpr int k_Warm_Up = 20;           // frames before drawing, so the particle systems are full

constexpr int k_Growth_Sizes[] = {100, 1000, 5000};
constexpr int k_Paired_Rounds = 15;

constexpr unsigned k_Gl_Primitives_Generated = 0x8C87;
constexpr unsigned k_Gl_Samples_Passed = 0x8914;
constexpr unsigned k_Gl_Query_Result = 0x8866;
using Gl_Query_Ids = void (*)(int, unsigned*);
using Gl_Query = void (*)(unsigned, unsigned);
using Gl_End_Query = void (*)(unsigned);
using Gl_Query_Result = void (*)(unsigned, unsigned, unsigned*);
using Gl_Finish = void (*)();

// An enemy that never dies, for the shots and beams to find; one given a speed drifts to and fro
// across the screen.
class Standing_Target : public World_Object {
public:
    Standing_Target(const char* target_tag, float at_x, float at_y, float speed_x = 0)
        : World_Object(Object_Kind::Enemy, target_tag), drift(speed_x) {
        x = at_x;
        y = at_y;
        hit_points = max_hit_points = 1e9f;
        bounding_box = Rect(at_x - 24, at_y - 24, at_x + 24, at_y + 24);
    }
    bool Update(const Frame& frame) override {
        if (drift != 0) {
            x += drift * frame.dt;
            if (x < 24 || x > k_Width - 24) drift = -drift;
            bounding_box = Rect(x - 24, y - 24, x + 24, y + 24);
        }
        return true;
    }
    float drift;
};

// What the GPU counted of a drawing.
struct Drawn {
    double quads = 0;
    double fragments = 0;
};

struct Bench {
    fs::path dir;
    Engine* engine = nullptr;
    Sdl_Engine* sdl = nullptr;
    Settings settings = Default_Settings();
    std::unique_ptr<Game> game;
    Gl_Finish finish = nullptr;
    Gl_Query_Ids gen_queries = nullptr;
    Gl_Query begin_query = nullptr;
    Gl_End_Query end_query = nullptr;
    Gl_Query_Result query_result = nullptr;
    unsigned query = 0;
    unsigned samples_query = 0;
    double quads_per_frame = 0;
    double calls_per_frame = 0;
    double fragments_per_frame = 0;
    double floor_fragments_per_frame = 0;
    Drawn growth_drawn[std::size(k_Growth_Sizes)] = {};
    double growth_updated[std::size(k_Growth_Sizes)] = {};  // objects a frame, over a scene's second
    // Blocks of sixteen particle slots held a frame: the sparks and smoke the scene's hits leave.
    double growth_blocks[std::size(k_Growth_Sizes)] = {};
};

Bench g_bench;

bool Open(const fs::path& run_dir) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char dir[] = "/tmp/starvault-battle-XXXXXX";
    if (!mkdtemp(dir) || !Link_Run_Folder(run_dir, dir) || chdir(dir) != 0) return false;
    g_bench.dir = dir;
    Engine* engine = Engine_Create(k_Engine_Version);
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, k_Width);
    engine->System_SetStateInt(ENGINE_SCREENHEIGHT, k_Height);
    engine->System_SetStateInt(ENGINE_FPS, 1000);  // no vsync
    engine->System_SetStateBool(ENGINE_WINDOWED, true);
    engine->System_SetStateBool(ENGINE_USESOUND, false);
    if (!engine->System_Initiate()) {
        std::fprintf(stderr, "System_Initiate: %s\n", engine->System_GetErrorMessage());
        return false;
    }
    g_bench.engine = engine;
    g_bench.sdl = static_cast<Sdl_Engine*>(engine);
    g_bench.settings.screen_width = k_Width;
    g_bench.settings.screen_height = k_Height;
    g_bench.settings.sound_on = false;
    g_bench.game = std::make_unique<Game>(engine, g_bench.settings);
    g_bench.finish = reinterpret_cast<Gl_Finish>(SDL_GL_GetProcAddress("glFinish"));
    g_bench.gen_queries = reinterpret_cast<Gl_Query_Ids>(SDL_GL_GetProcAddress("glGenQueries"));
    g_bench.begin_query = reinterpret_cast<Gl_Query>(SDL_GL_GetProcAddress("glBeginQuery"));
    g_bench.end_query = reinterpret_cast<Gl_End_Query>(SDL_GL_GetProcAddress("glEndQuery"));
    g_bench.query_result = reinterpret_cast<Gl_Query_Result>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
    if (g_bench.gen_queries) {
        g_bench.gen_queries(1, &g_bench.query);
        g_bench.gen_queries(1, &g_bench.samples_query);
    }
    return true;
}

void Close() {
    g_bench.game.reset();
    if (g_bench.engine) {
        g_bench.engine->Resource_RemoveAllPacks();
        g_bench.engine->System_Shutdown();
        g_bench.engine->Release();
    }
    if (chdir("/") == 0 && !g_bench.dir.empty()) fs::remove_all(g_bench.dir);
}

// The i-th shot of the mix: two laser bolts, two enemy bolts, a plasma ball, a missile and, by
// turns, an enemy missile or a gauss bullet in every seven.
void Add_Shot(int i, float x, float y, float angle) {
    Game& game = *g_bench.game;
    Engine* engine = g_bench.engine;
    Level& level = *game.level;
    const auto add = [&level](auto object) { level.AddObject(std::move(object)); };
    switch (i % 7) {
        case 0:
        case 1:
            add(std::make_unique<Green_Laser>(x, y, 1, 0, angle, nullptr, engine, &game));
            break;
        case 2:
        case 3:
            add(std::make_unique<Red_Laser>(x, y, 1, 0, angle, nullptr, engine, &game));
            break;
        case 4:
            add(std::make_unique<Plasma_Ball>(x, y, 1, 20, angle, nullptr, engine, &game));
            break;
        case 5:
            add(std::make_unique<Missile>(x, y, 1, 0, angle, nullptr, engine, &game));
            break;
        default:
            if (i % 2 == 0) {
                add(std::make_unique<Enemy_Missile>(x, y, 1, 20, angle, nullptr, engine, &game));
            } else {
                add(std::make_unique<Gauss_Bullet>(x, y, 1, 0, angle, nullptr, engine, &game));
            }
    }
}

// Replaces the game's level by an empty running one.
Level& Fresh_Level() {
    Game& game = *g_bench.game;
    game.level = std::make_unique<Level>(1, &game, g_bench.engine);
    game.level_running = true;
    return *game.level;
}

// A player turret standing at (x, 700) that burns a laser beam along its angle.
void Add_Burning_Turret(Level& level, float x, float angle) {
    auto turret = std::make_unique<Standing_Target>("<Player_Turret>", x, 700);
    turret->angle = angle;
    World_Object* owner = turret.get();
    level.AddObject(std::move(turret));
    level.AddObject(std::make_unique<Laser_Beam>(owner->x, owner->y - 25, 3, 2.1f, owner->angle, owner,
                                                 g_bench.engine, g_bench.game.get()));
}

// EMP and ring waves in turn.
void Add_Shock_Wave(Level& level, int i, float x, float y) {
    if (i % 2 == 0) {
        level.AddObject(std::make_unique<Emp_Wave>(x, y, g_bench.game.get()));
    } else {
        level.AddObject(std::make_unique<Ring_Wave>(x, y, g_bench.game.get()));
    }
}

// A fresh level with the battle laid out: enemies along the top, turrets along the bottom burning
// up at them, the shots spread over the middle, explosions and shock waves among them.
void Lay_Out_Battle() {
    Game& game = *g_bench.game;
    Engine* engine = g_bench.engine;
    Level& level = Fresh_Level();
    const auto add = [&level](auto object) { level.AddObject(std::move(object)); };
    for (int i = 0; i < 20; ++i) add(std::make_unique<Standing_Target>("<Fighter>", 50.0f + 48.0f * i, 120));
    for (int i = 0; i < 10; ++i)
        Add_Burning_Turret(level, 80.0f + 96.0f * i, 3.14159265f + 0.04f * static_cast<float>(i - 5));
    for (int i = 0; i < 500; ++i) {
        const float x = 40.0f + static_cast<float>((i * 37) % 940);
        const float y = 250.0f + static_cast<float>((i * 53) % 380);
        const float angle = 0.0125f * static_cast<float>(i);
        Add_Shot(i, x, y, angle);
    }
    for (int i = 0; i < 40; ++i)
        add(std::make_unique<Explosion>(60.0f + 23.0f * i, 300.0f + 7.0f * (i % 40), true, 0.0f, 0.0f, &game,
                                        engine));
    for (int i = 0; i < 5; ++i) Add_Shock_Wave(level, i, 150.0f + 180.0f * i, 450);
}

// Scatters the integers over [0, 1): the growth scenes spread their objects with it.
float Spread(int i, int salt) {
    const uint32_t h = static_cast<uint32_t>(i) * 2654435761u + static_cast<uint32_t>(salt) * 40503u;
    return static_cast<float>((h ^ (h >> 15)) % 10007u) / 10007.0f;
}

// A fresh level with `count` objects spread over the screen: 4 % enemies (half of them drifting)
// and 2 % turrets each burning a beam, but no more units than a screen holds in a real battle (40
// enemies, 20 turrets): a heavier battle brings more shots and effects, not more ships per pixel.
// Then a shock wave for every 500 objects (EMP and ring waves in turn), 7 % explosions and the rest
// shots of every kind.
void Lay_Out_Mix(int count) {
    Game& game = *g_bench.game;
    Engine* engine = g_bench.engine;
    Level& level = Fresh_Level();
    const auto add = [&level](auto object) { level.AddObject(std::move(object)); };
    const int enemies = std::min(count * 4 / 100, 40), turrets = std::min(count * 2 / 100, 20);
    const int waves = count / 500, explosions = count * 7 / 100;
    const int shots = count - enemies - 2 * turrets - explosions - waves;
    for (int i = 0; i < enemies; ++i)
        add(std::make_unique<Standing_Target>("<Fighter>", 30 + 960 * Spread(i, 1), 60 + 200 * Spread(i, 2),
                                              i % 2 == 0 ? 0.0f : 40 + 80 * Spread(i, 3)));
    for (int i = 0; i < turrets; ++i)
        Add_Burning_Turret(level, 40 + 940 * Spread(i, 4), 3.14159265f + 0.4f * (Spread(i, 5) - 0.5f));
    for (int i = 0; i < shots; ++i) {
        const float x = 40 + 940 * Spread(i, 6), y = 250 + 380 * Spread(i, 7);
        const float angle = 6.2831853f * Spread(i, 8);
        Add_Shot(i, x, y, angle);
    }
    for (int i = 0; i < explosions; ++i)
        add(std::make_unique<Explosion>(40 + 940 * Spread(i, 9), 280 + 320 * Spread(i, 10), true, 0.0f, 0.0f,
                                        &game, engine));
    for (int i = 0; i < waves; ++i)
        Add_Shock_Wave(level, i, 100 + 820 * Spread(i, 11), 300 + 300 * Spread(i, 12));
}

void Update_Frame() {
    Game& game = *g_bench.game;
    const Frame frame = game.MakeFrame(g_bench.engine, k_Dt);
    game.level->world.Walk([&](World_Object& object) { return object.Update(frame); });
}

void Render_Frame() {
    Engine* engine = g_bench.engine;
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(0xFF000000);
    g_bench.game->RenderWorld(g_bench.game->MakeFrame(engine, k_Dt));
    engine->Gfx_EndScene();
    if (g_bench.finish) g_bench.finish();
}

void Bench_Battle_Update(benchmark::State& state) {
    int frame = 0;
    for (auto _ : state) {
        if (frame++ % k_Frames_Per_Scene == 0) {
            state.PauseTiming();
            Lay_Out_Battle();
            state.ResumeTiming();
        }
        Update_Frame();
    }
    state.counters["objects"] = static_cast<double>(g_bench.game->level->world.size());
}

// What the GPU counted while `draw` ran: its triangles, halved, and the fragments they covered.
template <class Draw>
Drawn Count_Drawn(Draw&& draw) {
    if (!g_bench.begin_query || !g_bench.query_result || g_bench.query == 0) {
        draw();
        return {};
    }
    g_bench.begin_query(k_Gl_Primitives_Generated, g_bench.query);
    g_bench.begin_query(k_Gl_Samples_Passed, g_bench.samples_query);
    draw();
    g_bench.end_query(k_Gl_Samples_Passed);
    g_bench.end_query(k_Gl_Primitives_Generated);
    unsigned triangles = 0, samples = 0;
    g_bench.query_result(g_bench.query, k_Gl_Query_Result, &triangles);
    g_bench.query_result(g_bench.samples_query, k_Gl_Query_Result, &samples);
    return {triangles / 2.0, static_cast<double>(samples)};
}

void Bench_Battle_Render(benchmark::State& state) {
    Lay_Out_Battle();
    for (int i = 0; i < k_Warm_Up; ++i) Update_Frame();
    for (int i = 0; i < 5; ++i) Render_Frame();
    const Drawn drawn = Count_Drawn(Render_Frame);
    g_bench.quads_per_frame = drawn.quads;
    g_bench.fragments_per_frame = drawn.fragments;
    const uint64_t calls_before = g_bench.sdl->Harness_Batcher().Draw_Calls();
    for (auto _ : state) Render_Frame();
    g_bench.calls_per_frame =
        static_cast<double>(g_bench.sdl->Harness_Batcher().Draw_Calls() - calls_before) /
        static_cast<double>(state.iterations());
    state.counters["quads/frame"] = g_bench.quads_per_frame;
    state.counters["calls/frame"] = g_bench.calls_per_frame;
    state.counters["Mpx/frame"] = g_bench.fragments_per_frame / 1e6;
}

// As many 32 px quads as the battle drew, in as many runs, handed to SDL_RenderGeometry as they
// are: what the renderer cannot go below for that count. With `side` other than 32 each quad is that
// big: as big as the battle's fragments per quad, it is the raw cost of the battle's fill.
class Floor_Scene {
public:
    Floor_Scene(int quads, int runs, float side) : renderer_(g_bench.sdl->Harness_Renderer()) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(surface, nullptr, 0xC0FF8040);
        textures_[0] = SDL_CreateTextureFromSurface(renderer_, surface);
        textures_[1] = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        runs = std::max(1, runs);
        batches_.resize(static_cast<size_t>(runs));
        const int span_x = std::max(1, k_Width - static_cast<int>(side)),
                  span_y = std::max(1, k_Height - static_cast<int>(side));
        for (int i = 0; i < quads; ++i) {
            const int r = static_cast<int>(static_cast<long long>(i) * runs / std::max(1, quads));
            Run& run = batches_[static_cast<size_t>(r)];
            run.texture = textures_[r % 2];
            run.blend = (r / 2) % 2 == 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD;
            const float x = static_cast<float>((i * 37) % span_x), y = static_cast<float>((i * 53) % span_y);
            const int base = static_cast<int>(run.vertices.size());
            const SDL_Color colour{255, 255, 255, 192};
            run.vertices.push_back({{x, y}, colour, {0, 0}});
            run.vertices.push_back({{x + side, y}, colour, {1, 0}});
            run.vertices.push_back({{x + side, y + side}, colour, {1, 1}});
            run.vertices.push_back({{x, y + side}, colour, {0, 1}});
            for (const int corner : {0, 1, 2, 0, 2, 3}) run.indices.push_back(base + corner);
        }
    }
    ~Floor_Scene() {
        for (SDL_Texture* texture : textures_) SDL_DestroyTexture(texture);
    }
    Floor_Scene(const Floor_Scene&) = delete;
    Floor_Scene& operator=(const Floor_Scene&) = delete;

    void Draw() const {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Run& run : batches_) {
            if (run.vertices.empty()) continue;
            SDL_SetTextureBlendMode(run.texture, run.blend);
            SDL_RenderGeometry(renderer_, run.texture, run.vertices.data(),
                               static_cast<int>(run.vertices.size()), run.indices.data(),
                               static_cast<int>(run.indices.size()));
        }
        SDL_RenderPresent(renderer_);
        if (g_bench.finish) g_bench.finish();
    }

private:
    struct Run {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    SDL_Renderer* renderer_;
    SDL_Texture* textures_[2] = {};
    std::vector<Run> batches_;
};

float Same_Fill_Side() {
    return g_bench.quads_per_frame > 0
               ? static_cast<float>(std::sqrt(g_bench.fragments_per_frame / g_bench.quads_per_frame))
               : 32.0f;
}

void Raw_Floor(benchmark::State& state, bool same_fill) {
    const int quads = static_cast<int>(g_bench.quads_per_frame);
    const Floor_Scene floor(quads, static_cast<int>(g_bench.calls_per_frame),
                            same_fill ? Same_Fill_Side() : 32.0f);
    for (int i = 0; i < 5; ++i) floor.Draw();
    const Drawn drawn = Count_Drawn([&floor] { floor.Draw(); });
    if (!same_fill) g_bench.floor_fragments_per_frame = drawn.fragments;
    for (auto _ : state) floor.Draw();
    state.counters["quads/frame"] = quads;
    state.counters["Mpx/frame"] = drawn.fragments / 1e6;
}

// The drawing and both floors timed in turn, frame by frame, so that all three meet the same load
// on a shared machine: the ratios of their medians hold where separate runs drift apart.
struct Paired {
    double render = 0, floor = 0, same_fill = 0;
};

Paired Measure_Paired(int rounds) {
    Lay_Out_Battle();
    for (int i = 0; i < k_Warm_Up; ++i) Update_Frame();
    const int quads = static_cast<int>(g_bench.quads_per_frame),
              runs = static_cast<int>(g_bench.calls_per_frame);
    const Floor_Scene floor(quads, runs, 32.0f), same_fill(quads, runs, Same_Fill_Side());
    const std::function<void()> draws[3] = {Render_Frame, [&floor] { floor.Draw(); },
                                            [&same_fill] { same_fill.Draw(); }};
    for (const auto& draw : draws) draw();
    std::vector<double> times[3];
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int which = (round + k) % 3;  // each goes first as often as the others
            const auto start = std::chrono::steady_clock::now();
            draws[which]();
            times[which].push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    return {Median(times[0]), Median(times[1]), Median(times[2])};
}

void Bench_Raw_Floor(benchmark::State& state) {
    Raw_Floor(state, false);
}

void Bench_Raw_Floor_Same_Fill(benchmark::State& state) {
    Raw_Floor(state, true);
}

size_t Growth_Index(int objects) {
    for (size_t i = 0; i < std::size(k_Growth_Sizes); ++i)
        if (k_Growth_Sizes[i] == objects) return i;
    return 0;
}

// One iteration is a whole scene, laid out and played for its second, so every size is timed over
// the same frames: the first frames of a scene, full of hits, cost far more than the later ones.
void Bench_Growth_Update(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Lay_Out_Mix(objects);
        state.ResumeTiming();
        for (int frame = 0; frame < k_Frames_Per_Scene; ++frame) Update_Frame();
    }
    // The hits leave sparks and smoke behind, so the world a frame updates grows past what was laid out.
    Lay_Out_Mix(objects);
    double updated = 0, blocks = 0;
    for (int frame = 0; frame < k_Frames_Per_Scene; ++frame) {
        updated += static_cast<double>(g_bench.game->level->world.size());
        Update_Frame();
        blocks += static_cast<double>(Particle_System::PoolHeldBlocks());
    }
    g_bench.growth_updated[Growth_Index(objects)] = updated / k_Frames_Per_Scene;
    g_bench.growth_blocks[Growth_Index(objects)] = blocks / k_Frames_Per_Scene;
}

void Bench_Growth_Render(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    Lay_Out_Mix(objects);
    for (int i = 0; i < k_Warm_Up; ++i) Update_Frame();
    Render_Frame();
    g_bench.growth_drawn[Growth_Index(objects)] = Count_Drawn(Render_Frame);
    for (auto _ : state) Render_Frame();
}

// Prints the three medians and the drawing's ratio to the floor after the table.
class Battle_Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[run.run_name.function_name + Argument(run.run_name.args)] =
                    run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Print_Summary(const Paired& paired) const {
        const double update = Median("Bench_Battle_Update"), render = Median("Bench_Battle_Render");
        const double floor = Median("Bench_Raw_Floor"), same_fill = Median("Bench_Raw_Floor_Same_Fill");
        std::printf(
            "battle: update %.3f ms a frame, render %.3f ms a frame (%.0f quads in %.0f calls), "
            "raw floor %.3f ms; render / floor %.3f\n",
            update, render, g_bench.quads_per_frame, g_bench.calls_per_frame, floor,
            floor > 0 ? render / floor : 0.0);
        std::printf(
            "fill: battle %.1f Mpx a frame, floor %.1f Mpx; floor of the same fill %.3f ms, "
            "render / that %.3f\n",
            g_bench.fragments_per_frame / 1e6, g_bench.floor_fragments_per_frame / 1e6, same_fill,
            same_fill > 0 ? render / same_fill : 0.0);
        if (paired.render > 0) {
            std::printf(
                "paired: render %.3f ms, floor %.3f ms, floor of the same fill %.3f ms, each frame in turn; "
                "render / floor %.3f, render / same fill %.3f\n",
                paired.render, paired.floor, paired.same_fill,
                paired.floor > 0 ? paired.render / paired.floor : 0.0,
                paired.same_fill > 0 ? paired.render / paired.same_fill : 0.0);
        }
        std::printf(
            "growth:  objects   update ms   render ms       quads   Mpx drawn   updated   us/object   "
            "particle blocks   blocks/object\n");
        for (size_t i = 0; i < std::size(k_Growth_Sizes); ++i) {
            const std::string size = "/" + std::to_string(k_Growth_Sizes[i]);
            const double update_ms = Median("Bench_Growth_Update" + size) / k_Frames_Per_Scene;
            const double updated = g_bench.growth_updated[i];
            const double blocks = g_bench.growth_blocks[i];
            std::printf("growth: %8d %11.3f %11.3f %11.0f %11.1f %9.0f %11.3f %17.0f %15.2f\n",
                        k_Growth_Sizes[i], update_ms, Median("Bench_Growth_Render" + size),
                        g_bench.growth_drawn[i].quads, g_bench.growth_drawn[i].fragments / 1e6, updated,
                        updated > 0 ? 1000.0 * update_ms / updated : 0.0, blocks,
                        updated > 0 ? blocks / updated : 0.0);
        }
    }

private:
    // "/100" of a run named for an argument, nothing otherwise.
    static std::string Argument(const std::string& args) { return args.empty() ? "" : "/" + args; }
    double Median(const std::string& name) const {
        const auto found = medians_.find(name);
        return found != medians_.end() ? found->second : 0.0;
    }
    std::map<std::string, double> medians_;
};

// The growth scenes' update timed round by round, each size in turn (each going first as often as the
// others), so that the time per object of 1,000 and 5,000 objects meet the same load on a shared
// machine; prints each size's median and its time per object against that of 1,000 objects.
int Measure_Growth_Paired(int rounds) {
    constexpr size_t k_Sizes = std::size(k_Growth_Sizes);
    std::vector<double> per_object[k_Sizes], frame_ms[k_Sizes];
    for (int round = 0; round < rounds; ++round) {
        for (size_t k = 0; k < k_Sizes; ++k) {
            const size_t which = (static_cast<size_t>(round) + k) % k_Sizes;
            Lay_Out_Mix(k_Growth_Sizes[which]);
            double updated = 0, seconds = 0;
            for (int frame = 0; frame < k_Frames_Per_Scene; ++frame) {
                updated += static_cast<double>(g_bench.game->level->world.size());
                const auto start = std::chrono::steady_clock::now();
                Update_Frame();
                seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            frame_ms[which].push_back(1000.0 * seconds / k_Frames_Per_Scene);
            per_object[which].push_back(1e6 * seconds / updated);
        }
    }
    std::printf("growth paired, %d rounds:  objects   update ms   us/object   per object / 1,000's\n",
                rounds);
    const double first = Median(per_object[Growth_Index(1000)]);
    for (size_t i = 0; i < k_Sizes; ++i) {
        const double us = Median(per_object[i]);
        std::printf("growth paired: %18d %11.3f %11.3f %11.3f\n", k_Growth_Sizes[i], Median(frame_ms[i]), us,
                    first > 0 ? us / first : 0.0);
    }
    return 0;
}

// Where every object stands, with its hit points and alpha, folded into one number in list order.
uint64_t World_Sum() {
    uint64_t sum = 1469598103934665603ull;
    const auto mix = [&sum](float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        sum = (sum ^ bits) * 1099511628211ull;
    };
    for (const auto& object : g_bench.game->level->world) {
        mix(object->x);
        mix(object->y);
        mix(object->hit_points);
        mix(object->alpha);
    }
    return sum;
}

// With a fixed seed, the battle's frame that the drawing is timed on (after the warm-up) saved as a
// PNG, then the rest of a second played and a line that sums up the world: two builds that play and
// draw the battle alike save the same picture and print the same line.
int Save_Picture(const fs::path& file) {
    Harness_Options options;
    options.use_seed = true;
    options.seed = 20261215;
    Sdl_Engine::Harness_Install(options);
    Lay_Out_Battle();
    for (int frame = 0; frame < k_Warm_Up; ++frame) Update_Frame();
    Engine* engine = g_bench.engine;
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(0xFF000000);
    g_bench.game->RenderWorld(g_bench.game->MakeFrame(engine, k_Dt));
    engine->System_Snapshot(file.c_str());
    engine->Gfx_EndScene();
    for (int frame = k_Warm_Up; frame < k_Frames_Per_Scene; ++frame) Update_Frame();
    std::printf("picture: %zu objects, world sum %016llx, saved %s\n", g_bench.game->level->world.size(),
                static_cast<unsigned long long>(World_Sum()), file.c_str());
    Sdl_Engine::Harness_Remove();
    return fs::exists(file) ? 0 : 1;
}

// One scene of the growth mix played for its second with a fixed seed, for a profiler to count
// (valgrind --tool=callgrind --toggle-collect='*Update_Frame*'); then the same sum of the world as
// the picture's, so that two builds can be shown to play the scene alike.
int Play_Scene(int objects) {
    Harness_Options options;
    options.use_seed = true;
    options.seed = 20261215;
    Sdl_Engine::Harness_Install(options);
    Lay_Out_Mix(objects);
    for (int frame = 0; frame < k_Frames_Per_Scene; ++frame) Update_Frame();
    // The next draw tells whether the scene drew as many numbers from the generator.
    std::printf("scene: %d objects laid out, %zu left, world sum %016llx, next draw %d\n", objects,
                g_bench.game->level->world.size(), static_cast<unsigned long long>(World_Sum()),
                g_bench.engine->Random_Int(0, 1 << 30));
    Sdl_Engine::Harness_Remove();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path run_dir = STARVAULT_RUN_DIR;
    std::vector<char*> args = {argv[0]};
    fs::path picture;
    int scene = 0;
    int growth_rounds = 0;
    bool trimming = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-trim") == 0) {
            trimming = false;
        } else if (std::strncmp(argv[i], "--picture=", 10) == 0) {
            picture = fs::absolute(argv[i] + 10);
        } else if (std::strncmp(argv[i], "--scene=", 8) == 0) {
            scene = std::atoi(argv[i] + 8);
        } else if (std::strncmp(argv[i], "--growth=", 9) == 0) {
            growth_rounds = std::max(1, std::atoi(argv[i] + 9));
        } else if (argv[i][0] == '-') {
            args.push_back(argv[i]);
        } else {
            run_dir = argv[i];
        }
    }
    if (!fs::exists(run_dir / "TResources")) {
        std::fprintf(stderr, "battle_bench: no data set in %s\n", run_dir.c_str());
        return 2;
    }
    if (!Open(run_dir)) {
        Close();
        return 2;
    }
    g_bench.sdl->Harness_Batcher().Set_Trimming(trimming);
    if (!picture.empty() || scene > 0 || growth_rounds > 0) {
        const int result = scene > 0           ? Play_Scene(scene)
                           : growth_rounds > 0 ? Measure_Growth_Paired(growth_rounds)
                                               : Save_Picture(picture);
        Close();
        return result;
    }
    // Render before the floors: they draw the quad count and the fill the battle drew.
    for (const auto& [name, function] : {std::pair{"Bench_Battle_Update", &Bench_Battle_Update},
                                         std::pair{"Bench_Battle_Render", &Bench_Battle_Render},
                                         std::pair{"Bench_Raw_Floor", &Bench_Raw_Floor},
                                         std::pair{"Bench_Raw_Floor_Same_Fill", &Bench_Raw_Floor_Same_Fill}})
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5)
            ->Repetitions(5)
            ->ReportAggregatesOnly(false);
    for (const auto& [name, function] : {std::pair{"Bench_Growth_Update", &Bench_Growth_Update},
                                         std::pair{"Bench_Growth_Render", &Bench_Growth_Render}}) {
        auto* benchmark = benchmark::RegisterBenchmark(name, function);
        for (const int objects : k_Growth_Sizes) benchmark->Arg(objects);
        benchmark->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3)->ReportAggregatesOnly(true);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Battle_Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Only after the battle's drawing has been counted: the floors copy its quads and fill.
    const Paired paired = g_bench.quads_per_frame > 0 ? Measure_Paired(k_Paired_Rounds) : Paired{};
    reporter.Print_Summary(paired);
    benchmark::Shutdown();
    Close();
    return 0;
}
