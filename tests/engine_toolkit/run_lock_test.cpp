#include "engine_toolkit/run_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "harness/harness_temp_dir.h"
#include "tests/support/file_text.h"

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
