#pragma once
// A do-nothing engine: every operation is inert. Loads fail with 0 or null, nothing plays, nothing
// is drawn, no key is down, the chance calls give the lower bound and no time passes. The stand-ins
// that take the SDL engine's place (the unit tests' fake, the build tools' engines) derive from it
// and override only what they really do, so a new engine call needs one inert body here, not one
// in every stand-in.
//
// Stand-ins that serve files hand their bytes out through Hand_Out_Buffer; Resource_Free gives such
// a buffer back and ignores every other pointer. Stand-ins that keep their log lines name the list
// with Keep_Log_Lines.

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine_toolkit/engine.h"

class Inert_Engine : public Engine {
public:
    Inert_Engine() = default;
    ~Inert_Engine() override;
    Inert_Engine(const Inert_Engine&) = delete;
    Inert_Engine& operator=(const Inert_Engine&) = delete;

    // The stand-in belongs to whoever made it; a release drops nothing.
    void Release() override {}

    // System: states are ignored and read false (so no sound), nothing starts, snapshots go
    // nowhere; log lines below.
    void System_SetStateBool(Engine_Bool_State, bool) override {}
    void System_SetStateInt(Engine_Int_State, int) override {}
    void System_SetStateString(Engine_String_State, const char*) override {}
    void System_SetStateFunc(Engine_Func_State, Engine_Callback) override {}
    bool System_GetStateBool(Engine_Bool_State) override { return false; }
    bool System_Initiate() override { return false; }
    const char* System_GetErrorMessage() override { return "a stand-in engine opens no window"; }
    bool System_Start() override { return false; }
    void System_Shutdown() override {}
    void System_Snapshot(const char* = nullptr) override {}

    // Files: no packs and no files.
    bool Resource_AttachPack(const char*, const char*) override { return false; }
    void Resource_RemoveAllPacks() override {}
    void* Resource_Load(const char* name, uint32_t* size = nullptr) override;
    void Resource_Free(void* data) override;

    // Textures, sounds and channels: nothing loads, nothing plays.
    HTEXTURE Texture_Load(const char*, uint32_t = 0, bool = false) override { return 0; }
    void Texture_Prepare(HTEXTURE) override {}
    void Texture_Free(HTEXTURE) override {}
    int Texture_GetWidth(HTEXTURE, bool = false) override { return 0; }
    int Texture_GetHeight(HTEXTURE, bool = false) override { return 0; }
    HEFFECT Effect_Load(const char*, uint32_t = 0) override { return 0; }
    void Effect_Prepare(HEFFECT) override {}
    void Resource_WaitPrepared() override {}
    void Effect_Free(HEFFECT) override {}
    HCHANNEL Effect_PlayEx(HEFFECT, int = 100, int = 0, float = 1.0f, bool = false) override { return 0; }
    HSTREAM Stream_Load(const char*, uint32_t = 0) override { return 0; }
    void Stream_Prepare(const char*) override {}
    void Stream_Free(HSTREAM) override {}
    HCHANNEL Stream_Play(HSTREAM, bool, int = 100) override { return 0; }
    HMUSIC Music_Load(const char*, uint32_t = 0) override { return 0; }
    void Music_Free(HMUSIC) override {}
    void Music_SetAmplification(HMUSIC, int) override {}
    bool Channel_IsPlaying(HCHANNEL) override { return false; }
    void Channel_SetVolume(HCHANNEL, int) override {}
    void Channel_Pause(HCHANNEL) override {}
    void Channel_Resume(HCHANNEL) override {}
    void Channel_SetPos(HCHANNEL, float) override {}
    HTARGET Target_Create(int, int, bool) override { return 0; }
    void Target_Free(HTARGET) override {}

    // Input: the pointer rests at the origin and no key is down.
    void Input_GetMousePos(float* x, float* y) override;
    bool Input_KeyDown(int) override { return false; }
    bool Input_GetKeyState(int) override { return false; }

    // Chance and time: the lower bound, whichever order the bounds come in; no time passes.
    int Random_Int(int min, int max) override { return min < max ? min : max; }
    float Random_Float(float min, float max) override { return min < max ? min : max; }
    float Timer_GetDelta() override { return 0.0f; }

    // Drawing: there is nothing to draw on.
    bool Gfx_BeginScene(HTARGET = 0) override { return false; }
    void Gfx_EndScene() override {}
    void Gfx_Clear(uint32_t) override {}
    void Gfx_SetClipping(int, int, int, int) override {}
    void Gfx_RenderQuad(const Quad*) override {}

    // Log lines go nowhere unless the stand-in keeps them (Keep_Log_Lines).
    void System_Log(const char* format, ...) override
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

protected:
    // A copy of `bytes` with the hidden zero byte after it, as Resource_Load promises, owned here
    // until Resource_Free or the engine's end. *size (when given) is the byte count.
    void* Hand_Out_Buffer(const std::string& bytes, uint32_t* size);
    // Buffers handed out and not given back.
    size_t Buffers_Out() const {
        return buffers_.size();
    }
    // System_Log appends its lines to `lines` from now on, each cut at k_Max_Log_Line bytes so a
    // long name never makes a line unbounded; null drops them again.
    void Keep_Log_Lines(std::vector<std::string>* lines) {
        kept_log_ = lines;
    }
    static constexpr size_t k_Max_Log_Line = 2048;

private:
    std::set<void*> buffers_;
    std::vector<std::string>* kept_log_ = nullptr;
};
