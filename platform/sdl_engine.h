#pragma once
// The engine over SDL2: window and frame loop, batched quads, input, sound channels, packs, log,
// snapshots, timer and random numbers. Engine_Create returns the one instance.

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine_toolkit/engine.h"
#include "platform/desktop.h"
#include "platform/heap_slack.h"
#include "platform/input_script.h"
#include "platform/input_state.h"
#include "platform/pack_files.h"
#include "platform/picture_worker.h"
#include "platform/png_texture.h"
#include "platform/quad_batcher.h"
#include "platform/random_generator.h"
#include "platform/shader_warmup.h"
#include "platform/sound_mixer.h"

// ---- Test only: a headless run played from a script instead of by a person. ----

struct Harness_Snapshot {
    int frame = 0;
    std::string file;  // empty: the next numbered name
};

struct Harness_Options {
    std::vector<Harness_Input> script;
    float frame_time = 0;   // seconds every frame, and no frame cap; 0 uses the clock
    bool use_seed = false;  // seed the random generator with `seed` instead of the clock
    uint64_t seed = 0;
    int frame_limit = 0;                      // System_Start returns after this many frames; 0 for no limit
    std::vector<Harness_Snapshot> snapshots;  // saved at the end of that frame's scene
    int window_width = 0, window_height = 0;  // window size; 0 for the game's own size
    // False: the window manager is not asked for the window's frame before it shows, as under one
    // that tells it only once the window is mapped.
    bool ask_frame_first = true;
};

// What can make one frame much longer than its neighbours, counted since the engine started: a
// benchmark reads the counts before and after a frame to tell what that frame did.
struct Harness_Stalls {
    uint64_t trims = 0;  // the heap given back to the system
    double trim_seconds = 0;
    uint64_t texture_loads = 0;  // files read and measured by Texture_Load
    double texture_load_seconds = 0;
    uint64_t decodes = 0;  // textures decoded when first drawn
    double decode_seconds = 0;
    uint64_t decoded_pixels = 0;
    uint64_t waits = 0;  // first draws that waited for the worker to finish the picture
    double wait_seconds = 0;
    uint64_t prepared = 0;       // pictures decoded ahead by the worker and made into textures
    double prepare_seconds = 0;  // the making, the only part the engine's own thread does
    uint64_t prepared_pixels = 0;
    uint64_t prepare_reads = 0;  // files read again for a decode ahead (not loaded in that frame)
    double prepare_read_seconds = 0;
    uint64_t cpu_copies = 0;  // small textures decoded a second time for drawing on the CPU
    double cpu_copy_seconds = 0;
    uint64_t frees = 0;  // drawn textures and targets freed, with the wait for the renderer
    double free_seconds = 0;
    uint64_t freed_pixels = 0;
    uint64_t ready_waits = 0;  // level starts that waited for what was prepared ahead
    double ready_wait_seconds = 0;
    uint64_t sound_loads = 0;  // music and streams read, effects read and decoded
    double sound_load_seconds = 0;
};

class Sdl_Engine : public Engine {
public:
    static Engine* Create(int version);

    // ---- Test only ----
    // Options for the runs that follow; they replace any installed before. The seed, if given,
    // takes effect at once on a live engine. Also picks SDL's headless video and audio drivers
    // where the environment names none.
    static void Harness_Install(const Harness_Options& options);
    static void Harness_Remove() { Harness_Install(Harness_Options{}); }
    // Adds to the installed script during a run, so a test can answer what it sees on screen. An
    // input for a frame already played is never applied.
    static void Harness_Add_Input(const Harness_Input& input);
    // Seeds the live engine's random generator afresh, between two frames of a run.
    static void Harness_Reseed(uint64_t seed);
    uint64_t Harness_Draw_Calls() const { return batcher_.Draw_Calls(); }
    uint64_t Harness_Queue_Flushes() const { return batcher_.Queue_Flushes(); }
    uint64_t Harness_Quads_Drawn() const { return batcher_.Quads_Drawn(); }
    uint64_t Harness_Quads_Dropped() const { return batcher_.Quads_Dropped(); }
    void Harness_Set_Dropping(bool on) { batcher_.Set_Dropping(on); }
    uint64_t Harness_Quads_Composited() const { return batcher_.Quads_Composited(); }
    void Harness_Set_Compositing(bool on) { batcher_.Set_Compositing(on); }
    void Harness_Set_Trimming(bool on) { batcher_.Set_Trimming(on); }
    uint64_t Harness_Quads_Trimmed() const { return batcher_.Quads_Trimmed(); }
    void Harness_Set_Opaque_Unblended(bool on) { batcher_.Set_Opaque_Unblended(on); }
    void Harness_Set_Path(Render_Path path) { batcher_.Set_Path(path); }
    Render_Path Harness_Path() const { return batcher_.Path(); }
    bool Harness_Waits_At_Present() const { return wait_at_present_; }
    uint64_t Harness_Quads_Unblended() const { return batcher_.Quads_Unblended(); }
    double Harness_Pixels_Drawn() const { return batcher_.Pixels_Drawn(); }
    double Harness_Pixels_Trimmed() const { return batcher_.Pixels_Trimmed(); }
    int Harness_Frame() const { return frame_index_; }
    const Harness_Stalls& Harness_Stall_Counts() const { return stalls_; }
    // The names of the textures decoded from now on, at a draw or ahead, are added to `names`; null
    // stops it.
    void Harness_Log_Decodes(std::vector<std::string>* names) { decode_log_ = names; }
    // The pictures held decoded now, by file, in bytes (four a texel), with the CPU copies of small ones.
    struct Harness_Picture {
        std::string name;
        uint64_t bytes = 0, cpu_copy_bytes = 0;
    };
    std::vector<Harness_Picture> Harness_Decoded_Pictures() const;
    SDL_Window* Harness_Window() const { return window_; }
    SDL_Renderer* Harness_Renderer() const { return renderer_; }
    const Shader_Warmup& Harness_Warmup() const { return warmup_; }
    // The state of every run the batcher draws from now on is added to `states` once; null stops it.
    void Harness_Log_Draw_States(std::vector<Draw_State>* states) { batcher_.Log_States(states); }
    static int Harness_Mixer_Channel(HCHANNEL channel) { return Sound_Mixer::Mixer_Channel(channel); }

    // ---- Engine ----
    void Release() override;

    void System_SetStateBool(Engine_Bool_State state, bool value) override;
    void System_SetStateInt(Engine_Int_State state, int value) override;
    void System_SetStateString(Engine_String_State state, const char* value) override;
    void System_SetStateFunc(Engine_Func_State state, Engine_Callback func) override;
    bool System_GetStateBool(Engine_Bool_State state) override;
    bool System_Initiate() override;
    const char* System_GetErrorMessage() override { return error_.c_str(); }
    bool System_Start() override;
    void System_Shutdown() override;
    void System_Log(const char* format, ...) override
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void System_Snapshot(const char* file = nullptr) override;

    bool Resource_AttachPack(const char* file, const char* password) override;
    void Resource_RemoveAllPacks() override {
        files_.Remove_All();
    }
    void* Resource_Load(const char* name, uint32_t* size = nullptr) override;
    void Resource_Free(void* data) override {
        Pack_Files::Free(data);
    }

    HTEXTURE Texture_Load(const char* name, uint32_t size = 0, bool mipmap = false) override;
    void Texture_Prepare(HTEXTURE tex) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool image_size = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool image_size = false) override;

    HEFFECT Effect_Load(const char* name, uint32_t size = 0) override;
    void Effect_Prepare(HEFFECT effect) override;
    void Resource_WaitPrepared() override;
    void Effect_Free(HEFFECT effect) override {
        mixer_.Free(Sound_Mixer::Kind::Effect, effect);
    }
    HCHANNEL Effect_PlayEx(HEFFECT effect, int volume = 100, int pan = 0, float pitch = 1.0f,
                           bool loop = false) override;
    HSTREAM Stream_Load(const char* name, uint32_t size = 0) override;
    void Stream_Free(HSTREAM stream) override {
        mixer_.Free(Sound_Mixer::Kind::Stream, stream);
    }
    HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) override;
    HMUSIC Music_Load(const char* name, uint32_t size = 0) override;
    void Music_Free(HMUSIC music) override {
        mixer_.Free_Music(music);
    }
    void Music_SetAmplification(HMUSIC music, int amplification) override;

    bool Channel_IsPlaying(HCHANNEL channel) override {
        return mixer_.Is_Playing(channel);
    }
    void Channel_SetVolume(HCHANNEL channel, int volume) override {
        mixer_.Set_Volume(channel, volume);
    }
    void Channel_Pause(HCHANNEL channel) override {
        mixer_.Pause(channel);
    }
    void Channel_Resume(HCHANNEL channel) override {
        mixer_.Resume(channel);
    }
    void Channel_SetPos(HCHANNEL channel, float seconds) override;

    HTARGET Target_Create(int width, int height, bool zbuffer) override;
    void Target_Free(HTARGET target) override;

    void Input_GetMousePos(float* x, float* y) override;
    bool Input_KeyDown(int key) override {
        return input_.Key_Down(key);
    }
    bool Input_GetKeyState(int key) override {
        return input_.Key_Held(key);
    }

    int Random_Int(int min, int max) override {
        return random_.Int(min, max);
    }
    float Random_Float(float min, float max) override {
        return random_.Float(min, max);
    }
    float Timer_GetDelta() override {
        return delta_;
    }

    bool Gfx_BeginScene(HTARGET target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(uint32_t color) override;
    void Gfx_SetClipping(int x, int y, int width, int height) override;
    void Gfx_RenderQuad(const Quad* quad) override;

private:
    struct Texture_Deleter {
        void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    };
    using Texture_Ptr = std::unique_ptr<SDL_Texture, Texture_Deleter>;
    // A PNG texture is only measured at load; its pixels are decoded when it is first drawn, so
    // the many sheets a level declares cost memory only once something shows them. Every handle
    // loaded from one file shares one record, which goes when the last of them is freed: the
    // fonts and button sheets that several managers load are read and decoded once, and a popup
    // or button that frees its copy while the game still holds the file frees nothing.
    struct Texture_Record {
        std::string name;
        int width = 0, height = 0;  // the size regions are cut in
        Texture_Ptr texture;
        bool failed = false;            // decoding was tried and failed: drawn untextured, logged once
        Alpha_Cover cover;              // where the picture is not wholly clear; unknown when none is clear
        bool opaque = false;            // every texel's alpha is 255
        Picture_Worker::Job_Ptr ahead;  // decoding on the worker, until made into the texture
    };
    // Textures of at most this many texels a side may have their small quads drawn on the CPU.
    static constexpr int k_Cpu_Copy_Max_Side = 512;
    // A texture's pixels kept for drawing its small quads on the CPU (see Quad_Batcher), or the
    // note that it has none to give.
    struct Cpu_Copy {
        Png_Pixels png;
        Cpu_Texture view;
        bool present = false;
    };
    struct Bytes_Free {
        void operator()(void* data) const { Pack_Files::Free(data); }
    };
    using Bytes = std::unique_ptr<void, Bytes_Free>;
    struct File_Closer {
        void operator()(FILE* file) const { std::fclose(file); }
    };

    Sdl_Engine();
    ~Sdl_Engine() override;

    void Log_Line(const std::string& line);
    bool Fail(const std::string& what);
    void Apply_Window_Mode();
    // The frame a window manager puts around the window, as SDL knows it now.
    struct Frame_Extents {
        int top = 0, left = 0, bottom = 0, right = 0;
        bool operator==(const Frame_Extents&) const = default;
    };
    Frame_Extents Window_Frame() const;
    // The game's size, or the harness's window size when it sets one.
    Window_Size Wanted_Window_Size() const;
    // False under SDL's offscreen and dummy drivers: their display is made up, no desktop to fit.
    bool Has_Desktop() const;
    // The usable area of the window's display; false where there is no desktop to fit.
    bool Usable_Area(SDL_Rect* usable) const;
    // The window's own area on the screen: as the X server has it, else as SDL knows it.
    SDL_Rect Client_Place() const;
    // Whether the window, its frame included, lies in the usable area at that place.
    static bool Lies_Inside(const SDL_Rect& client, const Frame_Extents& frame, const SDL_Rect& usable);
    // Asks for the window's size where `client`, its area now, has another.
    void Request_Window_Size(const SDL_Rect& client, Window_Size size);
    // Window mode: the game's size (or the harness's window size) where the window fits in the
    // display's usable area with its frame, else the largest size of that shape that does, centred
    // there. `centre` centres it in any case; a window that would not lie in the usable area where
    // it stands is centred too.
    void Fit_Window(bool centre);
    // A window manager answers a fit in its own time, and may not carry it out: for a while after a
    // fit the window is checked each frame, and fitted again a few times where it does not lie in
    // the usable area.
    void Watch_Fit();
    void Check_Fit();
    // A window manager tells the frame in its own time, and may change it, and a panel may come or
    // go: each new frame or usable area the window gets in window mode has it fitted again. A size
    // the window was given from outside (a maximise) is kept while it lies in the usable area.
    void Keep_Window_Fitted();
    void Refit();
    // Fit_Window, the pointer kept on its game pixel.
    void Fit_Under_Pointer(bool centre);
    // In full screen, moves the window over the display where no window manager does it.
    void Cover_Display();
    // Back in window mode, puts a window that Cover_Display moved where it stood before.
    void Restore_Windowed_Place();
    // Moves the pointer over the game pixel it was on before the window mode changed.
    void Keep_Pointer();
    bool Pump_Events();
    void Apply_Script();
    void Measure_Delta();
    void Cap_Frame(uint64_t frame_start);
    // The texture to draw, where it is not wholly clear (null when that is not known) and whether
    // it is wholly opaque.
    SDL_Texture* Find_Texture(HTEXTURE tex, const Alpha_Cover** cover, bool* opaque);
    // Draws what is pending and waits for the renderer, so a texture destroyed next is given back.
    void Finish_Rendering();
    // After a present: waits until that frame is drawn.
    void Pace_Frames();
    void Set_Batcher_View();
    // Gives the memory of freed textures back to the system once enough lies unused (see
    // Heap_Slack): after the frame is shown, or before a decode that would otherwise add to it.
    void Trim_Heap();
    // False, with one line in the log, for a PNG whose header claims more pixels than a texture may
    // hold, or whose chunks are damaged: it is refused before anything is decoded or allocated for it.
    bool Fits_Texture(const std::string& name, const void* bytes, uint32_t size);
    SDL_Texture* Decode_Texture(const std::string& name, const void* bytes, uint32_t size, Alpha_Cover* cover,
                                bool* opaque);
    bool Decode_Record(Texture_Record* record);
    // Makes the worker's finished picture the record's texture; a picture it could not decode is
    // logged and failed, as the first draw would have found it.
    void Take_Prepared(Texture_Record* record);
    // After a frame is shown: the pictures the worker has finished become textures.
    void Collect_Prepared();
    // Decodes a deferred effect; false when it stays silent.
    bool Decode_Effect(HEFFECT effect);
    // After a frame is shown: a few of the effects asked for ahead are decoded.
    void Decode_Effects_Ahead();
    static const Cpu_Texture* Pixels_For(void* engine, SDL_Texture* texture);
    void Take_Snapshot(const std::string& file);
    Bytes Load_Bytes(const char* name, const char* what, uint32_t* size);
    // A picture's packed bytes, read by Texture_Load, kept until the frame is shown for the
    // prepare or the decode that so often follows in the same update; the oldest go beyond a bound.
    void Keep_Loaded(const std::string& name, Bytes bytes, uint32_t size);
    // The bytes kept for the file, taken out (null when none are).
    Bytes Take_Kept(const std::string& name, uint32_t* size);
    // The bytes kept for the file, taken out, or else read again.
    Bytes Take_Loaded(const std::string& name, const char* what, uint32_t* size);

    int references_ = 0;
    std::string error_;
    std::unique_ptr<FILE, File_Closer> log_file_;
    bool log_refused_ = false;  // the log's name holds no regular file: standard error alone

    // States, as set by the game.
    bool windowed_ = true;
    bool use_sound_ = true;
    bool dont_suspend_ = false;
    bool hide_mouse_ = false;
    int width_ = 800, height_ = 600;
    int fps_ = 0;
    std::string title_ = "Starvault";
    Engine_Callback frame_func_ = nullptr;
    Engine_Callback render_func_ = nullptr;

    bool initiated_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Rect windowed_place_{};         // where the window stood before it was moved over the display
    Frame_Extents fitted_frame_;        // the frame SDL knew at the last fit
    Frame_Extents known_frame_;         // the last frame a window manager gave the window
    Window_Size logged_fit_;            // the last smaller size the log told of
    bool placed_over_display_ = false;  // the engine, not a window manager, made it cover the display
    float held_pointer_x_ = 0, held_pointer_y_ = 0;  // the game pixel the pointer was on at the change
    uint64_t pointer_held_until_ = 0;                // SDL ticks

    SDL_Rect fitted_area_{};          // the usable area at the last fit
    Window_Size fitted_size_;         // the size the last fit asked for
    uint64_t next_area_check_ = 0;    // SDL ticks
    uint64_t fit_watched_until_ = 0;  // SDL ticks, see Watch_Fit
    uint64_t next_fit_retry_ = 0;     // SDL ticks
    int fit_retries_left_ = 0;
    bool pointer_was_inside_ = false;  // the pointer was over the window when the change began

    bool focused_ = true;
    bool in_scene_ = false;
    bool renderer_busy_ = false;   // a scene was begun since the renderer was last waited for
    using Gl_Call = void (*)();    // a GL entry point that takes and gives nothing
    Gl_Call gl_finish_ = nullptr;  // glFinish of the GL renderers, null for the others
    bool wait_at_present_ = true;  // the rasteriser is a software one (see Pace_Frames)
    Heap_Slack heap_slack_;        // freed picture memory the heap may still hold
    SDL_Texture* scene_target_ = nullptr;
    std::vector<std::string> pending_snapshots_;

    Quad_Batcher batcher_;
    Shader_Warmup warmup_;
    Input_State input_;
    Sound_Mixer mixer_;
    Pack_Files files_;
    Random_Generator random_;

    uint32_t last_handle_ = 0;
    std::unordered_map<HTEXTURE, std::shared_ptr<Texture_Record>> textures_;
    std::unordered_map<std::string, std::weak_ptr<Texture_Record>> textures_by_name_;
    std::unordered_map<HTARGET, Texture_Ptr> targets_;
    std::unordered_map<SDL_Texture*, Cpu_Copy> cpu_pixels_;
    Picture_Worker worker_;
    std::vector<std::weak_ptr<Texture_Record>> preparing_;  // records with a picture on the worker
    std::deque<HEFFECT> effects_ahead_;                     // effects to decode after the frames
    struct Loaded_Bytes {
        std::string name;
        Bytes bytes;
        uint32_t size = 0;
    };
    std::deque<Loaded_Bytes> loaded_;  // see Keep_Loaded, oldest first
    // The files of the streams loaded, shared by every handle of one name as pictures are.
    std::unordered_map<std::string, std::weak_ptr<const std::vector<uint8_t>>> stream_files_;
    std::unordered_set<std::string> failed_streams_;  // tracks that did not open, refused for the run
    HTEXTURE cached_tex_ = 0;  // the last texture looked up, as runs repeat one texture
    SDL_Texture* cached_texture_ = nullptr;
    const Alpha_Cover* cached_cover_ = nullptr;
    bool cached_opaque_ = false;

    float delta_ = 0;
    uint64_t last_counter_ = 0;
    int frame_index_ = 0;
    Harness_Stalls stalls_;
    std::vector<std::string>* decode_log_ = nullptr;
};
