#include "platform/sdl_engine.h"

#include "platform/png_chunks.h"
#include "platform/png_size.h"
#include "platform/png_texture.h"
#include "platform/snapshot.h"
#include "platform/x11_place.h"

#include <SDL2/SDL_image.h>
#include <dlfcn.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "engine_toolkit/file_io.h"

namespace {

constexpr const char* k_Log_File = "starvault.log";
constexpr int k_Max_Screen_Size = 16384;
constexpr int k_Max_Target_Size = 8192;
// A stall (a dragged window, a debugger, a slow disk) must not make everything jump at once:
// longer frames count as this long, and the game slows down instead.
constexpr float k_Max_Delta = 0.1f;
// With no frame limit we ask for vsync; where the driver ignores it (no display, some
// compositors) this shortest frame keeps the loop from spinning a core at 100 %.
constexpr double k_Min_Frame_Seconds = 1.0 / 250.0;
// How long after a window mode change the pointer is kept on its game pixel while the window still
// moves: window managers answer within milliseconds, a busy machine's within a few tenths.
constexpr uint64_t k_Pointer_Hold_Ms = 500;
// How long a new window waits for a window manager to tell its frame before it shows: openbox
// answers within milliseconds; a later answer has the window fitted again once it is shown.
constexpr uint32_t k_Frame_Answer_Ms = 250;
// How often the desktop's usable area is read again: a panel that comes up tells nothing else.
constexpr uint64_t k_Work_Area_Check_Ms = 100;
// How long a window manager has to carry out a fit before the window is fitted again.
constexpr uint64_t k_Fit_Retry_Ms = 250;

Sdl_Engine* g_engine = nullptr;

Harness_Options& Harness() {
    static Harness_Options options;
    return options;
}

// The installed options' script, moved here so a frame finds its inputs without a scan.
Input_Script& Script() {
    static Input_Script script;
    return script;
}

uint64_t Clock_Seed() {
    return SDL_GetPerformanceCounter() ^ (static_cast<uint64_t>(std::time(nullptr)) << 32);
}

// Adds the time from its making to its end to a total of seconds.
class Span_Timer {
public:
    explicit Span_Timer(double* total) : total_(total), start_(SDL_GetPerformanceCounter()) {}
    ~Span_Timer() {
        *total_ += static_cast<double>(SDL_GetPerformanceCounter() - start_) /
                   static_cast<double>(SDL_GetPerformanceFrequency());
    }
    Span_Timer(const Span_Timer&) = delete;
    Span_Timer& operator=(const Span_Timer&) = delete;

private:
    double* total_;
    uint64_t start_;
};

// The bytes of a picture's pixels, four to a pixel.
uint64_t Picture_Bytes(int width, int height) {
    return 4 * static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
}

}  // namespace

Engine* Engine_Create(int version) {
    return Sdl_Engine::Create(version);
}

Engine* Sdl_Engine::Create(int version) {
    if (version != k_Engine_Version) return nullptr;
    if (!g_engine) g_engine = new Sdl_Engine();
    ++g_engine->references_;
    return g_engine;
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
    Harness() = options;
    Script().Replace(std::move(Harness().script));
    Harness().script.clear();
    if (g_engine && options.use_seed) g_engine->random_.Seed(options.seed);
}

void Sdl_Engine::Harness_Add_Input(const Harness_Input& input) {
    Script().Add(input);
}

void Sdl_Engine::Harness_Reseed(uint64_t seed) {
    if (g_engine) g_engine->random_.Seed(seed);
}

Sdl_Engine::Sdl_Engine() : files_([this](const std::string& line) { Log_Line(line); }) {
    random_.Seed(Harness().use_seed ? Harness().seed : Clock_Seed());
}

Sdl_Engine::~Sdl_Engine() {
    System_Shutdown();
}

void Sdl_Engine::Release() {
    if (references_ <= 0) return;
    if (--references_ == 0) {
        g_engine = nullptr;
        delete this;
    }
}

// ---- Log ----

void Sdl_Engine::Log_Line(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    if (!log_file_ && !log_refused_) {
        std::string error;
        log_file_.reset(Open_Log_File(k_Log_File, &error));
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
            break;
        case ENGINE_SCREENHEIGHT:
            height_ = value;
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
    if (!window_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full == !windowed_) return;
    held_pointer_x_ = input_.Mouse_X();
    held_pointer_y_ = input_.Mouse_Y();
    pointer_was_inside_ = SDL_GetMouseFocus() == window_;
    if (SDL_SetWindowFullscreen(window_, windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log_Line(std::string("Can't change the window mode: ") + SDL_GetError());
        return;
    }
    if (windowed_) {
        Restore_Windowed_Place();
        Fit_Window(false);
        Watch_Fit();
    } else {
        Cover_Display();
    }
    // A window manager may move or size the window a while later: until then the pointer is put
    // back after each such change too.
    pointer_held_until_ = SDL_GetTicks64() + k_Pointer_Hold_Ms;
    Keep_Pointer();
}

Sdl_Engine::Frame_Extents Sdl_Engine::Window_Frame() const {
    Frame_Extents frame;
    if (!window_ ||
        SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        return Frame_Extents{};
    return frame;
}

bool Sdl_Engine::Has_Desktop() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

Window_Size Sdl_Engine::Wanted_Window_Size() const {
    const Harness_Options& harness = Harness();
    return {harness.window_width > 0 ? harness.window_width : width_,
            harness.window_height > 0 ? harness.window_height : height_};
}

bool Sdl_Engine::Usable_Area(SDL_Rect* usable) const {
    const int index = std::max(SDL_GetWindowDisplayIndex(window_), 0);
    return Has_Desktop() && SDL_GetDisplayUsableBounds(index, usable) == 0;
}

SDL_Rect Sdl_Engine::Client_Place() const {
    SDL_Rect place{};
    if (X11_Client_Place(window_, &place)) return place;
    SDL_GetWindowPosition(window_, &place.x, &place.y);
    SDL_GetWindowSize(window_, &place.w, &place.h);
    return place;
}

bool Sdl_Engine::Lies_Inside(const SDL_Rect& client, const Frame_Extents& frame, const SDL_Rect& usable) {
    return client.x - frame.left >= usable.x && client.y - frame.top >= usable.y &&
           client.x + client.w + frame.right <= usable.x + usable.w &&
           client.y + client.h + frame.bottom <= usable.y + usable.h;
}

void Sdl_Engine::Request_Window_Size(const SDL_Rect& client, Window_Size size) {
    if (client.w == size.width && client.h == size.height) return;
    // As long as SDL_SetWindowSize waits for a window manager's answer.
    constexpr uint32_t k_Size_Answer_Ms = 100;
    if (!X11_Request_Size(window_, size.width, size.height, k_Size_Answer_Ms)) {
        SDL_SetWindowSize(window_, size.width, size.height);
        return;
    }
    // SDL takes in the window's new size now, so the pointer is kept by it.
    SDL_PumpEvents();
}

void Sdl_Engine::Fit_Window(bool centre) {
    if (!window_) return;
    const Window_Size wanted = Wanted_Window_Size();
    Window_Size size = wanted;
    SDL_Rect usable{};
    const bool on_desktop = Usable_Area(&usable);
    const Frame_Extents now = Window_Frame();
    fitted_frame_ = now;
    fitted_area_ = usable;
    if (now != Frame_Extents{}) known_frame_ = now;
    // Just back from full screen SDL knows no frame yet: the one the window had stands in.
    const Frame_Extents frame = now != Frame_Extents{} ? now : known_frame_;
    if (on_desktop)
        size = Fit_Window_Size(wanted,
                               {usable.w - frame.left - frame.right, usable.h - frame.top - frame.bottom});
    SDL_Rect client = Client_Place();
    Request_Window_Size(client, size);
    fitted_size_ = size;
    if (!on_desktop) return;
    const bool smaller = size != wanted;
    if (smaller && size != logged_fit_) {
        Log_Line("Window mode: " + std::to_string(wanted.width) + "x" + std::to_string(wanted.height) +
                 " with its frame is larger than the desktop's usable " + std::to_string(usable.w) + "x" +
                 std::to_string(usable.h) + "; the window opens at " + std::to_string(size.width) + "x" +
                 std::to_string(size.height) + ", the picture scaled into it");
        logged_fit_ = size;
    }
    client.w = size.width;
    client.h = size.height;
    if (!centre && !smaller && Lies_Inside(client, frame, usable)) return;
    // The frame's corner goes where the window manager puts it: SDL moves the window by the frame it
    // knows now, which may not be the frame it is about to get.
    const int frame_x = usable.x + (usable.w - size.width - frame.left - frame.right) / 2;
    const int frame_y = usable.y + (usable.h - size.height - frame.top - frame.bottom) / 2;
    SDL_SetWindowPosition(window_, frame_x + now.left, frame_y + now.top);
}

void Sdl_Engine::Watch_Fit() {
    constexpr uint64_t k_Watch_Ms = 2000;
    constexpr int k_Retries = 3;
    const uint64_t now = SDL_GetTicks64();
    fit_watched_until_ = now + k_Watch_Ms;
    next_fit_retry_ = now + k_Fit_Retry_Ms;
    fit_retries_left_ = k_Retries;
}

void Sdl_Engine::Check_Fit() {
    if (SDL_RectEmpty(&fitted_area_) || Lies_Inside(Client_Place(), Window_Frame(), fitted_area_)) return;
    const uint64_t now = SDL_GetTicks64();
    if (fit_retries_left_ <= 0 || now < next_fit_retry_) return;
    --fit_retries_left_;
    next_fit_retry_ = now + k_Fit_Retry_Ms;
    Log_Line(
        "Window mode: the window manager left the window outside the desktop's usable area; it is "
        "fitted again");
    Fit_Under_Pointer(true);
}

void Sdl_Engine::Keep_Window_Fitted() {
    if (!window_ || !windowed_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return;
    const uint64_t now = SDL_GetTicks64();
    bool changed = Window_Frame() != fitted_frame_;
    if (now >= next_area_check_) {
        next_area_check_ = now + k_Work_Area_Check_Ms;
        SDL_Rect usable{};
        changed = changed || (Usable_Area(&usable) && !SDL_RectEquals(&usable, &fitted_area_));
    }
    if (changed)
        Refit();
    else if (now < fit_watched_until_)
        Check_Fit();
}

void Sdl_Engine::Refit() {
    SDL_Rect usable{};
    const bool on_desktop = Usable_Area(&usable);
    const Frame_Extents frame = Window_Frame();
    const SDL_Rect client = Client_Place();
    const bool inside = !on_desktop || Lies_Inside(client, frame, usable);
    if (inside && (client.w != fitted_size_.width || client.h != fitted_size_.height)) {
        // A window manager or the player gave the window this size: the picture is scaled into it.
        fitted_frame_ = frame;
        fitted_area_ = usable;
        return;
    }
    Fit_Under_Pointer(false);
    Watch_Fit();
}

void Sdl_Engine::Fit_Under_Pointer(bool centre) {
    // The window may change under the pointer: it stays on its game pixel.
    if (SDL_GetTicks64() >= pointer_held_until_) {
        held_pointer_x_ = input_.Mouse_X();
        held_pointer_y_ = input_.Mouse_Y();
        pointer_was_inside_ = SDL_GetMouseFocus() == window_;
    }
    Fit_Window(centre);
    pointer_held_until_ = SDL_GetTicks64() + k_Pointer_Hold_Ms;
    Keep_Pointer();
}

void Sdl_Engine::Cover_Display() {
    // SDL now draws and maps the pointer for the whole display; where no window manager moves the
    // window there, it is moved here, or the picture is cut and the pointer misses what it shows.
    SDL_Rect display{}, place{};
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return;
    if (!X11_Unmanaged_Place(window_, &place) || SDL_RectEquals(&place, &display)) return;
    Log_Line("Full screen: no window manager places the window; it is moved over the display");
    windowed_place_ = place;
    placed_over_display_ = true;
    X11_Set_Place(window_, display);
}

void Sdl_Engine::Restore_Windowed_Place() {
    // Nobody else remembers where the window stood before it was moved over the display.
    if (!placed_over_display_) return;
    placed_over_display_ = false;
    SDL_SetWindowPosition(window_, windowed_place_.x, windowed_place_.y);
}

void Sdl_Engine::Keep_Pointer() {
    // SDL keeps the pointer on the same window pixel, which shows another part of the picture once
    // the window's size or letterbox has changed: the pointer goes back over the game pixel it was
    // on. A pointer outside the window when the change began stays where it is; one that the
    // change itself left outside is brought back.
    if (!renderer_ || !pointer_was_inside_) return;
    const float pixel_x = std::floor(held_pointer_x_), pixel_y = std::floor(held_pointer_y_);
    int window_x = 0, window_y = 0;
    SDL_RenderLogicalToWindow(renderer_, pixel_x, pixel_y, &window_x, &window_y);
    // That rounds down; the first window pixel that maps into the game pixel may be the next one.
    float back_x = 0, back_y = 0;
    SDL_RenderWindowToLogical(renderer_, window_x, window_y, &back_x, &back_y);
    if (back_x < pixel_x) ++window_x;
    if (back_y < pixel_y) ++window_y;
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_WarpMouseInWindow(window_, std::clamp(window_x, 0, std::max(width - 1, 0)),
                          std::clamp(window_y, 0, std::max(height - 1, 0)));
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
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return Fail("Can't start SDL");
    initiated_ = true;  // from here on System_Shutdown undoes what was done
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        Log_Line(std::string("PNG support missing: ") + IMG_GetError());

    const Harness_Options& harness = Harness();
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
    if (!windowed_) Cover_Display();
    if (fit_first) {
        if (harness.ask_frame_first && X11_Ask_Frame(window_, k_Frame_Answer_Ms)) SDL_PumpEvents();
        Fit_Window(true);
        SDL_ShowWindow(window_);
        Watch_Fit();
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
    batcher_.Set_Pixel_Source(&Sdl_Engine::Pixels_For, this);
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

void Sdl_Engine::System_Shutdown() {
    if (!initiated_) return;
    worker_.Stop();
    preparing_.clear();
    effects_ahead_.clear();
    loaded_.clear();
    stream_files_.clear();
    failed_streams_.clear();
    batcher_.Discard();
    batcher_.Set_Renderer(nullptr);
    warmup_.Set_Renderer(nullptr);
    cached_tex_ = 0;
    cached_texture_ = nullptr;
    cpu_pixels_.clear();
    textures_.clear();
    textures_by_name_.clear();
    targets_.clear();
    scene_target_ = nullptr;
    in_scene_ = false;
    pending_snapshots_.clear();
    mixer_.Close();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    gl_finish_ = nullptr;
    renderer_busy_ = false;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    placed_over_display_ = false;
    pointer_held_until_ = 0;
    fitted_frame_ = known_frame_ = Frame_Extents{};
    fitted_area_ = SDL_Rect{};
    fitted_size_ = Window_Size{};
    next_area_check_ = fit_watched_until_ = next_fit_retry_ = 0;
    fit_retries_left_ = 0;
    logged_fit_ = Window_Size{};
    IMG_Quit();
    SDL_Quit();
    initiated_ = false;
}

// ---- Frame loop ----

bool Sdl_Engine::System_Start() {
    if (!initiated_ || !frame_func_) {
        error_ = initiated_ ? "No frame function" : "System_Start before System_Initiate";
        Log_Line(error_);
        return false;
    }
    const Harness_Options& harness = Harness();
    frame_index_ = 0;
    Script().Rewind();  // every run counts its frames from 0 and plays the script from its start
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
                if (event.type == SDL_MOUSEBUTTONDOWN) pointer_held_until_ = 0;
                input_.Set_Mouse(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
                input_.Key_Event(Input_State::Key_From_Mouse_Button(event.button.button),
                                 event.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_WINDOWEVENT:
                if ((event.window.event == SDL_WINDOWEVENT_MOVED ||
                     event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
                    SDL_GetTicks64() < pointer_held_until_)
                    Keep_Pointer();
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
    Keep_Window_Fitted();
    return true;
}

void Sdl_Engine::Apply_Script() {
    for (const Harness_Input& input : Script().Take(frame_index_)) {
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
    const float fixed = Harness().frame_time;
    delta_ = fixed > 0 ? fixed : std::clamp(measured, 0.0f, k_Max_Delta);
}

void Sdl_Engine::Cap_Frame(uint64_t frame_start) {
    if (Harness().frame_time > 0) return;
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

Sdl_Engine::Bytes Sdl_Engine::Load_Bytes(const char* name, const char* what, uint32_t* size) {
    *size = 0;
    Bytes bytes(files_.Load(name, size));
    if (!bytes) Log_Line(std::string(what) + ": can't find '" + (name ? name : "") + "'");
    return bytes;
}

// ---- Textures and targets ----

HTEXTURE Sdl_Engine::Texture_Load(const char* name, uint32_t /*size*/, bool /*mipmap*/) {
    // Textures are always named files; SDL has no mipmaps, scaled drawing uses linear filtering.
    if (!renderer_) return 0;
    const std::string file = name ? name : "";
    if (const auto found = textures_by_name_.find(file); found != textures_by_name_.end()) {
        if (std::shared_ptr<Texture_Record> shared = found->second.lock()) {
            const HTEXTURE handle = ++last_handle_;
            textures_[handle] = std::move(shared);
            return handle;
        }
    }
    ++stalls_.texture_loads;
    const Span_Timer timer(&stalls_.texture_load_seconds);
    uint32_t size = 0;
    Bytes bytes = Load_Bytes(name, "Texture_Load", &size);
    if (!bytes || !Fits_Texture(file, bytes.get(), size)) return 0;
    auto record = std::make_shared<Texture_Record>();
    record->name = file;
    Png_Extent png;
    if (Read_Png_Size(bytes.get(), size, &png)) {
        record->width = png.width;
        record->height = png.height;
        Keep_Loaded(file, std::move(bytes), size);
    } else {
        // Not a PNG we can measure: decoded now, so a file that is no picture fails here.
        record->texture.reset(
            Decode_Texture(record->name, bytes.get(), size, &record->cover, &record->opaque));
        if (!record->texture) return 0;
        SDL_QueryTexture(record->texture.get(), nullptr, nullptr, &record->width, &record->height);
    }
    textures_by_name_[file] = record;
    const HTEXTURE handle = ++last_handle_;
    textures_[handle] = std::move(record);
    return handle;
}

bool Sdl_Engine::Fits_Texture(const std::string& name, const void* bytes, uint32_t size) {
    // A header is a claim: one of 100000 pixels a side would have SDL_image ask for 40 GB.
    uint32_t width = 0, height = 0;
    if (!Read_Png_Header_Size(bytes, size, &width, &height)) return true;  // no PNG: the decoder judges
    int max_width = 0, max_height = 0;
    Max_Texture_Size(renderer_, &max_width, &max_height);
    if (width > static_cast<uint32_t>(max_width) || height > static_cast<uint32_t>(max_height)) {
        Log_Line("Texture_Load: '" + name + "' is " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels, more than the " + std::to_string(max_width) + " x " + std::to_string(max_height) +
                 " a texture may be");
        return false;
    }
    std::string reason;
    if (Check_Png_Chunks(bytes, size, &reason)) return true;
    Log_Line("Texture_Load: can't decode '" + name + "': " + reason);
    return false;
}

SDL_Texture* Sdl_Engine::Decode_Texture(const std::string& name, const void* bytes, uint32_t size,
                                        Alpha_Cover* cover, bool* opaque) {
    // The file is read again for a deferred decode, so its size is checked again.
    if (!Fits_Texture(name, bytes, size)) return nullptr;
    std::string reason;
    SDL_Texture* texture = Png_Texture_Load(renderer_, bytes, size, &reason, cover, opaque);
    if (!texture) Log_Line("Texture_Load: can't decode '" + name + "': " + reason);
    return texture;
}

bool Sdl_Engine::Decode_Record(Texture_Record* record) {
    if (record->texture) return true;
    if (record->failed || !renderer_) return false;
    // What was freed since the last trim goes back first: a big picture seldom fits the gaps freed
    // sheets leave between live blocks, and would be added on top of them until the frame's end.
    // A picture on the worker goes on decoding meanwhile.
    if (heap_slack_.Trim_Due()) Trim_Heap();
    if (record->ahead) {
        bool waited = false;
        {
            const Span_Timer timer(&stalls_.wait_seconds);
            waited = worker_.Wait(record->ahead);
        }
        if (waited) {
            ++stalls_.waits;
            Take_Prepared(record);
            if (record->texture || record->failed) return !record->failed;
        }
        // Not begun yet, or not a picture the worker takes: decoded here, as if never prepared.
        record->ahead.reset();
    }
    heap_slack_.Decoded(Picture_Bytes(record->width, record->height));
    ++stalls_.decodes;
    if (decode_log_) decode_log_->push_back(record->name);
    stalls_.decoded_pixels += static_cast<uint64_t>(record->width) * static_cast<uint64_t>(record->height);
    const Span_Timer timer(&stalls_.decode_seconds);
    // Read again unless loaded this frame: the packed bytes of every sheet a level names would stay
    // in memory otherwise.
    uint32_t size = 0;
    const Bytes bytes = Take_Loaded(record->name, "Texture_Load", &size);
    if (bytes)
        record->texture.reset(
            Decode_Texture(record->name, bytes.get(), size, &record->cover, &record->opaque));
    record->failed = !record->texture;
    return !record->failed;
}

void Sdl_Engine::Texture_Prepare(HTEXTURE tex) {
    const auto found = textures_.find(tex);
    if (found == textures_.end() || !renderer_) return;
    const std::shared_ptr<Texture_Record>& record = found->second;
    if (record->texture || record->failed || record->ahead) return;
    // The bytes are read here: the packs are not to be read from two threads.
    uint32_t size = 0;
    Bytes bytes = Take_Kept(record->name, &size);
    if (!bytes) {
        ++stalls_.prepare_reads;
        const Span_Timer timer(&stalls_.prepare_read_seconds);
        bytes = Load_Bytes(record->name.c_str(), "Texture_Prepare", &size);
    }
    if (!bytes) return;
    int max_width = 0, max_height = 0;
    Max_Texture_Size(renderer_, &max_width, &max_height);
    record->ahead = worker_.Submit(Picture_Worker::Bytes(bytes.release(), &Pack_Files::Free), size, max_width,
                                   max_height);
    preparing_.push_back(record);
}

void Sdl_Engine::Keep_Loaded(const std::string& name, Bytes bytes, uint32_t size) {
    // A briefing loads and prepares a level's two dozen sheets in one update, and every read of a
    // packed file derives its key again. Beyond this the oldest are read again when asked for.
    constexpr size_t k_Loaded_Bytes_Max = 16u * 1024 * 1024;
    if (size > k_Loaded_Bytes_Max) return;
    loaded_.push_back({name, std::move(bytes), size});
    size_t kept = 0;
    for (const Loaded_Bytes& entry : loaded_) kept += entry.size;
    while (kept > k_Loaded_Bytes_Max) {
        kept -= loaded_.front().size;
        loaded_.pop_front();
    }
}

Sdl_Engine::Bytes Sdl_Engine::Take_Kept(const std::string& name, uint32_t* size) {
    for (auto kept = loaded_.begin(); kept != loaded_.end(); ++kept) {
        if (kept->name != name) continue;
        Bytes bytes = std::move(kept->bytes);
        *size = kept->size;
        loaded_.erase(kept);
        return bytes;
    }
    *size = 0;
    return nullptr;
}

Sdl_Engine::Bytes Sdl_Engine::Take_Loaded(const std::string& name, const char* what, uint32_t* size) {
    Bytes bytes = Take_Kept(name, size);
    return bytes ? std::move(bytes) : Load_Bytes(name.c_str(), what, size);
}

void Sdl_Engine::Take_Prepared(Texture_Record* record) {
    const Picture_Worker::Job_Ptr job = std::move(record->ahead);
    if (!job->decoded) {
        // The decoder on the spot is the same one: it would refuse the picture again.
        Log_Line("Texture_Prepare: can't decode '" + record->name + "': " + job->reason);
        record->failed = true;
    }
    Png_Picture picture = worker_.Take(job);
    if (!picture.rgba.Data()) return;
    if (heap_slack_.Trim_Due()) Trim_Heap();  // as before a decode
    heap_slack_.Decoded(Picture_Bytes(record->width, record->height));
    ++stalls_.prepared;
    if (decode_log_) decode_log_->push_back(record->name);
    stalls_.prepared_pixels += static_cast<uint64_t>(record->width) * static_cast<uint64_t>(record->height);
    const Span_Timer timer(&stalls_.prepare_seconds);
    std::string reason;
    record->texture.reset(Png_Picture_Texture(renderer_, picture, &reason));
    if (!record->texture) {
        Log_Line("Texture_Prepare: can't make a texture of '" + record->name + "': " + reason);
        return;
    }
    record->cover = std::move(picture.cover);
    record->opaque = picture.opaque;
    // A small picture may be drawn on the CPU too (see Pixels_For): its pixels are kept now, where
    // they would otherwise be decoded again in the frame that first asks for them.
    if (picture.width <= k_Cpu_Copy_Max_Side && picture.height <= k_Cpu_Copy_Max_Side) {
        Cpu_Copy& copy = cpu_pixels_[record->texture.get()];
        copy.png.width = picture.width;
        copy.png.height = picture.height;
        copy.png.rgba.assign(picture.rgba.Data(), picture.rgba.Data() + picture.rgba.Size());
        copy.view = {copy.png.width, copy.png.height, copy.png.rgba.data()};
        copy.present = true;
    }
}

void Sdl_Engine::Collect_Prepared() {
    // Making a texture of a big sheet costs the renderer some milliseconds: a few a frame keep the
    // frames between the screens short; a first draw that comes sooner takes its picture itself.
    constexpr uint64_t k_Texels_A_Frame = 2u * 1024 * 1024;
    uint64_t made = 0;
    std::vector<std::weak_ptr<Texture_Record>> waiting;
    for (const std::weak_ptr<Texture_Record>& entry : preparing_) {
        const std::shared_ptr<Texture_Record> record = entry.lock();
        if (!record || !record->ahead) continue;  // freed, or drawn since
        if (made >= k_Texels_A_Frame || !worker_.Finished(record->ahead)) {
            waiting.push_back(record);
            continue;
        }
        made += static_cast<uint64_t>(record->width) * static_cast<uint64_t>(record->height);
        Take_Prepared(record.get());
    }
    preparing_ = std::move(waiting);
}

void Sdl_Engine::Decode_Effects_Ahead() {
    // One a frame at least, then as many as fit in a couple of milliseconds.
    const uint64_t start = SDL_GetPerformanceCounter();
    const uint64_t budget = SDL_GetPerformanceFrequency() / 500;
    while (!effects_ahead_.empty()) {
        const HEFFECT effect = effects_ahead_.front();
        effects_ahead_.pop_front();
        Decode_Effect(effect);
        if (SDL_GetPerformanceCounter() - start >= budget) break;
    }
}

void Sdl_Engine::Texture_Free(HTEXTURE tex) {
    const auto found = textures_.find(tex);
    if (found == textures_.end()) return;
    const std::shared_ptr<Texture_Record> record = std::move(found->second);
    textures_.erase(found);
    if (cached_tex_ == tex) {
        cached_tex_ = 0;
        cached_texture_ = nullptr;
    }
    if (record.use_count() > 1) return;  // another handle still shows the picture
    textures_by_name_.erase(record->name);
    // A file loaded and freed in one frame: a new load reads what is there then.
    std::erase_if(loaded_, [&record](const Loaded_Bytes& kept) { return kept.name == record->name; });
    if (record->ahead) worker_.Cancel(record->ahead);
    SDL_Texture* texture = record->texture.get();
    if (!texture) return;
    ++stalls_.frees;
    stalls_.freed_pixels += static_cast<uint64_t>(record->width) * static_cast<uint64_t>(record->height);
    const Span_Timer timer(&stalls_.free_seconds);
    batcher_.Flush();  // the pending run may use it
    batcher_.Forget_Texture(texture);
    cpu_pixels_.erase(texture);
    Finish_Rendering();
    heap_slack_.Freed(Picture_Bytes(record->width, record->height));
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

void Sdl_Engine::Trim_Heap() {
    heap_slack_.Trimmed();
    ++stalls_.trims;
    const Span_Timer timer(&stalls_.trim_seconds);
    // The rasteriser lets go of some of a freed texture's memory only with the next frame.
    Finish_Rendering();
#if defined(__GLIBC__)
    // Freed pixels lie between live blocks, where the C library keeps them for later; a level's
    // sheets are many megabytes that the next level may not need again.
    malloc_trim(0);
#endif
}

SDL_Texture* Sdl_Engine::Find_Texture(HTEXTURE tex, const Alpha_Cover** cover, bool* opaque) {
    *cover = nullptr;
    *opaque = false;
    if (tex == 0) return nullptr;
    if (tex != cached_tex_) {
        const auto found = textures_.find(tex);
        if (found == textures_.end()) return nullptr;
        Texture_Record& record = *found->second;
        Decode_Record(&record);
        cached_tex_ = tex;
        cached_texture_ = record.texture.get();
        cached_cover_ = record.cover.Known() ? &record.cover : nullptr;
        cached_opaque_ = cached_texture_ && record.opaque;
    }
    *cover = cached_cover_;
    *opaque = cached_opaque_;
    return cached_texture_;
}

const Cpu_Texture* Sdl_Engine::Pixels_For(void* user, SDL_Texture* texture) {
    // Sheets of sparks and particles are small; the big ones are drawn by the GPU alone, so their
    // pixels are not kept twice.
    constexpr int k_Max_Side = k_Cpu_Copy_Max_Side;
    auto* engine = static_cast<Sdl_Engine*>(user);
    const auto [entry, added] = engine->cpu_pixels_.try_emplace(texture);
    Cpu_Copy& copy = entry->second;
    if (!added) return copy.present ? &copy.view : nullptr;
    const Texture_Record* record = nullptr;
    for (const auto& [handle, candidate] : engine->textures_)
        if (candidate->texture.get() == texture) record = candidate.get();
    int width = 0, height = 0;
    if (!record || SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 || width > k_Max_Side ||
        height > k_Max_Side)
        return nullptr;
    ++engine->stalls_.cpu_copies;
    const Span_Timer timer(&engine->stalls_.cpu_copy_seconds);
    uint32_t size = 0;
    const Bytes bytes = engine->Load_Bytes(record->name.c_str(), "Texture_Load", &size);
    std::string reason;
    const bool kept = bytes && Png_Pixels_Load(bytes.get(), size, k_Max_Side, &copy.png, &reason);
    if (bytes && !kept)
        engine->Log_Line("Texture_Load: can't keep the pixels of '" + record->name + "': " + reason);
    if (!kept || copy.png.width != width || copy.png.height != height) {
        copy.png = Png_Pixels{};
        return nullptr;
    }
    copy.view = {copy.png.width, copy.png.height, copy.png.rgba.data()};
    copy.present = true;
    return &copy.view;
}

std::vector<Sdl_Engine::Harness_Picture> Sdl_Engine::Harness_Decoded_Pictures() const {
    std::vector<Harness_Picture> pictures;
    for (const auto& [name, weak] : textures_by_name_) {
        const std::shared_ptr<Texture_Record> record = weak.lock();
        if (!record || !record->texture) continue;
        Harness_Picture picture;
        picture.name = name;
        int width = 0, height = 0;  // the texels held, which a file of a higher density has fewer of
        SDL_QueryTexture(record->texture.get(), nullptr, nullptr, &width, &height);
        picture.bytes = Picture_Bytes(width, height);
        if (const auto copy = cpu_pixels_.find(record->texture.get());
            copy != cpu_pixels_.end() && copy->second.present)
            picture.cpu_copy_bytes = copy->second.png.rgba.size();
        pictures.push_back(std::move(picture));
    }
    return pictures;
}

int Sdl_Engine::Texture_GetWidth(HTEXTURE tex, bool /*image_size*/) {
    // Regions are cut in the size the file declares, whatever its pixel density, so both sizes agree.
    const auto found = textures_.find(tex);
    return found == textures_.end() ? 0 : found->second->width;
}

int Sdl_Engine::Texture_GetHeight(HTEXTURE tex, bool /*image_size*/) {
    const auto found = textures_.find(tex);
    return found == textures_.end() ? 0 : found->second->height;
}

HTARGET Sdl_Engine::Target_Create(int width, int height, bool /*zbuffer*/) {
    if (!renderer_ || width <= 0 || height <= 0 || width > k_Max_Target_Size || height > k_Max_Target_Size)
        return 0;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        Log_Line(std::string("Target_Create: ") + SDL_GetError());
        return 0;
    }
    const HTARGET handle = ++last_handle_;
    targets_[handle] = Texture_Ptr(texture);
    warmup_.Want_Targets();
    return handle;
}

void Sdl_Engine::Target_Free(HTARGET target) {
    const auto found = targets_.find(target);
    if (found == targets_.end()) return;
    ++stalls_.frees;
    const Span_Timer timer(&stalls_.free_seconds);
    int width = 0, height = 0;
    SDL_QueryTexture(found->second.get(), nullptr, nullptr, &width, &height);
    stalls_.freed_pixels += static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    Finish_Rendering();
    heap_slack_.Freed(Picture_Bytes(width, height));
    if (scene_target_ == found->second.get()) {
        SDL_SetRenderTarget(renderer_, nullptr);
        scene_target_ = nullptr;
    }
    targets_.erase(found);
}

// ---- Sound ----

HEFFECT Sdl_Engine::Effect_Load(const char* name, uint32_t /*size*/) {
    // Only found here; read and decoded after the frames that follow Effect_Prepare, or when first
    // played, so none of them costs start time.
    // Without a sound device they are found all the same and play silent: the mixer's one line at
    // the start says why, where a failed load would have the game report every effect missing.
    if (!files_.Contains(name)) {
        Log_Line(std::string("Effect_Load: can't find '") + (name ? name : "") + "'");
        return 0;
    }
    return mixer_.Add_Deferred_Effect(name);
}

bool Sdl_Engine::Decode_Effect(HEFFECT effect) {
    const std::string* name = mixer_.Deferred_Name(effect);
    if (!name) return true;
    ++stalls_.sound_loads;
    const Span_Timer timer(&stalls_.sound_load_seconds);
    const std::string file = *name;
    uint32_t size = 0;
    const Bytes bytes(files_.Load(file.c_str(), &size));
    std::string error;
    if (mixer_.Decode_Deferred(effect, bytes.get(), size, &error)) return true;
    Log_Line("Effect_PlayEx: can't decode '" + file + "': " + error + "; it stays silent");
    return false;
}

void Sdl_Engine::Effect_Prepare(HEFFECT effect) {
    if (mixer_.Deferred_Name(effect)) effects_ahead_.push_back(effect);
}

void Sdl_Engine::Resource_WaitPrepared() {
    ++stalls_.ready_waits;
    const Span_Timer timer(&stalls_.ready_wait_seconds);
    for (const std::weak_ptr<Texture_Record>& entry : std::exchange(preparing_, {}))
        if (const std::shared_ptr<Texture_Record> record = entry.lock(); record && record->ahead)
            Decode_Record(record.get());
    while (!effects_ahead_.empty()) {
        Decode_Effect(effects_ahead_.front());
        effects_ahead_.pop_front();
    }
}

HCHANNEL Sdl_Engine::Effect_PlayEx(HEFFECT effect, int volume, int /*pan*/, float /*pitch*/, bool loop) {
    Decode_Effect(effect);
    // The game always plays effects centred at their own pitch.
    return mixer_.Play(Sound_Mixer::Kind::Effect, effect, volume, loop);
}

HSTREAM Sdl_Engine::Stream_Load(const char* name, uint32_t /*size*/) {
    if (!mixer_.Is_Open()) return 0;
    const std::string file = name ? name : "";
    // A track that did not open is not tried again this run: the menu asks for its theme at every
    // return, and each failed open leaves some of the decoder's memory behind.
    if (failed_streams_.count(file) != 0) return 0;
    // A track held by another handle (a level keeps the ones it plays) is neither read nor checked again.
    if (const auto found = stream_files_.find(file); found != stream_files_.end()) {
        if (const HSTREAM shared = mixer_.Add_Stream(found->second.lock())) return shared;
        stream_files_.erase(found);
    }
    ++stalls_.sound_loads;
    const Span_Timer timer(&stalls_.sound_load_seconds);
    uint32_t size = 0;
    const Bytes bytes = Load_Bytes(name, "Stream_Load", &size);
    if (!bytes) {
        failed_streams_.insert(file);  // a missing track too, or a folder in its place
        return 0;
    }
    std::string error;
    const HSTREAM stream = mixer_.Load(Sound_Mixer::Kind::Stream, bytes.get(), size, &error);
    if (!stream) {
        failed_streams_.insert(file);
        Log_Line("Stream_Load: can't decode '" + file + "': " + error + "; the game plays on without it");
    }
    if (Stream_Bytes shared = mixer_.Stream_File(stream)) stream_files_[file] = std::move(shared);
    return stream;
}

HCHANNEL Sdl_Engine::Stream_Play(HSTREAM stream, bool loop, int volume) {
    return mixer_.Play(Sound_Mixer::Kind::Stream, stream, volume, loop);
}

HMUSIC Sdl_Engine::Music_Load(const char* name, uint32_t /*size*/) {
    if (!mixer_.Is_Open()) return 0;
    ++stalls_.sound_loads;
    const Span_Timer timer(&stalls_.sound_load_seconds);
    uint32_t size = 0;
    const Bytes bytes = Load_Bytes(name, "Music_Load", &size);
    if (!bytes) return 0;
    std::string error;
    const HMUSIC music = mixer_.Load_Music(bytes.get(), size, &error);
    if (!music) Log_Line(std::string("Music_Load: can't decode '") + name + "': " + error);
    return music;
}

void Sdl_Engine::Music_SetAmplification(HMUSIC music, int amplification) {
    mixer_.Set_Amplification(music, amplification);
}

void Sdl_Engine::Channel_SetPos(HCHANNEL channel, float seconds) {
    // Only rewinding is needed; SDL_mixer cannot seek inside a chunk, so other positions are
    // ignored rather than played from the wrong place.
    if (seconds <= 0.0f) mixer_.Rewind(channel);
}

// ---- Drawing ----

bool Sdl_Engine::Gfx_BeginScene(HTARGET target) {
    if (!renderer_) return false;
    batcher_.Flush();
    SDL_Texture* texture = nullptr;
    if (target != 0) {
        const auto found = targets_.find(target);
        if (found == targets_.end()) return false;
        texture = found->second.get();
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
    loaded_.clear();
    Pace_Frames();
    // A cold shader cache costs a state's build a frame; a warm one lets the budget take several.
    constexpr double k_Warmup_Budget_Seconds = 0.004;
    warmup_.Step(k_Warmup_Budget_Seconds);
    Collect_Prepared();
    Decode_Effects_Ahead();
    if (heap_slack_.Trim_Due()) Trim_Heap();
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
    const Alpha_Cover* cover = nullptr;
    bool opaque = false;
    SDL_Texture* texture = Find_Texture(quad->tex, &cover, &opaque);
    batcher_.Add(*quad, texture, cover, opaque);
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
