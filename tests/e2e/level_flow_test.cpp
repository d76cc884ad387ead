// The level flow played headless on the real game, by the pointer alone: main menu, new game, the
// briefing, the arrange phase with its new-item pages, units placed and an upgrade bought, the
// start, a won level, the level-complete screen and the next briefing; then a restart whose
// "continue" brings back the level, the points and the unlocks; then a lost level and what its
// screen offers.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "bonuses_upgrades/upgrade_item_box.h"
#include "bonuses_upgrades/upgrade_panel.h"
#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/tags.h"
#include "core/upgrade_item.h"
#include "core/wave.h"
#include "harness/harness_game.h"
#include "harness/harness_settings.h"
#include "interface/menu_item.h"
#include "interface/new_item_info.h"
#include "interface/progress_file.h"
#include "interface/unit_bar.h"
#include "interface/window_button.h"

namespace {

constexpr int k_Max_Frames = 60 * 120;
constexpr int k_Click_Pause = 20;  // frames between two clicks, so each press runs its course

// Clicks what the screens offer, one thing at a time.
class Player {
public:
    explicit Player(Harness_Game* run) : run_(run) {}

    // Clicks the idle button with that caption; false while there is none or a click is pending.
    bool Press(const std::string& caption) {
        if (Busy()) {
            return false;
        }
        for (const std::unique_ptr<Window>& element : run_->game()->elements) {
            auto* button = dynamic_cast<Text_Button*>(element.get());
            if (button != nullptr && button->caption == caption && !button->appearing && !button->closing &&
                button->mouse_rect.x2 > button->mouse_rect.x1) {
                Click(*button);
                return true;
            }
        }
        return false;
    }
    // Places the units of the bar one by one on free cells away from the base.
    void Place_Units() {
        Game* game = run_->game();
        Unit_Bar* bar = game->unit_bar.Get();
        if (Busy() || bar == nullptr || bar->buttons.empty() || game->modal_window_open) {
            return;
        }
        if (!game->placement_mode) {
            Unit_Button* button = bar->buttons.front().get();
            if (!button->appearing && !button->closing && button->mouse_rect.x2 > button->mouse_rect.x1) {
                Click(*button);
            }
            return;
        }
        for (const std::unique_ptr<Place_Point>& cell : game->placement_grid) {
            if (!cell->taken && cell->shown && cell->mouse_rect.x2 > cell->mouse_rect.x1 && cell->y > 500) {
                Click(*cell);
                ++placed;
                return;
            }
        }
    }

    // Opens the base's upgrade panel and buys the item there; false until it is bought.
    bool Buy_On_Base(const std::string& item_tag) {
        Game* game = run_->game();
        if (run_->Frame() == base_clicked_ + 1) {
            run_->Draw_Frame();  // the base opens its panel as it is drawn
        }
        if (Busy() || game->modal_window_open) {
            return false;
        }
        const Upgrade_Panel* panel = nullptr;
        for (const std::unique_ptr<Window>& element : game->elements) {
            if (element->tag == k_Tag_Base_Upgrade_Panel && !element->closing) {
                panel = static_cast<const Upgrade_Panel*>(element.get());
            }
        }
        if (panel == nullptr) {
            for (const auto& object : game->level->world) {
                if (object->tag == "<Player_Base>") {
                    run_->Click_Point(object->x, object->y);
                    base_clicked_ = run_->Frame();
                    next_click_ = run_->Frame() + k_Click_Pause;
                }
            }
            return false;
        }
        for (const std::unique_ptr<Upgrade_Item_Box>& box : panel->boxes) {
            if (box->item != nullptr && box->item->tag == item_tag && !box->appearing) {
                if (box->installed) {
                    return true;
                }
                Click(*box);
            }
        }
        return false;
    }

    int placed = 0;

private:
    bool Busy() const { return run_->Frame() < next_click_; }
    void Click(const Window& element) {
        run_->Click_Element(element);
        next_click_ = run_->Frame() + k_Click_Pause;
    }

    Harness_Game* run_;
    int next_click_ = 0;
    int base_clicked_ = -2;
};

bool Shows(const Game& game, const std::string& text) {
    return Harness_Find_Text(game, text) != nullptr;
}

Upgrade_Item* Item(Game* game, const std::string& tag) {
    for (const std::unique_ptr<Upgrade_Item>& item : game->upgrade_items) {
        if (item->tag == tag) {
            return item.get();
        }
    }
    return nullptr;
}

// The upgrade points the progress file holds, or -1.
int Saved_Points(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    Progress_Record record;
    std::vector<std::string> complaints;
    return Parse_Progress(text.str(), &record, &complaints) && record.has_points ? record.upgrade_points : -1;
}

// The level cut down to one short empty wave, so it is won once that wave has run out.
void Shorten_Level(Level* level) {
    level->waves.resize(1);
    level->waves[0]->spawn_lines.clear();
    level->waves[0]->duration = 1.0f;
    level->wave_count = 1;
}

// "continue" on the main menu, then the frames up to the briefing of level 2.
void Continue_To_Level_2(Harness_Game* run, Player* player) {
    bool continued = false;
    run->Run(k_Max_Frames, [&](Harness_Game& h) {
        if (!continued) {
            continued = player->Press("continue");
            return false;
        }
        return Shows(*h.game(), "Level 2");
    });
}

class Level_Flow : public ::testing::Test {
protected:
    Harness_Game run_;
};

}  // namespace

TEST_F(Level_Flow, ALevelIsBriefedArrangedWonAndContinuedAfterARestart) {
    Settings settings = Harness_Settings();
    settings.screen_width = 1024;
    settings.screen_height = 768;
    settings.windowed = true;
    ASSERT_TRUE(run_.Start(settings)) << run_.Error();

    enum class Step { Menu, Briefing, Arrange, Upgrade, Waves, Complete, Next_Briefing, Done };
    Step step = Step::Menu;
    Player player(&run_);
    bool saw_pages = false;
    // Points to spend, an upgrade bought with some of them, then ten more from the level: what is
    // left after the purchase goes on to the next level, in a row and through the file alike. The
    // price stays paid when the field, and the base with its upgrade, are cleared away.
    constexpr int k_Points_Before = 65;
    constexpr int k_Points_Won = 10;
    int price = -1;
    int points_on_the_result_screen = -1;
    run_.Run(k_Max_Frames, [&](Harness_Game& h) {
        Game* game = h.game();
        switch (step) {
            case Step::Menu:
                if (player.Press("new gAme")) step = Step::Briefing;
                break;
            case Step::Briefing:
                if (Shows(*game, "Level 1") && player.Press("next")) {
                    h.Save_Frame(Harness_Game::Shot_Path("flow_briefing.png"));
                    step = Step::Arrange;
                }
                break;
            case Step::Arrange:
                if (game->HasElement(k_Tag_New_Item_Info)) {
                    saw_pages = true;
                    player.Press("next");
                    break;
                }
                player.Place_Units();
                if (player.placed > 0 && game->unit_bar.Get() != nullptr &&
                    game->unit_bar.Get()->buttons.empty()) {
                    game->upgrade_points = k_Points_Before;
                    Item(game, "<HP_Upgrade>")->locked = false;
                    price = Item(game, "<HP_Upgrade>")->cost;
                    step = Step::Upgrade;
                }
                break;
            case Step::Upgrade:
                if (player.Buy_On_Base("<HP_Upgrade>") && player.Press("stArt gAme")) {
                    EXPECT_EQ(game->upgrade_points, k_Points_Before - price);
                    h.Save_Frame(Harness_Game::Shot_Path("flow_arranged.png"));
                    step = Step::Waves;
                }
                break;
            case Step::Waves:
                if (!game->arrange_phase && game->level) {
                    Shorten_Level(game->level.get());
                    // What the level brought: points and an unlock, for "continue" to restore.
                    game->upgrade_points += k_Points_Won;
                    Item(game, "<Turret_Agility_Upgrade>")->locked = false;
                    step = Step::Complete;
                }
                break;
            case Step::Complete:
                if (!game->level) points_on_the_result_screen = game->upgrade_points;
                if (Shows(*game, "Level Complete") && player.Press("next Level")) {
                    h.Save_Frame(Harness_Game::Shot_Path("flow_level_complete.png"));
                    step = Step::Next_Briefing;
                }
                break;
            case Step::Next_Briefing:
                if (Shows(*game, "Level 2")) step = Step::Done;
                break;
            case Step::Done:
                break;
        }
        return step == Step::Done;
    });
    ASSERT_EQ(step, Step::Done) << "stopped at step " << static_cast<int>(step);
    EXPECT_TRUE(saw_pages);
    EXPECT_EQ(player.placed, 3);
    EXPECT_EQ(run_.game()->settings.current_level, 2);
    ASSERT_GT(price, 0);
    const int points_left = k_Points_Before - price + k_Points_Won;
    EXPECT_EQ(points_on_the_result_screen, points_left);
    EXPECT_EQ(run_.game()->upgrade_points, points_left);
    EXPECT_EQ(Saved_Points(run_.Dir() + "/p9.px"), points_left);

    // A restart: "continue" brings back the level, the points and the unlock.
    ASSERT_TRUE(run_.Start_From_File()) << run_.Error();
    Player again(&run_);
    Continue_To_Level_2(&run_, &again);
    Game* game = run_.game();
    ASSERT_TRUE(Shows(*game, "Level 2"));
    EXPECT_EQ(game->upgrade_points, points_left);
    EXPECT_FALSE(Item(game, "<Turret_Agility_Upgrade>")->locked);

    // The level lost: the base falls, and the screen offers the two ways on.
    enum class Lost { Briefing, Arrange, Waves, Screen };
    Lost lost = Lost::Briefing;
    run_.Run(60 * 40, [&](Harness_Game& h) {
        Game* g = h.game();
        switch (lost) {
            case Lost::Briefing:
                if (again.Press("next")) lost = Lost::Arrange;
                break;
            case Lost::Arrange:
                if (g->HasElement(k_Tag_New_Item_Info)) {
                    again.Press("next");
                    break;
                }
                // Placing was played above; here the bar is emptied so the waves can start.
                if (Unit_Bar* bar = g->unit_bar.Get()) {
                    bar->buttons.clear();
                }
                if (again.Press("stArt gAme")) lost = Lost::Waves;
                break;
            case Lost::Waves:
                if (!g->arrange_phase && g->level && !g->level->failed) {
                    g->level->failed = true;
                    g->stats.fail_countdown = g->stats.fail_delay;
                    lost = Lost::Screen;
                }
                break;
            case Lost::Screen:
                if (Shows(*g, "Try AgAin") && Shows(*g, "MAin Menu") && Shows(*g, "Level FAiled")) {
                    h.Save_Frame(Harness_Game::Shot_Path("flow_level_failed.png"));
                    return true;
                }
                break;
        }
        return false;
    });
    ASSERT_EQ(lost, Lost::Screen);
    EXPECT_TRUE(Shows(*run_.game(), "Try AgAin"));
    EXPECT_TRUE(Shows(*run_.game(), "MAin Menu"));
}

// A level won while one file of the pair can't be replaced (a read-only bind mount over it, which
// can be neither replaced nor moved aside; a folder in its place where no mount can be made): the
// level end's save stops at that file and its journal stays. Every start after it, with the
// obstacle still there and gone, plays one whole pair: the level reached with its points.
TEST_F(Level_Flow, ALevelEndThatCannotReplaceAFileOfThePairStillPlaysOneWholePair) {
    for (const char* blocked : {k_Progress_File, k_Settings_File}) {
        SCOPED_TRACE(blocked);
        Harness_Game run;
        Settings settings = Harness_Settings();
        ASSERT_TRUE(run.Start(settings)) << run.Error();
        const std::string path = run.Dir() + "/" + blocked;
        enum class Step { Menu, Briefing, Arrange, Waves, Complete, Next, Done };
        Step step = Step::Menu;
        Player player(&run);
        bool mounted = false;
        run.Run(k_Max_Frames, [&](Harness_Game& h) {
            Game* game = h.game();
            switch (step) {
                case Step::Menu:
                    if (player.Press("new gAme")) step = Step::Briefing;
                    break;
                case Step::Briefing:
                    if (Shows(*game, "Level 1") && player.Press("next")) step = Step::Arrange;
                    break;
                case Step::Arrange:
                    if (game->HasElement(k_Tag_New_Item_Info)) {
                        player.Press("next");
                        break;
                    }
                    if (Unit_Bar* bar = game->unit_bar.Get()) bar->buttons.clear();
                    if (player.Press("stArt gAme")) step = Step::Waves;
                    break;
                case Step::Waves:
                    if (!game->arrange_phase && game->level) {
                        Shorten_Level(game->level.get());
                        game->upgrade_points = 45;
                        // The obstacle comes before the level's end: the file as it is, read-only.
                        // A new game has saved no points yet; a mount needs a file to cover.
                        if (!std::filesystem::exists(path)) std::ofstream(path) << "<Unlocks> 30\n";
                        const std::string source = run.Dir() + "/mount.source";
                        std::filesystem::copy_file(path, source);
                        mounted = ::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                                  ::mount(nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY,
                                          nullptr) == 0;
                        if (!mounted) {
                            ::umount2(path.c_str(), MNT_DETACH);  // a bind made but not made read-only
                            std::filesystem::remove(path);
                            std::filesystem::create_directories(path + "/inside");
                        }
                        step = Step::Complete;
                    }
                    break;
                case Step::Complete:
                    // The level's end is saved as the player goes on.
                    if (Shows(*game, "Level Complete") && player.Press("next Level")) step = Step::Next;
                    break;
                case Step::Next:
                    if (Shows(*game, "Level 2")) step = Step::Done;
                    break;
                case Step::Done:
                    break;
            }
            return step == Step::Done;
        });
        ASSERT_EQ(step, Step::Done) << "stopped at step " << static_cast<int>(step);
        run.game()->FinishSaves();
        std::printf("%s: %s\n", blocked, mounted ? "a read-only bind mount" : "a folder (no mount here)");

        // Starts with the obstacle there (a mount stays; a folder is set aside by the start), then gone.
        for (const bool gone : {false, true}) {
            SCOPED_TRACE(gone ? "gone" : "still there");
            if (gone && mounted) {
                ASSERT_EQ(::umount2(path.c_str(), MNT_DETACH), 0);
            }
            ASSERT_TRUE(run.Start_From_File()) << run.Error();
            EXPECT_EQ(run.game()->settings.current_level, 2);
            Player again(&run);
            Continue_To_Level_2(&run, &again);
            EXPECT_TRUE(Shows(*run.game(), "Level 2"));
            EXPECT_EQ(run.game()->upgrade_points, 45);
        }
        EXPECT_FALSE(std::filesystem::exists(run.Dir() + "/save.journal"));
        EXPECT_EQ(Saved_Points(run.Dir() + "/p9.px"), 45);
    }
}
