// The player's defences on the real engine and the generated data set: a base with its turrets,
// a generator and a shield bubble around it, drawn headless and saved for a look; then the base
// falls and the level is failed once its countdown has run out.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/game_kinds.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/spawn_table.h"
#include "engine_toolkit/engine.h"
#include "platform/sdl_engine.h"
#include "player/cells_bar.h"
#include "player/generator.h"
#include "player/player_base.h"
#include "player/player_turret.h"
#include "player/shields.h"
#include "tests/support/harness_temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path k_Run_Dir = STARVAULT_RUN_DIR;
constexpr float k_Dt = 1.0f / 60.0f;

class Player_Defences : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(k_Run_Dir / "TResources")) << "the data set has not been built";
        fs::copy(k_Run_Dir / "TResources", fs::path(dir_.Path()) / "TResources", fs::copy_options::recursive);
        for (const auto& entry : fs::directory_iterator(k_Run_Dir)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() == ".px" && name != "data.px" && name != "setup.px") {
                fs::copy_file(entry.path(), fs::path(dir_.Path()) / name);
            }
        }
        Harness_Options options;
        options.frame_time = k_Dt;
        options.use_seed = true;
        options.seed = 11;
        Sdl_Engine::Harness_Install(options);
        engine_ = Engine_Create(k_Engine_Version);
        ASSERT_NE(engine_, nullptr);
        engine_->System_SetStateInt(ENGINE_SCREENWIDTH, 1024);
        engine_->System_SetStateInt(ENGINE_SCREENHEIGHT, 768);
        engine_->System_SetStateBool(ENGINE_WINDOWED, true);
        ASSERT_TRUE(engine_->System_Initiate()) << engine_->System_GetErrorMessage();
        RegisterGameKinds();
        settings_.screen_width = 1024;
        settings_.screen_height = 768;
        settings_.english_flag = true;
        game_ = std::make_unique<Game>(engine_, settings_);
        game_->elements.Clear();  // the logo and what follows it
        ASSERT_TRUE(game_->BuildPlacementGrid(engine_));
        game_->level = std::make_unique<Level>(1, game_.get(), engine_);
        ASSERT_TRUE(game_->level->Load("level_1", game_.get(), engine_));
        game_->level_running = true;
        game_->stats.energy_cells = 10;
        game_->stats.max_energy_cells = 10;
    }

    void TearDown() override {
        game_.reset();
        Spawn_Kinds().Clear();
        Placement_Table() = Placement_Hooks{};
        if (engine_ != nullptr) {
            engine_->Resource_RemoveAllPacks();
            engine_->System_Shutdown();
            engine_->Release();
        }
        Sdl_Engine::Harness_Remove();
    }

    template <class Unit, class... Args>
    Unit* Add(Args... args) {
        auto unit = std::make_unique<Unit>(args..., game_.get(), engine_);
        Unit* made = unit.get();
        game_->level->AddObject(std::move(unit));
        return made;
    }

    // A unit built on the free cell nearest to (x, y), holding it as a build would.
    template <class Unit>
    Unit* Build(float x, float y) {
        Place_Point* nearest = nullptr;
        for (const auto& cell : game_->placement_grid) {
            if (!cell->taken &&
                (nearest == nullptr || World_Object::Distance(cell->x, cell->y, x, y) <
                                           World_Object::Distance(nearest->x, nearest->y, x, y))) {
                nearest = cell.get();
            }
        }
        if (nearest == nullptr) {
            ADD_FAILURE() << "no free cell";
            return nullptr;
        }
        Unit* unit = Add<Unit>(nearest->x, nearest->y);
        EXPECT_TRUE(ClaimPlacePoint(unit, nearest));
        return unit;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game_->Update(engine_, k_Dt);
    }

    void Shot(const std::string& name) {
        const fs::path shots = k_Run_Dir.parent_path() / "shots";
        fs::create_directories(shots);
        const std::string path = (shots / name).string();
        fs::remove(path);
        ASSERT_TRUE(engine_->Gfx_BeginScene());
        engine_->Gfx_Clear(0xFF000000u);
        game_->Render(engine_, k_Dt);
        engine_->System_Snapshot(path.c_str());
        engine_->Gfx_EndScene();
        EXPECT_TRUE(fs::exists(path)) << path;
    }

    Harness_Temp_Dir dir_;
    Engine* engine_ = nullptr;
    Settings settings_ = Default_Settings();
    std::unique_ptr<Game> game_;
};

TEST_F(Player_Defences, ABaseWithItsUnitsAroundItStandsThenFallsAndFailsTheLevel) {
    Player_Base* base = Add<Player_Base>(512.0f, 384.0f, 3);
    Generator* generator = Build<Generator>(680.0f, 290.0f);
    Build<Player_Turret>(340.0f, 290.0f);
    Build<Player_Turret>(340.0f, 480.0f);
    Build<Player_Turret>(680.0f, 480.0f);
    Build<Player_Turret>(512.0f, 560.0f);
    Add<Shield>(512.0f, 384.0f);
    EXPECT_EQ(base->generator.Get(), generator);
    EXPECT_EQ(game_->stats.max_energy_cells, 15);
    Frames(60);
    EXPECT_FALSE(base->IsDead());
    EXPECT_EQ(base->cells_bar.Get()->CellCount(), 10u);
    Shot("player_defences.png");

    // The grid offers its free cells while a unit is being placed.
    game_->placement_mode = true;
    game_->ShowPlacePoints(engine_);
    Frames(10);
    Shot("player_defences_placing.png");
    game_->placement_mode = false;

    base->hit_points = 0;
    Frames(1);
    EXPECT_TRUE(game_->level->failed);
    EXPECT_EQ(generator->hit_points, 0.0f);
    const float countdown = game_->stats.fail_delay;
    ASSERT_GT(countdown, 0.0f);
    Frames(static_cast<int>(countdown / k_Dt) - 2);
    EXPECT_GT(game_->stats.fail_countdown, 0.0f);
    Frames(4);
    EXPECT_EQ(game_->stats.fail_countdown, 0.0f);
}

}  // namespace
