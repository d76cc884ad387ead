// The screen openers: an empty hook opens nothing and is logged once, a filled one gets the caller's
// arguments in its own order and its screen joins the Game's element list.

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/game_fixture.h"

namespace {

// One opener called with fixed arguments, and what its hook must receive from that call. The
// arguments inside open and the fields below repeat the same values, so change them together.
struct Opener {
    // Also the name inside the log line of an empty hook, so it must match that text letter for
    // letter.
    const char* screen;
    std::function<Window*(Game*, Engine*)> open;
    // What the filled hook must have been given; a, b are the two delays or rates.
    std::string tag;
    int number;
    // The two differ in each row, so swapped arguments would show, and the values are exact in
    // binary, so equality is enough.
    float a, b;
};

// Popup_Message must stay last: the filled-hook test reads its extra arguments from the last
// screen opened once its loop is over.
std::vector<Opener> All_Openers() {
    return {
        {"Logo", [](Game* g, Engine* e) { return Open_Logo(g, e, 0.25f, 0.5f, "t_logo"); }, "t_logo", 0,
         0.25f, 0.5f},
        {"InGame_Menu", [](Game* g, Engine* e) { return Open_InGame_Menu(g, e, "t_menu", 1.5f, 2.5f); },
         "t_menu", 0, 1.5f, 2.5f},
        {"Level_Complete",
         [](Game* g, Engine* e) { return Open_Level_Complete(g, e, "t_done", 7, 3.0f, 4.0f); }, "t_done", 7,
         3.0f, 4.0f},
        {"Level_Fail", [](Game* g, Engine* e) { return Open_Level_Fail(g, e, 12, "t_fail", 5.0f, 6.0f); },
         "t_fail", 12, 5.0f, 6.0f},
        {"Fader", [](Game* g, Engine* e) { return Open_Fader(g, e, 0.75f, 1.25f, "t_fade"); }, "t_fade", 0,
         0.75f, 1.25f},
        {"Static_Background",
         [](Game* g, Engine* e) { return Open_Static_Background(g, e, 100, 7.0f, 8.0f, "t_back"); }, "t_back",
         100, 7.0f, 8.0f},
        {"Popup_Message",
         [](Game* g, Engine* e) {
             return Open_Popup_Message(g, e, 10, 20, "hello", "small", 3, 1, 2, 4, 9.0f, 9.5f, "t_pop");
         },
         "t_pop", 0, 9.0f, 9.5f},
    };
}

class Screen_Hooks_Test : public Game_Fixture {
protected:
    // Counts whole lines that match, not lines that merely contain the name.
    int Log_Lines_Naming(const std::string& screen) const {
        const std::string line = "no " + screen + " screen is built in; it does not open";
        return static_cast<int>(std::count(engine.log_lines.begin(), engine.log_lines.end(), line));
    }
};

TEST_F(Screen_Hooks_Test, EmptyHookOpensNothingAndIsLoggedOncePerHook) {
    Make_Game();
    for (const Opener& opener : All_Openers()) {
        SCOPED_TRACE(opener.screen);
        EXPECT_EQ(opener.open(game.get(), &engine), nullptr);
        EXPECT_EQ(opener.open(game.get(), &engine), nullptr);
        // Two calls, one line: the count would be 2 if the second call logged again.
        EXPECT_EQ(Log_Lines_Naming(opener.screen), 1);
        EXPECT_FALSE(game->HasElement(opener.tag));
    }
    // Without an engine there is nowhere to log, and nothing breaks.
    Screen_Table() = Screen_Hooks{};
    EXPECT_EQ(Open_Logo(game.get(), nullptr, 0, 0, "t"), nullptr);
}

TEST_F(Screen_Hooks_Test, FilledHookGetsItsArgumentsAndTheGameKeepsTheScreen) {
    Fill_Screen_Table();
    // Set after Fill_Screen_Table so that this hook is the one in place. It records the index as
    // number and the two delays as a and b, the form the loop below compares.
    Screen_Table().static_background = [this](int index, float appear, float close, const std::string& tag,
                                              Game*, Engine*) {
        Opened_Screen screen;
        screen.screen = "Static_Background";
        screen.tag = tag;
        screen.number = index;
        screen.a = appear;
        screen.b = close;
        opened.push_back(screen);
        return std::make_unique<Probe_Element>(&screen_log, screen.screen, 1, tag);
    };
    Make_Game();
    for (const Opener& opener : All_Openers()) {
        SCOPED_TRACE(opener.screen);
        Window* element = opener.open(game.get(), &engine);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(game->FindElement(opener.tag), element);
        // Calling back() on an empty vector is undefined, so the test ends here if no hook has
        // recorded anything.
        ASSERT_FALSE(opened.empty());
        const Opened_Screen& got = opened.back();
        EXPECT_EQ(std::tie(got.screen, got.tag, got.number, got.a, got.b),
                  std::make_tuple(std::string(opener.screen), opener.tag, opener.number, opener.a, opener.b));
    }
    // A reference into opened, so it must be read before Open_Fader below adds an entry, which may
    // move the vector's storage.
    const Opened_Screen& popup = opened.back();
    EXPECT_EQ(
        std::tie(popup.text, popup.font, popup.x, popup.y, popup.seconds, popup.red, popup.green, popup.blue),
        std::make_tuple(std::string("hello"), std::string("small"), 10.0f, 20.0f, 3.0f, 1, 2, 4));
    for (const Opener& opener : All_Openers()) EXPECT_EQ(Log_Lines_Naming(opener.screen), 0);

    // Without a Game the screen is built but has nowhere to go.
    const size_t before = opened.size();
    // The hook still runs and records its call, but with no element list to join, the screen is
    // not kept and the caller gets null.
    EXPECT_EQ(Open_Fader(nullptr, &engine, 1, 1, "t_nowhere"), nullptr);
    EXPECT_EQ(opened.size(), before + 1);
}

}  // namespace
