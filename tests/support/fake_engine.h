#pragma once
// A fake engine for unit tests: records quads and log lines, serves files from memory, hands out
// scripted random numbers, a settable timer and input, and models sound channels. What it does not
// model stays inert, as in Inert_Engine.
//
// Construct one in a test (or fixture); while it lives, Engine_Create returns it and counts a
// reference. Release only drops the count: the test owns the object.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine_toolkit/inert_engine.h"

class Fake_Engine : public Inert_Engine {
public:
    Fake_Engine();
    ~Fake_Engine() override;
    Fake_Engine(const Fake_Engine&) = delete;
    Fake_Engine& operator=(const Fake_Engine&) = delete;

    // The live fake, or null.
    static Fake_Engine* Current();

    // ---- what tests arrange ----
    // A file served by Resource_Load and the loaders. Names match with '/' and '\' treated alike.
    void Add_File(const std::string& name, const std::string& bytes);
    void Remove_File(const std::string& name);
    // A texture file of that pixel size; Texture_Load of the name succeeds.
    void Add_Texture(const std::string& name, int width, int height);
    // Random numbers handed out in order; when a script runs dry the minimum of the range comes back.
    void Script_Random_Int(std::vector<int> values);
    void Script_Random_Float(std::vector<float> values);
    // Input of the current frame.
    void Set_Mouse(float x, float y);
    void Press_Key(int key);   // down in this frame and held
    void Release_Key(int key); // no longer held
    // Ends the frame: presses stop counting as "down in this frame".
    void Next_Frame();
    // A channel that has finished playing.
    void Finish_Channel(HCHANNEL channel);
    // False: the machine has no sound device, so ENGINE_USESOUND reads false whatever was asked.
    bool sound_device = true;

    // ---- what tests read ----
    int References() const { return references_; }
    void Add_Reference();
    int Live_Resources() const; // loaded textures, effects, streams, music, targets and buffers not freed
    struct Played {
        HEFFECT effect;
        HSTREAM stream;
        int volume;
        bool loop;
        HCHANNEL channel;
    };
    struct Channel_State {
        bool playing = true;
        bool paused = false;
        int volume = 100;
        float position = -1.0f; // last Channel_SetPos value, -1 if never set
    };

    std::vector<Quad> quads;               // every Gfx_RenderQuad, in order
    std::vector<std::string> log_lines;    // every System_Log line, formatted
    std::vector<Played> played;            // every Effect_PlayEx and Stream_Play
    std::map<HCHANNEL, Channel_State> channels;
    std::vector<std::string> loaded_names; // every name passed to a load call, in order
    std::vector<std::string> prepared_textures;  // the file of every Texture_Prepare, in order
    std::vector<std::string> prepared_effects;   // the file of every Effect_Prepare, in order
    std::vector<std::string> prepared_streams;   // the name of every Stream_Prepare, in order
    std::map<std::string, int> resource_loads;  // Resource_Load calls per file name ('/' for '\\')
    std::vector<std::string> snapshots;    // System_Snapshot names ("" for none given)
    std::map<Engine_Bool_State, bool> bool_states;
    std::map<Engine_Int_State, int> int_states;
    std::string title;
    Engine_Callback frame_func = nullptr;
    Engine_Callback render_func = nullptr;
    float delta = 1.0f / 60.0f; // Timer_GetDelta
    bool initiate_result = true;
    int clears = 0, scenes_begun = 0, scenes_ended = 0;
    std::vector<std::string> packs; // attached pack names
    uint32_t music_amplification_calls = 0;

    // ---- Engine ----
    void Release() override;
    void System_SetStateBool(Engine_Bool_State state, bool value) override;
    void System_SetStateInt(Engine_Int_State state, int value) override;
    void System_SetStateString(Engine_String_State state, const char* value) override;
    void System_SetStateFunc(Engine_Func_State state, Engine_Callback func) override;
    bool System_GetStateBool(Engine_Bool_State state) override;
    bool System_Initiate() override;
    const char* System_GetErrorMessage() override;
    bool System_Start() override;
    void System_Snapshot(const char* file = nullptr) override;
    bool Resource_AttachPack(const char* file, const char* password) override;
    void Resource_RemoveAllPacks() override;
    void* Resource_Load(const char* name, uint32_t* size = nullptr) override;
    HTEXTURE Texture_Load(const char* name, uint32_t size = 0, bool mipmap = false) override;
    void Texture_Prepare(HTEXTURE tex) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool image_size = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool image_size = false) override;
    HEFFECT Effect_Load(const char* name, uint32_t size = 0) override;
    void Effect_Prepare(HEFFECT effect) override;
    void Resource_WaitPrepared() override {}  // nothing is decoded ahead here
    void Effect_Free(HEFFECT effect) override;
    HCHANNEL Effect_PlayEx(HEFFECT effect, int volume = 100, int pan = 0, float pitch = 1.0f,
                           bool loop = false) override;
    HSTREAM Stream_Load(const char* name, uint32_t size = 0) override;
    void Stream_Prepare(const char* name) override { prepared_streams.emplace_back(name ? name : ""); }
    void Stream_Free(HSTREAM stream) override;
    HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) override;
    HMUSIC Music_Load(const char* name, uint32_t size = 0) override;
    void Music_Free(HMUSIC music) override;
    void Music_SetAmplification(HMUSIC music, int amplification) override;
    bool Channel_IsPlaying(HCHANNEL channel) override;
    void Channel_SetVolume(HCHANNEL channel, int volume) override;
    void Channel_Pause(HCHANNEL channel) override;
    void Channel_Resume(HCHANNEL channel) override;
    void Channel_SetPos(HCHANNEL channel, float seconds) override;
    HTARGET Target_Create(int width, int height, bool zbuffer) override;
    void Target_Free(HTARGET target) override;
    void Input_GetMousePos(float* x, float* y) override;
    bool Input_KeyDown(int key) override;
    bool Input_GetKeyState(int key) override;
    int Random_Int(int min, int max) override;
    float Random_Float(float min, float max) override;
    float Timer_GetDelta() override;
    bool Gfx_BeginScene(HTARGET target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_Clear(uint32_t color) override;
    void Gfx_RenderQuad(const Quad* quad) override;

    // Handles of each kind, for tests that want to tell what a handle is.
    std::string Texture_Name(HTEXTURE tex) const;
    std::string Effect_Name(HEFFECT effect) const;
    std::string Stream_Name(HSTREAM stream) const;
    // The file of every stream handle loaded and not freed, in handle order.
    std::vector<std::string> Live_Streams() const;

private:
    struct Texture_Info {
        int width, height;
    };
    static std::string Normalise(const std::string& name);
    bool Has_File(const std::string& name) const;
    // Effects, streams and music: a handle for a name that is there, recorded in `handles`.
    uint32_t Load_Sound(const char* name, std::map<uint32_t, std::string>* handles);
    // Every channel that plays this effect or stream (`of` picks which) stops, as the mixer does.
    void Finish_Channels(uint32_t Played::*of, uint32_t sound);
    uint32_t Next_Handle() { return ++last_handle_; }

    int references_ = 0;
    uint32_t last_handle_ = 0;
    std::map<std::string, std::string> files_;
    std::map<std::string, Texture_Info> texture_files_;
    std::map<HTEXTURE, std::pair<std::string, Texture_Info>> textures_;
    std::map<HEFFECT, std::string> effects_;
    std::map<HSTREAM, std::string> streams_;
    std::map<HMUSIC, std::string> music_;
    std::set<HTARGET> targets_;
    std::deque<int> random_ints_;
    std::deque<float> random_floats_;
    float mouse_x_ = 0, mouse_y_ = 0;
    std::set<int> keys_down_, keys_held_;
};

// Counts the numbers drawn, so a test sees that a silent sound or hit drew none.
class Counting_Engine : public Fake_Engine {
public:
    int Random_Int(int min, int max) override {
        ++random_ints;
        return Fake_Engine::Random_Int(min, max);
    }
    int random_ints = 0;
};
