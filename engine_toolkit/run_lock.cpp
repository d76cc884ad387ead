#include "engine_toolkit/run_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// A lock file left by an earlier run in a folder we may no longer write still locks when opened for
// reading.
int Open_Lock_File(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) {
        return fd;
    }
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace

Run_Lock::~Run_Lock() {
    Release();
}

Run_Lock::Result Run_Lock::Acquire(const std::string& path, std::string* error) {
    Release();
    const int fd = Open_Lock_File(path);
    if (fd < 0) {
        *error = path + ": can't open (" + std::strerror(errno) + ")";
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
