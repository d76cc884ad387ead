// The real game in a window on a real X server (Xvfb), with openbox and with no window manager,
// played through the real pointer: a first launch and a saved size larger than the desktop show
// their whole window, and a click on "exit" where it is drawn ends the game; one click on a menu
// item acts while another window has the focus; the close button ends it from a main menu without
// items, and so does a signal from the terminal in full screen.

#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/settings.h"
#include "core/tags.h"
#include "harness/harness_game.h"
#include "harness/harness_settings.h"
#include "harness/harness_texts.h"
#include "platform/desktop.h"
#include "platform/sdl_engine.h"
#include "tests/x11/x_desktop.h"

namespace {

// The element showing `text`, once it has faded in and takes clicks.
Window* Ready(const Game& game, const std::string& text) {
    Window* element = Harness_Find_Text(game, text);
    return element != nullptr && !element->appearing && !element->closing ? element : nullptr;
}

bool Menu_Shown(const Game& game) {
    const Window* menu = game.FindElement(k_Tag_Main_Menu);
    return menu != nullptr && !menu->appearing && menu->appear_countdown <= 0;
}

X_Window Game_Window(Harness_Game& run) {
    return X_Window_Of(static_cast<Sdl_Engine*>(run.engine())->Harness_Window());
}

// Where an element's mouse box shows on the screen.
Screen_Box On_Screen(const Window& element, const X_Desktop::Place& place, const Game& game) {
    const Picture_Map map(place.client, game.screen_width, game.screen_height);
    return {static_cast<int>(std::floor(map.X(element.mouse_rect.x1))),
            static_cast<int>(std::floor(map.Y(element.mouse_rect.y1))),
            static_cast<int>(std::ceil(map.X(element.mouse_rect.x2))) - 1,
            static_cast<int>(std::ceil(map.Y(element.mouse_rect.y2))) - 1};
}

void Click(const X_Desktop& desktop, Harness_Game& run, const Screen_Box& box) {
    desktop.Click_At(Game_Window(run), (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
}

constexpr int k_Max_Frames = 3000;

}  // namespace

TEST(Game_Window_Test, TheWholeWindowShowsAndAClickOnExitWhereItIsDrawnEndsTheGame) {
    struct Case {
        const char* name;
        int desktop_width, desktop_height;
        bool first_launch;  // else a saved 1920x1080 window
        bool window_manager;
    };
    const Case cases[] = {
        {"first launch on 1920x1080 under openbox", 1920, 1080, true, true},
        {"saved 1920x1080 on 1280x1024 under openbox", 1280, 1024, false, true},
        {"first launch on 1920x1080, no window manager", 1920, 1080, true, false},
        {"saved 1920x1080 on 1280x1024, no window manager", 1280, 1024, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        X_Desktop desktop;  // outlives the game on it
        std::string why;
        if (!desktop.Start(c.desktop_width, c.desktop_height, c.window_manager, &why)) GTEST_SKIP() << why;
        Settings settings = Harness_Settings();
        settings.screen_width = 1920;
        settings.screen_height = 1080;
        if (c.first_launch) {
            // As the entry point starts: the settings file as delivered, the size from the desktop.
            settings = Default_Settings();
            int width = 0, height = 0;
            ASSERT_TRUE(Platform_GetDesktopSize(&width, &height));
            Pick_First_Launch_Resolution(width, height, &settings.screen_width, &settings.screen_height);
            ASSERT_EQ(settings.screen_width, 1920);
            ASSERT_EQ(settings.screen_height, 1080);
        }
        Harness_Game run;
        ASSERT_TRUE(run.Start(settings)) << run.Error();

        enum class Step { Languages, Menu, Exit } step = c.first_launch ? Step::Languages : Step::Menu;
        X_Desktop::Place place;
        Screen_Box exit_box;
        run.Run(k_Max_Frames, [&](Harness_Game& h) {
            const Game& game = *h.game();
            place = desktop.Place_Of(Game_Window(h));
            if (c.window_manager && !place.framed) return false;
            if (step == Step::Languages) {
                if (const Window* english = Ready(game, "English")) {
                    Click(desktop, h, On_Screen(*english, place, game));
                    step = Step::Menu;
                }
            } else if (step == Step::Menu) {
                if (const Window* exit = Ready(game, "exit"); exit != nullptr && Menu_Shown(game)) {
                    exit_box = On_Screen(*exit, place, game);
                    Click(desktop, h, exit_box);
                    step = Step::Exit;
                }
            }
            return false;
        });
        SCOPED_TRACE(testing::Message()
                     << "frame " << place.frame << ", window " << place.client << ", exit " << exit_box);
        EXPECT_EQ(step, Step::Exit) << "the menu never showed \"exit\"";
        EXPECT_TRUE(desktop.Screen().Contains(place.frame)) << "the window runs off the screen";
        EXPECT_TRUE(desktop.Screen().Contains(exit_box) && place.client.Contains(exit_box))
            << "\"exit\" is cut";
        EXPECT_TRUE(run.Game_Ended()) << "the click on \"exit\" did not end the game";
        Settings saved;
        ASSERT_TRUE(ReadSettings(run.Dir() + "/" + k_Settings_File, &saved));
        EXPECT_EQ(saved.screen_width, 1920) << "the game's own size is kept";
        EXPECT_EQ(saved.screen_height, 1080);
        run.Stop();
    }
}

// With another program's window focused, one click on "options" brings the game to the front and
// opens the options: the player's first click on the game is not spent on the focus alone.
TEST(Game_Window_Test, OneClickOnAMenuItemActsWhileAnotherWindowHasTheFocus) {
    for (const bool window_manager : {true, false}) {
        SCOPED_TRACE(window_manager ? "under openbox" : "no window manager");
        X_Desktop desktop;
        std::string why;
        if (!desktop.Start(1280, 1024, window_manager, &why)) GTEST_SKIP() << why;
        Harness_Game run;
        ASSERT_TRUE(run.Start(Harness_Settings())) << run.Error();
        enum class Step { Menu, Other_Window, Clicked } step = Step::Menu;
        X_Window other = 0;
        bool other_focused = false, options_shown = false;
        int step_frame = 0;
        run.Run(k_Max_Frames, [&](Harness_Game& h) {
            const Game& game = *h.game();
            const X_Desktop::Place place = desktop.Place_Of(Game_Window(h));
            if (window_manager && !place.framed) return false;
            const Window* options = Ready(game, "options");
            if (step == Step::Menu && options != nullptr && Menu_Shown(game)) {
                // A terminal or a browser beside the game takes the focus, for some frames.
                other = desktop.Open_Window({0, 0, 99, 99});
                other_focused = desktop.Focus() == other;
                step = Step::Other_Window;
                step_frame = h.Frame();
            } else if (step == Step::Other_Window && h.Frame() >= step_frame + 10 && options != nullptr) {
                const Screen_Box box = On_Screen(*options, place, game);
                desktop.Click_To_Focus(Game_Window(h), (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
                step = Step::Clicked;
                step_frame = h.Frame();
            } else if (step == Step::Clicked) {
                options_shown = game.FindElement(k_Tag_Options) != nullptr;
                return options_shown || h.Frame() >= step_frame + 100;
            }
            return false;
        });
        EXPECT_TRUE(other_focused) << "the other window never had the focus";
        ASSERT_EQ(step, Step::Clicked) << "the menu never showed \"options\"";
        EXPECT_EQ(desktop.Focus(), Game_Window(run)) << "the click did not give the game the focus";
        EXPECT_TRUE(options_shown) << "the click on \"options\" only gave the game the focus";
        run.Stop();
    }
}

// German, French and Spanish turn the texts off: the menu has no item, "exit" neither, and the
// window's close button is the way out.
TEST(Game_Window_Test, TheCloseButtonEndsTheGameFromAMainMenuWithoutItems) {
    for (const bool window_manager : {true, false}) {
        SCOPED_TRACE(window_manager ? "under openbox" : "no window manager");
        X_Desktop desktop;
        std::string why;
        if (!desktop.Start(1280, 1024, window_manager, &why)) GTEST_SKIP() << why;
        Harness_Game run;
        Settings settings = Default_Settings();
        settings.first_launch = false;
        ASSERT_TRUE(run.Start(settings)) << run.Error();
        bool chosen = false, asked = false;
        size_t texts_at_close = 1;
        const int frames = run.Run(k_Max_Frames, [&](Harness_Game& h) {
            const Game& game = *h.game();
            const X_Desktop::Place place = desktop.Place_Of(Game_Window(h));
            if (window_manager && !place.framed) return false;
            if (!chosen) {
                if (const Window* german = Ready(game, "German")) {
                    Click(desktop, h, On_Screen(*german, place, game));
                    chosen = true;
                }
            } else if (!asked && Menu_Shown(game)) {
                texts_at_close = Harness_Texts(game).size();
                desktop.Ask_To_Close(Game_Window(h));
                asked = true;
            }
            return false;
        });
        ASSERT_TRUE(asked) << "no main menu after the language choice";
        EXPECT_EQ(texts_at_close, 0u) << "the menu has items to leave by";
        EXPECT_LT(frames, k_Max_Frames) << "the close request did not end the game";
        EXPECT_FALSE(run.Game_Ended()) << "the game ended by itself, not by the request";
        run.Stop();
        // The choice was saved as it was made; the ending loses none of it.
        Settings saved;
        ASSERT_TRUE(ReadSettings(run.Dir() + "/" + k_Settings_File, &saved));
        EXPECT_FALSE(saved.english_flag);
        EXPECT_FALSE(saved.first_launch);
    }
}

// In full screen with no window manager there is no close button: Ctrl+C in the terminal, or a
// SIGTERM, ends the game as a close would (SDL turns both into its quit event).
TEST(Game_Window_Test, ASignalFromTheTerminalEndsTheGameInFullScreenWithNoWindowManager) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal_number == SIGINT ? "SIGINT" : "SIGTERM");
        X_Desktop desktop;
        std::string why;
        if (!desktop.Start(1280, 1024, false, &why)) GTEST_SKIP() << why;
        // As in the foreground of a terminal: a shell ignores SIGINT for what it starts in the
        // background, and SDL then leaves it ignored.
        void (*const before)(int) = signal(signal_number, SIG_DFL);
        Harness_Game run;
        Settings settings = Default_Settings();
        settings.first_launch = false;
        ASSERT_TRUE(run.Start(settings)) << run.Error();
        bool chosen = false, full_screen = false, raised = false;
        const int frames = run.Run(k_Max_Frames, [&](Harness_Game& h) {
            const Game& game = *h.game();
            if (!chosen) {
                if (const Window* spanish = Ready(game, "Spanish")) {
                    const X_Desktop::Place place = desktop.Place_Of(Game_Window(h));
                    Click(desktop, h, On_Screen(*spanish, place, game));
                    chosen = true;
                }
            } else if (!full_screen && Menu_Shown(game)) {
                h.engine()->System_SetStateBool(ENGINE_WINDOWED, false);
                full_screen = true;
            } else if (full_screen && !raised) {
                raise(signal_number);
                raised = true;
            }
            return false;
        });
        run.Stop();
        signal(signal_number, before);
        ASSERT_TRUE(raised) << "no main menu after the language choice";
        EXPECT_LT(frames, k_Max_Frames) << "the signal did not end the game";
        EXPECT_FALSE(run.Game_Ended());
    }
}
