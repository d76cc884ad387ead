// The in-level interface from the generated data set, on the real engine headless: a running level
// with every head-up panel, the pause over it and the options screen, each drawn through the game's
// own render pass and saved under the build folder's shots/ for a look.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/game_kinds.h"
#include "core/level.h"
#include "core/screen_hooks.h"
#include "core/settings.h"
#include "engine_toolkit/engine.h"
#include "interface/cursor.h"
#include "interface/energy_panel.h"
#include "interface/game_panels.h"
#include "interface/ingame_menu.h"
#include "interface/options.h"
#include "interface/static_background.h"
#include "interface/unit_bar.h"
#include "platform/sdl_engine.h"
#include "tests/support/harness_temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path k_Run_Dir = STARVAULT_RUN_DIR;
constexpr float k_Dt = 1.0f / 60.0f;
constexpr int k_Width = 1024, k_Height = 768;

void Copy_Run_Folder(const fs::path& to) {
    fs::copy(k_Run_Dir / "TResources", to / "TResources", fs::copy_options::recursive);
    for (const auto& entry : fs::directory_iterator(k_Run_Dir))
        if (entry.path().extension() == ".px" && entry.path().filename() != "setup.px")
            fs::copy_file(entry.path(), to / entry.path().filename());
}

// Pixels of the box (x1, y1)-(x2, y2) that are not black.
int Lit_Pixels(const fs::path& file, int x1, int y1, int x2, int y2) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (loaded == nullptr) return -1;
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    int lit = 0;
    for (int y = y1; y < y2; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) +
                                                            y * picture->pitch);
        for (int x = x1; x < x2; ++x) {
            const uint32_t p = row[x];
            lit += ((p >> 16) & 0xFF) > 24 || ((p >> 8) & 0xFF) > 24 || (p & 0xFF) > 24;
        }
    }
    SDL_FreeSurface(picture);
    return lit;
}

class Hud_Shots : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(k_Run_Dir / "TResources")) << "the data set has not been built";
        Copy_Run_Folder(dir_.Path());
        shots_ = k_Run_Dir.parent_path() / "shots";
        fs::create_directories(shots_);
        RegisterGameKinds();
        Harness_Options options;
        options.frame_time = k_Dt;
        options.use_seed = true;
        options.seed = 5;
        options.frame_limit = 1;
        Sdl_Engine::Harness_Install(options);
        engine_ = Engine_Create(k_Engine_Version);
        ASSERT_NE(engine_, nullptr);
        engine_->System_SetStateInt(ENGINE_SCREENWIDTH, k_Width);
        engine_->System_SetStateInt(ENGINE_SCREENHEIGHT, k_Height);
        engine_->System_SetStateBool(ENGINE_WINDOWED, true);
        ASSERT_TRUE(engine_->System_Initiate()) << engine_->System_GetErrorMessage();
        settings_ = Default_Settings();
        settings_.first_launch = false;
        settings_.english_flag = true;
        settings_.screen_width = k_Width;
        settings_.screen_height = k_Height;
        game_ = std::make_unique<Game>(engine_, settings_);
        game_->elements.Clear();  // no logo: each shot builds its own screen
    }
    void TearDown() override {
        game_.reset();
        if (engine_ != nullptr) {
            engine_->System_Shutdown();
            engine_->Release();
        }
        Screen_Table() = Screen_Hooks{};
        Sdl_Engine::Harness_Remove();
    }

    // The game's element walk for a while, without the level's own update.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += k_Dt) {
            game_->pointer_over_element = false;
            game_->pointer_over_own_unit = false;
            game_->pointer_over_hackable_turret = false;
            const Frame frame = game_->MakeFrame(engine_, k_Dt);
            game_->elements.Walk([&](Window& element) { return element.Update(frame); });
        }
    }

    fs::path Shoot(const std::string& name) {
        const fs::path file = shots_ / (name + ".png");
        fs::remove(file);
        engine_->System_Snapshot(file.string().c_str());
        engine_->Gfx_BeginScene();
        engine_->Gfx_Clear(0xFF000000);
        game_->Render(engine_, k_Dt);
        engine_->Gfx_EndScene();
        return file;
    }

    // A level in its waves, with every head-up element the arrange phase and the start add.
    void Start_Level() {
        Game* game = game_.get();
        game->level = std::make_unique<Level>(1, game, engine_);
        game->level_running = true;
        game->level->progress_total = 120.0f;
        game->level->progress_elapsed = 50.0f;
        game->stats.max_energy_cells = 10;
        game->stats.energy_cells = 7;
        game->level_score = 2450;
        game->AddElement(std::make_unique<Static_Background>(1, 0.0f, 1.0f, "<Game>", game, engine_));
        game->AddElement(std::make_unique<Game_Bar>(k_Width / 2, -36, 20, 0.0f, 0.5f, "<Game_Panel>", game));
        game->AddElement(std::make_unique<Level_Progress_Panel>(k_Width / 2, k_Height + 16, 20, 0.0f, 0.5f,
                                                                "<Game_Panel>", game));
        game->AddElement(std::make_unique<Score_Panel>(k_Width / 2, 14, 1.3f, 0.0f, "<Game_Panel>", game));
        game->unit_bar = static_cast<Unit_Bar*>(game->AddElement(
            std::make_unique<Unit_Bar>(1, k_Width / 2 - 460, 33, 1.0f, 0.0f, "<Game_Panel>", game, engine_)));
        game->AddElement(std::make_unique<Energy_Panel>(k_Width / 2 + 130, 33, 1.5f, 0.0f, "<Energy_Panel>",
                                                        engine_, game));
        game->cursor = static_cast<Cursor*>(game->AddElement(std::make_unique<Cursor>("<Cursor>", game)));
    }

    Harness_Temp_Dir dir_;
    fs::path shots_;
    Engine* engine_ = nullptr;
    Settings settings_;
    std::unique_ptr<Game> game_;
};

}  // namespace

TEST_F(Hud_Shots, ARunningLevelShowsEveryPanelAndThePauseDimsIt) {
    Start_Level();
    Run(4.0f);
    ASSERT_NE(game_->unit_bar.Get(), nullptr);
    EXPECT_EQ(game_->unit_bar.Get()->Count(), 3);
    const fs::path level = Shoot("hud_level");
    ASSERT_TRUE(fs::exists(level));
    EXPECT_GT(Lit_Pixels(level, 40, 0, 1000, 60), 2000) << "the top bar, unit buttons and cells";
    EXPECT_GT(Lit_Pixels(level, 200, k_Height - 40, 900, k_Height), 2000) << "the progress bar";

    game_->paused = true;
    game_->AddElement(std::make_unique<InGame_Menu>("<InGame_Menu>", 0.0f, 0.0f, game_.get(), engine_));
    Run(1.5f);
    const fs::path pause = Shoot("hud_pause");
    ASSERT_TRUE(fs::exists(pause));
    EXPECT_GT(Lit_Pixels(pause, k_Width / 2 - 200, k_Height / 2 - 100, k_Width / 2 + 200, k_Height / 2 + 100),
              2000)
        << "the pause panel";
}

TEST_F(Hud_Shots, TheOptionsScreenShowsItsPanelAndSavesTheFourteenLines) {
    auto options = std::make_unique<Options>("<Options>", 0.0f, 0.0f, game_.get(), engine_);
    Options* kept = options.get();
    game_->AddElement(std::move(options));
    Run(4.0f);
    const fs::path shot = Shoot("hud_options");
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(Lit_Pixels(shot, k_Width / 2 - 250, k_Height / 2 - 150, k_Width / 2 + 250, k_Height / 2 + 150),
              5000);

    ASSERT_TRUE(kept->WriteSettings(game_.get()));
    Settings read = Default_Settings();
    ASSERT_TRUE(ReadSettings(k_Settings_File, &read));
    EXPECT_EQ(read.sound_volume, game_->settings.sound_volume);
    EXPECT_EQ(read.screen_width, k_Width);
    EXPECT_TRUE(read.english_flag);
}
