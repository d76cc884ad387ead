/*
 * Runs the result screen of a won level and holds the pieces that the lost-level screen shares
 * with it. Open empties the battlefield, adds the background, the statistics panel and the
 * buttons, and drops the level. Act then watches the buttons, and either way out passes through
 * AddToTotals before the next screen is added. The statistics are read live from the Game while
 * the panel shows, so they must stay untouched until AddToTotals has summed them. Everything the
 * screen adds under its own tag goes with one CloseByTag.
 */
#include "interface/level_complete.h"

#include <cmath>
#include <limits>
#include <memory>

#include "core/game.h"
#include "core/level.h"
#include "core/music_player.h"
#include "core/screen_hooks.h"
#include "core/tags.h"
#include "engine_toolkit/bitmap_font.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/briefing.h"
#include "interface/game_complete.h"
#include "interface/main_menu.h"
#include "interface/menu_item.h"
#include "interface/pictures_ahead.h"
#include "interface/progress_file.h"
#include "interface/static_background.h"
#include "interface/text_label.h"

namespace {

constexpr const char* k_Stats_Script = "TResources/Resource_Scripts/level_complete_stats.txt";
constexpr int k_Background_Index = 100;
constexpr float k_Background_Close_Delay = 0.8f;
constexpr float k_Stats_Appear_Delay = 1.0f;
constexpr float k_Stats_Close_Delay = 0.5f;
// Longer than both close delays above, so the old background and panel have started to leave
// before the next screen appears.
constexpr float k_Next_Screen_Appear_Delay = 1.5f;
constexpr float k_Panel_Fade_In_Rate = 500.0f;
constexpr float k_Panel_Fade_Out_Rate = 1000.0f;

constexpr uint32_t k_Label_Colour = 0xFFFFFF;
constexpr uint32_t k_Value_Colour = 0x9BFFFF;
constexpr uint32_t k_Bottom_Line_Colour = 0x9BFF9B;

bool Is_Survival(int level_number) {
    return level_number == k_Survival_Level_Id;
}

// The campaign is over once the current level stands past the last one. A level further out can
// only come from a damaged settings file; it is treated the same, so the screen always has a way on.
bool Campaign_Finished(const Game* game) {
    // The win has already moved current_level on when this is asked. With a level_count of 20, a
    // current_level of 20 still has a level to play, while 21 means the campaign is done.
    return game->settings.current_level > game->stats.level_count;
}

}  // namespace

// Cuts the fraction instead of rounding, so 125.9 becomes 125 and reads "2 min 5 sec". Zero,
// negative, infinite and NaN times all leave the count at 0.
std::string Format_Minutes_Seconds(float seconds) {
    int whole = 0;
    if (std::isfinite(seconds) && seconds > 0.0f) {
        // Converting a float that does not fit an int is undefined, so the limit is tested before
        // the cast. The int maximum itself rounds up to 2147483648 as a float, which is why the
        // test is >= and not >.
        whole = seconds >= static_cast<float>(std::numeric_limits<int>::max())
                    ? std::numeric_limits<int>::max()
                    : static_cast<int>(seconds);
    }
    return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " sec";
}

// Splits the colour into bytes, so 0x9BFFFF gives 155, 255 and 255. The alpha is clamped because a
// fade step may overshoot either end; fmax also turns a NaN alpha into 0.
uint32_t Screen_Colour(float alpha, uint32_t rgb) {
    return Text_Colour(std::fmin(std::fmax(alpha, 0.0f), 255.0f), static_cast<int>((rgb >> 16) & 0xFFu),
                       static_cast<int>((rgb >> 8) & 0xFFu), static_cast<int>(rgb & 0xFFu));
}

// Labels start at x - 200 and values end at x + 200, in four rows 50 apart from y - 100 to y + 50,
// which leaves room below for the caller's own bottom line. The font is left in the value colour,
// so a caller that prints more must set its colour again.
void Render_Level_Stats(Bitmap_Font* font, float x, float y, float alpha, const Game* game) {
    if (font == nullptr) {
        return;
    }
    font->SetScale(1.0f);
    font->SetColor(Screen_Colour(alpha, k_Label_Colour));
    Bitmap_Font::PrintFormatted(font, x - 200, y - 100, k_Text_Left, "score");
    Bitmap_Font::PrintFormatted(font, x - 200, y - 50, k_Text_Left, "enemies Killed");
    Bitmap_Font::PrintFormatted(font, x - 200, y, k_Text_Left, "Accuracy");
    Bitmap_Font::PrintFormatted(font, x - 200, y + 50, k_Text_Left, "gAme time");
    font->SetColor(Screen_Colour(alpha, k_Value_Colour));
    Bitmap_Font::PrintFormatted(font, x + 200, y - 100, k_Text_Right, "%d", game->level_score);
    Bitmap_Font::PrintFormatted(font, x + 200, y - 50, k_Text_Right, "%d", game->level_kills);
    // Prints no decimals, so 87.4 shows as "87 %"; the doubled sign in the format yields a single
    // one.
    Bitmap_Font::PrintFormatted(font, x + 200, y, k_Text_Right, "%.f %%",
                                static_cast<double>(game->accuracy));
    // The temporary string lives until the whole call has returned, so its c_str() stays valid
    // while it is printed.
    Bitmap_Font::PrintFormatted(font, x + 200, y + 50, k_Text_Right, "%s",
                                Format_Minutes_Seconds(game->level_time).c_str());
}

// Both bar references are dropped along with the battle's elements, so nothing that tests them
// finds a bar of the old level. The menu gets the long appear delay to let the closing elements go
// first.
void Return_To_Main_Menu(Engine* engine, Game* game) {
    game->CloseByTag(k_Tag_Game);
    game->CloseByTag(k_Tag_Score_Text);
    game->unit_bar = nullptr;
    game->bonus_bar = nullptr;
    game->AddElement(
        std::make_unique<Main_Menu>(k_Tag_Main_Menu, k_Next_Screen_Appear_Delay, 0.0f, game, engine));
}

// The caller only has to keep the pointer: a shared_ptr<void> made from a typed one still destroys
// the real object. The script and sprite name must match those Stats_Panel loads, or the wrong
// picture is asked for.
std::shared_ptr<void> Prepare_Level_Complete_Pictures_Ahead(Engine* engine) {
    auto ahead = std::make_shared<Pictures_Ahead>();
    Static_Background::AskAhead(k_Background_Index, ahead.get(), engine);
    ahead->Add(k_Stats_Script, "object_sprite", engine);
    return ahead;
}

Level_Complete::Level_Complete(const std::string& tag, int level_number, float appear_delay,
                               float close_delay, Game*, Engine*)
    : Screen_Controller(tag, appear_delay, close_delay), level_number_(level_number) {}

void Level_Complete::Open(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    if (game->level) {
        game->level->DestroyAllObjects();
    }
    game->placement_grid.clear();
    game->CloseByTag(k_Tag_Game);
    if (Music_Player* music = game->music_player.Get()) {
        music->Play("level_win", game, engine);
    }
    // The background and the panel carry this screen's tag, which lets AddToTotals close them
    // together with the screen.
    Open_Static_Background(game, engine, k_Background_Index, 0.0f, k_Background_Close_Delay, tag);
    game->AddElement(std::make_unique<Level_Complete_Stats>(game->screen_width / 2, game->screen_height / 2,
                                                            level_number_, k_Stats_Appear_Delay,
                                                            k_Stats_Close_Delay, tag, game));
    // Survival is ruled out first, since current_level may already stand past the last level from
    // an earlier campaign. The result is kept for Act, which chooses the next screen and the kind
    // of save by it.
    last_level_ = !Is_Survival(level_number_) && Campaign_Finished(game);
    if (game->settings.english_flag) {
        if (Is_Survival(level_number_)) {
            main_menu_button_ = AddMenuItem(game, 60, "main Menu", 2.0f, 0.1f);
        } else if (last_level_) {
            next_level_button_ = AddMenuItem(game, 60, "next", 2.2f, 0.2f);
        } else {
            main_menu_button_ = AddMenuItem(game, 110, "mAin Menu", 2.0f, 0.1f);
            next_level_button_ = AddMenuItem(game, 60, "next Level", 2.2f, 0.2f);
        }
    }
    game->level_running = false;
    // The score, kills, accuracy and time belong to the Game and not to the level, so the panel
    // can still show them after this.
    game->level.reset();
}

// The order matters: the totals are summed first, then the save is asked for, and only then are
// the level's statistics cleared. A total of 5000 and a level score of 1200 are saved as 6200, and
// the next level counts from zero.
void Level_Complete::AddToTotals(Game* game, Engine* engine, bool with_progress) {
    Settings& settings = game->settings;
    settings.total_score += game->level_score;
    settings.total_game_time += game->level_time;
    settings.total_enemies_killed += game->level_kills;
    // Written behind the frame: a flush to a busy disk would stall the screen.
    if (with_progress) {
        SaveProgress(game, engine);
    } else {
        game->QueueSettingsSave(engine);
    }
    game->ClearLevelStats();
    game->CloseByTag(tag);
}

void Level_Complete::Act(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // At most one way out per frame.
    if (Menu_Item* next = next_level_button_.Get(); next != nullptr && next->IsPressed()) {
        next->clicked = false;
        AddToTotals(game, engine, !last_level_);
        if (last_level_) {
            game->AddElement(std::make_unique<Game_Complete>(k_Tag_Game_Complete, k_Next_Screen_Appear_Delay,
                                                             0.0f, game, engine));
        } else {
            // The win has already advanced current_level, so it names the level to play next.
            game->AddElement(std::make_unique<Start_Game>(game->settings.current_level, k_Tag_Start_Game,
                                                          k_Next_Screen_Appear_Delay, 0.0f, game, engine));
        }
        Play_Menu_Click(engine, game);
        return;
    }
    if (Menu_Item* menu = main_menu_button_.Get(); menu != nullptr && menu->IsPressed()) {
        menu->clicked = false;
        // Survival leaves campaign progress alone, so only the settings with the new totals are
        // saved for it.
        AddToTotals(game, engine, !Is_Survival(level_number_));
        Return_To_Main_Menu(engine, game);
        Play_Menu_Click(engine, game);
    }
}

void Level_Complete::SaveProgress(Game* game, Engine* engine) {
    Save_Settings_And_Progress(engine, game, Save_When::Behind_The_Frame);
}

Stats_Panel::Stats_Panel(const char* script, float x, float y, float appear_delay, float close_delay,
                         const std::string& tag, Game* game)
    : Window(tag, appear_delay, close_delay, k_Element_Layer_Interface), x_(x), y_(y) {
    resource_manager = std::make_unique<Resource_Manager>(script);
    sprite = resource_manager->GetSprite("object_sprite");
    font = game->fonts.font_normal;
}

Stats_Panel::~Stats_Panel() {
    resource_manager->Purge();
}

void Stats_Panel::Render(const Frame& frame) {
    if (sprite != nullptr) {
        sprite->SetColor(Screen_Colour(alpha, k_Label_Colour));
        sprite->RenderTransformed(x_, y_, 0.0f, 1.0f);
    }
    // The texts wait until no fade or hide is under way, while the picture above follows alpha
    // throughout. This also keeps cleared statistics from showing while the panel closes.
    if (appearing || closing || hidden || hide_request || show_request || font == nullptr) {
        return;
    }
    font->SetScale(1.0f);
    RenderTexts(frame);
    // The font is shared through the Game, so it is handed back white and not in the colour of the
    // last line.
    font->SetColor(Screen_Colour(alpha, k_Label_Colour));
}

// The end of the fade-in is found by comparing appearing before and after the life cycle step, so
// the title is added in that one frame. A panel closed while still fading in gets no title.
bool Stats_Panel::Update(const Frame& frame) {
    const bool was_appearing = appearing;
    const bool keep = UpdateLifeCycle(frame.dt, k_Panel_Fade_In_Rate, k_Panel_Fade_Out_Rate);
    if (was_appearing && !appearing && !closing && frame.game->settings.english_flag) {
        AddTitle(frame.game);
    }
    return keep;
}

void Stats_Panel::Close(Game* game) {
    CloseAndClearHighlight(game);
}

Level_Complete_Stats::Level_Complete_Stats(float x, float y, int level_number, float appear_delay,
                                           float close_delay, const std::string& tag, Game* game)
    : Stats_Panel(k_Stats_Script, x, y, appear_delay, close_delay, tag, game), level_number_(level_number) {}

void Level_Complete_Stats::RenderTexts(const Frame& frame) {
    Game* game = frame.game;
    if (!game->settings.english_flag) {
        return;
    }
    Render_Level_Stats(font, x_, y_, alpha, game);
    const bool congratulate = Is_Survival(level_number_) || Campaign_Finished(game);
    // Set again here because Render_Level_Stats leaves the font in the value colour.
    font->SetColor(Screen_Colour(alpha, k_Bottom_Line_Colour));
    Bitmap_Font::PrintFormatted(font, x_, y_ + 115, k_Text_Centre, "%s",
                                congratulate ? "congrAtulations!" : "go to the next level!");
}

// Survival is tested before the campaign, since a finished campaign would otherwise give a
// survival win the wrong title. The label shares the panel's tag and so closes with it.
void Level_Complete_Stats::AddTitle(Game* game) {
    const char* title = "Level Complete";
    if (Is_Survival(level_number_)) {
        title = "SurvivAl Mode Complete!";
    } else if (Campaign_Finished(game)) {
        title = "LAst Level Complete!";
    }
    game->AddElement(
        std::make_unique<Text_Label>(x_, y_ - 160, title, "font_big", 200, 255, 200, 0.0f, 0.0f, tag, game));
}
