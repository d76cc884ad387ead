/*
 * Keeps a row of energy cells in step with the owner's hit points and turns drained cells into
 * lost hit points. While the bar is neither fading nor closing, Update first ticks the cells, then
 * compares their number with the whole hit points, adds or retires one cell, and closes the bar at
 * zero. The owner's last_cell mirrors last_cell_, so both have to be refreshed whenever the vector
 * changes. Once Close has cleared the owner, the remaining cells run out on their own, and Update
 * returns false when none is left.
 */
#include "player/cells_bar.h"

#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "engine_toolkit/sprite.h"
#include "interface/energy_cell.h"

namespace {

constexpr float k_Fade_Rate = 1000.0f;  // the bar's own alpha, per second
constexpr float k_Full_Alpha = 255.0f;
constexpr float k_Rebuild_Step = 5.0f;  // half of it per hit point left of the owner
constexpr float k_Drain_Step = 6.0f;
constexpr float k_Row_Below = 25.0f;
constexpr float k_Appear_Stagger = 0.05f;
constexpr float k_Added_Appear_Delay = 0.05f;
constexpr float k_Added_Disappear_Delay = 1.0f;
constexpr float k_Cell_Scale = 0.5f;

// Cells stand for whole hit points only, so a fraction never makes a cell of its own.
size_t WholeHitPoints(const World_Object& owner) {
    // The test also keeps negative values away from the unsigned cast: 3.7 gives 3, while 0.4 and
    // -2 give 0.
    return owner.hit_points >= 1.0f ? static_cast<size_t>(std::floor(owner.hit_points)) : 0;
}

float RowY(const World_Object& owner) {
    // Without a sprite the height counts as 0 and the row sits 25 below the owner's centre; a
    // sprite 64 high puts it at 32 + 25 = 57 below.
    const Sprite* look = owner.sprites[0];
    const float height = look != nullptr ? look->GetHeight() : 0.0f;
    return owner.y + height / 2.0f + k_Row_Below;
}

}  // namespace

Cells_Bar::Cells_Bar(float appear, float close, const std::string& bar_tag, Engine* engine, Game* game,
                     World_Object* owner)
    : Window(bar_tag, appear, close, k_Element_Layer_Interface), owner_(owner) {
    world_mark = true;
    alpha = 0.0f;
    highlight = 255.0f;
    // Works through owner_, which the initializer list has already set, and leaves the owner's
    // last_cell filled before the first Update.
    RebuildCells(k_Spacing, engine, game);
}

// An owner that outlives the bar (a level-end close) finds its last-cell reference reading null.
Cells_Bar::~Cells_Bar() = default;

void Cells_Bar::RebuildCells(float spacing, Engine*, Game* game) {
    cells_.clear();
    last_cell_ = nullptr;
    World_Object* owner = owner_.Get();
    if (owner == nullptr) {
        return;
    }
    // With 10 hit points and a spacing of 6 the cells stand at offsets -25, -19 and so on up to
    // +29 from the owner, and the last one waits 0.05 * 9 = 0.45 before it appears.
    const float start_x = owner->x - owner->hit_points * k_Rebuild_Step / 2.0f;
    const float row_y = RowY(*owner);
    const size_t count = WholeHitPoints(*owner);
    for (size_t i = 0; i < count; ++i) {
        const float at = static_cast<float>(i);
        cells_.push_back(
            {std::make_unique<Energy_Cell>(start_x + at * spacing, row_y, k_Appear_Stagger * at, 0.0f, game),
             true});
    }
    SetLastCell(owner);
}

// The owner must be alive, as it is read without a test; Update calls this only after checking it.
void Cells_Bar::AddCell(float spacing, Game* game) {
    World_Object* owner = owner_.Get();
    const float start_x = owner->x - owner->hit_points * k_Rebuild_Step / 2.0f;
    // The last cell lends its position to the new one, and an empty row starts from the owner
    // instead. LayOut below sets x again for the whole row, so the height is what lasts from here.
    const float cell_x = last_cell_ != nullptr ? last_cell_->x + k_Spacing : start_x;
    const float cell_y = last_cell_ != nullptr ? last_cell_->y : RowY(*owner);
    cells_.push_back(
        {std::make_unique<Energy_Cell>(cell_x, cell_y, k_Added_Appear_Delay, k_Added_Disappear_Delay, game),
         true});
    SetLastCell(owner);
    LayOut(start_x, spacing);
}

// The cell stays in cells_ until its own Update reports it gone. Until then it remains the back
// entry, so repeated calls pick the same cell and the one before it waits its turn.
void Cells_Bar::RemoveLastCell() {
    if (cells_.empty()) {
        return;
    }
    cells_.back().costs_hit_point = false;
    cells_.back().cell->StartDisappear();
}

void Cells_Bar::SetLastCell(World_Object* owner) {
    last_cell_ = cells_.empty() ? nullptr : cells_.back().cell.get();
    if (owner != nullptr) {
        owner->last_cell = last_cell_;
    }
}

void Cells_Bar::LayOut(float start_x, float spacing) {
    for (size_t i = 0; i < cells_.size(); ++i) {
        cells_[i].cell->x = start_x + static_cast<float>(i) * spacing;
    }
}

// A drained cell takes one entry and one hit point together: 3 cells on 3 hit points become 2 on
// 2, so the comparison that follows in Update finds nothing to correct.
void Cells_Bar::UpdateCells(float dt, World_Object* owner) {
    for (size_t i = 0; i < cells_.size();) {
        if (cells_[i].cell->Update(dt)) {
            ++i;
            continue;
        }
        // Read before the erase destroys the entry. The index then stays put, because the next
        // cell has moved into this slot.
        const bool costs = cells_[i].costs_hit_point;
        cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(i));
        if (costs) {
            owner->hit_points -= 1.0f;
        }
        // The erased cell may have been the last one, and last_cell_ and the owner's reference
        // must not go on naming it.
        SetLastCell(owner);
        LayOut(owner->x - owner->hit_points * k_Drain_Step / 2.0f, k_Drain_Step);
    }
}

bool Cells_Bar::Update(const Frame& frame) {
    const float dt = frame.dt;
    // Cells neither tick nor follow the hit points during a fade, while hidden or while closing.
    if (!appearing && !closing && !hide_request && !show_request && !hidden) {
        World_Object* owner = owner_.Get();
        if (owner == nullptr) {
            // The unit is gone without its death being seen: nothing is left to show.
            Close(frame.game);
        } else {
            if (owner->hit_points > 0.0f && !cells_.empty()) {
                UpdateCells(dt, owner);
            }
            const size_t whole = WholeHitPoints(*owner);
            if (cells_.size() > whole) {
                RemoveLastCell();
            } else if (cells_.size() < whole) {
                AddCell(k_Spacing, frame.game);
            }
            if (owner->hit_points <= 0.0f) {
                Close(frame.game);
            }
        }
    }
    // From 0 to 255 at 1000 per second takes about a quarter of a second; the row starts to follow
    // its owner only when appearing drops.
    if (CountDownDelay(Delay_Phase::Appear, dt) && may_fade_in) {
        alpha += k_Fade_Rate * dt;
        if (alpha >= k_Full_Alpha) {
            alpha = k_Full_Alpha;
            appearing = false;
            may_fade_in = false;
        }
    }
    // A closing row ticks its cells here instead of in UpdateCells, so a cell that goes now costs
    // no hit point.
    if (CountDownDelay(Delay_Phase::Close, dt)) {
        for (size_t i = 0; i < cells_.size();) {
            if (cells_[i].cell->Update(dt)) {
                ++i;
            } else {
                cells_.erase(cells_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        last_cell_ = cells_.empty() ? nullptr : cells_.back().cell.get();
        if (cells_.empty()) {
            return false;
        }
    }
    if (hide_request && may_fade_out) {
        alpha -= k_Fade_Rate * dt;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            hidden = true;
            hide_request = false;
            may_fade_out = false;
        }
    }
    if (show_request && may_fade_in) {
        alpha += k_Fade_Rate * dt;
        if (alpha >= k_Full_Alpha) {
            alpha = k_Full_Alpha;
            show_request = false;
            may_fade_in = false;
        }
    }
    return true;
}

void Cells_Bar::Close(Game* game) {
    Window::Close(game);
    for (Bar_Cell& entry : cells_) {
        entry.cell->StartDisappear();
    }
    // Shots reach the cells through the owner; a closing row takes no more damage.
    if (World_Object* owner = owner_.Get(); owner != nullptr && owner->last_cell.Is(last_cell_)) {
        // Cleared only while it still names this bar's cell, so a cell set by somebody else
        // survives. The comparison needs owner_, which is why that is cleared last.
        owner->last_cell = nullptr;
    }
    owner_.Clear();
}

void Cells_Bar::Render(const Frame& frame) {
    const Game* game = frame.game;
    // The test for an empty row also protects the division by count below.
    if (!game->level || game->level->won || game->level->failed || cells_.empty()) {
        return;
    }
    for (const char* panel : k_Upgrade_Panel_Tags) {
        if (game->HasElement(panel)) {
            return;
        }
    }
    const unsigned count = static_cast<unsigned>(cells_.size());
    // The integer division comes first, so the tint lands at or below 255: 10 cells give 10 * 25 =
    // 250, 128 cells give 128, and more than 255 cells give 0.
    const int tint = static_cast<int>(count * (255u / count));
    for (Bar_Cell& entry : cells_) {
        entry.cell->tint = tint;
        entry.cell->Render(frame.engine, k_Cell_Scale);
    }
}
