// The real program started where there is no display (a terminal over ssh, a container) or where
// DISPLAY names a server that is not there: it must not play on unseen, but end at once with a
// failure and say why, once.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>

#include "harness/harness_game_world.h"
#include "harness/harness_temp_dir.h"
#include "tests/e2e/game_process.h"
#include "tests/support/file_text.h"
#include "tests/support/scoped_environment.h"

namespace {

// Generous, for the sanitizer build on a loaded machine; a game that fails as it should ends in
// well under a second.
constexpr double k_End_Seconds = 60;

}  // namespace

// The reason is told once on stderr, by the log's line: no box is tried where no display opened,
// so neither the box's copy of the text nor its helper's warning follows it.
TEST(No_Display, TheGameEndsWithAFailureAndSaysOnceThatTheDisplayIsMissing) {
    const std::string unused = Unused_Display();
    struct Case {
        const char* name;
        std::string display;  // DISPLAY; empty leaves it unset
        std::string why;
    };
    const Case cases[] = {
        {"no display", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"DISPLAY names no server", unused, "could not open DISPLAY=" + unused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Harness_Temp_Dir dir;
        ASSERT_FALSE(dir.Path().empty());
        const std::string run = dir.Path() + "/run";
        std::string error;
        ASSERT_TRUE(Make_Run_Folder(run, &error)) << error;
        const Failing_Box_Helper helper;
        ASSERT_TRUE(helper.Made());

        // No Wayland display and no video driver named; silent, in case it plays on.
        Game_Process game(run, dir.Path() + "/game.err",
                          Environment_With({c.display.empty() ? "DISPLAY" : "DISPLAY=" + c.display,
                                            "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER",
                                            "SDL_AUDIODRIVER=dummy", "PATH=" + helper.Path()}));
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.Wait_For_End(k_End_Seconds)) << "the game plays on with nothing on screen";
        EXPECT_TRUE(WIFEXITED(game.Status()) && WEXITSTATUS(game.Status()) != 0) << Described(game.Status());

        const std::string reason =
            "No display to show the game on: " + c.why + " (SDL fell back to its offscreen video driver)\n";
        const std::string said = game.Said();
        EXPECT_EQ(Count_Of(said, reason), 1) << said;
        EXPECT_EQ(said.find(Failing_Box_Helper::k_Warning), std::string::npos) << said;
        EXPECT_FALSE(helper.Started()) << "a box was asked for with no display to show it on";
        // One fact, one line: the desktop that could not be measured is the same missing display.
        EXPECT_EQ(said.find("The desktop's size can't be read"), std::string::npos) << said;
        const std::string log = Read_Test_File(run + "/starvault.log");
        EXPECT_NE(log.find(reason), std::string::npos) << log;
        // Nothing measured, nothing spent: the next start with a display is still the first launch.
        EXPECT_FALSE(std::filesystem::exists(run + "/setup.px"))
            << "the first launch is left to the next start";
    }
}
