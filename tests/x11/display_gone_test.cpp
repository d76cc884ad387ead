// The real program at its main menu when the X server goes away (the session ends, the server
// dies), with openbox and with no window manager: the game ends at once with status 1, no crash on
// the way out, and its log says why.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness/harness_game_world.h"
#include "harness/harness_temp_dir.h"
#include "tests/e2e/game_process.h"
#include "tests/support/file_text.h"
#include "tests/x11/x_desktop.h"

namespace {

// Generous, for the sanitizer build on a loaded machine; the waits end as soon as the game answers.
constexpr double k_Start_Seconds = 60;
constexpr double k_End_Seconds = 30;
constexpr const char* k_Gone = "The display went away";
constexpr const char* k_Settings =
    "<First_Launch> 0\n<Language> <English>\n<Resolution> 800 600\n<Mode> <Windowed>\n<Difficulty> <Easy>\n"
    "<Sound> <On>\n<Sound_Volume> 100\n<Music> <On>\n<Music_Volume> 50\n<Current_Level> 1\n<Mode> 0\n"
    "<Total_Score> 0\n<Total_Game_Time> 0\n<Total_Enemies_Killed> 0\n";

}  // namespace

TEST(Display_Gone_Test, TheGameEndsWithStatusOneAndSaysTheDisplayWentAway) {
    struct Case {
        const char* name;
        bool window_manager;
    };
    for (const Case& c : {Case{"no window manager", false}, Case{"openbox", true}}) {
        SCOPED_TRACE(c.name);
        const Harness_Temp_Dir dir;
        ASSERT_FALSE(dir.Path().empty());
        const std::string run = dir.Path() + "/run";
        std::string error;
        ASSERT_TRUE(Make_Run_Folder(run, &error)) << error;
        std::ofstream(run + "/setup.px") << k_Settings;
        X_Desktop desktop;
        std::string why;
        if (!desktop.Start(1280, 1024, c.window_manager, &why)) GTEST_SKIP() << why;
        desktop.Count_Windows_Shown();

        Game_Process game(run, dir.Path() + "/game.err", Environment_With({"SDL_AUDIODRIVER=dummy"}));
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(
            Wait_Until([&] { return desktop.Windows_Shown() > 0 || !game.Running(); }, k_Start_Seconds))
            << "no window shown: " << game.Said();
        ASSERT_TRUE(game.Running()) << Described(game.Status()) << "\n" << game.Said();
        // Gone once the main menu shows, with the whole game built and in its frames: its
        // picture covers the window, where the logo before it is mostly black.
        const X_Window window = desktop.Last_Window_Shown();
        ASSERT_TRUE(Wait_Until(
            [&] { return desktop.Black_Share(desktop.Place_Of(window).client) < 0.1 || !game.Running(); },
            k_Start_Seconds))
            << "the main menu never showed: " << game.Said();
        ASSERT_TRUE(game.Running()) << Described(game.Status()) << "\n" << game.Said();
        desktop.Stop_Server();

        ASSERT_TRUE(game.Wait_For_End(k_End_Seconds)) << "the game plays on without its display";
        const std::string said = game.Said();
        EXPECT_TRUE(WIFEXITED(game.Status()) && WEXITSTATUS(game.Status()) == 1)
            << Described(game.Status()) << "\n"
            << said;
        EXPECT_EQ(said.find("double free"), std::string::npos) << said;
        const std::string log = Read_Test_File(run + "/starvault.log");
        EXPECT_EQ(Count_Of(log, k_Gone), 1) << log;
        EXPECT_EQ(Count_Of(said, k_Gone), 1) << said;
    }
}
