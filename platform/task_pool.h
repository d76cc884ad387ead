#pragma once
// A few threads that run numbered tasks while the thread that hands them out goes on with its own
// work (the layers of small quads drawn on the CPU while the frame's other quads are collected).

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class Task_Pool {
public:
    using Task = std::function<void(int index, int thread)>;

    // `workers` threads, which run task(index, thread) with thread from 1; with none, every task
    // runs on the caller of Wait, as thread 0.
    Task_Pool(int workers, Task task);
    // Waits for the tasks handed out.
    ~Task_Pool();
    Task_Pool(const Task_Pool&) = delete;
    Task_Pool& operator=(const Task_Pool&) = delete;

    // Threads that may run tasks, the caller of Wait's included.
    int Threads() const { return static_cast<int>(threads_.size()) + 1; }
    // Queues task(index, ...) to run on the first free worker.
    void Submit(int index);
    // Runs queued tasks on the caller too, and returns once every task handed out is done.
    void Wait();

private:
    void Serve(int thread);

    Task task_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::vector<int> queue_;  // from queue_[next_] on
    size_t next_ = 0;
    int running_ = 0;
    bool stopping_ = false;
};
