#pragma once
// The engine over SDL2: its creation, states, log, start and stop, the event pump and the frame
// loop, and the snapshots; the rest of the Engine calls are one-line forwards to the rooms that do
// the work: the window's fit (Window_Fit), the textures and targets (Texture_Store), the sound
// loads (Sound_Loads) and the mixer, the batched quads, the input, the packs and the random
// numbers. Engine_Create returns the one instance; the harness options are handed to it at install.

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_toolkit/engine.h"
#include "platform/desktop.h"
#include "platform/harness_stalls.h"
#include "platform/input_script.h"
#include "platform/input_state.h"
#include "platform/pack_files.h"
#include "platform/quad_batcher.h"
#include "platform/random_generator.h"
#include "platform/shader_warmup.h"
#include "platform/sound_loads.h"
#include "platform/sound_mixer.h"
#include "platform/texture_store.h"
#include "platform/window_fit.h"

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
    // The batcher's counters and switches: draw calls, quads, pixels, the render path and its
    // options, the states of the runs it draws.
    Quad_Batcher& Harness_Batcher() { return batcher_; }
    const Quad_Batcher& Harness_Batcher() const { return batcher_; }
    bool Harness_Waits_At_Present() const { return wait_at_present_; }
    int Harness_Frame() const { return frame_index_; }
    const Harness_Stalls& Harness_Stall_Counts() const { return stalls_; }
    // The names of the textures decoded from now on, at a draw or ahead, are added to `names`; null
    // stops it.
    void Harness_Log_Decodes(std::vector<std::string>* names) { textures_.Log_Decodes(names); }
    // The pictures held decoded now, by file, in bytes (four a texel), with the CPU copies of small ones.
    using Harness_Picture = Texture_Store::Picture;
    std::vector<Harness_Picture> Harness_Decoded_Pictures() const { return textures_.Decoded_Pictures(); }
    SDL_Window* Harness_Window() const { return window_; }
    SDL_Renderer* Harness_Renderer() const { return renderer_; }
    const Shader_Warmup& Harness_Warmup() const { return warmup_; }
    // The whole track checks (a file's pages walked, then opened) since the mixer opened.
    uint64_t Harness_Track_Checks() const { return mixer_.Track_Checks(); }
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

    // Textures are always named files; SDL has no mipmaps, scaled drawing uses linear filtering.
    HTEXTURE Texture_Load(const char* name, uint32_t /*size*/ = 0, bool /*mipmap*/ = false) override {
        return textures_.Texture_Load(name);
    }
    void Texture_Prepare(HTEXTURE tex) override {
        textures_.Texture_Prepare(tex);
    }
    void Texture_Free(HTEXTURE tex) override {
        textures_.Texture_Free(tex);
    }
    // Regions are cut in the size the file declares, whatever its pixel density, so both sizes agree.
    int Texture_GetWidth(HTEXTURE tex, bool /*image_size*/ = false) override {
        return textures_.Texture_GetWidth(tex);
    }
    int Texture_GetHeight(HTEXTURE tex, bool /*image_size*/ = false) override {
        return textures_.Texture_GetHeight(tex);
    }

    HEFFECT Effect_Load(const char* name, uint32_t /*size*/ = 0) override {
        return sounds_.Effect_Load(name);
    }
    void Effect_Prepare(HEFFECT effect) override {
        sounds_.Effect_Prepare(effect);
    }
    void Resource_WaitPrepared() override;
    void Effect_Free(HEFFECT effect) override {
        mixer_.Free(Sound_Mixer::Kind::Effect, effect);
    }
    // The game always plays effects centred at their own pitch.
    HCHANNEL Effect_PlayEx(HEFFECT effect, int volume = 100, int /*pan*/ = 0, float /*pitch*/ = 1.0f,
                           bool loop = false) override {
        sounds_.Decode_Effect(effect, "Effect_PlayEx");
        return mixer_.Play(Sound_Mixer::Kind::Effect, effect, volume, loop, nullptr);
    }
    HSTREAM Stream_Load(const char* name, uint32_t /*size*/ = 0) override {
        return sounds_.Stream_Load(name);
    }
    void Stream_Prepare(const char* name) override {
        sounds_.Stream_Prepare(name);
    }
    void Stream_Free(HSTREAM stream) override {
        mixer_.Free(Sound_Mixer::Kind::Stream, stream);
    }
    HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) override {
        return sounds_.Stream_Play(stream, loop, volume);
    }
    HMUSIC Music_Load(const char* name, uint32_t /*size*/ = 0) override {
        return sounds_.Music_Load(name);
    }
    void Music_Free(HMUSIC music) override {
        mixer_.Free_Music(music);
    }
    void Music_SetAmplification(HMUSIC music, int amplification) override {
        mixer_.Set_Amplification(music, amplification);
    }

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
    // Only rewinding is needed; SDL_mixer cannot seek inside a chunk, so other positions are
    // ignored rather than played from the wrong place.
    void Channel_SetPos(HCHANNEL channel, float seconds) override {
        if (seconds <= 0.0f) sounds_.Rewind(channel);
    }

    HTARGET Target_Create(int width, int height, bool /*zbuffer*/) override {
        const HTARGET target = textures_.Target_Create(width, height);
        if (target) warmup_.Want_Targets();
        return target;
    }
    void Target_Free(HTARGET target) override {
        textures_.Target_Free(target, &scene_target_);
    }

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
    struct File_Closer {
        void operator()(FILE* file) const { std::fclose(file); }
    };

    explicit Sdl_Engine(const Harness_Options& harness);
    ~Sdl_Engine() override;
    // The options for the runs that follow, the script held apart.
    void Take_Harness(const Harness_Options& options);

    void Log_Line(const std::string& line);
    void Log_Missing_Files();
    // Log_Line for the rooms the engine hands its log to.
    std::function<void(const std::string&)> Logger() {
        return [this](const std::string& line) { Log_Line(line); };
    }
    bool Fail(const std::string& what);
    void Apply_Window_Mode();
    // The game's size, or the harness's window size when it sets one.
    Window_Size Wanted_Window_Size() const;
    bool Pump_Events();
    void Apply_Script();
    void Measure_Delta();
    void Cap_Frame(uint64_t frame_start);
    // Draws what is pending and waits for the renderer, so a texture destroyed next is given back.
    void Finish_Rendering();
    // After a present: waits until that frame is drawn.
    void Pace_Frames();
    void Set_Batcher_View();
    void Take_Snapshot(const std::string& file);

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
    std::unique_ptr<Window_Fit> fit_;  // while the window is open

    bool focused_ = true;
    bool in_scene_ = false;
    bool renderer_busy_ = false;   // a scene was begun since the renderer was last waited for
    using Gl_Call = void (*)();    // a GL entry point that takes and gives nothing
    Gl_Call gl_finish_ = nullptr;  // glFinish of the GL renderers, null for the others
    bool wait_at_present_ = true;  // the rasteriser is a software one (see Pace_Frames)
    SDL_Texture* scene_target_ = nullptr;
    std::vector<std::string> pending_snapshots_;

    Quad_Batcher batcher_;
    Shader_Warmup warmup_;
    Input_State input_;
    Sound_Mixer mixer_;
    Pack_Files files_;
    Random_Generator random_;
    Harness_Stalls stalls_;  // before the rooms that count into it

    Texture_Store textures_;
    Sound_Loads sounds_;

    float delta_ = 0;
    uint64_t last_counter_ = 0;
    int frame_index_ = 0;
    Harness_Options harness_;
    Input_Script script_;
};
