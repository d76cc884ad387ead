// The in-level interface from the generated data set, on the real engine headless: a running level
// with every head-up panel, the pause over it and the options screen, each drawn through the game's
// own render pass and saved under the build folder's shots/ for a look.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ios>
#include <memory>
#include <string>

#include "core/game.h"
#include "app/game_kinds.h"
#include "core/level.h"
#include "core/settings.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_game_world.h"
#include "interface/cursor.h"
#include "interface/energy_panel.h"
#include "interface/game_panels.h"
#include "interface/ingame_menu.h"
#include "interface/options.h"
#include "interface/static_background.h"
#include "interface/unit_bar.h"
#include "tests/support/harness_media.h"
#include "tests/support/kind_tables.h"

namespace fs = std::filesystem;

namespace {

constexpr float k_Dt = Harness_World::k_Dt;
constexpr int k_Width = 1024, k_Height = 768;

// Pixels of the box (x1, y1)-(x2, y2) that are not black.
int Lit_Pixels(const fs::path& file, int x1, int y1, int x2, int y2) {
    return Harness_Media::Lit_Pixels(file.string(), x1, y1, x2, y2, 24);
}

class Hud_Shots : public ::testing::Test {
protected:
    void SetUp() override {
        Register_Game_Kinds();
        Harness_World_Options options;
        options.seed = 5;
        options.data.pack = true;
        options.width = k_Width;
        options.height = k_Height;
        ASSERT_TRUE(world_.Start(options)) << world_.Error();
        engine_ = world_.engine();
        settings_ = Default_Settings();
        settings_.first_launch = false;
        settings_.english_flag = true;
        settings_.screen_width = k_Width;
        settings_.screen_height = k_Height;
        game_ = &world_.Build_Game(settings_);
        game_->elements.Clear();  // no logo: each shot builds its own screen
    }
    void TearDown() override {
        world_.Stop();
        Reset_Kind_Tables();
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

    fs::path Shoot(const std::string& name) { return world_.Draw(name + ".png"); }

    // A level in its waves, with every head-up element the arrange phase and the start add.
    void Start_Level() {
        Game* game = game_;
        game->level = std::make_unique<Level>(1, game, engine_);
        game->level_running = true;
        game->level->progress_total = 120.0f;
        game->level->progress_elapsed = 50.0f;
        game->stats.max_energy_cells = 10;
        game->stats.energy_cells = 7;
        game->level_score = 2450;
        game->AddElement(std::make_unique<Static_Background>(1, 0.0f, 1.0f, "<Game>", game, engine_));
        game->AddElement(std::make_unique<Game_Bar>(k_Width / 2, -36, 20, 0.0f, 0.5f, "<Game_Panel>", game));
        progress_ =
            static_cast<Level_Progress_Panel*>(game->AddElement(std::make_unique<Level_Progress_Panel>(
                k_Width / 2, k_Height + 16, 20, 0.0f, 0.5f, "<Game_Panel>", game)));
        game->AddElement(std::make_unique<Score_Panel>(k_Width / 2, 14, 1.3f, 0.0f, "<Game_Panel>", game));
        game->unit_bar = static_cast<Unit_Bar*>(game->AddElement(
            std::make_unique<Unit_Bar>(1, k_Width / 2 - 460, 33, 1.0f, 0.0f, "<Game_Panel>", game, engine_)));
        game->AddElement(std::make_unique<Energy_Panel>(k_Width / 2 + 130, 33, 1.5f, 0.0f, "<Energy_Panel>",
                                                        engine_, game));
        game->cursor = static_cast<Cursor*>(game->AddElement(std::make_unique<Cursor>("<Cursor>", game)));
    }

    Harness_World world_;
    Level_Progress_Panel* progress_ = nullptr;  // owned by the game's element list
    Engine* engine_ = nullptr;
    Settings settings_;
    Game* game_ = nullptr;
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
    game_->AddElement(std::make_unique<InGame_Menu>("<InGame_Menu>", 0.0f, 0.0f, game_, engine_));
    Run(1.5f);
    const fs::path pause = Shoot("hud_pause");
    ASSERT_TRUE(fs::exists(pause));
    EXPECT_GT(Lit_Pixels(pause, k_Width / 2 - 200, k_Height / 2 - 100, k_Width / 2 + 200, k_Height / 2 + 100),
              2000)
        << "the pause panel";
}

// The progress label is printed before its frame is drawn over it; it must still read white, as
// the other panel texts do, not as a shade of the frame's glass.
TEST_F(Hud_Shots, TheProgressLabelReadsThroughItsFrame) {
    Start_Level();
    Run(4.0f);
    ASSERT_NE(progress_, nullptr);
    ASSERT_NE(progress_->label_font, nullptr);
    const fs::path shot = Shoot("hud_progress_label");
    const Bitmap_Font& font = *progress_->label_font;
    const int left = static_cast<int>(progress_->x - 490), top = static_cast<int>(progress_->y - 16);
    const int64_t whitest = Harness_Media::Whitest_Pixel(
        shot.string(), left, top, left + static_cast<int>(font.MeasureWidth("level progress", false)),
        top + static_cast<int>(font.GetHeight()));
    ASSERT_GE(whitest, 0) << shot;
    for (const int shift : {16, 8, 0}) {
        EXPECT_GE((whitest >> shift) & 0xFF, 180) << std::hex << whitest;
    }
}

TEST_F(Hud_Shots, TheOptionsScreenShowsItsPanelAndSavesTheFourteenLines) {
    auto options = std::make_unique<Options>("<Options>", 0.0f, 0.0f, game_, engine_);
    Options* kept = options.get();
    game_->AddElement(std::move(options));
    Run(4.0f);
    const fs::path shot = Shoot("hud_options");
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_GT(Lit_Pixels(shot, k_Width / 2 - 250, k_Height / 2 - 150, k_Width / 2 + 250, k_Height / 2 + 150),
              5000);

    ASSERT_TRUE(kept->WriteSettings(game_, engine_));
    Settings read = Default_Settings();
    ASSERT_TRUE(ReadSettings(k_Settings_File, &read));
    EXPECT_EQ(read.sound_volume, game_->settings.sound_volume);
    EXPECT_EQ(read.screen_width, k_Width);
    EXPECT_TRUE(read.english_flag);
}
