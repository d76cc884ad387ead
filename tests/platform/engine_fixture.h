#pragma once
// The real SDL engine, headless, in a temporary working directory. Frame and render callbacks are
// std::functions, so tests can capture what they record.

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <functional>

#include "harness/harness_temp_dir.h"
#include "platform/sdl_engine.h"

class Engine_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        Sdl_Engine::Harness_Remove();
        engine = Engine_Create(k_Engine_Version);
        ASSERT_NE(engine, nullptr);
        sdl = static_cast<Sdl_Engine*>(engine);
        engine->System_SetStateFunc(ENGINE_FRAMEFUNC, &Frame_Trampoline);
        engine->System_SetStateFunc(ENGINE_RENDERFUNC, &Render_Trampoline);
    }

    void TearDown() override {
        if (engine) {
            engine->System_Shutdown();
            engine->Release();
        }
        Sdl_Engine::Harness_Remove();
        frame = nullptr;
        render = nullptr;
    }

    // Opens the window (and the audio) with the harness options given.
    bool Initiate(const Harness_Options& options = {}, int width = 800, int height = 600, bool sound = true) {
        Sdl_Engine::Harness_Install(options);
        engine->System_SetStateInt(ENGINE_SCREENWIDTH, width);
        engine->System_SetStateInt(ENGINE_SCREENHEIGHT, height);
        engine->System_SetStateBool(ENGINE_USESOUND, sound);
        engine->System_SetStateBool(ENGINE_DONTSUSPEND, true);
        engine->System_SetStateString(ENGINE_TITLE, "Starvault");
        return engine->System_Initiate();
    }

    // Runs the loop for at most `frames` frames with the other options already installed.
    void Run(Harness_Options options, int frames) {
        options.frame_limit = frames;
        Sdl_Engine::Harness_Install(options);
        engine->System_Start();
    }

    SDL_Surface* Load_Argb(const char* file) {
        SDL_Surface* loaded = IMG_Load(file);
        if (!loaded) return nullptr;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        return argb;
    }

    static uint32_t Pixel(SDL_Surface* surface, int x, int y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const uint32_t*>(row)[x];
    }

    static Quad Box(float x0, float y0, float x1, float y1, uint32_t col, HTEXTURE tex = 0,
                    int blend = BLEND_DEFAULT) {
        Quad quad;
        quad.v[0] = {x0, y0, 0.5f, col, 0, 0};
        quad.v[1] = {x1, y0, 0.5f, col, 1, 0};
        quad.v[2] = {x1, y1, 0.5f, col, 1, 1};
        quad.v[3] = {x0, y1, 0.5f, col, 0, 1};
        quad.tex = tex;
        quad.blend = blend;
        return quad;
    }

    // A background of colour over a whole 800 x 600 scene, shaded from corner to corner.
    static Quad Shaded_Background() {
        Quad back = Box(0, 0, 800, 600, 0xFF204060);
        back.v[1].col = 0xFF806020;
        back.v[2].col = 0xFF10A040;
        return back;
    }

    Engine* engine = nullptr;
    Sdl_Engine* sdl = nullptr;
    static inline std::function<bool()> frame;
    static inline std::function<bool()> render;

private:
    static bool Frame_Trampoline() { return frame ? frame() : false; }
    static bool Render_Trampoline() { return render ? render() : false; }

    Harness_Temp_Dir dir_;  // the working directory from before SetUp, so the log lands in it
};
