/*
 * Runs the program from start-up to shutdown around a single settings record. Run_Starvault fills
 * that record, creates and configures the engine, builds the game and starts the engine. FrameFunc
 * and RenderFunc are registered as plain functions without arguments, so they reach the engine and
 * the game through the same record. Both pointers must therefore be set before the first callback
 * runs.
 */
#include "core/entry_point.h"

#include "core/game.h"
#include "core/settings.h"
#include "engine_toolkit/engine.h"
#include "platform/desktop.h"

namespace {
// The entry point's module record: the one place the program keeps state outside the Game.
Settings g_settings;
}  // namespace

float GetFrameDelta() { return g_settings.engine->Timer_GetDelta(); }

// Game::Update returns true only once a quit was requested and its element list is empty, so
// closing screens can finish first.
bool FrameFunc() { return g_settings.game->Update(g_settings.engine, GetFrameDelta()); }

bool RenderFunc() {
    Engine* engine = g_settings.engine;
    // The game holds pointers to both flags; a requested switch waits until here, outside
    // BeginScene and EndScene, and clearing the flag applies it once.
    if (g_settings.window_toggle_pending) {
        engine->System_SetStateBool(ENGINE_WINDOWED, g_settings.windowed);
        g_settings.window_toggle_pending = false;
    }
    engine->Gfx_SetClipping(0, 0, g_settings.screen_width, g_settings.screen_height);
    engine->Gfx_BeginScene(0);
    engine->Gfx_Clear(0);
    g_settings.game->Render(engine, GetFrameDelta());
    engine->Gfx_EndScene();
    return false;
}

int Run_Starvault() {
    g_settings = Settings{};
    ReadSettings(k_Settings_File, &g_settings);
    if (g_settings.first_launch) {
        int desktop_width = 0, desktop_height = 0;
        // If the desktop size can't be read, the resolution from ReadSettings stays, and it is
        // still written below.
        if (Platform_GetDesktopSize(&desktop_width, &desktop_height)) {
            Pick_First_Launch_Resolution(desktop_width, desktop_height, &g_settings.screen_width,
                                         &g_settings.screen_height);
        }
        WriteSettings(k_Settings_File, g_settings);
    }

    Engine* engine = Engine_Create(k_Engine_Version);
    if (engine == nullptr) {
        Platform_ShowErrorBox("Error", "The engine could not be created.");
        return 0;
    }
    g_settings.engine = engine;
    engine->System_SetStateFunc(ENGINE_FRAMEFUNC, FrameFunc);
    engine->System_SetStateFunc(ENGINE_RENDERFUNC, RenderFunc);
    engine->System_SetStateString(ENGINE_TITLE, "Starvault");
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, g_settings.screen_width);
    engine->System_SetStateInt(ENGINE_SCREENHEIGHT, g_settings.screen_height);
    engine->System_SetStateBool(ENGINE_WINDOWED, g_settings.windowed);
    engine->System_SetStateBool(ENGINE_DONTSUSPEND, true);
    engine->System_SetStateInt(ENGINE_SCREENBPP, 32);
    engine->System_SetStateBool(ENGINE_ZBUFFER, false);
    engine->System_SetStateInt(ENGINE_FPS, 0);
    engine->System_SetStateBool(ENGINE_USESOUND, true);
    engine->System_SetStateBool(ENGINE_HIDEMOUSE, true);
    engine->System_SetStateBool(ENGINE_SHOWSPLASH, false);

    if (engine->System_Initiate()) {
        Settings& s = g_settings;
        s.game = new Game(engine, s.screen_width, s.screen_height, &s.window_toggle_pending, &s.windowed, &s.easy,
                          &s.hard, &s.campaign_completed, &s.campaign_completed_twice, &s.sound_on,
                          &s.sound_volume, &s.music_on, &s.music_volume, s.total_score, s.total_game_time,
                          s.total_enemies_killed, &s.english_flag, s.current_level);
        // The game must exist by now, because the callbacks use its pointer without a check.
        engine->System_Start();
    } else {
        Platform_ShowErrorBox("Error", engine->System_GetErrorMessage());
    }

    // The game goes before the packs and the engine: its destructor finishes queued saves and
    // purges its resource managers.
    delete g_settings.game;
    g_settings.game = nullptr;
    engine->Resource_RemoveAllPacks();
    engine->System_Shutdown();
    engine->Release();
    g_settings.engine = nullptr;
    return 0;
}
