// The real program where a display opens but the engine's start fails for another reason (here no
// window of any kind: SDL is made to ask for a visual the server does not have): the error box is
// still shown on that display, and closing it ends the game with a failure.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "harness/harness_temp_dir.h"
#include "tests/e2e/game_process.h"
#include "tests/support/scoped_environment.h"
#include "tests/x11/x_desktop.h"

namespace {

constexpr double k_Box_Seconds = 60;  // generous, for the sanitizer build on a loaded machine

}  // namespace

TEST(Error_Box_Test, AStartThatFailsWhereTheDisplayOpenedStillShowsTheBox) {
    X_Desktop desktop;
    std::string why;
    // No window manager: the box is the one window mapped, and a close reaches it straight.
    if (!desktop.Start(1280, 1024, false, &why)) GTEST_SKIP() << why;
    const Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    const Failing_Box_Helper helper;  // a box sent to the helper is still one asked for
    ASSERT_TRUE(helper.Made());
    desktop.Count_Windows_Shown();

    Game_Process game(dir.Path(), dir.Path() + "/game.err",
                      Environment_With({"SDL_VIDEO_X11_WINDOW_VISUALID=0x7fffffff", "SDL_AUDIODRIVER=dummy",
                                        "PATH=" + helper.Path()}));
    ASSERT_TRUE(game.Started());
    const bool asked = Wait_Until(
        [&] { return desktop.Windows_Shown() > 0 || helper.Started() || !game.Running(); }, k_Box_Seconds);
    ASSERT_TRUE(asked) << "neither a box nor an end: " << game.Said();
    EXPECT_TRUE(desktop.Windows_Shown() > 0 || helper.Started()) << "no box was asked for: " << game.Said();
    if (desktop.Windows_Shown() > 0) desktop.Ask_To_Close(desktop.Last_Window_Shown());

    ASSERT_TRUE(game.Wait_For_End(k_Box_Seconds)) << "the box did not close: " << game.Said();
    EXPECT_TRUE(WIFEXITED(game.Status()) && WEXITSTATUS(game.Status()) != 0) << Described(game.Status());
    EXPECT_NE(game.Said().find("Error: Can't open the window"), std::string::npos) << game.Said();
}
