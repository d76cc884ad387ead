/*
 * Passes saves from the owner's thread to one worker thread through a queue guarded by `mutex_`.
 * Queue appends a save and wakes the worker; Run takes one at a time, writes it with the lock
 * released, then stores its notes and any failure and wakes whoever waits in Finish. To learn how
 * a queued save went, call Finish first and the Take_ methods after it.
 */
#include "engine_toolkit/save_writer.h"

#include <algorithm>
#include <utility>

Save_Writer::~Save_Writer() {
    if (!thread_.joinable()) {
        return;
    }
    {
        // Set under the lock, so the thread can't miss the wake between testing its condition and
        // going to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    // The thread empties the queue before it stops.
    thread_.join();
}

void Save_Writer::Queue(Journal_Set set, std::vector<File_Save> files, std::string failure_prefix,
                        std::string notice) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(
            Save{std::move(set), std::move(files), std::move(failure_prefix), std::move(notice)});
    }
    // A thread started after the push still finds the save, since Run tests the queue before it
    // sleeps.
    if (!thread_.joinable()) {
        thread_ = std::thread(&Save_Writer::Run, this);
    }
    work_.notify_one();
}

void Save_Writer::Finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && writing_paths_.empty(); });
}

void Save_Writer::Finish(const std::string& path) {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this, &path] { return !Holds(path); });
}

std::vector<Save_Writer::Failure> Save_Writer::Take_Failures() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(failures_, {});
}

std::vector<std::string> Save_Writer::Take_Notes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(notes_, {});
}

bool Save_Writer::Holds(const std::string& path) const {
    if (std::find(writing_paths_.begin(), writing_paths_.end(), path) != writing_paths_.end()) {
        return true;
    }
    for (const Save& save : queue_) {
        for (const File_Save& file : save.files) {
            if (file.path == path) {
                return true;
            }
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
        // Filled under the same lock that popped the save, so there is no moment when Holds finds
        // its paths in neither place.
        for (const File_Save& file : save.files) {
            writing_paths_.push_back(file.path);
        }
        // The disk is waited for without the lock, so the game thread can queue meanwhile.
        lock.unlock();
        std::string error;
        std::vector<std::string> notes;
        const bool written = save.files.size() == 1
                                 ? Write_File_Of_Set(save.set, save.files[0], &error, &notes)
                                 : Write_Files_Together(save.set, save.files, &error, &notes);
        lock.lock();
        writing_paths_.clear();
        notes_.insert(notes_.end(), notes.begin(), notes.end());
        if (!written) {
            failures_.push_back(Failure{save.failure_prefix + error, save.notice});
        }
        // Comes after the failure and the notes are stored, so a Finish followed by Take_Failures
        // sees them. All waiters are woken, as each tests a condition of its own.
        idle_.notify_all();
    }
}
