// The pool runs every task handed to it exactly once, on the threads it says it has, and Wait
// returns only when all are done, however many workers it has and however often it is used; its
// workers run tasks while the caller goes on with other work.

#include "platform/task_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

TEST(Task_Pool_Test, EveryTaskRunsOnceAndIsDoneWhenWaitReturns) {
    for (const int workers : {0, 1, 3}) {
        SCOPED_TRACE(workers);
        std::vector<std::atomic<int>> runs(1000);
        std::atomic<int> bad_thread{0};
        int threads = 0;
        Task_Pool pool(workers, [&](int index, int thread) {
            if (thread < 0 || thread >= threads) bad_thread.fetch_add(1);
            runs[static_cast<size_t>(index)].fetch_add(1);
        });
        threads = pool.Threads();
        EXPECT_EQ(threads, workers + 1);
        for (const int count : {0, 1, 2, 7, 1000}) {
            SCOPED_TRACE(count);
            for (int round = 0; round < 20; ++round) {
                for (std::atomic<int>& run : runs) run.store(0);
                for (int i = 0; i < count; ++i) pool.Submit(i);
                pool.Wait();
                // Read after Wait returned: a task still running would show as a count of 0.
                int wrong = 0;
                for (int i = 0; i < 1000; ++i)
                    wrong += runs[static_cast<size_t>(i)].load() != (i < count ? 1 : 0);
                ASSERT_EQ(wrong, 0) << "round " << round;
            }
        }
        EXPECT_EQ(bad_thread.load(), 0);
    }
}

TEST(Task_Pool_Test, WorkersRunTasksWhileTheCallerGoesOn) {
    std::atomic<int> done{0};
    std::atomic<int> on_caller{0};
    Task_Pool pool(2, [&](int, int thread) {
        if (thread == 0) on_caller.fetch_add(1);
        done.fetch_add(1);
    });
    for (int i = 0; i < 4; ++i) pool.Submit(i);
    // The caller does not wait here: the workers alone must get through the tasks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (done.load() < 4 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    EXPECT_EQ(done.load(), 4);
    pool.Wait();
    EXPECT_EQ(on_caller.load(), 0);
}
