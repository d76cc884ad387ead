// The Game's level end, placement grid and unlock operations.

#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "core/screen_hooks.h"
#include "core/tags.h"

namespace {

constexpr float k_Fader_In_Rate = 600.0f;
constexpr float k_Fader_Out_Rate = 300.0f;

// Below this a cell is smaller than any sprite on it, and the grid would run to millions of cells.
constexpr float k_Min_Cell_Size = 8.0f;

// Of each tiered chain only the top tier is offered in survival.
constexpr const char* k_Lower_Tier_Tags[] = {k_Tag_HP_Upgrade, k_Tag_HP_Upgrade_2, k_Tag_Base_Drones_Upgrade,
                                             k_Tag_Base_Magnet_Mines_Upgrade};
constexpr const char* k_Top_Tier_Tags[] = {k_Tag_HP_Upgrade_3, k_Tag_Base_Drones_Upgrade_2,
                                           k_Tag_Base_Magnet_Mines_Upgrade_2};

}  // namespace

// Cells are appended row by row from the top left to whatever placement_grid already holds. On
// false nothing has been added.
bool Game::BuildPlacementGrid(Engine* engine) {
    const float a = stats.cell_size;
    // NaN fails every comparison, so the finite test has to stand beside the minimum. Zero and
    // negative sizes fall under the minimum, which keeps the divisions below from dividing by
    // zero.
    if (!std::isfinite(a) || a < k_Min_Cell_Size) {
        engine->System_Log("placement grid: cell size %g is not usable (at least %g pixels)",
                           static_cast<double>(a), static_cast<double>(k_Min_Cell_Size));
        return false;
    }
    const float width = static_cast<float>(screen_width);
    const float height = static_cast<float>(screen_height);
    // A cell's width is kept free on each side and the fraction is dropped: width 1000 with cells
    // of 64 gives 872 / 64 = 13 columns. A screen under three cells wide gives zero or less, so
    // the loops add nothing and the result is still true.
    const int columns = static_cast<int>((width - 2.0f * a) / a);
    const int rows = static_cast<int>((height - 2.0f * a) / a);
    // Centre of the first cell, with the leftover split evenly: (1000 - 832) / 2 + 32 = 116 in the
    // same example.
    const float x0 = (width - a * static_cast<float>(columns)) / 2.0f + a / 2.0f;
    const float y0 = (height - a * static_cast<float>(rows)) / 2.0f + a / 2.0f;
    for (int i = 0; i < rows; ++i) {
        // Worked out from the index each time, so the dropped fractions do not add up across the
        // grid.
        const int y = static_cast<int>(y0 + static_cast<float>(i) * a);
        for (int j = 0; j < columns; ++j) {
            const int x = static_cast<int>(x0 + static_cast<float>(j) * a);
            placement_grid.push_back(std::make_unique<Place_Point>(x, y, 0, 0, "", engine, this));
        }
    }
    return true;
}

void Game::ShowPlacePoints(Engine* engine) {
    (void)engine;
    for (const std::unique_ptr<Place_Point>& cell : placement_grid) {
        cell->shown = true;
    }
}

void Game::LeavePlacementMode() {
    unit_button_being_placed = nullptr;
    placement_mode = false;
}

void Game::ClearLevelStats() {
    level_score = 0;
    level_time = 0.0f;
    level_kills = 0;
    accuracy = 0.0f;
    shots = 0.0f;
    hits = 0.0f;
}

bool Game::IsSurvivalLevel() const {
    // The flag alone is enough, so this also answers while no level exists.
    return survival_level || (level && level->id == k_Survival_Level_Id);
}

void Game::CompleteLevel(Engine* engine) {
    const bool survival = IsSurvivalLevel();
    // One past the level count means the campaign is finished.
    if (!survival && settings.current_level <= stats.level_count) {
        // Raised before the screen opens, so winning level 3 hands it 4. Survival leaves the
        // campaign's progress alone.
        ++settings.current_level;
    }
    Open_Fader(this, engine, k_Fader_In_Rate, k_Fader_Out_Rate, k_Tag_Fader);
    CloseByTag(k_Tag_Game);
    unit_bar = nullptr;
    bonus_bar = nullptr;
    Open_Level_Complete(this, engine, k_Tag_Level_Complete,
                        survival ? k_Survival_Level_Id : settings.current_level, 0.0f, 0.0f);
}

void Game::FailLevel(Engine* engine) {
    Open_Fader(this, engine, k_Fader_In_Rate, k_Fader_Out_Rate, k_Tag_Fader);
    CloseByTag(k_Tag_Game);
    unit_bar = nullptr;
    bonus_bar = nullptr;
    // The running level's own id goes before the campaign's progress, which a loss leaves
    // unchanged.
    int level_id = settings.current_level;
    if (IsSurvivalLevel()) {
        level_id = k_Survival_Level_Id;
    } else if (level) {
        level_id = level->id;
    }
    Open_Level_Fail(this, engine, level_id, k_Tag_Level_Fail, 0.0f, 0.0f);
}

// Hidden items count too; an empty list gives false.
bool Game::HasUnlockedUpgradeItem() const {
    for (const std::unique_ptr<Upgrade_Item>& item : upgrade_items) {
        if (!item->locked) {
            return true;
        }
    }
    return false;
}

void Game::UnlockAllUpgradeItems(Engine* engine) {
    (void)engine;
    for (const std::unique_ptr<Upgrade_Item>& item : upgrade_items) {
        item->locked = false;
        // Unlocked but hidden: of the HP chain only k_Tag_HP_Upgrade_3 stays on offer. Items in
        // neither list keep their hidden flag.
        if (IsOneOf(item->tag, k_Lower_Tier_Tags)) {
            item->hidden = true;
        } else if (IsOneOf(item->tag, k_Top_Tier_Tags)) {
            item->hidden = false;
        }
    }
}
