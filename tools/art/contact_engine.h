#pragma once
// The engine the contact sheet runs the game's resource manager on: files from a folder on disk,
// PNG textures through cairo, quads drawn onto a cairo context, log lines kept. Everything else is
// inert. make_art links it in place of the SDL engine.

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "engine_toolkit/engine.h"
#include "platform/png_size.h"

class Contact_Engine : public Engine {
public:
    explicit Contact_Engine(std::string root);
    ~Contact_Engine() override;
    Contact_Engine(const Contact_Engine&) = delete;
    Contact_Engine& operator=(const Contact_Engine&) = delete;

    // The live one, or null.
    static Contact_Engine* Current();

    // Where Gfx_RenderQuad draws; null draws nothing.
    void Set_Canvas(cairo_t* cr) { canvas_ = cr; }
    const std::vector<std::string>& Log_Lines() const { return log_lines_; }

    void Release() override {}
    void System_SetStateBool(Engine_Bool_State, bool) override {}
    void System_SetStateInt(Engine_Int_State, int) override {}
    void System_SetStateString(Engine_String_State, const char*) override {}
    void System_SetStateFunc(Engine_Func_State, Engine_Callback) override {}
    bool System_Initiate() override { return true; }
    const char* System_GetErrorMessage() override { return ""; }
    bool System_Start() override { return true; }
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
    HTEXTURE Texture_Load(const char* name, uint32_t size = 0, bool mipmap = false) override;
    void Texture_Free(HTEXTURE tex) override;
    int Texture_GetWidth(HTEXTURE tex, bool image_size = false) override;
    int Texture_GetHeight(HTEXTURE tex, bool image_size = false) override;
    HEFFECT Effect_Load(const char*, uint32_t = 0) override {
        return 0;
    }
    void Effect_Free(HEFFECT) override {}
    HCHANNEL Effect_PlayEx(HEFFECT, int = 100, int = 0, float = 1.0f, bool = false) override {
        return 0;
    }
    HSTREAM Stream_Load(const char*, uint32_t = 0) override {
        return 0;
    }
    void Stream_Free(HSTREAM) override {}
    HCHANNEL Stream_Play(HSTREAM, bool, int = 100) override {
        return 0;
    }
    HMUSIC Music_Load(const char*, uint32_t = 0) override {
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
    void Input_GetMousePos(float* x, float* y) override;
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
        return 0;
    }
    bool Gfx_BeginScene(HTARGET = 0) override {
        return true;
    }
    void Gfx_EndScene() override {}
    void Gfx_Clear(uint32_t) override {}
    void Gfx_SetClipping(int, int, int, int) override {}
    void Gfx_RenderQuad(const Quad* quad) override;

private:
    std::string root_;
    std::map<HTEXTURE, cairo_surface_t*> textures_;
    std::map<HTEXTURE, Png_Extent> sizes_;  // the drawn sizes, which regions are cut in
    HTEXTURE last_texture_ = 0;
    cairo_t* canvas_ = nullptr;
    std::vector<std::string> log_lines_;
};
