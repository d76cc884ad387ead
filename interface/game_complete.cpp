/*
 * Shows the closing screens of the campaign and records its completion. Open lays out a
 * background, a congratulation picture and, with english_flag set, two buttons; the picture adds
 * its own lines of text once it has faded in. Act then waits for a button: one swaps the picture
 * for the totals, the other updates and saves the settings and goes to the main menu. Elements are
 * grouped by tag, so one CloseByTag call takes down a whole group.
 */
#include "interface/game_complete.h"

#include <cmath>
#include <memory>

#include "core/game.h"
#include "core/screen_hooks.h"
#include "core/tags.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/main_menu.h"
#include "interface/menu_item.h"
#include "interface/text_label.h"

namespace {

constexpr const char* k_Stats_Script = "TResources/Resource_Scripts/game_complete_stats.txt";
constexpr const char* k_Congratulation_Script = "TResources/Resource_Scripts/congratulation.txt";
constexpr int k_Background_Index = 100;
constexpr float k_Background_Close_Delay = 0.8f;
constexpr float k_Picture_Appear_Delay = 1.0f;
constexpr float k_Next_Screen_Appear_Delay = 1.5f;
// Alpha per second: going from 0 to 255 takes about half a second at this rate, and about a
// quarter at the closing rate.
constexpr float k_Fade_In_Rate = 500.0f;
constexpr float k_Fade_Out_Rate = 1000.0f;

// One line of text, placed dy below the picture's centre, or above it when negative. The delay
// counts from the label's creation, which comes after the picture's own delay and fade, so these
// times are not measured from the opening of the screen.
struct Congratulation_Line {
    const char* text;
    float dy;
    const char* font;
    int red, green, blue;
    float appear_delay;
};

constexpr Congratulation_Line k_Repeat_Lines[] = {
    {"congrAtulations!", -70, "font_big", 155, 255, 155, 1.0f},
    {"you win gAme in hArd mode!!", -20, "font_big", 255, 255, 255, 2.0f},
    {"you Are the best!", 30, "font_big", 155, 255, 155, 3.0f},
};

constexpr Congratulation_Line k_First_Lines[] = {
    {"congrAtulations!", -200, "font_big", 155, 255, 155, 1.0f},
    {"you complete All levels!", -150, "font_big", 255, 255, 255, 2.0f},
    {"hArd difficulty", -70, "font_normal", 255, 255, 255, 3.0f},
    {"unlocked", -30, "font_normal", 155, 255, 255, 4.0f},
    {"survivAl mode", 20, "font_normal", 255, 255, 255, 5.0f},
    {"unlocked", 60, "font_normal", 155, 255, 255, 6.0f},
    {"get more fun in hArd difficulty", 130, "font_normal", 155, 255, 155, 7.0f},
    {"And survivAl mode!", 170, "font_normal", 155, 255, 155, 7.0f},
};

}  // namespace

Game_Complete::Game_Complete(const std::string& tag, float appear_delay, float close_delay, Game*, Engine*)
    : Screen_Controller(tag, appear_delay, close_delay) {}

void Game_Complete::Open(const Frame& frame) {
    Game* game = frame.game;
    Open_Static_Background(game, frame.engine, k_Background_Index, 0.0f, k_Background_Close_Delay, tag);
    // The picture has a tag apart from the screen's, so the stats button can close it with its
    // texts and leave the background standing.
    game->AddElement(std::make_unique<Congratulation>(game->screen_width / 2, game->screen_height / 2,
                                                      k_Picture_Appear_Delay, 0.0f, k_Tag_Congratulation,
                                                      game));
    // Without english_flag neither button is made, and the null checks in Act skip both branches.
    if (game->settings.english_flag) {
        stats_button_ = AddMenuItem(game, 110, "my stAts", 8.0f, 0.0f);
        main_menu_button_ = AddMenuItem(game, 60, "mAin menu", 8.2f, 0.0f);
    }
}

void Game_Complete::Act(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // At most one button per frame.
    if (Menu_Item* menu = main_menu_button_.Get(); menu != nullptr && menu->IsPressed()) {
        menu->clicked = false;
        Settings& settings = game->settings;
        // The old flag must be read before it is set below. A first completion finds it false and
        // sets campaign_completed alone; the next one finds it true and sets
        // campaign_completed_twice too. In the other order a first completion would count as the
        // second.
        if (settings.campaign_completed) {
            settings.campaign_completed_twice = true;
        }
        settings.campaign_completed = true;
        settings.current_level = 1;
        // Saved after the flags and the level number have changed, so that the stored settings
        // include them.
        game->SaveSettings(engine);
        game->CloseByTag(k_Tag_Congratulation);
        game->CloseByTag(k_Tag_Refusal_Message);
        game->CloseByTag(tag);
        game->AddElement(
            std::make_unique<Main_Menu>(k_Tag_Main_Menu, k_Next_Screen_Appear_Delay, 0.0f, game, engine));
        Play_Menu_Click(engine, game);
        // Leaving here keeps the stats branch from adding a panel to a screen that is already
        // closing.
        return;
    }
    if (Menu_Item* stats = stats_button_.Get(); stats != nullptr && stats->IsPressed()) {
        stats->clicked = false;
        game->CloseByTag(k_Tag_Congratulation);
        // The panel takes the screen's own tag, so the main menu button closes it along with the
        // background.
        game->AddElement(std::make_unique<Game_Complete_Stats>(
            game->screen_width / 2, game->screen_height / 2, 1.0f, 0.0f, tag, game));
        stats->Close(game);
        // The button serves once: with the reference emptied, a later frame cannot take another
        // press from the closing item and add a second panel.
        stats_button_ = nullptr;
    }
}

Congratulation::Congratulation(float x, float y, float appear_delay, float close_delay,
                               const std::string& tag, Game*)
    : Window(tag, appear_delay, close_delay, k_Element_Layer_Interface), x_(x), y_(y) {
    resource_manager = std::make_unique<Resource_Manager>(k_Congratulation_Script);
    sprite = resource_manager->GetSprite("object_sprite");
}

Congratulation::~Congratulation() {
    resource_manager->Purge();
}

void Congratulation::Render(const Frame&) {
    if (sprite != nullptr) {
        sprite->SetColor(Screen_Colour(alpha, 0xFFFFFF));
        sprite->RenderTransformed(x_, y_, 0.0f, 1.0f);
    }
}

bool Congratulation::Update(const Frame& frame) {
    // Remembered before the life cycle step, which may end the appearance. Comparing the two
    // states finds the one update in which the fade finishes, so the texts are added once, and not
    // to a picture that is closing.
    const bool was_appearing = appearing;
    const bool keep = UpdateLifeCycle(frame.dt, k_Fade_In_Rate, k_Fade_Out_Rate);
    if (was_appearing && !appearing && !closing && frame.game->settings.english_flag) {
        AddTexts(frame.game);
    }
    return keep;
}

void Congratulation::AddTexts(Game* game) {
    // The flag still shows the state before this completion: "mAin menu" records it.
    const bool repeat = game->settings.campaign_completed;
    // The labels carry the picture's tag and close with it. On a screen 600 high y_ is 300, so a
    // dy of -70 puts a line at 230.
    auto add = [&](const Congratulation_Line& line) {
        game->AddElement(std::make_unique<Text_Label>(x_, y_ + line.dy, line.text, line.font, line.red,
                                                      line.green, line.blue, line.appear_delay, 0.0f, tag,
                                                      game));
    };
    if (repeat) {
        for (const Congratulation_Line& line : k_Repeat_Lines) {
            add(line);
        }
    } else {
        for (const Congratulation_Line& line : k_First_Lines) {
            add(line);
        }
    }
}

void Congratulation::Close(Game* game) {
    CloseAndClearHighlight(game);
}

Game_Complete_Stats::Game_Complete_Stats(float x, float y, float appear_delay, float close_delay,
                                         const std::string& tag, Game* game)
    : Stats_Panel(k_Stats_Script, x, y, appear_delay, close_delay, tag, game) {}

void Game_Complete_Stats::RenderTexts(const Frame& frame) {
    const Settings& settings = frame.game->settings;
    if (settings.english_flag) {
        font->SetColor(Screen_Colour(alpha, 0xFFFFFF));
        // Rows lie 50 apart. Names start at the left edge, x_ - 200, and the numbers below end at
        // x_ + 200, so values of different lengths line up on the right.
        Bitmap_Font::PrintFormatted(font, x_ - 200, y_ - 40, k_Text_Left, "score");
        Bitmap_Font::PrintFormatted(font, x_ - 200, y_ + 10, k_Text_Left, "enemies killed");
        Bitmap_Font::PrintFormatted(font, x_ - 200, y_ + 60, k_Text_Left, "gAme time");
    }
    // The numbers need no language.
    font->SetColor(Screen_Colour(alpha, 0x9BFFFF));
    Bitmap_Font::PrintFormatted(font, x_ + 200, y_ - 40, k_Text_Right, "%d", settings.total_score);
    Bitmap_Font::PrintFormatted(font, x_ + 200, y_ + 10, k_Text_Right, "%d", settings.total_enemies_killed);
    // A std::string cannot go through a printf-style argument list, hence c_str(); the returned
    // string lives until the call is over.
    Bitmap_Font::PrintFormatted(font, x_ + 200, y_ + 60, k_Text_Right, "%s",
                                Format_Minutes_Seconds(settings.total_game_time).c_str());
}

void Game_Complete_Stats::AddTitle(Game* game) {
    // The title is an element of its own, not part of RenderTexts, and shares the panel's tag so
    // that both close together.
    game->AddElement(std::make_unique<Text_Label>(x_, y_ - 100, "Total game stats", "font_big", 200, 255, 200,
                                                  0.0f, 0.0f, tag, game));
}
