/*
 * Runs one Game inside the engine's own loop. Starting installs the harness options, creates and
 * configures the engine and builds the Game on it; Run then hands over the queued input and
 * snapshots and enters the loop, which calls back into On_Frame for the update and On_Render for
 * the drawing. The callbacks find their object through a static pointer that is set only while Run
 * is in the loop. Flags set during an update, by a watcher for instance, decide whether that frame
 * is drawn and whether the loop ends after it.
 */
#include "harness/harness_game.h"

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <filesystem>
#include <system_error>

#include "app/entry_point.h"
#include "core/game.h"
#include "app/game_kinds.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_game_world.h"
#include "platform/sdl_engine.h"

#ifndef STARVAULT_HARNESS_RUN_DIR
#error "the run folder comes from the build"
#endif

namespace fs = std::filesystem;

// The engine's callbacks take no argument: they reach the one harness that runs.
struct Harness_Game_Callbacks {
    // Null outside Run. The callbacks use it unchecked, so they may only be called while Run is in
    // the loop.
    static Harness_Game*& Current() {
        static Harness_Game* current = nullptr;
        return current;
    }
    static bool Frame() { return Current()->On_Frame(); }
    static bool Render() { return Current()->On_Render(); }
};

namespace {

const fs::path k_Run_Dir = STARVAULT_HARNESS_RUN_DIR;

// The wall clock and the CPU time, read together: of the whole process, so the software
// rasteriser's threads count too, and of the calling thread, which alone runs the update. Beside
// them the calling thread's switches off its core: those it asked for (it slept on a lock or the
// disk) and those it did not (another thread took the core).
struct Stopwatch {
    // Constructing the object takes the starting readings and the methods subtract them from new
    // ones. The thread figures make sense only when read on the thread that constructed it.
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double process = Cpu_Seconds(CLOCK_PROCESS_CPUTIME_ID);
    double thread = Cpu_Seconds(CLOCK_THREAD_CPUTIME_ID);
    rusage switches = Thread_Switches();

    static rusage Thread_Switches() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage;
    }
    uint64_t Sleeps() const { return static_cast<uint64_t>(Thread_Switches().ru_nvcsw - switches.ru_nvcsw); }
    uint64_t Preemptions() const {
        return static_cast<uint64_t>(Thread_Switches().ru_nivcsw - switches.ru_nivcsw);
    }

    static double Cpu_Seconds(clockid_t clock) {
        timespec now{};
        clock_gettime(clock, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }
    double Wall() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    }
    double Process_Cpu() const { return Cpu_Seconds(CLOCK_PROCESS_CPUTIME_ID) - process; }
    double Thread_Cpu() const { return Cpu_Seconds(CLOCK_THREAD_CPUTIME_ID) - thread; }
};

}  // namespace

Harness_Game::Harness_Game() {
    // Linked rather than copied: the pack alone is tens of megabytes.
    if (!dir_.Path().empty() &&
        !Harness_Place_Data_Set(dir_.Path(), Harness_Data_Set{.pack = true}, &error_)) {
        // The reason stays in error_, which is never cleared, so each later start returns false.
        return;
    }
}

Harness_Game::~Harness_Game() {
    Stop();
    Sdl_Engine::Harness_Remove();
}

bool Harness_Game::Start(const Settings& settings, uint64_t seed) {
    if (Dir().empty() || !error_.empty()) {
        return false;
    }
    std::string error;
    if (!WriteSettings(k_Settings_File, settings, &error)) {
        error_ = error;
        return false;
    }
    settings_ = settings;
    return Start_Engine(seed);
}

bool Harness_Game::Start_From_File(uint64_t seed) {
    if (Dir().empty() || !error_.empty()) {
        return false;
    }
    // Reading comes before there is an engine to log to, so the notes are collected here and
    // logged once Start_Engine has created one.
    std::vector<std::string> notes;
    settings_ = Read_Player_Files_At_Start(&notes);
    return Start_Engine(seed, notes);
}

bool Harness_Game::Start_Engine(uint64_t seed, const std::vector<std::string>& notes) {
    // Makes a second start a restart: the earlier Game and engine are torn down first. Without an
    // engine this does nothing.
    Stop();
    Harness_Options options;
    options.frame_time = k_Frame_Time;
    options.use_seed = true;
    options.seed = seed;
    Sdl_Engine::Harness_Install(options);
    Register_Game_Kinds();
    engine_ = Engine_Create(k_Engine_Version);
    if (engine_ == nullptr) {
        error_ = "no engine";
        return false;
    }
    for (const std::string& note : notes) {
        engine_->System_Log("%s", note.c_str());
    }
    // The states the program sets, in its order.
    engine_->System_SetStateFunc(ENGINE_FRAMEFUNC, &Harness_Game_Callbacks::Frame);
    engine_->System_SetStateFunc(ENGINE_RENDERFUNC, &Harness_Game_Callbacks::Render);
    engine_->System_SetStateString(ENGINE_TITLE, "Starvault");
    engine_->System_SetStateInt(ENGINE_SCREENWIDTH, settings_.screen_width);
    engine_->System_SetStateInt(ENGINE_SCREENHEIGHT, settings_.screen_height);
    engine_->System_SetStateBool(ENGINE_WINDOWED, true);
    engine_->System_SetStateBool(ENGINE_DONTSUSPEND, true);
    engine_->System_SetStateInt(ENGINE_SCREENBPP, 32);
    engine_->System_SetStateBool(ENGINE_ZBUFFER, false);
    engine_->System_SetStateInt(ENGINE_FPS, 0);
    engine_->System_SetStateBool(ENGINE_USESOUND, true);
    engine_->System_SetStateBool(ENGINE_HIDEMOUSE, true);
    engine_->System_SetStateBool(ENGINE_SHOWSPLASH, false);
    // On failure engine_ stays set while game_ is null, so Run plays nothing and the next Stop
    // releases the engine.
    if (!engine_->System_Initiate()) {
        error_ = engine_->System_GetErrorMessage();
        return false;
    }
    game_ = std::make_unique<Game>(engine_, settings_);
    game_ended_ = false;
    // Reset per start and not per Run, so the count of drawings goes on growing over several Runs.
    cost_ = {};
    return true;
}

void Harness_Game::Stop() {
    if (engine_ == nullptr) {
        return;
    }
    // The Game goes first, while the engine it was built on still exists. Clearing the pointer at
    // the end lets the destructor call Stop again after an explicit one.
    game_.reset();
    engine_->Resource_RemoveAllPacks();
    engine_->System_Shutdown();
    engine_->Release();
    engine_ = nullptr;
}

void Harness_Game::Add_Input(Harness_Input::Kind kind, int frame, int key, float x, float y) {
    Harness_Input input;
    input.frame = frame;
    input.kind = kind;
    input.key = key;
    input.x = x;
    input.y = y;
    script_.push_back(input);
}

void Harness_Game::Pointer(int frame, float x, float y) {
    Add_Input(Harness_Input::Kind::Pointer, frame, 0, x, y);
}

void Harness_Game::Key_Down(int frame, int key) {
    Add_Input(Harness_Input::Kind::Key_Down, frame, key);
}

void Harness_Game::Key_Up(int frame, int key) {
    Add_Input(Harness_Input::Kind::Key_Up, frame, key);
}

void Harness_Game::Click(int frame, float x, float y) {
    Pointer(frame, x, y);
    Key_Down(frame, KEY_LBUTTON);
    Key_Up(frame + 1, KEY_LBUTTON);
}

void Harness_Game::Close_Window(int frame) {
    Add_Input(Harness_Input::Kind::Close_Window, frame);
}

void Harness_Game::Snapshot(int frame, const std::string& path) {
    snapshots_.push_back(Harness_Snapshot{frame, path});
}

int Harness_Game::Run(int max_frames, const Watch& watch) {
    if (!game_) {
        return 0;
    }
    Harness_Options options;
    options.frame_time = k_Frame_Time;
    options.frame_limit = max_frames;
    options.script = script_;
    options.snapshots = snapshots_;
    // On_Render looks snapshot frames up here to force their drawing, since snapshots_ itself is
    // emptied before the loop starts.
    shot_frames_.clear();
    for (const Harness_Snapshot& shot : snapshots_) {
        shot_frames_.insert(shot.frame);
    }
    save_pending_ = false;
    draw_pending_ = false;
    // The seed was set at the start and runs on; seeding again would replay the same numbers.
    options.use_seed = false;
    Sdl_Engine::Harness_Install(options);
    // The options hold copies by now; emptying the queues keeps this input from being played again
    // in the next Run.
    script_.clear();
    snapshots_.clear();
    watch_ = watch;
    stop_after_render_ = false;
    Harness_Game_Callbacks::Current() = this;
    engine_->System_Start();
    Harness_Game_Callbacks::Current() = nullptr;
    // Lets go of whatever the watcher captured once the loop is over.
    watch_ = {};
    return static_cast<Sdl_Engine*>(engine_)->Harness_Frame();
}

int Harness_Game::Frame() const {
    return engine_ != nullptr ? static_cast<Sdl_Engine*>(engine_)->Harness_Frame() : 0;
}

bool Harness_Game::On_Frame() {
    // A watcher's stop takes effect one callback late. If it returns true in frame 20, that update
    // still returns false so the frame is drawn, and the next call ends the loop here without
    // updating the Game.
    if (stop_after_render_) {
        return true;
    }
    const Stopwatch stopwatch;
    const bool ended = game_->Update(engine_, engine_->Timer_GetDelta());
    // Stored before the watcher is called, so it sees the cost of the update that just ran.
    cost_.update_seconds = stopwatch.Wall();
    cost_.update_cpu_seconds = stopwatch.Thread_Cpu();
    cost_.update_sleeps = stopwatch.Sleeps();
    cost_.update_preemptions = stopwatch.Preemptions();
    // When the Game ends itself the watcher is not called for that frame.
    if (ended) {
        game_ended_ = true;
        return true;
    }
    if (watch_ && watch_(*this)) {
        stop_after_render_ = true;
    }
    return false;
}

// As the program draws a frame.
bool Harness_Game::On_Render() {
    const int frame = Frame();
    // With every 4 and origin 10, frames 2, 6, 10 and 14 are drawn; the remainder is 0 before the
    // origin too. Testing for 1 or less first also keeps a zero from reaching the division.
    const bool draw = draw_every_ <= 1 || (frame - draw_origin_) % draw_every_ == 0 || save_pending_ ||
                      draw_pending_ || stop_after_render_ || shot_frames_.count(frame) != 0;
    // Each request holds for one frame, so both flags are cleared once the decision is made,
    // whatever caused the drawing.
    save_pending_ = false;
    draw_pending_ = false;
    if (!draw) {
        return false;
    }
    // The scene's end waits for the frame to be drawn, so the span holds the rasteriser's work too.
    const Stopwatch stopwatch;
    Sdl_Engine* sdl = static_cast<Sdl_Engine*>(engine_);
    // The batcher's count keeps running, so the quads of this drawing are the difference between
    // two readings.
    const uint64_t quads_before = sdl->Harness_Batcher().Quads_Drawn();
    engine_->Gfx_SetClipping(0, 0, game_->screen_width, game_->screen_height);
    engine_->Gfx_BeginScene(0);
    engine_->Gfx_Clear(0);
    game_->Render(engine_, engine_->Timer_GetDelta());
    engine_->Gfx_EndScene();
    ++cost_.drawings;
    cost_.draw_seconds = stopwatch.Wall();
    cost_.draw_cpu_seconds = stopwatch.Process_Cpu();
    cost_.quads = sdl->Harness_Batcher().Quads_Drawn() - quads_before;
    return false;
}

void Harness_Game::Click_Element(const Window& element) {
    Click_Point((element.mouse_rect.x1 + element.mouse_rect.x2) / 2,
                (element.mouse_rect.y1 + element.mouse_rect.y2) / 2);
}

void Harness_Game::Click_Point(float x, float y) {
    // Called while frame 20 is played, this moves the pointer and presses in 21 and releases in
    // 22. The events go straight to the engine because script_ is only handed over when a Run
    // starts.
    const int next = Frame() + 1;
    Harness_Input input;
    input.frame = next;
    input.kind = Harness_Input::Kind::Pointer;
    input.x = x;
    input.y = y;
    Sdl_Engine::Harness_Add_Input(input);
    input.kind = Harness_Input::Kind::Key_Down;
    input.key = KEY_LBUTTON;
    Sdl_Engine::Harness_Add_Input(input);
    input.frame = next + 1;
    input.kind = Harness_Input::Kind::Key_Up;
    Sdl_Engine::Harness_Add_Input(input);
}

void Harness_Game::Save_Frame(const std::string& path) {
    // Forces this frame to be drawn even where Draw_Every would skip it, so that there is a
    // picture to save.
    save_pending_ = true;
    engine_->System_Snapshot(path.c_str());
}

std::string Harness_Game::Shot_Path(const std::string& name) {
    // The folder sits beside the run folder: a run folder build/run gives build/shots. A failure
    // to create it is not thrown, and the path is returned all the same.
    const fs::path shots = k_Run_Dir.parent_path() / "shots";
    std::error_code code;
    fs::create_directories(shots, code);
    return (shots / name).string();
}
