// What the bot presses on the screens between levels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/screen_pilot.h"
#include "tests/bot/view_fixture.h"

namespace {

// Stacks one button per caption, 50 px apart from y 400. The screen flags stay at their defaults,
// so each case below sets just the ones that tell its screen apart.
Screen_View ScreenWith(std::vector<std::string> captions) {
    Screen_View view;
    view.screen_width = 1024;
    view.screen_height = 768;
    float y = 400;
    for (const std::string& caption : captions) {
        view.buttons.push_back(Seen_Button{caption, BoxAround(900, y, 15)});
        y += 50;
    }
    return view;
}

TEST(Screen_Pilot, PressesTheWayOnThatTheRunWants) {
    // The uneven capitals matter: Choose is compared with the caption letter for letter.
    const std::vector<std::string> menu = {"new gAme", "continue", "survivAl", "options", "credits", "exit"};
    struct Case {
        const char* name;
        Screen_View view;
        Screen_Wish wish;
        std::string expected;
    };
    Screen_View main_menu = ScreenWith(menu);
    main_menu.main_menu = true;
    // "new gAme" is already up here, yet the pilot must wait, as four of the six menu buttons are
    // still to come.
    Screen_View fading_menu = ScreenWith({"new gAme", "continue"});
    fading_menu.main_menu = true;
    Screen_View question = ScreenWith(menu);
    question.main_menu = true;
    question.modal_open = true;
    // The menu's buttons stay in the view under the question, so this case shows that "Yes" wins
    // over "new gAme" while the modal is open.
    question.buttons.push_back(Seen_Button{"Yes", BoxAround(500, 400, 20)});
    Screen_View briefing = ScreenWith({"mAin Menu", "next"});
    briefing.briefing = true;
    Screen_View pages = ScreenWith({"next"});
    // A modal is open here as well, but it has no "Yes"; the pages are left through "next".
    pages.modal_open = true;
    pages.new_item_pages = true;
    Screen_View won = ScreenWith({"mAin Menu", "next Level"});
    won.complete_screen = true;
    Screen_View campaign_end = ScreenWith({"main Menu", "next"});
    campaign_end.complete_screen = true;
    Screen_View lost = ScreenWith({"MAin Menu", "Try AgAin"});
    lost.fail_screen = true;

    // The default wish goes on after a win and does not retry after a loss.
    Screen_Wish plain;
    Screen_Wish later;
    later.continue_on = true;
    Screen_Wish survival;
    survival.survival = true;
    Screen_Wish stop;
    stop.next_level = false;
    Screen_Wish retry;
    retry.retry = true;

    const std::vector<Case> cases = {
        {"the language", ScreenWith({"English", "German", "French", "Spanish"}), plain, "English"},
        {"a new campaign", main_menu, plain, "new gAme"},
        {"a later start", main_menu, later, "continue"},
        {"survival", main_menu, survival, "survivAl"},
        {"the menu still fading in", fading_menu, plain, ""},
        {"the new-game question", question, plain, "Yes"},
        {"the briefing", briefing, plain, "next"},
        {"the new-item pages", pages, plain, "next"},
        {"on after a win", won, plain, "next Level"},
        {"the campaign's end", campaign_end, plain, "next"},
        {"the range is over", won, stop, ""},
        {"again after a loss", lost, retry, "Try AgAin"},
        {"no more tries", lost, plain, ""},
    };
    for (const Case& c : cases) {
        // A new pilot for each case keeps one screen's choice from affecting the next.
        EXPECT_EQ(Screen_Pilot().Choose(c.view, c.wish), c.expected) << c.name;
    }
}

}  // namespace
