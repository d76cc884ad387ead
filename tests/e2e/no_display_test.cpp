// The real program started where there is no display (a terminal over ssh, a container): it must
// not play on unseen, but end at once with a failure and say why, also where the message box's
// helper program fails and SDL takes the box as shown.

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
constexpr const char* k_No_Display =
    "No display to show the game on: neither DISPLAY nor WAYLAND_DISPLAY is set (SDL fell back to its "
    "offscreen video driver)\n";

}  // namespace

TEST(No_Display, TheGameEndsWithAFailureAndSaysTheDisplayIsMissing) {
    const Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    const std::string run = dir.Path() + "/run";
    ASSERT_TRUE(std::filesystem::create_directory(run));
    std::string error;
    ASSERT_TRUE(Harness_Place_Data_Set(run, Harness_Data_Set{.pack = true}, &error)) << error;
    const Failing_Box_Helper helper;
    ASSERT_TRUE(helper.Made());

    // No display of any kind and no video driver named; silent, in case it plays on.
    Game_Process game(run, dir.Path() + "/game.err",
                      Environment_With({"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER",
                                        "SDL_AUDIODRIVER=dummy", "PATH=" + helper.Path()}));
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.Wait_For_End(k_End_Seconds)) << "the game plays on with nothing on screen";
    EXPECT_TRUE(WIFEXITED(game.Status()) && WEXITSTATUS(game.Status()) != 0) << Described(game.Status());

    const std::string said = game.Said();
    EXPECT_NE(said.find(k_No_Display), std::string::npos) << said;
    EXPECT_NE(said.find(std::string("Error: ") + k_No_Display), std::string::npos)
        << "the error box's text: " << said;
    const std::string log = Read_Test_File(run + "/starvault.log");
    EXPECT_NE(log.find(k_No_Display), std::string::npos) << log;
    // Nothing measured, nothing spent: the next start with a display is still the first launch.
    EXPECT_FALSE(std::filesystem::exists(run + "/setup.px")) << "the first launch is left to the next start";
}
