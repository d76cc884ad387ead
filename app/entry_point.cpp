#include "app/entry_point.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_kinds.h"
#include "core/game.h"
#include "core/settings.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/run_lock.h"
#include "engine_toolkit/save_journal.h"
#include "interface/progress_file.h"
#include "platform/desktop.h"

namespace {
// The entry point's module record: the one place the program keeps state outside the Game, for the
// engine's callbacks.
struct Program {
    Settings settings;
    Engine* engine = nullptr;  // one reference, released at shutdown
    std::unique_ptr<Game> game;
};
Program g_program;

constexpr const char* k_Run_Lock_File = "starvault.lock";
constexpr const char* k_Already_Running = "Starvault is already running in this folder";

// False when another game holds the folder; it was told on standard error and in the log, appended
// in place so the running game's lines stay as they are.
bool Lock_Run_Folder(Run_Lock* lock, std::vector<std::string>* notes) {
    std::string error, set_aside;
    const Run_Lock::Result result = lock->Acquire(k_Run_Lock_File, &error, &set_aside);
    if (!set_aside.empty()) {
        notes->push_back(set_aside);
    }
    switch (result) {
        case Run_Lock::Result::Held:
            return true;
        case Run_Lock::Result::Taken:
            // Written to the engine's log here: starting the engine would already clear the
            // running game's snapshots in flight.
            std::fprintf(stderr, "%s\n", k_Already_Running);
            if (std::FILE* log = Open_Log_File(k_Engine_Log_File, &error)) {
                std::fprintf(log, "%s\n", k_Already_Running);
                std::fclose(log);
            }
            return false;
        case Run_Lock::Result::Unavailable:
            // A read-only folder still plays; its saves fail and say so as they come.
            notes->push_back(error +
                             "; playing on, but a second game started in this folder is not kept out");
            return true;
    }
    return true;
}
}  // namespace

float GetFrameDelta() {
    return g_program.engine->Timer_GetDelta();
}

bool FrameFunc() {
    return g_program.game->Update(g_program.engine, GetFrameDelta());
}

bool RenderFunc() {
    Engine* engine = g_program.engine;
    Settings& settings = g_program.settings;
    if (settings.window_toggle_pending) {
        engine->System_SetStateBool(ENGINE_WINDOWED, settings.windowed);
        settings.window_toggle_pending = false;
    }
    // The size this run plays at; a size picked on the options screen waits for the next start.
    engine->Gfx_SetClipping(0, 0, g_program.game->screen_width, g_program.game->screen_height);
    engine->Gfx_BeginScene(0);
    engine->Gfx_Clear(0);
    g_program.game->Render(engine, GetFrameDelta());
    engine->Gfx_EndScene();
    return false;
}

Settings Read_Player_Files_At_Start(std::vector<std::string>* notes) {
    // First the saves a kill cut short: the level end's pair is finished or dropped whole, and a
    // snapshot cut short goes. The progress file is read later, at "continue".
    std::vector<std::string> snapshots;
    for (int number = 1; number <= k_Max_Snapshots; ++number) {
        snapshots.push_back(Snapshot_Name(number));
    }
    Finish_Interrupted_Saves(Player_Files(), snapshots, notes);
    return Load_Settings_At_Start(k_Settings_File, notes);
}

int Run_Starvault() {
    // Held to the end of the run, and taken before any player file is read or cleaned up: a second
    // game here would remove this one's saves in flight.
    Run_Lock run_lock;
    std::vector<std::string> notes;
    if (!Lock_Run_Folder(&run_lock, &notes)) {
        return EXIT_FAILURE;
    }
    g_program = Program{};
    Register_Game_Kinds();
    Settings& settings = g_program.settings;
    // The settings come before the engine and its log; what the reader has to say waits in `notes`.
    settings = Read_Player_Files_At_Start(&notes);
    bool desktop_unread = false;
    if (settings.first_launch) {
        int desktop_width = 0, desktop_height = 0;
        if (Platform_GetDesktopSize(&desktop_width, &desktop_height)) {
            Pick_First_Launch_Resolution(desktop_width, desktop_height, &settings.screen_width,
                                         &settings.screen_height);
            std::string error;
            if (!WriteSettings(k_Settings_File, settings, &error, &notes)) {
                notes.push_back(error);
            }
        } else {
            // No desktop to measure (no display): the start is about to fail, and writing the
            // file now would spend the first launch, so the next start could not pick the size.
            // Told only where the game runs all the same: a failed start's reason says it all.
            desktop_unread = true;
        }
    }

    Engine* engine = Engine_Create(k_Engine_Version);
    if (engine == nullptr) {
        for (const std::string& note : notes) {
            std::fprintf(stderr, "%s\n", note.c_str());
        }
        Platform_ShowErrorBox("Error", "The engine could not be created.");
        return EXIT_FAILURE;
    }
    g_program.engine = engine;
    // The log works before the engine starts, so what the start found is there even if it fails.
    for (const std::string& note : notes) {
        engine->System_Log("%s", note.c_str());
    }
    engine->System_SetStateFunc(ENGINE_FRAMEFUNC, FrameFunc);
    engine->System_SetStateFunc(ENGINE_RENDERFUNC, RenderFunc);
    engine->System_SetStateString(ENGINE_TITLE, "Starvault");
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, settings.screen_width);
    engine->System_SetStateInt(ENGINE_SCREENHEIGHT, settings.screen_height);
    engine->System_SetStateBool(ENGINE_WINDOWED, settings.windowed);
    engine->System_SetStateBool(ENGINE_DONTSUSPEND, true);
    engine->System_SetStateInt(ENGINE_SCREENBPP, 32);
    engine->System_SetStateBool(ENGINE_ZBUFFER, false);
    engine->System_SetStateInt(ENGINE_FPS, 0);
    engine->System_SetStateBool(ENGINE_USESOUND, true);
    engine->System_SetStateBool(ENGINE_HIDEMOUSE, true);
    engine->System_SetStateBool(ENGINE_SHOWSPLASH, false);

    const bool started = engine->System_Initiate();
    if (started) {
        if (desktop_unread) {
            engine->System_Log(
                "The desktop's size can't be read: the first launch's resolution is left to the next start");
        }
        g_program.game = std::make_unique<Game>(engine, settings);
        engine->System_Start();
    } else if (Platform_CanShowErrorBox()) {
        // Without a display the engine's log line has told stderr already, and a box has nowhere
        // to show: its copy there would only say it twice.
        Platform_ShowErrorBox("Error", engine->System_GetErrorMessage());
    }

    g_program.game.reset();
    engine->Resource_RemoveAllPacks();
    engine->System_Shutdown();
    engine->Release();
    g_program.engine = nullptr;
    // A script or a shell that started the game sees that it never ran.
    return started ? EXIT_SUCCESS : EXIT_FAILURE;
}
