/*
 * Runs submitted indexes through one shared task on worker threads, the caller of Wait taking a
 * share; one mutex guards the queue, its read position and the running count.
 */
#include "platform/task_pool.h"

#include <utility>

Task_Pool::Task_Pool(int workers, Task task) : task_(std::move(task)) {
    queue_.reserve(1024);
    // Workers count from 1, as Wait passes 0 for the caller's own thread.
    for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { Serve(i + 1); });
}

Task_Pool::~Task_Pool() {
    Wait();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void Task_Pool::Submit(int index) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(index);
    }
    if (!threads_.empty()) wake_.notify_one();
}

void Task_Pool::Serve(int thread) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || next_ < queue_.size(); });
        if (stopping_) return;
        const int index = queue_[next_++];
        ++running_;
        // Unlocked while the task runs, so other threads can take or submit indexes meanwhile.
        lock.unlock();
        task_(index, thread);
        lock.lock();
        --running_;
        if (running_ == 0 && next_ == queue_.size()) finished_.notify_all();
    }
}

void Task_Pool::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    // What no worker took yet, the caller runs.
    while (next_ < queue_.size()) {
        const int index = queue_[next_++];
        ++running_;
        lock.unlock();
        task_(index, 0);
        lock.lock();
        --running_;
    }
    finished_.wait(lock, [&] { return running_ == 0; });
    queue_.clear();
    // Reset together with the queue: left at 3, it would hide the next batch's first three
    // indexes.
    next_ = 0;
}
