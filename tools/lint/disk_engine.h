#pragma once
// An engine for the build tools: files come from the disk, names starting "TResources/" from the
// resource folder given and every other name from the folder above it, as in the run folder. Log
// lines are kept for the caller; there is no window, no sound and no drawing.

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine_toolkit/engine.h"

class Disk_Engine : public Engine {
public:
    static constexpr size_t k_Max_File_Size = 64u << 20;

    explicit Disk_Engine(std::string resource_folder);
    ~Disk_Engine() override;
    Disk_Engine(const Disk_Engine&) = delete;
    Disk_Engine& operator=(const Disk_Engine&) = delete;

    // The log lines written since the last call.
    std::vector<std::string> TakeLog();

    void Release() override {}
    void System_SetStateBool(Engine_Bool_State, bool) override {}
    void System_SetStateInt(Engine_Int_State, int) override {}
    void System_SetStateString(Engine_String_State, const char*) override {}
    void System_SetStateFunc(Engine_Func_State, Engine_Callback) override {}
    bool System_Initiate() override { return false; }
    const char* System_GetErrorMessage() override { return "no window in a build tool"; }
    bool System_Start() override { return false; }
    void System_Shutdown() override {}
    void System_Log(const char* format, ...) override
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void System_Snapshot(const char*) override {}
    bool Resource_AttachPack(const char*, const char*) override {
        return false;
    }
    void Resource_RemoveAllPacks() override {}
    void* Resource_Load(const char* name, uint32_t* size = nullptr) override;
    void Resource_Free(void* data) override;
    HTEXTURE Texture_Load(const char*, uint32_t, bool) override {
        return 0;
    }
    void Texture_Free(HTEXTURE) override {}
    int Texture_GetWidth(HTEXTURE, bool) override {
        return 0;
    }
    int Texture_GetHeight(HTEXTURE, bool) override {
        return 0;
    }
    HEFFECT Effect_Load(const char*, uint32_t) override {
        return 0;
    }
    void Effect_Free(HEFFECT) override {}
    HCHANNEL Effect_PlayEx(HEFFECT, int, int, float, bool) override {
        return 0;
    }
    HSTREAM Stream_Load(const char*, uint32_t) override {
        return 0;
    }
    void Stream_Free(HSTREAM) override {}
    HCHANNEL Stream_Play(HSTREAM, bool, int) override {
        return 0;
    }
    HMUSIC Music_Load(const char*, uint32_t) override {
        return 0;
    }
    void Music_Free(HMUSIC) override {}
    void Music_SetAmplification(HMUSIC, int) override {}
    bool Channel_IsPlaying(HCHANNEL) override {
        return false;
    }
    void Channel_SetVolume(HCHANNEL, int) override {}
    void Channel_Pause(HCHANNEL) override {}
    void Channel_Resume(HCHANNEL) override {}
    void Channel_SetPos(HCHANNEL, float) override {}
    HTARGET Target_Create(int, int, bool) override {
        return 0;
    }
    void Target_Free(HTARGET) override {}
    void Input_GetMousePos(float* x, float* y) override {
        *x = *y = 0.0f;
    }
    bool Input_KeyDown(int) override {
        return false;
    }
    bool Input_GetKeyState(int) override {
        return false;
    }
    int Random_Int(int min, int) override {
        return min;
    }
    float Random_Float(float min, float) override {
        return min;
    }
    float Timer_GetDelta() override {
        return 0.0f;
    }
    bool Gfx_BeginScene(HTARGET) override {
        return false;
    }
    void Gfx_EndScene() override {}
    void Gfx_Clear(uint32_t) override {}
    void Gfx_SetClipping(int, int, int, int) override {}
    void Gfx_RenderQuad(const Quad*) override {}

private:
    // The disk path of a resource name, or empty for a name that leaves the folders.
    std::string PathOf(const std::string& name) const;

    std::string resource_folder_;
    std::string run_folder_;
    std::vector<std::string> log_;
    std::set<void*> buffers_;
};
