// The player's defences on the real engine and the generated data set: a base with its turrets,
// a generator and a shield bubble around it, drawn headless and saved for a look; then the base
// falls and the level is failed once its countdown has run out.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "app/game_kinds.h"
#include "core/level.h"
#include "core/place_point.h"
#include "engine_toolkit/engine.h"
#include "harness/harness_game_world.h"
#include "interface/fader.h"
#include "interface/level_fail.h"
#include "player/cells_bar.h"
#include "player/generator.h"
#include "player/player_base.h"
#include "player/player_turret.h"
#include "player/shields.h"
#include "tests/support/kind_tables.h"

namespace fs = std::filesystem;

namespace {

// Runs a real Game on the harness world and checks both what the player's base holds up and what
// its loss brings down. SetUp builds the placement grid and loads the level. Add hands finished
// objects to the level, while Build first picks a free grid cell and then claims it. Frames
// advances everything through Game::Update by a fixed step, so both tests reckon the fail
// countdown in frames. They kill the base by zeroing its hit points and then watch the level's
// stats and the game's window list.
constexpr float k_Dt = Harness_World::k_Dt;

class Player_Defences : public ::testing::Test {
protected:
    void SetUp() override {
        Harness_World_Options options;
        options.seed = 11;
        options.frame_limit = 0;
        ASSERT_TRUE(world_.Start(options)) << world_.Error();
        engine_ = world_.engine();
        Register_Game_Kinds();
        settings_.screen_width = 1024;
        settings_.screen_height = 768;
        settings_.english_flag = true;
        game_ = &world_.Build_Game(settings_);
        game_->elements.Clear();  // the logo and what follows it
        ASSERT_TRUE(game_->BuildPlacementGrid(engine_));
        game_->level = std::make_unique<Level>(1, game_, engine_);
        ASSERT_TRUE(game_->level->Load("level_1", game_, engine_));
        game_->level_running = true;
        // Ten cells held out of ten is the starting point for the figures the first test expects
        // later.
        game_->stats.energy_cells = 10;
        game_->stats.max_energy_cells = 10;
    }

    void TearDown() override {
        // The world stops before the kind tables filled by Register_Game_Kinds are reset, so the
        // running game never sees them emptied.
        world_.Stop();
        Reset_Kind_Tables();
    }

    // Appends game_ and engine_ to the caller's arguments: Add<Shield>(512, 384) constructs
    // Shield(512, 384, game_, engine_). The level takes ownership, so the returned pointer is only
    // for looking at the unit while the level still holds it.
    template <class Unit, class... Args>
    Unit* Add(Args... args) {
        auto unit = std::make_unique<Unit>(args..., game_, engine_);
        Unit* made = unit.get();
        game_->level->AddObject(std::move(unit));
        return made;
    }

    // A unit built on the free cell nearest to (x, y), holding it as a build would.
    template <class Unit>
    Unit* Build(float x, float y) {
        Place_Point* nearest = nullptr;
        for (const auto& cell : game_->placement_grid) {
            // Taken cells are skipped before distance counts. The comparison is strict, so of two
            // equally near cells the earlier one in the grid wins.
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
        // The unit is constructed at the cell's own position; the x and y passed to Build only
        // steer the choice of cell.
        Unit* unit = Add<Unit>(nearest->x, nearest->y);
        EXPECT_TRUE(ClaimPlacePoint(unit, nearest));
        return unit;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game_->Update(engine_, k_Dt);
    }

    void Shot(const std::string& name) {
        const std::string path = world_.Draw(name);
        EXPECT_TRUE(fs::exists(path)) << name;
    }

    Harness_World world_;
    Engine* engine_ = nullptr;
    Settings settings_ = Default_Settings();
    Game* game_ = nullptr;
};

TEST_F(Player_Defences, ABaseWithItsUnitsAroundItStandsThenFallsAndFailsTheLevel) {
    Player_Base* base = Add<Player_Base>(512.0f, 384.0f, 3);
    Generator* generator = Build<Generator>(680.0f, 290.0f);
    Build<Player_Turret>(340.0f, 290.0f);
    Build<Player_Turret>(340.0f, 480.0f);
    Build<Player_Turret>(680.0f, 480.0f);
    Build<Player_Turret>(512.0f, 560.0f);
    Add<Shield>(512.0f, 384.0f);
    // No frame has run yet, so the base must know its generator as soon as that is built.
    EXPECT_EQ(base->generator.Get(), generator);
    // SetUp left the maximum at 10, so the generator is expected to bring 5 more.
    EXPECT_EQ(game_->stats.max_energy_cells, 15);
    Frames(60);
    EXPECT_FALSE(base->IsDead());
    // The bar matches the 10 cells held, not the new maximum of 15.
    EXPECT_EQ(base->cells_bar.Get()->CellCount(), 10u);
    Shot("player_defences.png");

    // The grid offers its free cells while a unit is being placed.
    game_->placement_mode = true;
    game_->ShowPlacePoints(engine_);
    Frames(10);
    Shot("player_defences_placing.png");
    game_->placement_mode = false;

    base->hit_points = 0;
    // Zeroing the hit points only sets the state; it takes an update for the level to notice and
    // fail.
    Frames(1);
    EXPECT_TRUE(game_->level->failed);
    EXPECT_EQ(generator->hit_points, 0.0f);
    const float countdown = game_->stats.fail_delay;
    // A zero delay would make the frame count below negative, Frames would do nothing, and the
    // checks would prove nothing.
    ASSERT_GT(countdown, 0.0f);
    // One frame was already spent on the fall. If the delay came to 180 frames, this runs 178 more
    // and stops at 179, just short of the end; the 4 after it reach 183, just past it.
    Frames(static_cast<int>(countdown / k_Dt) - 2);
    EXPECT_GT(game_->stats.fail_countdown, 0.0f);
    Frames(4);
    // Exact equality: the countdown must rest at zero and not run on below it.
    EXPECT_EQ(game_->stats.fail_countdown, 0.0f);
}

// Left alone long after its countdown, a lost level still fades once and opens one result screen.
TEST_F(Player_Defences, ALostLevelOpensItsResultOnce) {
    Player_Base* base = Add<Player_Base>(512.0f, 384.0f, 3);
    Frames(10);
    base->hit_points = 0;
    const int countdown_frames = static_cast<int>(game_->stats.fail_delay / k_Dt);
    int faders_opened = 0, screens_opened = 0;
    int faders_before = 0, screens_before = 0;
    for (int frame = 0; frame < countdown_frames + 600; ++frame) {
        Frames(1);
        int faders = 0, screens = 0;
        for (const std::unique_ptr<Window>& element : game_->elements) {
            faders += dynamic_cast<const Fader*>(element.get()) != nullptr;
            screens += dynamic_cast<const Level_Fail*>(element.get()) != nullptr;
        }
        // Only a rise over the previous frame counts as an opening, so a window that stays open is
        // counted once and one that closes takes nothing away. Counts of 0, 1, 1, 0, 1 would give
        // two openings.
        faders_opened += std::max(faders - faders_before, 0);
        screens_opened += std::max(screens - screens_before, 0);
        faders_before = faders;
        screens_before = screens;
    }
    EXPECT_EQ(faders_opened, 1);
    EXPECT_EQ(screens_opened, 1);
    // After the loop this holds the count from the last frame, so the one screen opened must still
    // be there.
    EXPECT_EQ(screens_before, 1) << "the screen waits for the player";
    EXPECT_FALSE(game_->level_running);
}

}  // namespace
