#include "engine_toolkit/save_writer.h"

#include <utility>

#include "engine_toolkit/file_io.h"

Save_Writer::~Save_Writer() {
    if (!thread_.joinable()) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    // The thread empties the queue before it stops.
    thread_.join();
}

void Save_Writer::Queue(std::string path, std::string bytes, std::string failure_prefix) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(Save{std::move(path), std::move(bytes), std::move(failure_prefix)});
    }
    if (!thread_.joinable()) {
        thread_ = std::thread(&Save_Writer::Run, this);
    }
    work_.notify_one();
}

void Save_Writer::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void Save_Writer::Finish(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this, &path] { return !Holds(path); });
}

std::vector<std::string> Save_Writer::TakeFailures() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(failures_, {});
}

bool Save_Writer::Holds(const std::string& path) const {
    if (writing_ && writing_path_ == path) {
        return true;
    }
    for (const Save& save : queue_) {
        if (save.path == path) {
            return true;
        }
    }
    return false;
}

void Save_Writer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;
        }
        Save save = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        writing_path_ = save.path;
        // The disk is waited for without the lock, so the game thread can queue meanwhile.
        lock.unlock();
        std::string error;
        const bool written = Write_File_Atomically(save.path, save.bytes, &error);
        lock.lock();
        writing_ = false;
        writing_path_.clear();
        if (!written) {
            failures_.push_back(save.failure_prefix + error);
        }
        idle_.notify_all();
    }
}
