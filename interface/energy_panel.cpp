/*
 * Keeps a row of energy cells in step with the player's stock and draws the unfilled and locked
 * places after it. When the panel's own fade ends, the row is built at full length, and Update
 * then adds or drops at most one cell a frame until it matches the stock. Cells leave in two
 * steps: they are told to disappear, and the next UpdateCells erases them. Closing uses the same
 * path for the whole row, and the panel ends when the row is empty.
 */
#include "interface/energy_panel.h"

#include <algorithm>
#include <utility>

#include "core/game.h"
#include "engine_toolkit/sprite.h"
#include "interface/hud_common.h"

namespace {
constexpr float k_Fade_Rate = 1000.0f;  // alpha per second
constexpr float k_Full_Alpha = 255.0f;
constexpr float k_Cell_Stagger = 0.05f;  // seconds between the cells of a new row
constexpr uint32_t k_Empty_Colour = 0xFFFFFFFFu;
constexpr uint32_t k_Locked_Colour = 0x64FFFFFFu;
// The stock and its maximum come from the game data; a row longer than any screen is cut here.
constexpr int k_Row_Limit = 120;

int RowLength(int cells) {
    return std::clamp(cells, 0, k_Row_Limit);
}
}  // namespace

Energy_Panel::Energy_Panel(float panel_x, float panel_y, float appear, float close, std::string panel_tag,
                           Engine*, Game* game)
    : Window(std::move(panel_tag), appear, close, k_Element_Layer_Interface),
      x(panel_x),
      y(panel_y),
      empty_sprite(game->interface_sprites.energy_cell_empty_sprite),
      locked_sprite(game->interface_sprites.energy_cell_template_sprite) {
    sprite = game->interface_sprites.energy_cell_sprite;
}

Energy_Panel::~Energy_Panel() = default;

void Energy_Panel::ReservedHook(int) {}

void Energy_Panel::RebuildCells(float spacing, Engine*, Game* game) {
    cells.clear();
    const int maximum = RowLength(game->stats.max_energy_cells);
    for (int i = 0; i < maximum; ++i) {
        cells.push_back(std::make_unique<Energy_Cell>(x + spacing * static_cast<float>(i), y,
                                                      k_Cell_Stagger * static_cast<float>(i), 0.0f, game));
    }
}

// The cell is only marked here and still counts in cells.size() until the next UpdateCells erases
// it.
void Energy_Panel::DropLastCell(Engine*, Game*) {
    if (!cells.empty()) {
        cells.back()->StartDisappear();
    }
}

void Energy_Panel::AppendCell(Engine*, Game* game) {
    // Drained cells can empty the row while the stock is still positive, so an empty row starts
    // again at the panel's own place.
    const float next_x = cells.empty() ? x : cells.back()->x + k_Spacing;
    const float next_y = cells.empty() ? y : cells.back()->y;
    cells.push_back(std::make_unique<Energy_Cell>(next_x, next_y, k_Cell_Stagger, 0.0f, game));
}

void Energy_Panel::UpdateCells(float dt) {
    // The predicate also advances the cell it tests. This works because erase_if applies it
    // exactly once to each element, so no cell gets the time step twice.
    std::erase_if(cells, [dt](const std::unique_ptr<Energy_Cell>& cell) { return !cell->Update(dt); });
}

bool Energy_Panel::Update(const Frame& frame) {
    Game* game = frame.game;
    const float dt = frame.dt;
    const bool idle = !appearing && !closing && !hidden && !hide_request && !show_request;
    if (idle) {
        UpdateCells(dt);
        // The row follows the stock one cell per frame.
        const int count = static_cast<int>(cells.size());
        const int stock = RowLength(game->stats.energy_cells);
        // With 10 cells and a stock of 7, this frame marks the tenth; the next erases it and marks
        // the ninth, and so on until 7 are left. UpdateCells has to run before the count, or the
        // marked cell would be counted again.
        if (stock < count) {
            DropLastCell(frame.engine, game);
        } else if (stock > count) {
            AppendCell(frame.engine, game);
        }
    }
    // The panel's alpha serves as a timer here, since Render does not use it: about a quarter of a
    // second after the delay the row is built, once, because may_fade_in drops with it. The idle
    // flag was taken earlier, so the new cells get their first update in the next frame.
    if (CountDownDelay(Delay_Phase::Appear, dt) && may_fade_in) {
        alpha += k_Fade_Rate * dt;
        if (alpha >= k_Full_Alpha) {
            alpha = k_Full_Alpha;
            may_fade_in = false;
            RebuildCells(k_Spacing, frame.engine, game);
            appearing = false;
        }
    }
    // Close has marked the cells, so the first pass here erases them together. The idle branch is
    // shut while closing, so the cells are not updated twice.
    if (CountDownDelay(Delay_Phase::Close, dt)) {
        UpdateCells(dt);
        if (cells.empty()) {
            closing = false;
            return false;
        }
    }
    Update_Hide_Show(*this, dt);
    return true;
}

void Energy_Panel::Render(const Frame& frame) {
    Game* game = frame.game;
    const bool idle = !appearing && !closing && !hidden && !hide_request && !show_request;
    if (idle) {
        // The place runs on through both loops. With 7 cells and a maximum of 10, three empty
        // places follow the last cell, and locked ones then fill up to k_Slot_Count; a maximum at
        // or above that count leaves no locked places.
        float slot_x = cells.empty() ? x : cells.back()->x + k_Spacing;
        const int maximum = RowLength(game->stats.max_energy_cells);
        for (int count = static_cast<int>(cells.size()); count < maximum; ++count) {
            if (empty_sprite != nullptr) {
                empty_sprite->SetColor(k_Empty_Colour);
                empty_sprite->RenderTransformed(slot_x, y, 0.0f, 1.0f);
            }
            slot_x += k_Spacing;
        }
        for (int place = maximum; place < k_Slot_Count; ++place) {
            if (locked_sprite != nullptr) {
                locked_sprite->SetColor(k_Locked_Colour);
                locked_sprite->RenderTransformed(slot_x, y + 1.0f, 0.0f, 1.0f);
            }
            slot_x += k_Spacing;
        }
    }
    // Drawn outside the idle test, so the cells stay visible during the close delay while the
    // empty and locked places vanish at once.
    for (const std::unique_ptr<Energy_Cell>& cell : cells) {
        cell->Render(frame.engine, 1.0f);
    }
}

void Energy_Panel::Close(Game*) {
    appearing = false;
    closing = true;
    highlight = 0;
    close_countdown = close_delay;
    // Marking does not erase, so the row stays in place until Update's closing branch runs it.
    for (const std::unique_ptr<Energy_Cell>& cell : cells) {
        cell->StartDisappear();
    }
}
