#pragma once
// One game at a time in a run folder. Two games there would each clean up the other's saves in flight,
// so the start holds an advisory lock on a file in the folder for the whole run. The system drops the
// lock when its holder closes the file or dies, even by kill -9, so a killed game never keeps the next
// one out; the file itself is never removed, so no start races another over its name.

#include <string>

class Run_Lock {
public:
    enum class Result {
        Held,         // this process holds the lock until Release or the end of the object
        Taken,        // another game holds it (another process, or another Run_Lock)
        Unavailable,  // the file could not be opened or locked at all (see the error)
    };

    Run_Lock() = default;
    ~Run_Lock();
    Run_Lock(const Run_Lock&) = delete;
    Run_Lock& operator=(const Run_Lock&) = delete;

    // Takes the lock on the file at `path`, making it when missing, without waiting for another
    // holder. Anything but a regular file at `path` (a folder, a link, a FIFO) is first moved aside
    // by the rule of the player's files (Move_Aside_Non_File), which `note` then tells. The reason
    // goes to `error` when the answer is Unavailable.
    Result Acquire(const std::string& path, std::string* error, std::string* note = nullptr);
    void Release();
    bool Is_Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
