#include "engine_toolkit/run_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_toolkit/file_io.h"

#include "harness/harness_temp_dir.h"
#include "tests/support/file_text.h"
#include "tests/support/outside_file.h"

namespace {

constexpr const char* k_Lock = "run.lock";

// What Acquire answers in a fresh process, as its exit status: the lock is the system's, so only
// another process shows whether it keeps others out.
int Acquire_Elsewhere(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        Run_Lock lock;
        std::string error;
        _exit(static_cast<int>(lock.Acquire(path, &error)));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

constexpr int k_Held = static_cast<int>(Run_Lock::Result::Held);
constexpr int k_Taken = static_cast<int>(Run_Lock::Result::Taken);

}  // namespace

TEST(Run_Lock, AHeldLockKeepsOtherProcessesOutUntilItIsReleased) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    Run_Lock lock;
    std::string error;
    ASSERT_EQ(lock.Acquire(k_Lock, &error), Run_Lock::Result::Held) << error;
    EXPECT_TRUE(lock.Is_Held());
    EXPECT_EQ(Acquire_Elsewhere(k_Lock), k_Taken);

    lock.Release();
    EXPECT_FALSE(lock.Is_Held());
    EXPECT_TRUE(Test_File_Exists(k_Lock)) << "the file stays for the next run";
    EXPECT_EQ(Acquire_Elsewhere(k_Lock), k_Held);
    // And going out of scope releases it too.
    {
        Run_Lock scoped;
        ASSERT_EQ(scoped.Acquire(k_Lock, &error), Run_Lock::Result::Held) << error;
        EXPECT_EQ(Acquire_Elsewhere(k_Lock), k_Taken);
    }
    EXPECT_EQ(Acquire_Elsewhere(k_Lock), k_Held);
}

TEST(Run_Lock, AKilledHolderLeavesTheLockFree) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        Run_Lock lock;
        std::string error;
        const char held = lock.Acquire(k_Lock, &error) == Run_Lock::Result::Held ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(1);
        for (;;) pause();
    }
    close(ready[1]);
    char held = 0;
    const bool told = read(ready[0], &held, 1) == 1;
    close(ready[0]);

    Run_Lock lock;
    std::string error;
    const Run_Lock::Result while_held = lock.Acquire(k_Lock, &error);
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
    ASSERT_TRUE(told);
    EXPECT_EQ(held, 'y');
    EXPECT_EQ(while_held, Run_Lock::Result::Taken);
    EXPECT_FALSE(lock.Is_Held());
    EXPECT_EQ(lock.Acquire(k_Lock, &error), Run_Lock::Result::Held) << error;
}

TEST(Run_Lock, AFileThatCannotBeMadeIsUnavailableAndOneThatCannotBeWrittenStillLocks) {
    Harness_Temp_Dir dir;
    ASSERT_FALSE(dir.Path().empty());
    Run_Lock lock;
    std::string error;
    EXPECT_EQ(lock.Acquire("no_such_folder/run.lock", &error), Run_Lock::Result::Unavailable);
    EXPECT_FALSE(lock.Is_Held());
    EXPECT_NE(error.find("no_such_folder/run.lock: can't open"), std::string::npos) << error;

    // Left by an earlier run in a folder that became read-only. (Root opens it for writing anyway.)
    { std::ofstream(k_Lock).put('\n'); }
    ASSERT_EQ(chmod(k_Lock, 0444), 0);
    error.clear();
    ASSERT_EQ(lock.Acquire(k_Lock, &error), Run_Lock::Result::Held) << error;
    EXPECT_EQ(Acquire_Elsewhere(k_Lock), k_Taken);
    EXPECT_EQ(Read_Test_File(k_Lock), "\n") << "locking writes nothing into the file";
}

// A folder, a FIFO or a link in the lock file's place would turn the lock off or lead it out of the
// folder: it is moved aside as it is, and the lock holds as ever.
TEST(Run_Lock, AnythingButAFileInItsPlaceIsMovedAsideAndTheLockStillHolds) {
    const Outside_File outside;
    struct Case {
        const char* kind;
        void (*plant)(const Outside_File&);
    };
    const Case cases[] = {
        {"a folder",
         [](const Outside_File&) { std::filesystem::create_directories(std::string(k_Lock) + "/in"); }},
        {"a FIFO", [](const Outside_File&) { mkfifo(k_Lock, 0644); }},
        {"a symbolic link", [](const Outside_File& file) { file.Link_At(k_Lock); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Harness_Temp_Dir dir;
        c.plant(outside);
        Run_Lock lock;
        std::string error, note;
        ASSERT_EQ(lock.Acquire(k_Lock, &error, &note), Run_Lock::Result::Held) << error;
        EXPECT_EQ(note,
                  std::string(k_Lock) + " is " + c.kind + ", not a file: moved it aside to run.lock.bad");
        EXPECT_EQ(Kind_Of_Path(k_Lock), Path_Kind::File);
        EXPECT_EQ(Describe_Path_Kind("run.lock.bad"), c.kind);
        EXPECT_EQ(Acquire_Elsewhere(k_Lock), k_Taken);
        EXPECT_TRUE(outside.Unchanged());
    }
}

// Starts that all find a folder in the lock's place at the same moment: one of them holds the lock,
// none moves away the lock file another has just made.
TEST(Run_Lock, StartsThatFindAFolderTogetherStillKeepOneGame) {
    constexpr int k_Rounds = 10;
    constexpr int k_Starts = 6;
    for (int round = 0; round < k_Rounds; ++round) {
        SCOPED_TRACE(round);
        Harness_Temp_Dir dir;
        std::filesystem::create_directories(std::string(k_Lock) + "/in");
        int go[2], answers[2];
        ASSERT_EQ(pipe(go), 0);
        ASSERT_EQ(pipe(answers), 0);
        std::vector<pid_t> starts;
        for (int i = 0; i < k_Starts; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(go[1]);
                char byte = 0;
                if (read(go[0], &byte, 1) < 0) _exit(1);
                Run_Lock lock;
                std::string error;
                const char answer = static_cast<char>('0' + static_cast<int>(lock.Acquire(k_Lock, &error)));
                if (write(answers[1], &answer, 1) != 1) _exit(1);
                for (;;) pause();  // held until the test has counted
            }
            starts.push_back(child);
        }
        close(go[0]);
        close(go[1]);  // every start goes at once
        close(answers[1]);
        std::string said;
        char answer = 0;
        while (said.size() < k_Starts && read(answers[0], &answer, 1) == 1) said += answer;
        close(answers[0]);
        for (const pid_t child : starts) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        ASSERT_EQ(said.size(), static_cast<size_t>(k_Starts));
        EXPECT_EQ(std::count(said.begin(), said.end(), '0' + k_Held), 1) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '0' + k_Taken), k_Starts - 1) << said;
    }
}
