/*
 * Runs an engine in memory, so a test can arrange its input and read back what the code under test
 * did. Files, textures and random numbers are put in first. Load calls look names up in those maps
 * and give out handles, play calls turn a handle into a channel, and free calls drop the handle
 * again. One counter numbers textures, sounds, channels and targets alike. Names go through
 * Normalise before a lookup, and a failed load or play returns 0. The object must be constructed
 * before Engine_Create is called, since that call only finds a live fake and makes none.
 */
#include "tests/support/fake_engine.h"

#include <algorithm>

namespace {
// The fake constructed last, not owned here; null when there is none to hand out.
Fake_Engine* g_current = nullptr;
}

// Null for a wrong version or when no fake lives, so callers can be tested against a failed start.
// The reference is only counted: the pointer is valid no longer than the test's own object.
Engine* Engine_Create(int version) {
    if (version != k_Engine_Version || g_current == nullptr) {
        return nullptr;
    }
    g_current->Add_Reference();
    return g_current;
}

Fake_Engine::Fake_Engine() {
    g_current = this;
    Keep_Log_Lines(&log_lines);
}

// The check matters when two fakes overlap: with A made and then B, destroying A leaves B current.
// Destroying B first leaves null, not A.
Fake_Engine::~Fake_Engine() {
    if (g_current == this) {
        g_current = nullptr;
    }
}

Fake_Engine* Fake_Engine::Current() { return g_current; }

// Only slashes change, so "gfx\a.png" and "gfx/a.png" are one key, while "gfx/A.png" is another.
std::string Fake_Engine::Normalise(const std::string& name) {
    std::string out = name;
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

void Fake_Engine::Add_File(const std::string& name, const std::string& bytes) { files_[Normalise(name)] = bytes; }

// Clears the name as both a plain file and a texture. Handles already loaded stay valid, as they
// keep their own copy of the name and size.
void Fake_Engine::Remove_File(const std::string& name) {
    files_.erase(Normalise(name));
    texture_files_.erase(Normalise(name));
}

void Fake_Engine::Add_Texture(const std::string& name, int width, int height) {
    texture_files_[Normalise(name)] = Texture_Info{width, height};
}

bool Fake_Engine::Has_File(const std::string& name) const { return files_.count(Normalise(name)) != 0; }

// Replaces whatever was left of an earlier script; it does not append.
void Fake_Engine::Script_Random_Int(std::vector<int> values) {
    random_ints_.assign(values.begin(), values.end());
}

void Fake_Engine::Script_Random_Float(std::vector<float> values) {
    random_floats_.assign(values.begin(), values.end());
}

void Fake_Engine::Set_Mouse(float x, float y) {
    mouse_x_ = x;
    mouse_y_ = y;
}

// The two sets are cleared separately: Next_Frame empties the first and Release_Key edits the
// second. A key pressed and released within one frame therefore still reads as down until
// Next_Frame.
void Fake_Engine::Press_Key(int key) {
    keys_down_.insert(key);
    keys_held_.insert(key);
}

void Fake_Engine::Release_Key(int key) { keys_held_.erase(key); }

void Fake_Engine::Next_Frame() { keys_down_.clear(); }

// The entry stays in the map, so a test can still read its volume and position. An unknown channel
// is ignored.
void Fake_Engine::Finish_Channel(HCHANNEL channel) {
    auto it = channels.find(channel);
    if (it != channels.end()) {
        it->second.playing = false;
    }
}

// Channels are not counted; they need no free call.
int Fake_Engine::Live_Resources() const {
    return static_cast<int>(textures_.size() + effects_.size() + streams_.size() + music_.size() +
                            targets_.size() + Buffers_Out());
}

void Fake_Engine::Add_Reference() { ++references_; }

void Fake_Engine::Release() { --references_; }

void Fake_Engine::System_SetStateBool(Engine_Bool_State state, bool value) { bool_states[state] = value; }

bool Fake_Engine::System_GetStateBool(Engine_Bool_State state) {
    // Tested before the stored value, so a state set to true still reads false without a device.
    if (state == ENGINE_USESOUND && !sound_device) {
        return false;
    }
    const auto set = bool_states.find(state);
    if (set != bool_states.end()) {
        return set->second;
    }
    // Unset states read as the SDL engine starts: windowed, with sound.
    return state == ENGINE_WINDOWED || state == ENGINE_USESOUND;
}

void Fake_Engine::System_SetStateInt(Engine_Int_State state, int value) { int_states[state] = value; }

void Fake_Engine::System_SetStateString(Engine_String_State state, const char* value) {
    if (state == ENGINE_TITLE) {
        title = value ? value : "";
    }
}

// Any state but ENGINE_FRAMEFUNC sets the render callback.
void Fake_Engine::System_SetStateFunc(Engine_Func_State state, Engine_Callback func) {
    (state == ENGINE_FRAMEFUNC ? frame_func : render_func) = func;
}

bool Fake_Engine::System_Initiate() { return initiate_result; }

const char* Fake_Engine::System_GetErrorMessage() { return initiate_result ? "" : "fake engine refused to start"; }

// A frame callback that returns true asks to stop, so the render callback is skipped. With no
// frame callback nothing is rendered either.
bool Fake_Engine::System_Start() {
    // One frame is enough for the tests that drive the loop; they call the callbacks themselves.
    if (frame_func && !frame_func() && render_func) {
        render_func();
    }
    return true;
}

void Fake_Engine::System_Snapshot(const char* file) { snapshots.emplace_back(file ? file : ""); }

bool Fake_Engine::Resource_AttachPack(const char* file, const char* password) {
    (void)password;
    packs.emplace_back(file ? file : "");
    return true;
}

void Fake_Engine::Resource_RemoveAllPacks() { packs.clear(); }

void* Fake_Engine::Resource_Load(const char* name, uint32_t* size) {
    if (name == nullptr) {
        return nullptr;
    }
    // Recorded before the lookup, so failed loads show up too. The name is kept here as it was
    // passed, while resource_loads counts it with its slashes normalised.
    loaded_names.emplace_back(name);
    ++resource_loads[Normalise(name)];
    auto it = files_.find(Normalise(name));
    if (it == files_.end()) {
        return nullptr;
    }
    return Hand_Out_Buffer(it->second, size);
}

HTEXTURE Fake_Engine::Texture_Load(const char* name, uint32_t, bool) {
    if (name == nullptr) {
        return 0;
    }
    loaded_names.emplace_back(name);
    auto it = texture_files_.find(Normalise(name));
    if (it == texture_files_.end()) {
        return 0;
    }
    // The counter is raised before use, so the first handle is 1 and 0 is free to mean failure.
    HTEXTURE handle = Next_Handle();
    textures_[handle] = {it->first, it->second};
    return handle;
}

void Fake_Engine::Texture_Prepare(HTEXTURE tex) {
    if (auto it = textures_.find(tex); it != textures_.end()) {
        prepared_textures.push_back(it->second.first);
    }
}

void Fake_Engine::Texture_Free(HTEXTURE tex) { textures_.erase(tex); }

int Fake_Engine::Texture_GetWidth(HTEXTURE tex, bool) {
    auto it = textures_.find(tex);
    return it == textures_.end() ? 0 : it->second.second.width;
}

int Fake_Engine::Texture_GetHeight(HTEXTURE tex, bool) {
    auto it = textures_.find(tex);
    return it == textures_.end() ? 0 : it->second.second.height;
}

// The caller picks the map, which decides the kind of sound. Only names given to Add_File are
// found; one known just from Add_Texture fails.
uint32_t Fake_Engine::Load_Sound(const char* name, std::map<uint32_t, std::string>* handles) {
    if (name == nullptr) {
        return 0;
    }
    loaded_names.emplace_back(name);
    if (!Has_File(name)) {
        return 0;
    }
    const uint32_t handle = Next_Handle();
    (*handles)[handle] = Normalise(name);
    return handle;
}

// A record of the other kind holds 0 in the field compared, and no handle is 0, so freeing an
// effect can't stop a stream. Records stay in played after their channel stops.
void Fake_Engine::Finish_Channels(uint32_t Played::*of, uint32_t sound) {
    for (const Played& p : played) {
        if (p.*of == sound) {
            Finish_Channel(p.channel);
        }
    }
}

HEFFECT Fake_Engine::Effect_Load(const char* name, uint32_t) {
    return Load_Sound(name, &effects_);
}

void Fake_Engine::Effect_Prepare(HEFFECT effect) {
    if (auto it = effects_.find(effect); it != effects_.end()) {
        prepared_effects.push_back(it->second);
    }
}

void Fake_Engine::Effect_Free(HEFFECT effect) {
    // Erase returns 0 for an unknown or already freed handle, so a second free does nothing.
    if (effects_.erase(effect) != 0) {
        Finish_Channels(&Played::effect, effect);
    }
}

HCHANNEL Fake_Engine::Effect_PlayEx(HEFFECT effect, int volume, int, float, bool loop) {
    if (effects_.count(effect) == 0) {
        return 0;
    }
    HCHANNEL channel = Next_Handle();
    // The channel gets the clamped volume and the record below the one asked for: 130 gives 100
    // here and 130 in played.
    channels[channel] = Channel_State{true, false, std::clamp(volume, 0, 100), -1.0f};
    played.push_back(Played{effect, 0, volume, loop, channel});
    return channel;
}

HSTREAM Fake_Engine::Stream_Load(const char* name, uint32_t) {
    return Load_Sound(name, &streams_);
}

void Fake_Engine::Stream_Free(HSTREAM stream) {
    // As with the real mixer, freeing a sound stops every channel that plays it.
    if (streams_.erase(stream) != 0) {
        Finish_Channels(&Played::stream, stream);
    }
}

HCHANNEL Fake_Engine::Stream_Play(HSTREAM stream, bool loop, int volume) {
    if (streams_.count(stream) == 0) {
        return 0;
    }
    HCHANNEL channel = Next_Handle();
    channels[channel] = Channel_State{true, false, std::clamp(volume, 0, 100), -1.0f};
    played.push_back(Played{0, stream, volume, loop, channel});
    return channel;
}

HMUSIC Fake_Engine::Music_Load(const char* name, uint32_t) {
    return Load_Sound(name, &music_);
}

void Fake_Engine::Music_Free(HMUSIC music) { music_.erase(music); }

void Fake_Engine::Music_SetAmplification(HMUSIC, int) { ++music_amplification_calls; }

// A paused channel reads as not playing, though it keeps its playing flag and can be resumed.
bool Fake_Engine::Channel_IsPlaying(HCHANNEL channel) {
    auto it = channels.find(channel);
    return it != channels.end() && it->second.playing && !it->second.paused;
}

void Fake_Engine::Channel_SetVolume(HCHANNEL channel, int volume) {
    auto it = channels.find(channel);
    if (it != channels.end()) {
        it->second.volume = std::clamp(volume, 0, 100);
    }
}

void Fake_Engine::Channel_Pause(HCHANNEL channel) {
    auto it = channels.find(channel);
    if (it != channels.end() && it->second.playing) {
        it->second.paused = true;
    }
}

// Lifts the pause only; a channel that finished while paused stays finished.
void Fake_Engine::Channel_Resume(HCHANNEL channel) {
    auto it = channels.find(channel);
    if (it != channels.end()) {
        it->second.paused = false;
    }
}

void Fake_Engine::Channel_SetPos(HCHANNEL channel, float seconds) {
    auto it = channels.find(channel);
    if (it != channels.end()) {
        it->second.position = seconds;
    }
}

HTARGET Fake_Engine::Target_Create(int width, int height, bool) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    HTARGET handle = Next_Handle();
    targets_.insert(handle);
    return handle;
}

void Fake_Engine::Target_Free(HTARGET target) { targets_.erase(target); }

void Fake_Engine::Input_GetMousePos(float* x, float* y) {
    if (x) {
        *x = mouse_x_;
    }
    if (y) {
        *y = mouse_y_;
    }
}

bool Fake_Engine::Input_KeyDown(int key) { return keys_down_.count(key) != 0; }

bool Fake_Engine::Input_GetKeyState(int key) { return keys_held_.count(key) != 0; }

// Scripted values come back as they are, with no check against the range. With an empty script,
// Random_Int(5, 2) swaps its bounds and returns 2.
int Fake_Engine::Random_Int(int min, int max) {
    if (min > max) {
        std::swap(min, max);
    }
    if (random_ints_.empty()) {
        return min;
    }
    int value = random_ints_.front();
    random_ints_.pop_front();
    return value;
}

float Fake_Engine::Random_Float(float min, float max) {
    if (random_floats_.empty()) {
        return std::min(min, max);
    }
    float value = random_floats_.front();
    random_floats_.pop_front();
    return value;
}

float Fake_Engine::Timer_GetDelta() { return delta; }

bool Fake_Engine::Gfx_BeginScene(HTARGET) {
    ++scenes_begun;
    return true;
}

void Fake_Engine::Gfx_EndScene() { ++scenes_ended; }

void Fake_Engine::Gfx_Clear(uint32_t) { ++clears; }

void Fake_Engine::Gfx_RenderQuad(const Quad* quad) {
    if (quad) {
        // Stored as a copy, so the caller may reuse its quad for the next draw.
        quads.push_back(*quad);
    }
}

// Empty for a handle that was freed or never given out.
std::string Fake_Engine::Texture_Name(HTEXTURE tex) const {
    auto it = textures_.find(tex);
    return it == textures_.end() ? "" : it->second.first;
}

std::string Fake_Engine::Effect_Name(HEFFECT effect) const {
    auto it = effects_.find(effect);
    return it == effects_.end() ? "" : it->second;
}

// The map is sorted by handle and handles rise, so this is load order. A file loaded twice is
// listed twice.
std::vector<std::string> Fake_Engine::Live_Streams() const {
    std::vector<std::string> names;
    for (const auto& [handle, name] : streams_) {
        names.push_back(name);
    }
    return names;
}

std::string Fake_Engine::Stream_Name(HSTREAM stream) const {
    auto it = streams_.find(stream);
    return it == streams_.end() ? "" : it->second;
}
