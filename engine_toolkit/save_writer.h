#pragma once
// Whole-file saves written behind the frame: a flush to a busy disk takes hundreds of milliseconds,
// which the game thread must not wait for. One thread writes the queued saves in the order given,
// each by the keeper of the files a journal governs (save_journal.h). The owner waits for it before
// any synchronous save or read of the same files, and before it goes.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine_toolkit/save_journal.h"

class Save_Writer {
public:
    Save_Writer() = default;
    // Waits for every queued save, then stops the thread.
    ~Save_Writer();
    Save_Writer(const Save_Writer&) = delete;
    Save_Writer& operator=(const Save_Writer&) = delete;

    // A save that failed: the line for the log, and what the player is told.
    struct Failure {
        std::string line;
        std::string notice;
    };

    // Queues one file of `set` (Write_File_Of_Set) or all of them together (Write_Files_Together);
    // the thread starts with the first save. A save that fails leaves `failure_prefix` plus the
    // reason, and `notice`, for Take_Failures.
    void Queue(Journal_Set set, std::vector<File_Save> files, std::string failure_prefix, std::string notice);
    // Returns once every save queued so far is on disk or has failed.
    void Finish();
    // Returns once no save of `path` is queued or being written; saves of other files may go on.
    void Finish(const std::string& path);
    // The saves that failed since the last call, in their order.
    std::vector<Failure> Take_Failures();
    // What the saves found and did on the way since the last call (see Write_Files_Together).
    std::vector<std::string> Take_Notes();

private:
    struct Save {
        Journal_Set set;
        std::vector<File_Save> files;
        std::string failure_prefix;
        std::string notice;
    };

    void Run();
    // Under the lock: a save of `path` is queued or being written.
    bool Holds(const std::string& path) const;

    std::mutex mutex_;
    std::condition_variable work_;  // a save was queued, or the thread is to stop
    std::condition_variable idle_;  // a save was written
    std::deque<Save> queue_;
    std::vector<std::string> writing_paths_;  // of the save being written; empty while none is
    bool stopping_ = false;
    std::vector<Failure> failures_;
    std::vector<std::string> notes_;
    // Started and joined by the owner's thread only.
    std::thread thread_;
};
