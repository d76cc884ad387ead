// Level 22's arrange phase with every upgrade unlocked, on the real engine and the generated data set:
// turrets on the grid's top row show "left click to upgrade" up into the top bar, and the whole top
// bar (its frame, the unit buttons, the energy cells and the score) must lie over those hints, so
// no loose letters show between the buttons or the cells. The frames are saved under <build>/shots/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_kinds.h"
#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/settings.h"
#include "core/tags.h"
#include "core/upgrade_item.h"
#include "harness/harness_game_world.h"
#include "interface/arrange_phase.h"
#include "player/player_turret.h"
#include "tests/support/harness_media.h"
#include "tests/support/kind_tables.h"

namespace {

constexpr float k_Dt = Harness_World::k_Dt;
constexpr int k_Level = 22;
constexpr float k_Turret_Hint_Above = 85.0f;  // the turret's upgrade hint over its centre

struct Screen_Size {
    int width, height;
};

int Difference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift : {16, 8, 0})
        most = std::max(
            most, std::abs(static_cast<int>((a >> shift) & 0xFFu) - static_cast<int>((b >> shift) & 0xFFu)));
    return most;
}

class Top_Row_Hints : public ::testing::Test {
protected:
    void TearDown() override { Reset_Kind_Tables(); }

    // The arrange phase of level 22 as its start leaves it, the new-item pages read and closed, the
    // head-up panels in place; then turrets on the top row under the unit buttons, the score and the
    // energy cells.
    void Arrange(Harness_World& world, const Screen_Size& size) {
        Harness_World_Options options;
        options.seed = 1;
        options.width = size.width;
        options.height = size.height;
        ASSERT_TRUE(world.Start(options)) << world.Error();
        engine_ = world.engine();
        Register_Game_Kinds();
        settings_ = Default_Settings();
        settings_.english_flag = true;
        settings_.screen_width = size.width;
        settings_.screen_height = size.height;
        settings_.current_level = k_Level;
        game_ = &world.Build_Game(settings_);
        game_->elements.Clear();  // no logo
        ASSERT_TRUE(game_->BuildPlacementGrid(engine_));
        game_->level = std::make_unique<Level>(k_Level, game_, engine_);
        ASSERT_TRUE(game_->level->Load("level_22", game_, engine_));
        game_->UnlockAllUpgradeItems(engine_);
        game_->AddElement(std::make_unique<Level_Start_Arrange>(k_Level, k_Tag_Level_Start_Arrange, 0.0f,
                                                                0.0f, game_, engine_));
        Run(1.0f);
        game_->CloseByTag(k_Tag_New_Item_Info);
        Run(3.0f);
        ASSERT_FALSE(game_->modal_window_open);
        ASSERT_TRUE(game_->HasUnlockedUpgradeItem());

        float top_row = 1e9f;
        for (const auto& cell : game_->placement_grid) top_row = std::min(top_row, cell->y);
        const float middle = size.width / 2.0f;
        for (const float x : {middle - 400.0f, middle, middle + 200.0f}) {
            Place_Point* best = nullptr;
            for (const auto& cell : game_->placement_grid) {
                if (cell->y == top_row && !cell->taken &&
                    (best == nullptr || std::abs(cell->x - x) < std::abs(best->x - x))) {
                    best = cell.get();
                }
            }
            ASSERT_NE(best, nullptr);
            auto turret = std::make_unique<Player_Turret>(best->x, best->y, game_, engine_);
            ClaimPlacePoint(turret.get(), best);
            turrets_.push_back(turret.get());
            game_->level->AddObject(std::move(turret));
        }
        Run(1.5f);
    }
    // The world and the elements for a while, so the panels slide in and the units fade in.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += k_Dt) {
            const Frame frame = game_->MakeFrame(engine_, k_Dt);
            game_->level->world.Walk([&](World_Object& object) { return object.Update(frame); });
            game_->elements.Walk([&](Window& element) { return element.Update(frame); });
        }
    }
    // The game's own drawing, with or without the hints (every item locked: nothing on offer) and
    // with or without the head-up panels.
    std::vector<uint32_t> Draw(Harness_World& world, const Screen_Size& size, bool hints, bool top_bar,
                               const std::string& name) {
        std::vector<bool> locked;
        for (const auto& item : game_->upgrade_items) {
            locked.push_back(item->locked);
            item->locked = item->locked || !hints;
        }
        for (const auto& element : game_->elements) {
            for (const char* tag : k_Head_Up_Tags) {
                if (element->tag == tag) element->hidden = !top_bar;
            }
        }
        int width = 0;
        std::vector<uint32_t> pixels = Harness_Media::Pixels(world.Draw(name), &width);
        EXPECT_EQ(width, size.width);
        pixels.resize(static_cast<size_t>(size.width * size.height));
        for (size_t i = 0; i < locked.size(); ++i) game_->upgrade_items[i]->locked = locked[i];
        return pixels;
    }

    Settings settings_;  // outlives the world's Game
    Engine* engine_ = nullptr;
    Game* game_ = nullptr;
    std::vector<Player_Turret*> turrets_;
};

}  // namespace

// Where the top bar draws over the band the hints reach into, a hint's stroke under it must not
// show: the frame with the hints is the frame without them there.
TEST_F(Top_Row_Hints, TheTopBarLiesOverTheHintsOfTheTopRowsTurrets) {
    for (const Screen_Size size : {Screen_Size{1280, 720}, Screen_Size{1024, 768}}) {
        const std::string suffix = std::to_string(size.width) + "x" + std::to_string(size.height) + ".png";
        SCOPED_TRACE(suffix);
        Harness_World world;
        turrets_.clear();
        Arrange(world, size);
        if (HasFatalFailure()) return;
        const std::vector<uint32_t> bare = Draw(world, size, false, false, "top_row_hints_neither_" + suffix);
        const std::vector<uint32_t> hints_alone =
            Draw(world, size, true, false, "top_row_hints_alone_" + suffix);
        const std::vector<uint32_t> bar_alone =
            Draw(world, size, false, true, "top_row_hints_bar_alone_" + suffix);
        const std::vector<uint32_t> both = Draw(world, size, true, true, "top_row_hints_" + suffix);

        const int band = static_cast<int>(turrets_.front()->y - k_Turret_Hint_Above) + 35;
        ASSERT_GT(band, 0);
        int strokes_under_bar = 0, shown = 0;
        for (int y = 0; y < band; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const size_t at = static_cast<size_t>(y) * size.width + static_cast<size_t>(x);
                if (bar_alone[at] == bare[at]) continue;                   // the top bar is not here
                if (Difference(hints_alone[at], bare[at]) < 48) continue;  // no stroke of a hint here
                ++strokes_under_bar;
                shown += Difference(both[at], bar_alone[at]) >= 40;
            }
        }
        EXPECT_GT(strokes_under_bar, 200);  // the hints reach up under the top bar
        EXPECT_EQ(shown, 0) << "of " << strokes_under_bar << " hint strokes under the top bar";
        world.Stop();
    }
}
