#include "platform/sdl_engine.h"

#include "platform/snapshot.h"
#include "platform/x11_connection.h"
#include "platform/x11_place.h"

#include <SDL2/SDL_image.h>
#include <dlfcn.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "engine_toolkit/file_io.h"

namespace {

constexpr int k_Max_Screen_Size = 16384;
// A stall (a dragged window, a debugger, a slow disk) must not make everything jump at once:
// longer frames count as this long, and the game slows down instead.
constexpr float k_Max_Delta = 0.1f;
// With no frame limit we ask for vsync; where the driver ignores it (no display, some
// compositors) this shortest frame keeps the loop from spinning a core at 100 %.
constexpr double k_Min_Frame_Seconds = 1.0 / 250.0;
// How long a new window waits for a window manager to tell its frame before it shows: openbox
// answers within milliseconds; a later answer has the window fitted again once it is shown.
constexpr uint32_t k_Frame_Answer_Ms = 250;

// The one engine Engine_Create hands out, and the harness options installed last, which an engine
// made after the install starts with.
struct Engine_Slot {
    Sdl_Engine* engine = nullptr;
    Harness_Options installed;
};
Engine_Slot g_slot;

// What a lost X display has to say reaches the log of the engine that runs.
void Log_Lost_Display(const char* line) {
    if (g_slot.engine) g_slot.engine->System_Log("%s", line);
}

uint64_t Clock_Seed() {
    return SDL_GetPerformanceCounter() ^ (static_cast<uint64_t>(std::time(nullptr)) << 32);
}

}  // namespace

Engine* Engine_Create(int version) {
    return Sdl_Engine::Create(version);
}

Engine* Sdl_Engine::Create(int version) {
    if (version != k_Engine_Version) return nullptr;
    if (!g_slot.engine) g_slot.engine = new Sdl_Engine(g_slot.installed);
    ++g_slot.engine->references_;
    return g_slot.engine;
}

void Sdl_Engine::Harness_Install(const Harness_Options& options) {
    // Tests start and stop SDL's video many times in one process. SDL unloads the EGL driver each
    // time, and the leak checker then reports the driver's reachable globals as leaks; keeping
    // the driver loaded lets it see them.
    static void* const pinned_driver = dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE);
    (void)pinned_driver;
    // Harness runs are headless and silent unless the environment names other drivers.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    g_slot.installed = options;
    if (Sdl_Engine* engine = g_slot.engine) {
        engine->Take_Harness(options);
        if (options.use_seed) engine->random_.Seed(options.seed);
    }
}

void Sdl_Engine::Harness_Add_Input(const Harness_Input& input) {
    if (g_slot.engine)
        g_slot.engine->script_.Add(input);
    else
        g_slot.installed.script.push_back(input);
}

void Sdl_Engine::Harness_Reseed(uint64_t seed) {
    if (g_slot.engine) g_slot.engine->random_.Seed(seed);
}

Sdl_Engine::Sdl_Engine(const Harness_Options& harness)
    : files_(Logger()),
      textures_(&files_, &batcher_, &stalls_, Logger(), [this] { Finish_Rendering(); }),
      sounds_(&files_, &mixer_, &stalls_, Logger()) {
    Take_Harness(harness);
    random_.Seed(harness_.use_seed ? harness_.seed : Clock_Seed());
}

void Sdl_Engine::Take_Harness(const Harness_Options& options) {
    harness_ = options;
    // Held apart, so a frame finds its inputs without a scan.
    script_.Replace(std::move(harness_.script));
    harness_.script.clear();
    if (fit_) fit_->Set_Wanted(Wanted_Window_Size());
}

Sdl_Engine::~Sdl_Engine() {
    System_Shutdown();
}

void Sdl_Engine::Release() {
    if (references_ <= 0) return;
    if (--references_ == 0) {
        g_slot.engine = nullptr;
        delete this;
    }
}

// ---- Log ----

void Sdl_Engine::Log_Line(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    if (!log_file_ && !log_refused_) {
        std::string error;
        log_file_.reset(Open_Log_File(k_Engine_Log_File, &error));
        // Said once: the log then goes to standard error alone.
        log_refused_ = !log_file_;
        if (log_refused_) std::fprintf(stderr, "%s; the log goes to standard error only\n", error.c_str());
    }
    if (log_file_) {
        std::fprintf(log_file_.get(), "%s\n", line.c_str());
        std::fflush(log_file_.get());
    }
}

void Sdl_Engine::System_Log(const char* format, ...) {
    if (!format) return;
    char line[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    Log_Line(line);
}

// ---- States ----

void Sdl_Engine::System_SetStateBool(Engine_Bool_State state, bool value) {
    switch (state) {
        case ENGINE_WINDOWED:
            windowed_ = value;
            Apply_Window_Mode();
            break;
        case ENGINE_USESOUND:
            use_sound_ = value;
            break;
        case ENGINE_DONTSUSPEND:
            dont_suspend_ = value;
            break;
        case ENGINE_HIDEMOUSE:
            hide_mouse_ = value;
            if (initiated_) SDL_ShowCursor(hide_mouse_ ? SDL_DISABLE : SDL_ENABLE);
            break;
        case ENGINE_ZBUFFER:     // there is no depth buffer
        case ENGINE_SHOWSPLASH:  // there is no splash
            break;
    }
}

bool Sdl_Engine::System_GetStateBool(Engine_Bool_State state) {
    switch (state) {
        case ENGINE_WINDOWED:
            return windowed_;
        case ENGINE_USESOUND:
            // Asked for, and once started, with a mixer that opened: the game stays silent without one.
            return use_sound_ && (!initiated_ || mixer_.Is_Open());
        case ENGINE_DONTSUSPEND:
            return dont_suspend_;
        case ENGINE_HIDEMOUSE:
            return hide_mouse_;
        case ENGINE_ZBUFFER:
        case ENGINE_SHOWSPLASH:
            break;
    }
    return false;
}

void Sdl_Engine::System_SetStateInt(Engine_Int_State state, int value) {
    switch (state) {
        case ENGINE_SCREENWIDTH:
            width_ = value;
            if (fit_) fit_->Set_Wanted(Wanted_Window_Size());
            break;
        case ENGINE_SCREENHEIGHT:
            height_ = value;
            if (fit_) fit_->Set_Wanted(Wanted_Window_Size());
            break;
        case ENGINE_FPS:
            fps_ = std::max(value, 0);
            if (renderer_) SDL_RenderSetVSync(renderer_, fps_ == 0 ? 1 : 0);
            break;
        case ENGINE_SCREENBPP:  // always 32 bits
            break;
    }
}

void Sdl_Engine::System_SetStateString(Engine_String_State state, const char* value) {
    if (state != ENGINE_TITLE) return;
    title_ = value ? value : "";
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

void Sdl_Engine::System_SetStateFunc(Engine_Func_State state, Engine_Callback func) {
    if (state == ENGINE_FRAMEFUNC)
        frame_func_ = func;
    else if (state == ENGINE_RENDERFUNC)
        render_func_ = func;
}

void Sdl_Engine::Apply_Window_Mode() {
    if (fit_) fit_->Set_Windowed(windowed_);
}

Window_Size Sdl_Engine::Wanted_Window_Size() const {
    return {harness_.window_width > 0 ? harness_.window_width : width_,
            harness_.window_height > 0 ? harness_.window_height : height_};
}

// ---- Start and stop ----

bool Sdl_Engine::Fail(const std::string& what) {
    error_ = what + ": " + SDL_GetError();
    Log_Line(error_);
    System_Shutdown();
    return false;
}

bool Sdl_Engine::System_Initiate() {
    if (initiated_) return true;
    if (width_ <= 0 || height_ <= 0 || width_ > k_Max_Screen_Size || height_ > k_Max_Screen_Size) {
        error_ = "Bad screen size " + std::to_string(width_) + "x" + std::to_string(height_);
        Log_Line(error_);
        return false;
    }
#if defined(__GLIBC__)
    // A frame frees what it allocated; by default glibc hands the top of the heap back to the
    // system and faults it in again on the next frame. Keep it: trim only past 32 MB free, and
    // grow the heap 8 MB at a time. Setting these stops glibc raising its mmap threshold as it
    // goes, so that is set too, to glibc's own ceiling: decoded images stay in the heap.
    mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TOP_PAD, 8 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
    // Our own quads are batched already; SDL's batching also defers state changes and clears.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The click that brings the window to the front is the player's first click on the game: it acts.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
        return Fail(Display_Named() ? "Can't start SDL"
                                    : "Can't start SDL (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    initiated_ = true;  // from here on System_Shutdown undoes what was done
    // Where no display opens SDL takes a headless driver: the game would play on unseen.
    if (const std::string missing = Missing_Display_Error(); !missing.empty()) {
        error_ = missing;
        Log_Line(error_);
        System_Shutdown();
        return false;
    }
    X11_End_Run_On_Lost_Display(Log_Lost_Display);
    // Pictures are read by our own decoder (png_texture.cpp); SDL_image only encodes the
    // screenshots, and each one that fails says so as well.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        Log_Line(std::string("No PNG support in SDL_image, which writes the screenshots: ") + IMG_GetError());

    const Window_Size wanted = Wanted_Window_Size();
    // A window is shown only once it has its size and place on the desktop.
    const bool fit_first = windowed_ && Has_Desktop();
    const Uint32 flags = windowed_ ? (fit_first ? SDL_WINDOW_HIDDEN : 0) : SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Made for OpenGL from the start: an OpenGL renderer on any other window has SDL destroy it and
    // open a new one, which in full screen shows as a second window. Without OpenGL the renderer
    // falls back to another kind, which any window takes.
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, wanted.width,
                               wanted.height, flags | SDL_WINDOW_OPENGL);
    if (!window_) {
        Log_Line(std::string("No OpenGL window (") + SDL_GetError() + "), trying a plain one");
        window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   wanted.width, wanted.height, flags);
    }
    if (!window_) return Fail("Can't open the window");

    const Uint32 render_flags = SDL_RENDERER_TARGETTEXTURE | (fps_ == 0 ? SDL_RENDERER_PRESENTVSYNC : 0);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | render_flags);
    if (!renderer_) {
        Log_Line(std::string("No accelerated renderer (") + SDL_GetError() + "), trying any other");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (renderer_) SDL_RenderSetVSync(renderer_, fps_ == 0 ? 1 : 0);
    }
    if (!renderer_) return Fail("Can't create a renderer");
    textures_.Set_Renderer(renderer_);
    fit_ = std::make_unique<Window_Fit>(std::make_unique<Sdl_Window_Calls>(window_, renderer_,
                                                                           [this](float* x, float* y) {
                                                                               *x = input_.Mouse_X();
                                                                               *y = input_.Mouse_Y();
                                                                           }),
                                        Logger(), wanted, windowed_);
    if (!windowed_) fit_->Cover_Display();
    if (fit_first) {
        if (harness_.ask_frame_first && X11_Ask_Frame(window_, k_Frame_Answer_Ms)) SDL_PumpEvents();
        fit_->Fit(true);
        SDL_ShowWindow(window_);
        fit_->Watch();
    }
    SDL_RendererInfo info;
    Gl_Call gl_flush = nullptr;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        const Render_Path_Choice path = Choose_Render_Path(info.name);
        Log_Line(path.line);
        batcher_.Set_Path(path.path);
        wait_at_present_ = path.cpu_rasteriser;
        if (std::strncmp(info.name, "opengl", 6) == 0) {
            gl_finish_ = reinterpret_cast<Gl_Call>(SDL_GL_GetProcAddress("glFinish"));
            gl_flush = reinterpret_cast<Gl_Call>(SDL_GL_GetProcAddress("glFlush"));
            // SDL compiled its shaders with the renderer; Mesa's GLSL compiler keeps its library of
            // built-in functions, some 8 MB, until told it is no longer needed (another shader
            // would bring it back).
            if (auto release = reinterpret_cast<Gl_Call>(SDL_GL_GetProcAddress("glReleaseShaderCompiler")))
                release();
        }
    }
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
    SDL_ShowCursor(hide_mouse_ ? SDL_DISABLE : SDL_ENABLE);
    batcher_.Set_Renderer(renderer_, gl_flush);
    batcher_.Set_Pixel_Source(&Texture_Store::Pixels_For, &textures_);
    // The shaders the quads need are built over the first frames (the logo), not in play.
    warmup_.Set_Renderer(renderer_);
    Set_Batcher_View();

    if (use_sound_) {
        std::string reason;
        if (!mixer_.Open(&reason)) Log_Line("Sound off: " + reason);
    }
    error_.clear();
    return true;
}

void Sdl_Engine::Log_Missing_Files() {
    // A pack of none of the game's files: its misses are told as a count, once the start's loads
    // are done, rather than one line each.
    if (const std::string line = files_.Take_Missing_Line(); !line.empty()) Log_Line(line);
}

void Sdl_Engine::System_Shutdown() {
    if (!initiated_) return;
    Log_Missing_Files();
    sounds_.Clear();
    batcher_.Discard();
    batcher_.Set_Renderer(nullptr);
    warmup_.Set_Renderer(nullptr);
    textures_.Set_Renderer(nullptr);
    scene_target_ = nullptr;
    in_scene_ = false;
    pending_snapshots_.clear();
    mixer_.Close();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    gl_finish_ = nullptr;
    renderer_busy_ = false;
    fit_.reset();
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    IMG_Quit();
    SDL_Quit();
    X11_Stop_Watching_Display();
    initiated_ = false;
}

// ---- Frame loop ----

bool Sdl_Engine::System_Start() {
    if (!initiated_ || !frame_func_) {
        error_ = initiated_ ? "No frame function" : "System_Start before System_Initiate";
        Log_Line(error_);
        return false;
    }
    const Harness_Options& harness = harness_;
    frame_index_ = 0;
    script_.Rewind();  // every run counts its frames from 0 and plays the script from its start
    focused_ = true;
    int window_x = 0, window_y = 0;
    SDL_GetMouseState(&window_x, &window_y);
    float game_x = 0, game_y = 0;
    SDL_RenderWindowToLogical(renderer_, window_x, window_y, &game_x, &game_y);
    input_.Set_Mouse(game_x, game_y);
    last_counter_ = SDL_GetPerformanceCounter();

    for (;;) {
        const uint64_t frame_start = SDL_GetPerformanceCounter();
        if (!Pump_Events()) break;
        if (!dont_suspend_ && !focused_) {
            // Suspended while another window has the focus: wait for events, count no time.
            SDL_WaitEventTimeout(nullptr, 100);
            last_counter_ = SDL_GetPerformanceCounter();
            continue;
        }
        Apply_Script();
        Measure_Delta();
        if (frame_func_()) break;
        for (const Harness_Snapshot& shot : harness.snapshots)
            if (shot.frame == frame_index_) pending_snapshots_.push_back(shot.file);
        if (render_func_) render_func_();
        ++frame_index_;
        if (harness.frame_limit > 0 && frame_index_ >= harness.frame_limit) break;
        Cap_Frame(frame_start);
    }
    pending_snapshots_.clear();
    return true;
}

bool Sdl_Engine::Pump_Events() {
    input_.Begin_Frame();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!event.key.repeat)
                    input_.Key_Event(Input_State::Key_From_Keycode(event.key.keysym.sym),
                                     event.type == SDL_KEYDOWN);
                break;
            // The renderer has already turned mouse event positions into game pixels (SDL does this
            // for a renderer with a logical size), letterbox and scaling included.
            case SDL_MOUSEMOTION:
                input_.Set_Mouse(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // A press acts from where the pointer is now; the release of the click that
                // changed the window mode often comes after the change.
                if (event.type == SDL_MOUSEBUTTONDOWN && fit_) fit_->On_Press();
                input_.Set_Mouse(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                input_.Key_Event(Input_State::Key_From_Mouse_Button(event.button.button),
                                 event.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_WINDOWEVENT:
                if (fit_) fit_->On_Window_Event(event.window);
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    focused_ = true;
                else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    focused_ = false;
                    // The button releases would go to the other window.
                    input_.Release_All();
                }
                break;
            default:
                break;
        }
    }
    if (fit_) fit_->On_Frame();
    return true;
}

void Sdl_Engine::Apply_Script() {
    for (const Harness_Input& input : script_.Take(frame_index_)) {
        if (input.kind == Harness_Input::Kind::Pointer) {
            input_.Set_Mouse(input.x, input.y);
        } else if (input.kind == Harness_Input::Kind::Close_Window) {
            // The same event the window manager sends; the next pump ends the loop.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        } else
            input_.Key_Event(input.key, input.kind == Harness_Input::Kind::Key_Down);
    }
}

void Sdl_Engine::Measure_Delta() {
    const uint64_t now = SDL_GetPerformanceCounter();
    const float measured = static_cast<float>(static_cast<double>(now - last_counter_) /
                                              static_cast<double>(SDL_GetPerformanceFrequency()));
    last_counter_ = now;
    const float fixed = harness_.frame_time;
    delta_ = fixed > 0 ? fixed : std::clamp(measured, 0.0f, k_Max_Delta);
}

void Sdl_Engine::Cap_Frame(uint64_t frame_start) {
    if (harness_.frame_time > 0) return;
    const double shortest = fps_ > 0 ? 1.0 / fps_ : k_Min_Frame_Seconds;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frame_start) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    if (spent < shortest) SDL_Delay(static_cast<Uint32>((shortest - spent) * 1000.0));
}

// ---- Input ----

void Sdl_Engine::Input_GetMousePos(float* x, float* y) {
    if (x) *x = input_.Mouse_X();
    if (y) *y = input_.Mouse_Y();
}

// ---- Files ----

bool Sdl_Engine::Resource_AttachPack(const char* file, const char* password) {
    return files_.Attach(file, password);
}

void* Sdl_Engine::Resource_Load(const char* name, uint32_t* size) {
    uint32_t got = 0;
    void* data = files_.Load(name, &got);
    if (data && size) *size = got;
    return data;
}

void Sdl_Engine::Resource_WaitPrepared() {
    ++stalls_.ready_waits;
    const Span_Timer timer(&stalls_.ready_wait_seconds);
    textures_.Wait_Prepared();
    sounds_.Prepare_All_Ahead();
}

void Sdl_Engine::Finish_Rendering() {
    batcher_.Flush();
    if (!renderer_busy_ || !renderer_) return;
    // Mesa's software rasteriser keeps a destroyed texture's pixels until the frames that drew it
    // are waited for. A window's swap waits; a headless surface never does, so without this every
    // texture drawn and freed would stay in memory for good.
    SDL_RenderFlush(renderer_);
    if (gl_finish_) gl_finish_();
    renderer_busy_ = false;
}

// ---- Drawing ----

bool Sdl_Engine::Gfx_BeginScene(HTARGET target) {
    if (!renderer_) return false;
    batcher_.Flush();
    SDL_Texture* texture = nullptr;
    if (target != 0) {
        texture = textures_.Target_Texture(target);
        if (!texture) return false;
    }
    if (SDL_SetRenderTarget(renderer_, texture) != 0) return false;
    Set_Batcher_View();
    scene_target_ = texture;
    in_scene_ = true;
    renderer_busy_ = true;
    return true;
}

void Sdl_Engine::Set_Batcher_View() {
    // The view and scale change with the target and the window's size: read at each scene.
    float scale_x = 1, scale_y = 1;
    SDL_RenderGetScale(renderer_, &scale_x, &scale_y);
    SDL_Rect view{};
    SDL_RenderGetViewport(renderer_, &view);
    batcher_.Set_View(scale_x, scale_y, static_cast<float>(view.w), static_cast<float>(view.h),
                      SDL_GetRenderTarget(renderer_) == nullptr);
}

void Sdl_Engine::Gfx_EndScene() {
    if (!renderer_) return;
    batcher_.Flush();
    for (const std::string& file : pending_snapshots_) Take_Snapshot(file);
    pending_snapshots_.clear();
    in_scene_ = false;
    if (scene_target_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        scene_target_ = nullptr;
        return;
    }
    SDL_RenderPresent(renderer_);
    textures_.Drop_Loaded();
    Log_Missing_Files();
    Pace_Frames();
    // A cold shader cache costs a state's build a frame; a warm one lets the budget take several.
    constexpr double k_Warmup_Budget_Seconds = 0.004;
    warmup_.Step(k_Warmup_Budget_Seconds);
    textures_.Collect_Prepared();
    sounds_.Prepare_Ahead();
    textures_.Trim_Heap_If_Due();
}

void Sdl_Engine::Pace_Frames() {
    // A window's swap waits until the frame is drawn; an offscreen surface does not, and Mesa's
    // software rasteriser then queues frame after frame, each holding its binned geometry: hundreds
    // of megabytes within a minute of a busy level. So the present waits here, as a window's does.
    // A graphics card's driver bounds the frames it queues itself.
    if (gl_finish_ && wait_at_present_) gl_finish_();
    renderer_busy_ = false;
}

void Sdl_Engine::Gfx_Clear(uint32_t color) {
    if (!renderer_) return;
    batcher_.Flush();
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                           static_cast<Uint8>(color), static_cast<Uint8>(color >> 24));
    SDL_RenderClear(renderer_);
}

void Sdl_Engine::Gfx_SetClipping(int x, int y, int width, int height) {
    if (!renderer_) return;
    batcher_.Flush();
    if (width <= 0 || height <= 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect rect{x, y, width, height};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void Sdl_Engine::Gfx_RenderQuad(const Quad* quad) {
    if (!quad) return;
    const Texture_Store::Found_Texture& found = textures_.Find_Texture(quad->tex);
    // A picture that would not decode leaves its place as it was, not a white box over it.
    if (found.failed) return;
    batcher_.Add(*quad, found.texture, found.cover, found.opaque);
}

// ---- Snapshots ----

void Sdl_Engine::System_Snapshot(const char* file) {
    const std::string name = file ? file : "";
    // Outside a scene (the game asks from its frame function) the back buffer holds nothing
    // yet: the shot is taken when the coming scene ends, just before it is shown.
    if (in_scene_)
        Take_Snapshot(name);
    else
        pending_snapshots_.push_back(name);
}

void Sdl_Engine::Take_Snapshot(const std::string& file) {
    if (!renderer_) return;
    batcher_.Flush();
    if (std::string error; !Save_Snapshot(renderer_, width_, height_, file, &error))
        Log_Line("Snapshot: " + error);
}
