/*
 * Puts the built data set into a temporary working directory, starts the engine there and draws
 * single frames of a Game built on it. Harness_World owns one engine reference and at most one
 * Game. The calls go Start, Build_Game, then Draw, because Draw uses both pointers without testing
 * them. Stop takes the Game and then the engine down, and it runs at the head of Start and in the
 * destructor.
 */
#include "harness/harness_game_world.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/game.h"
#include "core/level.h"
#include "core/settings.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_game.h"
#include "platform/sdl_engine.h"

namespace fs = std::filesystem;

namespace {

const fs::path k_Run_Dir = STARVAULT_HARNESS_RUN_DIR;

// Nothing is overwritten by a link or a single-file copy: a name that already exists at the target
// comes back as an error.
bool Place(const fs::path& from, const fs::path& to, bool copy, std::string* error) {
    std::error_code code;
    if (!copy)
        fs::create_symlink(from, to, code);
    else if (fs::is_directory(from, code))
        fs::copy(from, to, fs::copy_options::recursive, code);
    else
        fs::copy_file(from, to, code);
    if (code) {
        *error = "cannot place " + from.string() + ": " + code.message();
        return false;
    }
    return true;
}

}  // namespace

bool Harness_Place_Data_Set(const std::string& to, const Harness_Data_Set& what, std::string* error) {
    std::error_code code;
    if (to.empty()) {
        *error = "no working directory";
        return false;
    }
    if (!fs::exists(k_Run_Dir / "TResources", code)) {
        *error = "the data set has not been built in " + k_Run_Dir.string();
        return false;
    }
    // In link mode the whole folder is one symbolic link, so a write beneath it lands in the run
    // folder. Copy mode makes a separate tree.
    if (what.folder && !Place(k_Run_Dir / "TResources", fs::path(to) / "TResources", what.copy, error))
        return false;
    for (const fs::directory_entry& entry : fs::directory_iterator(k_Run_Dir, code)) {
        const fs::path name = entry.path().filename();
        // The player's own files stay out: the game writes them, and a link would write the run folder's.
        if (name.extension() != ".px" || name == "setup.px" || name == "p9.px") continue;
        // data.px follows the pack option and the other .px files that get this far follow
        // presets.
        const bool wanted = name == "data.px" ? what.pack : what.presets;
        if (wanted && !Place(entry.path(), fs::path(to) / name, what.copy, error)) return false;
    }
    // Set when the folder could not be opened. The iterator then equals the end, so the loop body
    // never ran.
    if (code) {
        *error = "cannot read " + k_Run_Dir.string() + ": " + code.message();
        return false;
    }
    return true;
}

std::vector<std::string> Harness_Log_Lines() {
    // A log that cannot be opened gives an empty list, the same as an empty log.
    std::ifstream in(k_Engine_Log_File);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

Harness_World::~Harness_World() {
    // Members are destroyed after this body, so the engine is released while the temporary
    // directory still exists.
    Stop();
    Sdl_Engine::Harness_Remove();
}

bool Harness_World::Start(const Harness_World_Options& options) {
    Stop();
    if (!Harness_Place_Data_Set(Dir(), options.data, &error_)) return false;
    Harness_Options harness;
    // The same step that Draw hands to the Game.
    harness.frame_time = k_Dt;
    harness.use_seed = options.use_seed;
    harness.seed = options.seed;
    harness.frame_limit = options.frame_limit;
    Sdl_Engine::Harness_Install(harness);
    engine_ = Engine_Create(k_Engine_Version);
    if (engine_ == nullptr) {
        error_ = "no engine";
        return false;
    }
    engine_->System_SetStateInt(ENGINE_SCREENWIDTH, options.width);
    engine_->System_SetStateInt(ENGINE_SCREENHEIGHT, options.height);
    engine_->System_SetStateBool(ENGINE_WINDOWED, true);
    if (!options.sound) engine_->System_SetStateBool(ENGINE_USESOUND, false);
    if (!engine_->System_Initiate()) {
        // engine_ stays set here, so the next Stop still shuts it down and releases it.
        error_ = engine_->System_GetErrorMessage();
        return false;
    }
    return true;
}

Game& Harness_World::Build_Game(Settings& settings) {
    // Assignment alone would construct the new Game while the old one was still alive on the same
    // engine.
    game_.reset();
    game_ = std::make_unique<Game>(engine_, settings);
    return *game_;
}

void Harness_World::Stop() {
    game_.reset();
    if (engine_ == nullptr) return;
    engine_->Resource_RemoveAllPacks();
    engine_->System_Shutdown();
    engine_->Release();
    engine_ = nullptr;
}

std::string Harness_World::Draw(const std::string& name, uint32_t background, Pass pass) {
    const std::string file = name.empty() ? std::string() : Harness_Game::Shot_Path(name);
    std::error_code code;
    // Removes an earlier shot, so a failed draw cannot leave a stale picture under this name.
    if (!file.empty()) fs::remove(file, code);
    if (!engine_->Gfx_BeginScene()) return {};
    engine_->Gfx_Clear(background);
    if (pass == Pass::Game)
        game_->Render(engine_, k_Dt);
    else
        game_->RenderWorld(game_->MakeFrame(engine_, k_Dt));
    // Inside the scene, so the shot holds this frame.
    if (!file.empty()) engine_->System_Snapshot(file.c_str());
    engine_->Gfx_EndScene();
    return file;
}
