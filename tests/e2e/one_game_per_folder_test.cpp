// Two games started in one run folder (a double click): the real program, in processes of its own.
// The second must leave before it touches any file of the first, and a game killed outright must keep
// no later one out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/entry_point.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"
#include "harness/harness_game_world.h"
#include "harness/harness_temp_dir.h"
#include "platform/sdl_engine.h"
#include "tests/e2e/game_process.h"
#include "tests/support/file_text.h"
#include "tests/support/outside_file.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* k_Refusal = "Starvault is already running in this folder\n";
// Generous, for the sanitizer build on a loaded machine; the waits end as soon as the game answers.
constexpr double k_Start_Seconds = 60;

// Every regular file of the folder with its bytes, but the log the games share.
std::map<std::string, std::string> Files_In(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink() || !entry.is_regular_file() || name == "starvault.log") continue;
        files[name] = Read_Test_File(entry.path().string());
    }
    return files;
}

std::string Settings_Text(int total_score) {
    return "<First_Launch> 0\n<Language> <English>\n<Resolution> 800 600\n<Mode> <Windowed>\n"
           "<Difficulty> <Hard>\n<Sound> <On>\n<Sound_Volume> 80\n<Music> <On>\n<Music_Volume> 40\n"
           "<Current_Level> 9\n<Mode> 3\n<Total_Score> " +
           std::to_string(total_score) + "\n<Total_Game_Time> 600\n<Total_Enemies_Killed> 77\n";
}
constexpr const char* k_Progress = "<Unlocks> 55 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0\n";
constexpr const char* k_Saved_Progress = "<Unlocks> 60 1 0 0 0 0 0 0 0 0 0 0 0 1 0 0 0 0\n";

class One_Game_Per_Folder : public ::testing::Test {
protected:
    // The run folder is a folder of its own, so what the games say on standard error stays out of it.
    void SetUp() override {
        ASSERT_FALSE(dir_.Path().empty());
        std::string error;
        ASSERT_TRUE(Make_Run_Folder(Run_Folder(), &error)) << error;
        std::ofstream(In_Run_Folder("setup.px")) << Settings_Text(4321);
        std::ofstream(In_Run_Folder("p9.px")) << k_Progress;
    }
    void TearDown() override { Sdl_Engine::Harness_Remove(); }

    std::string Run_Folder() const { return dir_.Path() + "/run"; }
    std::string In_Run_Folder(const std::string& name) const { return Run_Folder() + "/" + name; }
    std::string Log() const { return Read_Test_File(In_Run_Folder("starvault.log")); }
    // A game in the run folder, its standard error kept beside it.
    std::unique_ptr<Game_Process> Start_Game(const std::string& name) const {
        return std::make_unique<Game_Process>(Run_Folder(), dir_.Path() + "/" + name + ".err");
    }

    Harness_Temp_Dir dir_;
};

}  // namespace

TEST_F(One_Game_Per_Folder, ASecondGameLeavesTheFirstsFilesAloneAndAKilledGameKeepsNoneOut) {
    const std::unique_ptr<Game_Process> first = Start_Game("first");
    ASSERT_TRUE(first->Started());
    ASSERT_TRUE(Wait_Until([&] { return !Log().empty() || !first->Running(); }, k_Start_Seconds));
    ASSERT_TRUE(first->Running()) << Described(first->Status()) << "\n" << first->Said();

    // The first game's level-end save in flight: its temporaries and the journal that names them,
    // which a start would finish or clean up; a snapshot's temporary; copies of damaged files.
    std::ofstream(In_Run_Folder("setup.px.tmp")) << Settings_Text(5000);
    std::ofstream(In_Run_Folder("p9.px.tmp")) << k_Saved_Progress;
    std::ofstream(In_Run_Folder("save.journal")) << "setup.px\np9.px\nend\n";
    std::ofstream(In_Run_Folder("shot001.png.tmp")) << "pixels";
    std::ofstream(In_Run_Folder("setup.px.bad")) << "<First_Launch> 0\n<Lang";
    std::ofstream(In_Run_Folder("p9.px.bad")) << "<Unlocks> 12 x";
    const std::map<std::string, std::string> before = Files_In(Run_Folder());
    const std::string log_before = Log();

    const std::unique_ptr<Game_Process> second = Start_Game("second");
    ASSERT_TRUE(second->Started());
    if (second->Wait_For_End(k_Start_Seconds)) {
        EXPECT_TRUE(WIFEXITED(second->Status()) && WEXITSTATUS(second->Status()) != 0)
            << Described(second->Status());
    } else {
        ADD_FAILURE() << "the second game plays beside the first";
        second->Signal(SIGKILL);
        second->Wait_For_End(k_Start_Seconds);
    }
    EXPECT_EQ(second->Said(), k_Refusal);
    EXPECT_EQ(Files_In(Run_Folder()), before);
    const std::string log_after = Log();
    EXPECT_EQ(log_after.compare(0, log_before.size(), log_before), 0) << "the log was written over";
    EXPECT_EQ(Count_Of(log_after, k_Refusal), 1) << log_after;
    EXPECT_TRUE(first->Running()) << Described(first->Status()) << "\n" << first->Said();

    first->Signal(SIGKILL);
    ASSERT_TRUE(first->Wait_For_End(k_Start_Seconds));

    const size_t log_size = Log().size();
    const std::unique_ptr<Game_Process> third = Start_Game("third");
    ASSERT_TRUE(third->Started());
    ASSERT_TRUE(Wait_Until([&] { return Log().size() > log_size || !third->Running(); }, k_Start_Seconds));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(third->Running()) << Described(third->Status()) << "\n" << third->Said();
    third->Signal(SIGTERM);
    ASSERT_TRUE(third->Wait_For_End(k_Start_Seconds)) << "the third game did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(third->Status()) && WEXITSTATUS(third->Status()) == 0)
        << Described(third->Status());
    EXPECT_EQ(Count_Of(third->Said(), k_Refusal), 0) << third->Said();
    // It started as the only game and finished the save the kill cut short.
    for (const char* name : {"setup.px.tmp", "p9.px.tmp", "save.journal"}) {
        EXPECT_FALSE(fs::exists(In_Run_Folder(name))) << name;
    }
    EXPECT_EQ(Read_Test_File(In_Run_Folder("setup.px")), Settings_Text(5000));
    EXPECT_EQ(Read_Test_File(In_Run_Folder("p9.px")), k_Saved_Progress);
}

// A folder where the lock file cannot be made: the game still plays, and says why a second game
// would not be kept out.
TEST_F(One_Game_Per_Folder, AGameThatCannotLockTheFolderStillStartsAndSaysSo) {
    ASSERT_EQ(chdir(Run_Folder().c_str()), 0);
    // A folder in the lock's place, and every name to set it aside under taken by folders that
    // can't be dropped: no process, root included, can make the file there.
    for (int n = 0; n < k_Kept_Bad_Copies; ++n) {
        fs::create_directories(Bad_Copy_Path("starvault.lock", n) + "/inside");
    }
    fs::create_directories("starvault.lock/inside");
    Harness_Options options;
    options.frame_time = 1.0f / 60.0f;
    options.frame_limit = 3;
    Sdl_Engine::Harness_Install(options);

    ::testing::internal::CaptureStderr();
    const int status = Run_Starvault();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);

    EXPECT_EQ(status, 0);
    const std::string note =
        "starvault.lock is a folder, not a file, and could not be moved aside to starvault.lock.bad; the "
        "oldest "
        "copy, starvault.lock.bad.4, could not be dropped (Directory not empty); playing on, but a second "
        "game "
        "started in this folder is not kept out\n";
    EXPECT_EQ(Count_Of(Log(), note), 1) << Log();
    EXPECT_EQ(Count_Of(said, note), 1) << said;
    EXPECT_EQ(Count_Of(said, k_Refusal), 0) << said;
}

// FIFOs and a folder where the player's files, the journal and the lock belong: the game starts
// without waiting on any of them, says what it set aside, and still keeps a second game out.
TEST_F(One_Game_Per_Folder, ThingsThatAreNoFilesAreSetAsideAndTheLockStillHolds) {
    for (const char* name : {"setup.px", "p9.px"}) fs::remove(In_Run_Folder(name));
    for (const char* name : {"setup.px", "p9.px", "save.journal"}) {
        ASSERT_EQ(mkfifo(In_Run_Folder(name).c_str(), 0644), 0);
    }
    ASSERT_TRUE(fs::create_directories(In_Run_Folder("starvault.lock/inside")));

    const std::unique_ptr<Game_Process> first = Start_Game("first");
    ASSERT_TRUE(first->Started());
    ASSERT_TRUE(Wait_Until([&] { return Log().find("Renderer:") != std::string::npos || !first->Running(); },
                           k_Start_Seconds))
        << "the start waits on a FIFO";
    ASSERT_TRUE(first->Running()) << Described(first->Status()) << "\n" << first->Said();
    const std::string log = Log();
    for (const char* line : {"starvault.lock is a folder, not a file: moved it aside to starvault.lock.bad\n",
                             "save.journal is a FIFO, not a save journal; the save it names is dropped\n",
                             "removed save.journal, a FIFO, not a file of ours\n",
                             "setup.px is a FIFO, not a file: moved it aside to setup.px.bad\n",
                             "p9.px is a FIFO, not a file: moved it aside to p9.px.bad\n"}) {
        EXPECT_EQ(Count_Of(log, line), 1) << line << log;
    }
    EXPECT_EQ(Kind_Of_Path(In_Run_Folder("starvault.lock")), Path_Kind::File);
    EXPECT_EQ(Describe_Path_Kind(In_Run_Folder("setup.px.bad")), "a FIFO");
    EXPECT_EQ(Describe_Path_Kind(In_Run_Folder("starvault.lock.bad")), "a folder");

    const std::unique_ptr<Game_Process> second = Start_Game("second");
    ASSERT_TRUE(second->Started());
    ASSERT_TRUE(second->Wait_For_End(k_Start_Seconds)) << "the second game plays beside the first";
    EXPECT_TRUE(WIFEXITED(second->Status()) && WEXITSTATUS(second->Status()) != 0)
        << Described(second->Status());
    EXPECT_EQ(second->Said(), k_Refusal);

    first->Signal(SIGTERM);
    ASSERT_TRUE(first->Wait_For_End(k_Start_Seconds));
    EXPECT_TRUE(WIFEXITED(first->Status()) && WEXITSTATUS(first->Status()) == 0)
        << Described(first->Status());
    EXPECT_EQ(Kind_Of_Path(In_Run_Folder("setup.px")), Path_Kind::File)
        << "the first launch saved its settings";
}

// Links to a file outside the folder at every name the game reads or writes, the log's too: the
// start, its first-launch save and the exit leave that file byte for byte as it was, and every
// player file in the folder a regular file of the game's own.
TEST_F(One_Game_Per_Folder, NoLinkIsFollowedOutOfTheFolder) {
    const Outside_File outside("setup.px\np9.px\nend\n");
    const std::vector<std::string> names = {"setup.px",       "p9.px",         "setup.px.tmp",
                                            "p9.px.tmp",      "save.journal",  "save.journal.tmp",
                                            "starvault.lock", "starvault.log", "shot001.png.tmp"};
    for (const std::string& name : names) {
        fs::remove(In_Run_Folder(name));
        outside.Link_At(In_Run_Folder(name));
    }

    const std::unique_ptr<Game_Process> game = Start_Game("game");
    ASSERT_TRUE(game->Started());
    ASSERT_TRUE(
        Wait_Until([&] { return game->Said().find("Renderer:") != std::string::npos || !game->Running(); },
                   k_Start_Seconds));
    ASSERT_TRUE(game->Running()) << Described(game->Status()) << "\n" << game->Said();
    game->Signal(SIGTERM);
    ASSERT_TRUE(game->Wait_For_End(k_Start_Seconds));
    EXPECT_TRUE(WIFEXITED(game->Status()) && WEXITSTATUS(game->Status()) == 0) << Described(game->Status());

    EXPECT_TRUE(outside.Unchanged());
    const std::string said = game->Said();
    for (const char* line :
         {"starvault.lock is a symbolic link, not a file: moved it aside to starvault.lock.bad\n",
          "save.journal is a symbolic link, not a save journal; the save it names is dropped\n",
          "removed setup.px.tmp, a symbolic link, not a file of ours\n",
          "p9.px is a symbolic link, not a file: moved it aside to p9.px.bad\n",
          "setup.px is a symbolic link, not a file: moved it aside to setup.px.bad\n",
          "starvault.log is a symbolic link, not a file; the log goes to standard error only\n"}) {
        EXPECT_EQ(Count_Of(said, line), 1) << line << said;
    }
    for (const char* name : {"setup.px", "starvault.lock"}) {
        EXPECT_EQ(Kind_Of_Path(In_Run_Folder(name)), Path_Kind::File) << name;
    }
    for (const char* name :
         {"p9.px", "setup.px.tmp", "p9.px.tmp", "save.journal", "save.journal.tmp", "shot001.png.tmp"}) {
        EXPECT_EQ(Kind_Of_Path(In_Run_Folder(name)), Path_Kind::Missing) << name;
    }
    // Moved aside as they were, never followed: the player's own links are kept for them to look at.
    EXPECT_EQ(Describe_Path_Kind(In_Run_Folder("setup.px.bad")), "a symbolic link");
}
