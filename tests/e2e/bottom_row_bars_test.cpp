// Level 1 played headless at 1280 x 720 by the pointer alone, its three turrets placed on the grid's
// last row: once the waves have started and the level-progress panel has slid in under them, each
// turret's cells bar must read bright over the panel. The frame is saved under <build>/shots/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/tags.h"
#include "harness/harness_game.h"
#include "harness/harness_settings.h"
#include "harness/harness_texts.h"
#include "interface/energy_cell.h"
#include "interface/game_panels.h"
#include "interface/text_button.h"
#include "interface/unit_bar.h"
#include "player/cells_bar.h"
#include "player/player_turret.h"
#include "tests/support/harness_media.h"

namespace {

constexpr int k_Width = 1280, k_Height = 720;
constexpr int k_Max_Frames = 60 * 60;
constexpr int k_Click_Pause = 20;  // frames between two clicks, so each press runs its course
constexpr float k_Columns_Apart = 240.0f;

// The weakest of the pixel's three colours.
int Weakest_Channel(uint32_t pixel) {
    return std::min({static_cast<int>((pixel >> 16) & 0xFFu), static_cast<int>((pixel >> 8) & 0xFFu),
                     static_cast<int>(pixel & 0xFFu)});
}

// The idle text button with that caption, or null.
const Window* Button(const Game& game, const std::string& caption) {
    for (const std::unique_ptr<Window>& element : game.elements) {
        const auto* button = dynamic_cast<const Text_Button*>(element.get());
        if (button != nullptr && button->caption == caption && !button->appearing && !button->closing &&
            button->mouse_rect.x2 > button->mouse_rect.x1) {
            return button;
        }
    }
    return nullptr;
}

const Level_Progress_Panel* Progress_Panel(const Game& game) {
    for (const std::unique_ptr<Window>& element : game.elements) {
        if (const auto* panel = dynamic_cast<const Level_Progress_Panel*>(element.get())) {
            return panel;
        }
    }
    return nullptr;
}

// Three free cells of the last row, one below the base and one each side of it.
std::vector<const Place_Point*> Last_Row_Cells(const Game& game) {
    float last_row = 0;
    for (const std::unique_ptr<Place_Point>& cell : game.placement_grid) {
        last_row = std::max(last_row, cell->y);
    }
    std::vector<const Place_Point*> chosen;
    for (const float x :
         {k_Width / 2.0f - k_Columns_Apart, k_Width / 2.0f, k_Width / 2.0f + k_Columns_Apart}) {
        const Place_Point* best = nullptr;
        for (const std::unique_ptr<Place_Point>& cell : game.placement_grid) {
            if (cell->y == last_row && (best == nullptr || std::abs(cell->x - x) < std::abs(best->x - x))) {
                best = cell.get();
            }
        }
        chosen.push_back(best);
    }
    return chosen;
}

struct Cell_Spot {
    int x, y;
};

}  // namespace

TEST(Bottom_Row_Bars, ThreeTurretsOnTheLastRowShowTheirBarsBrightOverTheProgressPanel) {
    Harness_Game run;
    Settings settings = Harness_Settings();
    settings.screen_width = k_Width;
    settings.screen_height = k_Height;
    settings.windowed = false;  // the picture full screen scales; the harness shows it in a window
    ASSERT_TRUE(run.Start(settings)) << run.Error();

    enum class Step { Menu, Briefing, Arrange, Waves, Done };
    Step step = Step::Menu;
    int next_click = 0;
    size_t placed = 0;
    const std::string shot = Harness_Game::Shot_Path("bottom_row_bars_1280x720.png");
    std::vector<Cell_Spot> cells;
    float panel_top = 0, panel_bottom = 0;
    run.Run(k_Max_Frames, [&](Harness_Game& h) {
        Game* game = h.game();
        const auto click = [&](const Window& element) {
            h.Click_Element(element);
            next_click = h.Frame() + k_Click_Pause;
        };
        if (h.Frame() < next_click) {
            return false;
        }
        switch (step) {
            case Step::Menu:
                if (const Window* button = Button(*game, "new gAme")) {
                    click(*button);
                    step = Step::Briefing;
                }
                break;
            case Step::Briefing:
                if (const Window* button = Button(*game, "next");
                    button != nullptr && Harness_Find_Text(*game, "Level 1") != nullptr) {
                    click(*button);
                    step = Step::Arrange;
                }
                break;
            case Step::Arrange: {
                if (game->HasElement(k_Tag_New_Item_Info)) {
                    if (const Window* button = Button(*game, "next")) click(*button);
                    break;
                }
                const Unit_Bar* bar = game->unit_bar.Get();
                if (bar != nullptr && !bar->buttons.empty()) {
                    const Unit_Button& unit = *bar->buttons.front();
                    if (game->placement_mode && placed < 3) {
                        click(*Last_Row_Cells(*game)[placed++]);
                    } else if (!unit.appearing && !unit.closing && unit.mouse_rect.x2 > unit.mouse_rect.x1) {
                        click(unit);
                    }
                } else if (const Window* start = Button(*game, "stArt gAme")) {
                    click(*start);
                    step = Step::Waves;
                }
                break;
            }
            case Step::Waves: {
                const Level_Progress_Panel* panel = Progress_Panel(*game);
                if (game->arrange_phase || panel == nullptr || !panel->arrived || panel->sprite == nullptr) {
                    break;
                }
                // The panel in place and the bars whole: the frame to look at.
                panel_top = panel->y - panel->sprite->GetHeight() / 2.0f;
                panel_bottom = panel->y + panel->sprite->GetHeight() / 2.0f;
                for (const auto& object : game->level->world) {
                    const auto* turret = dynamic_cast<const Player_Turret*>(object.get());
                    const Cells_Bar* bar = turret != nullptr ? turret->cells_bar.Get() : nullptr;
                    for (size_t i = 0; bar != nullptr && i < bar->CellCount(); ++i) {
                        cells.push_back(
                            {static_cast<int>(bar->Cell(i)->x), static_cast<int>(bar->Cell(i)->y)});
                    }
                }
                h.Save_Frame(shot);
                step = Step::Done;
                return true;
            }
            case Step::Done:
                break;
        }
        return false;
    });
    ASSERT_EQ(step, Step::Done) << "stopped at step " << static_cast<int>(step);
    EXPECT_EQ(placed, 3u);
    ASSERT_GE(cells.size(), 3u * 5u) << "three turrets with their cells";

    int width = 0;
    const std::vector<uint32_t> pixels = Harness_Media::Pixels(shot, &width);
    ASSERT_EQ(width, k_Width) << shot;
    ASSERT_EQ(pixels.size(), static_cast<size_t>(k_Width * k_Height));
    // Every cell lies on the panel, and its middle reads near white over it, as the cells of a
    // bar on the open field do.
    int dim = 0;
    for (const Cell_Spot& cell : cells) {
        ASSERT_GT(cell.y, panel_top);
        ASSERT_LT(cell.y, panel_bottom);
        dim += Weakest_Channel(pixels[static_cast<size_t>(cell.y) * k_Width + static_cast<size_t>(cell.x)]) <
               170;
    }
    EXPECT_EQ(dim, 0) << "of " << cells.size() << " cells over the panel";
}
