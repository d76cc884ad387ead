#pragma once
// Pictures decoded ahead of their first draw on a thread of the engine's own, while the frames go
// on: a level's sheets are decoded behind the briefing, not in the frame that first shows them. The
// worker only turns a file's bytes into pixels in memory; the texture is made on the engine's
// thread, which owns the renderer. A picture needed before the worker got to it is taken back and
// decoded by the one who needs it, so nothing is decoded twice. The worker stays at most a few
// pictures ahead of the textures made of them, so their pixels are never all in memory at once.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/png_texture.h"

class Picture_Worker {
public:
    // A file's bytes and the call that gives them back.
    using Bytes = std::unique_ptr<void, void (*)(void*)>;
    // Pictures decoded and not yet taken, beyond which the worker waits.
    static constexpr size_t k_Most_Ready = 2;

    class Job {
    public:
        // Read once the worker is done with the job (Finished or Wait true), and until Take: whether
        // the picture decoded, and why not.
        bool decoded = false;
        std::string reason;

    private:
        friend class Picture_Worker;
        enum class State { Queued, Running, Done };

        Job(Bytes file_bytes, size_t file_size, int width_limit, int height_limit)
            : bytes(std::move(file_bytes)),
              size(file_size),
              max_width(width_limit),
              max_height(height_limit) {}

        Bytes bytes;
        size_t size;
        int max_width, max_height;
        Png_Picture picture;
        State state = State::Queued;
        std::atomic<bool> stop{false};
    };
    using Job_Ptr = std::shared_ptr<Job>;

    Picture_Worker() = default;
    // Stops the thread as Stop does.
    ~Picture_Worker();
    Picture_Worker(const Picture_Worker&) = delete;
    Picture_Worker& operator=(const Picture_Worker&) = delete;

    // Queues the bytes of a PNG for a picture of at most max_width by max_height; the thread starts
    // with the first job.
    Job_Ptr Submit(Bytes bytes, size_t size, int max_width, int max_height);
    // Whether the worker is done with the job, decoded or not; whether it has begun it.
    bool Finished(const Job_Ptr& job);
    bool Begun(const Job_Ptr& job);
    // For a picture wanted now: a job the worker has not begun is taken back (false: the caller
    // decodes it itself), one it is decoding is waited for (true, as for one it has finished).
    bool Wait(const Job_Ptr& job);
    // The finished job's picture, moved out; the worker may then go on with the next one.
    Png_Picture Take(const Job_Ptr& job);
    // The picture is no longer wanted: a queued job is dropped, a running one is cut short, a
    // finished one's pixels are let go.
    void Cancel(const Job_Ptr& job);
    // Ends the thread: queued jobs are dropped, the running one is cut short and waited for. A later
    // Submit starts the thread again.
    void Stop();

private:
    void Serve();
    // With the lock held: the job leaves the queue, or the pictures not yet taken.
    void Unqueue(const Job_Ptr& job);
    void Untake(const Job_Ptr& job);

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job_Ptr> queue_;
    std::deque<Job_Ptr> ready_;  // finished with a picture not taken yet
    Job_Ptr running_;            // the job being decoded, if any
    bool stopping_ = false;
    std::thread thread_;
};
