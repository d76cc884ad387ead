// The units' hints in the arrange phase on the real engine and the generated data set, at 1280 x 720:
// a turret two cells above another lays its cells bar across the lower turret's "left click to
// upgrade", and the hint must still read whole over it. The frame is saved under <build>/shots/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_kinds.h"
#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/settings.h"
#include "core/upgrade_item.h"
#include "harness/harness_game_world.h"
#include "player/cells_bar.h"
#include "player/player_base.h"
#include "player/player_turret.h"
#include "tests/support/harness_media.h"
#include "tests/support/kind_tables.h"

namespace {

constexpr float k_Dt = Harness_World::k_Dt;
constexpr int k_Width = 1280, k_Height = 720;
constexpr float k_Turret_Hint_Above = 85.0f;  // the turret's upgrade hint over its centre

class Unit_Hints : public ::testing::Test {
protected:
    void SetUp() override {
        Harness_World_Options options;
        options.seed = 1;
        options.width = k_Width;
        options.height = k_Height;
        ASSERT_TRUE(world_.Start(options)) << world_.Error();
        engine_ = world_.engine();
        Register_Game_Kinds();
        settings_ = Default_Settings();
        settings_.english_flag = true;
        settings_.screen_width = k_Width;
        settings_.screen_height = k_Height;
        game_ = &world_.Build_Game(settings_);
        game_->elements.Clear();  // no logo
        ASSERT_TRUE(game_->BuildPlacementGrid(engine_));
        game_->level = std::make_unique<Level>(2, game_, engine_);
        ASSERT_TRUE(game_->level->Load("level_2", game_, engine_));
        game_->level->world.Clear();  // the script's asteroids: only the units matter here
        // The arrange phase with an item to buy, as the level start leaves it.
        game_->level_running = true;
        game_->upgrade_phase = true;
        game_->arrange_phase = true;
        ASSERT_FALSE(game_->upgrade_items.empty());
        game_->upgrade_items.front()->locked = false;
    }
    void TearDown() override {
        world_.Stop();
        Reset_Kind_Tables();
    }

    // The free cell nearest to the point.
    Place_Point* Cell_Near(float x, float y) const {
        Place_Point* best = nullptr;
        float best_distance = 0;
        for (const auto& cell : game_->placement_grid) {
            const float d = std::abs(cell->x - x) + std::abs(cell->y - y);
            if (!cell->taken && (best == nullptr || d < best_distance)) {
                best = cell.get();
                best_distance = d;
            }
        }
        return best;
    }
    Player_Turret* Place_Turret(Place_Point* cell) {
        auto turret = std::make_unique<Player_Turret>(cell->x, cell->y, game_, engine_);
        Player_Turret* raw = turret.get();
        ClaimPlacePoint(raw, cell);
        game_->level->AddObject(std::move(turret));
        return raw;
    }
    // The world and the elements for a while, so the units and their cells have faded in.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += k_Dt) {
            const Frame frame = game_->MakeFrame(engine_, k_Dt);
            game_->level->world.Walk([&](World_Object& object) { return object.Update(frame); });
            game_->elements.Walk([&](Window& element) { return element.Update(frame); });
        }
    }

    Settings settings_;  // outlives the world's Game
    Harness_World world_;
    Engine* engine_ = nullptr;
    Game* game_ = nullptr;
};

}  // namespace

// Two turrets in a column with a free cell between: the upper one's cells bar lies across the lower
// one's hint. That hint is drawn once without the bar and once with it.
TEST_F(Unit_Hints, ATurretsHintReadsWholeOverTheBarOfATurretAbove) {
    auto base = std::make_unique<Player_Base>(k_Width / 2.0f, k_Height / 2.0f, 3, game_, engine_);
    game_->level->AddObject(std::move(base));
    Place_Point* lower_cell = Cell_Near(k_Width / 2.0f - 300.0f, k_Height / 2.0f + 100.0f);
    ASSERT_NE(lower_cell, nullptr);
    Player_Turret* lower = Place_Turret(lower_cell);
    Place_Point* upper_cell = Cell_Near(lower->x, lower->y - 2.0f * game_->stats.cell_size);
    ASSERT_NE(upper_cell, nullptr);
    ASSERT_EQ(upper_cell->x, lower->x);
    ASSERT_LT(upper_cell->y, lower->y);
    Player_Turret* upper = Place_Turret(upper_cell);
    Run(1.5f);
    Cells_Bar* upper_bar = upper->cells_bar.Get();
    ASSERT_NE(upper_bar, nullptr);
    ASSERT_GT(upper_bar->CellCount(), 0u);

    // Four frames that differ only in the hint and the bar: neither, the hint alone, the bar alone, both.
    Upgrade_Item* item = game_->upgrade_items.front().get();
    const auto draw = [&](bool hint, bool bar, const std::string& name) {
        item->locked = !hint;
        upper_bar->hidden = !bar;
        int width = 0;
        std::vector<uint32_t> pixels = Harness_Media::Pixels(world_.Draw(name), &width);
        EXPECT_EQ(width, k_Width);
        EXPECT_EQ(pixels.size(), static_cast<size_t>(k_Width * k_Height));
        pixels.resize(static_cast<size_t>(k_Width * k_Height));
        return pixels;
    };
    const std::vector<uint32_t> neither = draw(false, false, "unit_hints_neither.png");
    const std::vector<uint32_t> hint_alone = draw(true, false, "unit_hints_hint_alone.png");
    const std::vector<uint32_t> bar_alone = draw(false, true, "unit_hints_bar_alone.png");
    const std::vector<uint32_t> both = draw(true, true, "unit_hints_arrange_1280x720.png");

    // Where the hint's text lies on the bar, what is seen must differ plainly from the bar alone, at
    // the stroke or beside it: neither the bar over the text, nor light text lost on the bar's light
    // cells with nothing to set it off.
    const int x1 = static_cast<int>(lower->x) - 60, x2 = static_cast<int>(lower->x) + 60;
    const int y1 = static_cast<int>(lower->y - k_Turret_Hint_Above) - 5;
    const int y2 = static_cast<int>(lower->y - k_Turret_Hint_Above) + 35;
    const auto difference = [](uint32_t a, uint32_t b) {
        int most = 0;
        for (int shift : {16, 8, 0})
            most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFFu) -
                                           static_cast<int>((b >> shift) & 0xFFu)));
        return most;
    };
    const auto shows = [&](int x, int y) {
        const size_t at = static_cast<size_t>(y) * k_Width + static_cast<size_t>(x);
        return difference(both[at], bar_alone[at]) >= 40;
    };
    int text_on_bar = 0, covered = 0;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const size_t at = static_cast<size_t>(y) * k_Width + static_cast<size_t>(x);
            if (bar_alone[at] == neither[at]) continue;                  // the bar is not here
            if (difference(hint_alone[at], neither[at]) < 48) continue;  // no stroke of the text here
            ++text_on_bar;
            covered +=
                !shows(x, y) && !shows(x - 1, y) && !shows(x + 1, y) && !shows(x, y - 1) && !shows(x, y + 1);
        }
    }
    EXPECT_GT(text_on_bar, 50);  // the bar crosses the hint's text
    EXPECT_EQ(covered, 0) << "of " << text_on_bar << " text samples on the bar";
}

// The world drawn alone, as the harness's level pass draws it: the hint a turret queues is drawn in
// that same drawing, and nothing is left queued after it.
TEST_F(Unit_Hints, AWorldDrawnAloneDrawsItsHintsAndLeavesNoneQueued) {
    Place_Point* cell = Cell_Near(k_Width / 2.0f - 300.0f, k_Height / 2.0f);
    ASSERT_NE(cell, nullptr);
    Player_Turret* turret = Place_Turret(cell);
    Run(1.5f);
    Upgrade_Item* item = game_->upgrade_items.front().get();
    const auto draw = [&](bool hint, const std::string& name) {
        item->locked = !hint;
        int width = 0;
        std::vector<uint32_t> pixels =
            Harness_Media::Pixels(world_.Draw(name, 0xFF000000, Harness_World::Pass::Level), &width);
        EXPECT_EQ(game_->world_hints.Count(), 0u) << name;
        EXPECT_EQ(width, k_Width);
        pixels.resize(static_cast<size_t>(k_Width * k_Height));
        return pixels;
    };
    const std::vector<uint32_t> without = draw(false, "unit_hints_world_alone_without.png");
    const std::vector<uint32_t> with = draw(true, "unit_hints_world_alone.png");
    int changed = 0;
    for (int y = static_cast<int>(turret->y - k_Turret_Hint_Above) - 5;
         y < static_cast<int>(turret->y - k_Turret_Hint_Above) + 35; ++y) {
        for (int x = static_cast<int>(turret->x) - 60; x < static_cast<int>(turret->x) + 60; ++x) {
            const size_t at = static_cast<size_t>(y) * k_Width + static_cast<size_t>(x);
            changed += with[at] != without[at];
        }
    }
    EXPECT_GT(changed, 100) << "the hint's text over the turret";
}
