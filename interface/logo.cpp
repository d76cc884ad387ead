/*
 * Shows the opening logo and leads on to the main menu, by way of a language choice when the texts
 * are off. Logo::Update drives the fade-in, the display time and the fade-out, and opens the next
 * screen in the frame the fade-out ends. The music player is opened once on either path: by the
 * logo when it goes straight to the menu, otherwise by the language choice.
 */
#include "interface/logo.h"

#include <algorithm>
#include <utility>

#include "core/game.h"
#include "core/music_player.h"
#include "core/tags.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/cursor.h"
#include "interface/main_menu.h"
#include "interface/static_background.h"
#include "interface/text_label.h"

namespace {

// Alpha per second: a full fade from 0 to 255 takes 2.55 seconds.
constexpr float k_Logo_Fade_Rate = 100.0f;
constexpr float k_Hide_Show_Rate = 1000.0f;
constexpr float k_Full_Alpha = 255.0f;
constexpr float k_Menu_Delay_After_Choice = 1.0f;

struct Language_Row {
    const char* caption;
    int offset;  // from the screen's middle
};
// The position in this table is the language number given to Choose, so English must stay first.
// The rows lie 80 apart; on a screen 768 high the middle is 384, which puts English at 254 and
// Spanish at 494.
constexpr Language_Row k_Languages[] = {{"English", -130}, {"German", -50}, {"French", 30}, {"Spanish", 110}};

// The cursor lives until the exit; the Game keeps it.
void Open_Cursor(Game* game) {
    game->cursor = static_cast<Cursor*>(game->AddElement(std::make_unique<Cursor>(k_Tag_Cursor, game)));
}

}  // namespace

void Open_Music_Player(Game* game, Engine* engine) {
    // The cast is unchecked, but the element was created as a Music_Player in the same expression.
    game->music_player = static_cast<Music_Player*>(
        game->AddElement(std::make_unique<Music_Player>(k_Tag_Music_Player, 0.0f, 0.0f, game, engine)));
}

Logo::Logo(float appear_delay, float close_delay, std::string tag_in, Game* game, Engine* engine)
    : Window(std::move(tag_in), appear_delay, close_delay, k_Element_Layer_Interface) {
    resource_manager = std::make_unique<Resource_Manager>(k_Logo_Script);
    sprite = resource_manager->GetSprite("object_sprite");
    // The language choice comes first while texts are off, and the menu then asks for its own.
    if (game != nullptr && game->settings.english_flag) {
        Static_Background::AskAhead(k_Main_Menu_Background, &menu_ahead_, engine);
    }
}

void Logo::Render(const Frame& frame) {
    if (sprite == nullptr) {
        return;
    }
    const Game* game = frame.game;
    sprite->SetColor(Text_Colour(alpha, 255, 255, 255));
    sprite->RenderTransformed(static_cast<float>(game->screen_width / 2),
                              static_cast<float>(game->screen_height / 2), 0.0f, 1.0f, 1.0f);
}

void Logo::Close(Game* game) {
    CloseAndClearHighlight(game);
}

// The cursor is added on both paths, since the menu and the language choice both need it.
void Logo::OpenNext(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    if (game->settings.english_flag) {
        Open_Music_Player(game, engine);
        game->AddElement(std::make_unique<Main_Menu>(k_Tag_Main_Menu, 0.0f, 0.0f, game, engine));
    } else {
        game->AddElement(
            std::make_unique<Language_Selection>(k_Tag_Language_Selection, 0.0f, 0.0f, game, engine));
    }
    Open_Cursor(game);
}

// The logo does its own fades because their ends carry actions: the sound after the fade-in, the
// next screen after the fade-out. CountDownDelay stands first in both conditions, so it is called
// whether or not the fade is allowed.
bool Logo::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (CountDownDelay(Delay_Phase::Appear, dt) && may_fade_in) {
        alpha += k_Logo_Fade_Rate * dt;
        if (alpha >= k_Full_Alpha) {
            // A step can overshoot: 250 plus 100 * 0.1 gives 260, which is cut to 255. Clearing
            // may_fade_in here also makes the sound start only once.
            alpha = k_Full_Alpha;
            may_fade_in = false;
            appearing = false;
            // The maker's sound plays even with sound switched off.
            Game* game = frame.game;
            game->audio.PlayAlways(frame.engine, game->sounds.logo_sound, &channel);
        }
    }
    if (CountDownDelay(Delay_Phase::Close, dt) && may_fade_out) {
        alpha = std::max(alpha - k_Logo_Fade_Rate * dt, 0.0f);
        if (alpha <= 0) {
            may_fade_out = false;
            closing = false;
            // The next screen is added before this window reports its end by returning false, so
            // there is always something to follow the logo.
            OpenNext(frame);
            return false;
        }
    }
    if (hide_request || show_request) {
        UpdateLifeCycle(dt, k_Hide_Show_Rate, k_Hide_Show_Rate);
    }
    // The display time runs only while the logo is fully shown, so time spent fading or hidden
    // does not shorten it.
    if (appearing || closing || hidden || hide_request || show_request) {
        return true;
    }
    display_time -= dt;
    if (display_time < 0) {
        Close(frame.game);
    }
    return true;
}

Language_Selection::Language_Selection(std::string tag_in, float appear_delay, float close_delay, Game*,
                                       Engine*)
    : Screen_Controller(std::move(tag_in), appear_delay, close_delay) {}

void Language_Selection::Open(const Frame& frame) {
    Game* game = frame.game;
    const float x = static_cast<float>(game->screen_width / 2);
    const int middle = game->screen_height / 2;
    // These are the texts shown while texts are off: the flag is not asked.
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The buttons take the screen's tag, so the CloseByTag in Choose removes them with the
        // screen.
        buttons[i] = static_cast<Window_Button*>(game->AddElement(
            std::make_unique<Window_Button>(x, static_cast<float>(middle + k_Languages[i].offset),
                                            k_Languages[i].caption, "object_sprite", 0.0f, 0.0f, tag, game)));
    }
}

void Language_Selection::Choose(int language, const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // Logo::OpenNext creates this screen under the same tag, so this closes the screen itself and
    // its buttons.
    game->CloseByTag(k_Tag_Language_Selection);
    // Only English turns the game's texts on.
    game->settings.english_flag = language == 0;
    Open_Music_Player(game, engine);
    game->AddElement(
        std::make_unique<Main_Menu>(k_Tag_Main_Menu, k_Menu_Delay_After_Choice, 0.0f, game, engine));
    Play_Menu_Click(engine, game);
    game->SaveSettings(engine);
}

void Language_Selection::Act(const Frame& frame) {
    // The choice counts at the click, without waiting for the press; one choice only.
    for (size_t i = 0; i < buttons.size(); ++i) {
        Window_Button* button = buttons[i].Get();
        // A button reference may be empty, so it is tested before use. The first clicked button in
        // table order wins, and the break keeps a second click in the same frame from opening
        // another menu.
        if (button != nullptr && button->IsClicked()) {
            Choose(static_cast<int>(i), frame);
            button->clicked = false;
            break;
        }
    }
}
