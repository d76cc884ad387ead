#include "engine_toolkit/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"

namespace {

// A lock file left by an earlier run in a folder we may no longer write still locks when opened for
// reading. A link at its name is never followed, nor a FIFO waited on.
int Open_Lock_File(const std::string& path, std::string* error) {
    const int fd = Open_Plain_File(path, O_RDWR | O_CREAT, error);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) {
        return fd;
    }
    return Open_Plain_File(path, O_RDONLY, error);
}

// Two starts may find the same thing in the lock's place: the folder itself is locked while one of
// them moves it aside, or the slower one could move away the lock file the faster one just made.
// The wait is bounded: only a start holds that lock, and only for a moment.
class Folder_Lock {
public:
    explicit Folder_Lock(const std::string& path)
        : fd_(::open(Folder_Of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        constexpr int k_Tries = 2000;  // a millisecond each
        for (int i = 0; fd_ >= 0 && i < k_Tries; ++i) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                return;
            }
            ::usleep(1000);
        }
    }
    ~Folder_Lock() {
        if (fd_ >= 0) ::close(fd_);  // closing drops the lock
    }
    Folder_Lock(const Folder_Lock&) = delete;
    Folder_Lock& operator=(const Folder_Lock&) = delete;

private:
    int fd_;
};

}  // namespace

Run_Lock::~Run_Lock() {
    Release();
}

Run_Lock::Result Run_Lock::Acquire(const std::string& path, std::string* error, std::string* note) {
    Release();
    int fd = Open_Lock_File(path, error);
    if (fd < 0) {
        // A folder, a link or a FIFO in its place would turn the lock off: it is moved aside. Looked
        // at again under the folder's lock, as another start may have done it a moment ago.
        const Folder_Lock folder(path);
        std::string moved;
        if (Kind_Of_Path(path) == Path_Kind::Other && !Move_Aside_Non_File(path, &moved)) {
            *error = moved;
            return Result::Unavailable;
        }
        if (note != nullptr) {
            *note = moved;
        }
        fd = Open_Lock_File(path, error);
    }
    if (fd < 0) {
        return Result::Unavailable;
    }
    // flock, not fcntl: its lock belongs to the open file, so closing some other descriptor of the
    // same file elsewhere in the process never drops it.
    int locked = 0;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int reason = errno;
        ::close(fd);
        if (reason == EWOULDBLOCK) {
            return Result::Taken;
        }
        *error = path + ": can't lock (" + std::strerror(reason) + ")";
        return Result::Unavailable;
    }
    fd_ = fd;
    return Result::Held;
}

void Run_Lock::Release() {
    if (fd_ < 0) {
        return;
    }
    // Closing is what releases it; the file stays for the next run.
    ::close(fd_);
    fd_ = -1;
}
