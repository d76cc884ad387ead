/*
 * Runs the menu as a hub: opening it starts the music, the picture and the items, and in each
 * frame the first pressed item becomes a hand-over to another screen, a refusal, a question or the
 * end of the game. Windows are closed by tag; picture and items share k_Tag_Main_Menu, so one call
 * takes them down together. Campaign state lives in the Game, and it is reset or loaded before the
 * screen that starts a level is made. The confirmation is a modal window over the open menu that
 * runs the same reset, saves it and starts level 1 itself.
 */
#include "interface/main_menu.h"

#include <algorithm>
#include <utility>

#include "core/game.h"
#include "core/music_player.h"
#include "core/tags.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/briefing.h"
#include "interface/credits.h"
#include "interface/fader.h"
#include "interface/options.h"
#include "interface/popup_message.h"
#include "interface/progress_file.h"
#include "interface/static_background.h"
#include "interface/text_label.h"

namespace {

constexpr float k_Background_Close_Delay = 1.0f;
// Menu_Item takes x as the right end of its caption, so on a screen 1024 wide the captions end at
// 984.
constexpr float k_Item_Right_Margin = 40.0f;
constexpr const char* k_Confirmation_Script = "TResources/Resource_Scripts/new_game_confirmation.txt";
constexpr float k_Confirmation_Fade_In = 500.0f;
constexpr float k_Confirmation_Fade_Out = 1000.0f;
constexpr float k_Dim_Rate = 500.0f;
constexpr float k_Dim_Level = 210.0f;
constexpr float k_Full_Alpha = 255.0f;

// Rows lie 50 apart, and each one appears and closes 0.1 after the row above, so the menu builds
// up and leaves from top to bottom.
struct Item_Row {
    const char* caption;
    int from_bottom;  // y = H - this
    float appear_delay, close_delay;
};
// In the order of Main_Menu::Item.
constexpr Item_Row k_Item_Rows[] = {
    {"new gAme", 310, 2.2f, 0.0f}, {"continue", 260, 2.3f, 0.1f}, {"survivAl", 210, 2.4f, 0.2f},
    {"options", 160, 2.5f, 0.3f},  {"credits", 110, 2.6f, 0.4f},  {"exit", 60, 2.7f, 0.5f},
};
// The order in which the items are tested.
constexpr Main_Menu::Item k_Test_Order[] = {Main_Menu::k_New_Game, Main_Menu::k_Continue,
                                            Main_Menu::k_Survival, Main_Menu::k_Credits,
                                            Main_Menu::k_Exit,     Main_Menu::k_Options};

// Without a player the request is dropped, not kept for later.
void Play_Music(Engine* engine, Game* game, const std::string& track) {
    if (Music_Player* player = game->music_player.Get()) {
        player->Play(track, game, engine);
    }
}

// Returned as a Window so that HandOver can take any successor. The level is a campaign number or
// k_Survival_Level.
std::unique_ptr<Window> Make_Start_Game(int level, Game* game, Engine* engine) {
    return std::make_unique<Start_Game>(level, k_Tag_Start_Game, k_Hand_Over_Appear_Delay, 0.0f, game,
                                        engine);
}

std::unique_ptr<Window> Make_Options(Game* game, Engine* engine) {
    return std::make_unique<Options>(k_Tag_Options, k_Hand_Over_Appear_Delay, 0.0f, game, engine);
}

}  // namespace

Main_Menu::Main_Menu(std::string tag_in, float appear_delay, float close_delay, Game*, Engine* engine)
    : Screen_Controller(std::move(tag_in), appear_delay, close_delay) {
    draw_layer = k_Element_Layer_Frames;
    // Asked for here and not in Open, so that an appear delay is spent on decoding. The member
    // holds the picture until Open has given it to the background.
    Static_Background::AskAhead(k_Main_Menu_Background, &picture_ahead_, engine);
}

void Main_Menu::LoadProgress(Game* game, Engine* engine) {
    Load_Progress(engine, game);
}

// The catalogue is emptied before the load, so no item of the old campaign survives it. A caller
// that needs the reset to outlast the session has to save afterwards, as the confirmation does.
void Main_Menu::ResetForNewGame(Engine* engine, Game* game) {
    game->upgrade_items.clear();
    game->LoadUpgradeItems(engine);
    game->upgrade_points = 0;
    game->settings.current_level = 1;
    game->settings.total_score = 0;
    game->settings.total_game_time = 0;
    game->settings.total_enemies_killed = 0;
    game->ClearLevelStats();
}

void Main_Menu::Open(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    Play_Music(engine, game, "main_menu_theme");
    // Carries the menu's tag, so it goes with the items. Its close delay of 1.0 is longer than the
    // last item's 0.5, which keeps the picture up until the captions have begun to leave.
    game->AddElement(std::make_unique<Static_Background>(
        k_Main_Menu_Background, 0.0f, k_Background_Close_Delay, k_Tag_Main_Menu, game, engine));
    picture_ahead_.Clear();  // the background holds its picture now
    // Progress lives only in the progress file: the catalogue starts again from the game data.
    game->upgrade_items.clear();
    game->upgrade_points = 0;
    game->LoadUpgradeItems(engine);
    // With texts off no item is made; the references stay empty and Act finds nothing to press.
    if (game->settings.english_flag) {
        const float x = static_cast<float>(game->screen_width) - k_Item_Right_Margin;
        for (int i = 0; i < k_Item_Count; ++i) {
            const Item_Row& row = k_Item_Rows[i];
            const float y = static_cast<float>(game->screen_height - row.from_bottom);
            // The cast holds because the element was made as a Menu_Item in this very call. The
            // Game owns it; items keeps just a reference, which is why Act tests it for null.
            items[i] = static_cast<Menu_Item*>(game->AddElement(std::make_unique<Menu_Item>(
                x, y, row.caption, row.appear_delay, row.close_delay, k_Tag_Main_Menu, game)));
        }
    }
}

void Main_Menu::Act(const Frame& frame) {
    // Items stacked closer than a line could both take one click; one hand-over per frame.
    for (const Item item : k_Test_Order) {
        Menu_Item* button = items[item].Get();
        if (button != nullptr && button->IsPressed()) {
            Perform(item, frame);
            // Cleared after Perform because a refusal or the confirmation leaves the menu open,
            // and a flag still set could perform the item again in the next frame. The button is
            // used after its tag may have been closed, so closing must not destroy it at once.
            button->clicked = false;
            return;
        }
    }
}

// Without a successor the menu stays open. The new screen is added before the closing, so it must
// not carry either of the two tags closed here.
void Main_Menu::HandOver(std::unique_ptr<Window> next, Game* game) {
    if (!next) {
        return;
    }
    game->AddElement(std::move(next));
    game->CloseByTag(k_Tag_Main_Menu);
    game->CloseByTag(k_Tag_Refusal_Message);
}

void Main_Menu::Perform(Item item, const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // Read before the switch, so k_Continue starts the level the settings held on entry, whatever
    // LoadProgress changes.
    const int level = game->settings.current_level;
    switch (item) {
        case k_New_Game:
            // Above level 1 there is progress to lose, so the player is asked first and the menu
            // stays open behind the question. At level 1 the campaign is reset and started
            // directly.
            if (level > 1) {
                game->AddElement(std::make_unique<New_Game_Confirmation>(
                    static_cast<float>(game->screen_width / 2), static_cast<float>(game->screen_height / 2),
                    0.0f, 0.0f, k_Tag_New_Game_Confirmation, game));
            } else if (level == 1) {
                ResetForNewGame(engine, game);
                HandOver(Make_Start_Game(1, game, engine), game);
            }
            break;
        case k_Continue:
            // Open has put the catalogue back to the game data and the points to 0, so the saved
            // progress has to be in place before the level start is made.
            LoadProgress(game, engine);
            HandOver(Make_Start_Game(level, game, engine), game);
            break;
        case k_Survival:
            if (game->settings.campaign_completed) {
                // Survival plays with its own set: everything unlocked, and the points from the
                // statistics instead of those of the campaign.
                game->UnlockAllUpgradeItems(engine);
                game->upgrade_points = game->stats.survival_upgrade_points;
                HandOver(Make_Start_Game(k_Survival_Level, game, engine), game);
                break;
            }
            // The sound answers each refused click, but the message is added only while none is
            // up, so repeated clicks don't stack copies.
            game->audio.PlayOnIdle(engine, game->sounds.message, game->channels[k_Channel_Interface]);
            if (game->settings.english_flag && !game->HasElement(k_Tag_Refusal_Message)) {
                game->AddElement(std::make_unique<Popup_Message>(
                    static_cast<float>(game->screen_width / 2), static_cast<float>(game->screen_height / 2),
                    "to unlock survival mode you must complete all levels", "font_normal", 4.0f, 155, 255,
                    255, 0.0f, 0.0f, k_Tag_Refusal_Message, game));
            }
            return;  // the refusal has its own sound
        case k_Credits:
            Play_Music(engine, game, "options_ambience");
            HandOver(std::make_unique<Credits>(k_Tag_Credits, k_Hand_Over_Appear_Delay, 0.0f, game, engine),
                     game);
            break;
        case k_Exit:
            // Nothing follows the menu here, so the tags are closed directly instead of through
            // HandOver. The music player has to be named because it is no part of the menu's tag.
            for (const char* tag :
                 {k_Tag_Cursor, k_Tag_Refusal_Message, k_Tag_Main_Menu, k_Tag_Music_Player}) {
                game->CloseByTag(tag);
            }
            game->quit_requested = true;
            break;
        case k_Options:
            Play_Music(engine, game, "options_ambience");
            HandOver(Make_Options(game, engine), game);
            break;
        // The count is no item; the case only completes the switch.
        case k_Item_Count:
            return;
    }
    // Reached by the cases that break; a refusal returns earlier and so plays no click.
    Play_Menu_Click(engine, game);
}

New_Game_Confirmation::New_Game_Confirmation(float x_in, float y_in, float appear_delay, float close_delay,
                                             std::string tag_in, Game* game)
    : Window(std::move(tag_in), appear_delay, close_delay, k_Element_Layer_Interface),
      x(x_in),
      y(y_in),
      dim(Screen_Quad(*game)) {
    resource_manager = std::make_unique<Resource_Manager>(k_Confirmation_Script);
    sprite = resource_manager->GetSprite("object_sprite");
    // modal marks this window, while modal_window_open is shared by the whole game. Update has to
    // take the shared flag back, or the game would still count a modal window after this one has
    // gone.
    modal = true;
    game->modal_window_open = true;
}

void New_Game_Confirmation::Render(const Frame& frame) {
    // The colour is set anew for each drawing because highlight changes during the fades. At 210
    // of 255 the black covers about 82 percent. The quad is drawn first so that the panel lies
    // over it.
    for (Vertex& vertex : dim.v) {
        vertex.z = 0.5f;
        vertex.col = Text_Colour(highlight, 0, 0, 0);
    }
    frame.engine->Gfx_RenderQuad(&dim);
    if (sprite != nullptr) {
        sprite->SetColor(Text_Colour(alpha, 255, 255, 255));
        sprite->RenderTransformed(x, y, 0.0f, 1.0f, 1.0f);
    }
}

void New_Game_Confirmation::Close(Game* game) {
    CloseAndClearHighlight(game);
}

// Called in each frame while appearing. Texts and buttons are made only when the panel is opaque,
// so there is nothing to press before that.
void New_Game_Confirmation::Appear(const Frame& frame) {
    if (!CountDownDelay(Delay_Phase::Appear, frame.dt) || !may_fade_in) {
        return;
    }
    alpha += k_Confirmation_Fade_In * frame.dt;
    highlight = std::min(highlight + k_Dim_Rate * frame.dt, k_Dim_Level);
    if (alpha < k_Full_Alpha) {
        return;
    }
    // The last step can overshoot: with dt 0.016 alpha grows by 8 and stands at 256 after 32
    // frames, so it is cut back to 255.
    alpha = k_Full_Alpha;
    may_fade_in = false;
    Game* game = frame.game;
    if (game->settings.english_flag) {
        const char* lines[] = {"StArt a new gAme will reset", "you level progress and stAts",
                               "Are you sure?"};
        for (int i = 0; i < 3; ++i) {
            // The lines stand at y - 100, y - 50 and y, above the buttons at y + 60. Texts and
            // buttons carry the window's own tag, so one CloseByTag takes the whole question down.
            game->AddElement(std::make_unique<Text_Label>(x, y - 100.0f + 50.0f * static_cast<float>(i),
                                                          lines[i], "font_normal", 255, 255, 255, 0.0f, 0.0f,
                                                          tag, game));
        }
        yes = static_cast<Window_Button*>(game->AddElement(std::make_unique<Window_Button>(
            x - 100.0f, y + 60.0f, "Yes", "object_mouseover_sprite", 0.0f, 0.0f, tag, game)));
        no = static_cast<Window_Button*>(game->AddElement(std::make_unique<Window_Button>(
            x + 100.0f, y + 60.0f, "No", "object_mouseover_sprite", 0.0f, 0.0f, tag, game)));
        game->audio.PlayOnIdle(frame.engine, game->sounds.message, channel);
    }
    appearing = false;
}

// Fades come first, and the buttons are read only in the settled state. Returning false tells the
// caller that the window is finished.
bool New_Game_Confirmation::Update(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    if (appearing) {
        Appear(frame);
    }
    if (CountDownDelay(Delay_Phase::Close, frame.dt) && may_fade_out) {
        alpha = std::max(alpha - k_Confirmation_Fade_Out * frame.dt, 0.0f);
        highlight = std::max(highlight - k_Dim_Rate * frame.dt, 0.0f);
        if (alpha <= 0) {
            may_fade_out = false;
            closing = false;
            // Has to happen before false is returned, as this is the window's last step.
            game->modal_window_open = false;
            return false;
        }
    }
    if (hide_request || show_request) {
        UpdateLifeCycle(frame.dt, k_Confirmation_Fade_Out, k_Confirmation_Fade_Out);
    }
    // While the window is moving between states a click is not acted on, so an answer can't be
    // taken twice during the fade-out.
    if (appearing || closing || hidden || hide_request || show_request) {
        return true;
    }
    if (Window_Button* button = yes.Get(); button != nullptr && button->IsPressed()) {
        Main_Menu::ResetForNewGame(engine, game);
        // The window has just told the player that the progress goes: both files start afresh in
        // the same step, or a quit before the next level end would bring back the old level with
        // no progress.
        Save_Settings_And_Progress(engine, game, Save_When::Now);
        game->CloseByTag(k_Tag_New_Game_Confirmation);
        // The menu is still open behind the question and is closed only when there is a level
        // start to follow it.
        if (std::unique_ptr<Window> start = Make_Start_Game(1, game, engine)) {
            game->CloseByTag(k_Tag_Main_Menu);
            game->AddElement(std::move(start));
        }
        Play_Menu_Click(engine, game);
        button->clicked = false;
    } else if (Window_Button* refusal = no.Get(); refusal != nullptr && refusal->IsPressed()) {
        // Refusing closes just the question; progress and menu stay as they were.
        game->CloseByTag(k_Tag_New_Game_Confirmation);
        Play_Menu_Click(engine, game);
        refusal->clicked = false;
    }
    return true;
}
