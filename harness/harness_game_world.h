#pragma once
// A Game built by hand on the real engine headless, for tests that place their own objects and draw
// them: the data set in a fresh working directory, the engine at a fixed frame time and seed, the
// Game on the test's settings, and frames drawn through the game's render pass and saved as PNGs.
//
//   Harness_World world;
//   ASSERT_TRUE(world.Start(options)) << world.Error();
//   Game& game = world.Build_Game(settings);
//   ...place objects...
//   world.Draw("name.png");

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harness/harness_temp_dir.h"

class Engine;
class Game;
struct Settings;

// What of the run folder goes into a working directory.
struct Harness_Data_Set {
    bool folder = true;   // TResources
    bool presets = true;  // the particle presets beside it
    bool pack = false;    // data.px
    bool copy = false;    // copies instead of links, for a test that changes the files
};

// Puts the chosen parts of the run folder into `to`. False, with the reason, when the data set has
// not been built or a part cannot be placed.
bool Harness_Place_Data_Set(const std::string& to, const Harness_Data_Set& what, std::string* error);

// The lines of the game's log in the working directory.
std::vector<std::string> Harness_Log_Lines();

struct Harness_World_Options {
    Harness_Data_Set data;
    bool use_seed = true;
    uint64_t seed = 1;
    int frame_limit = 1;
    bool sound = true;  // false starts the engine without sound
    int width = 1024, height = 768;
};

class Harness_World {
public:
    static constexpr float k_Dt = 1.0f / 60.0f;

    Harness_World() = default;
    ~Harness_World();
    Harness_World(const Harness_World&) = delete;
    Harness_World& operator=(const Harness_World&) = delete;

    // Places the data set in the working directory, then starts the engine. False, with the reason
    // in Error(), when the data set or the engine is missing.
    bool Start(const Harness_World_Options& options);
    const std::string& Error() const { return error_; }
    const std::string& Dir() const { return dir_.Path(); }

    // The Game on these settings (which must outlive it), replacing any built before.
    Game& Build_Game(Settings& settings);
    // Tears the Game and the engine down; the directory stays.
    void Stop();

    Engine* engine() const { return engine_; }
    Game* game() const { return game_.get(); }

    enum class Pass { Game, Level };
    // Draws one frame on `background` through the game's render pass (or the world's alone: the
    // level with its cells bars and hints, no other element), and saves it as
    // Harness_Game::Shot_Path(name) when named; returns that path, or "" when unnamed or the scene
    // would not begin.
    std::string Draw(const std::string& name = {}, uint32_t background = 0xFF000000, Pass pass = Pass::Game);

private:
    Harness_Temp_Dir dir_;
    std::string error_;
    Engine* engine_ = nullptr;
    std::unique_ptr<Game> game_;
};
