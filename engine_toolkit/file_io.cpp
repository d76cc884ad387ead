/*
 * Reads files under a size limit and replaces them so that a reader finds the old or the new
 * contents whole. A save goes through a temporary beside the target: it is created anew, written,
 * flushed, renamed over the target, and then the folder is flushed. That order matters, since a
 * rename before the flush could leave the name pointing at data not yet on the disk. Functions
 * report failure by their return value and put the reason in the caller's string, mostly built
 * from errno.
 */
#include "engine_toolkit/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

// Reads errno, so it has to run before a close or remove that could overwrite it.
std::string Reason(const std::string& path, const char* what) {
    return path + ": " + what + " (" + std::strerror(errno) + ")";
}

namespace {

// Leaves errno telling why it failed, which the callers use for their messages and to recognise
// file systems that can't flush folders.
bool Flush_Path(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::fsync(fd) == 0;
    // Saved before close can change it, and put back only if the flush is what failed; otherwise
    // errno keeps the reason of a failed close.
    const int flush_error = errno;
    const bool closed = ::close(fd) == 0;
    if (!flushed) {
        errno = flush_error;
    }
    return flushed && closed;
}

}  // namespace

bool Write_Flushed(const std::string& temporary, const std::string& bytes, std::string* error) {
    const int fd = Create_Temporary_File(temporary, error);
    if (fd < 0) {
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        // A write may take only part: if 60 of 100 bytes went out, the next round starts at offset
        // 60 with 40 left. Empty input skips the loop and gives an empty file.
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as a failure too, as a write that makes no progress would otherwise repeat
        // forever.
        if (n <= 0) {
            *error = Reason(temporary, "can't write");
            ::close(fd);
            std::remove(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    const bool flushed = ::fsync(fd) == 0;
    // Kept apart from the flush so that the descriptor is closed even when the flush failed.
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        *error = Reason(temporary, "can't flush");
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Read_In_Chunks(int fd, const std::string& path, const std::function<bool(const char*, size_t)>& take,
                    std::string* error) {
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            *error = Reason(path, "can't read");
            return false;
        }
        // True also when take stopped early, so a caller that stops for a reason of its own has to
        // remember it. An empty file never reaches take.
        if (got == 0 || !take(chunk, static_cast<size_t>(got))) {
            return true;
        }
    }
}

bool Read_Open_File(int fd, const std::string& path, size_t max_bytes, std::string* out, std::string* error) {
    std::string text;
    bool larger = false;
    const bool read = Read_In_Chunks(
        fd, path,
        [&](const char* bytes, size_t size) {
            // Checked before appending, so text never grows past the limit. With a limit of 100000
            // and full chunks of 65536, a second chunk of 34464 bytes just fits; one of 34465
            // stops the reading.
            larger = text.size() + size > max_bytes;
            if (!larger) {
                text.append(bytes, size);
            }
            return !larger;
        },
        error);
    ::close(fd);
    if (larger) {
        *error = path + ": larger than " + std::to_string(max_bytes) + " bytes";
    }
    // Both are tested because stopping at the limit still counts as a successful read. The
    // caller's string is assigned only after this point.
    if (!read || larger) {
        return false;
    }
    *out = std::move(text);
    return true;
}

bool Flush_Folder_Of(const std::string& path, std::string* error) {
    // Some file systems can't flush a folder at all (EINVAL): there a rename lasts as it ever will.
    if (Flush_Path(Folder_Of(path), O_RDONLY | O_DIRECTORY) || errno == EINVAL || errno == EOPNOTSUPP) {
        return true;
    }
    *error = "can't flush the folder that holds " + path + " (" + std::strerror(errno) + ")";
    return false;
}

Rename_Result Rename_Flushed(const std::string& temporary, const std::string& path, std::string* error) {
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = Reason(path, "can't replace");
        return Rename_Result::Failed;
    }
    // Once the rename has succeeded the old file is gone from its name, so a failed folder flush
    // gets its own result rather than Failed.
    return Flush_Folder_Of(path, error) ? Rename_Result::Done : Rename_Result::Not_Flushed;
}

namespace {

// The last step of a save of one file: false, with the reason, unless the new file is on the disk.
bool Replace_With_Temporary(const std::string& temporary, const std::string& path, std::string* error) {
    switch (Rename_Flushed(temporary, path, error)) {
        case Rename_Result::Done:
            return true;
        case Rename_Result::Not_Flushed:
            *error += "; " + path + " is replaced, but may not be on the disk";
            // No temporary is left to remove here: the rename has already moved it to the target's
            // name.
            return false;
        case Rename_Result::Failed:
            break;
    }
    std::remove(temporary.c_str());
    return false;
}

}  // namespace

std::string Folder_Of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    // For "/a.txt" the slash is at 0 and cutting there would give an empty path, so the root is
    // returned; "saves/a.txt" gives "saves".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool Read_File_Bounded(const std::string& path, size_t max_bytes, std::string* out, std::string* error) {
    // Cleared first, so after any failure the caller holds an empty string and not earlier
    // contents.
    out->clear();
    // A link is followed here (the tools read what a maintainer links in), but a FIFO is never waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = Reason(path, "can't open");
        return false;
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the check is about the very file that will be
    // read even if the name changes meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = path + ": not a regular file";
        return false;
    }
    // Hands over the descriptor, which is closed there on success and failure alike.
    return Read_Open_File(fd, path, max_bytes, out, error);
}

int Open_Plain_File(const std::string& path, int flags, std::string* error) {
    // O_NONBLOCK: opening a FIFO must not wait for its other end; it is refused below.
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        // ELOOP: the name is a link; EISDIR: a folder; ENXIO: a FIFO opened to write with no reader.
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO) {
            *error = path + " is " + Describe_Path_Kind(path) + ", not a file";
        } else {
            *error = Reason(path, "can't open");
        }
        return -1;
    }
    struct stat info {};
    // Catches what opens without an error, such as a folder or a FIFO opened for reading.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = path + " is " + Describe_Path_Kind(path) + ", not a file";
        return -1;
    }
    // Reads and writes of a regular file never wait anyway; the flag only mattered for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Path_Kind Kind_Of_Path(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        // ENOTDIR means a parent in the path is no folder, so nothing can stand there. Other
        // errors, such as a denied search, give Other, so that an unreadable place is not taken
        // for an absent file.
        return errno == ENOENT || errno == ENOTDIR ? Path_Kind::Missing : Path_Kind::Other;
    }
    return S_ISREG(info.st_mode) ? Path_Kind::File : Path_Kind::Other;
}

bool Is_Folder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Describe_Path_Kind(const std::string& path) {
    struct stat info {};
    // lstat looks at the link itself, which is how a symbolic link can be named as one.
    if (::lstat(path.c_str(), &info) != 0) {
        return "nothing";
    }
    switch (info.st_mode & S_IFMT) {
        case S_IFREG:
            return "a file";
        case S_IFLNK:
            return "a symbolic link";
        case S_IFDIR:
            return "a folder";
        case S_IFIFO:
            return "a FIFO";
        case S_IFSOCK:
            return "a socket";
        default:
            return "a device";
    }
}

std::FILE* Open_Log_File(const std::string& path, std::string* error) {
    const int fd = Open_Plain_File(path, O_WRONLY | O_CREAT | O_APPEND, error);
    if (fd < 0) {
        return nullptr;
    }
    // The stream takes over the descriptor, so closing the stream closes both; only when fdopen
    // fails is the descriptor closed by hand.
    std::FILE* file = ::fdopen(fd, "a");
    if (file == nullptr) {
        *error = Reason(path, "can't open");
        ::close(fd);
    }
    return file;
}

std::string Temporary_Path(const std::string& path) {
    // Staying in the target's folder keeps the rename within one file system, and the fixed name
    // lets a later start find what a killed save left.
    return path + ".tmp";
}

int Create_Temporary_File(const std::string& temporary, std::string* error) {
    // A stale temporary, or a link planted at its name: unlink removes the name, never what it points at.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        *error = Reason(temporary, "can't create");
        return -1;
    }
    // O_EXCL makes the open fail if something appears at the name after the unlink.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = Reason(temporary, "can't create");
    }
    return fd;
}

bool Write_File_Atomically(const std::string& path, const std::string& bytes, std::string* error) {
    const std::string temporary = Temporary_Path(path);
    if (!Write_Flushed(temporary, bytes, error)) {
        // Write_Flushed has already removed its temporary, and the target has not been touched.
        return false;
    }
    return Replace_With_Temporary(temporary, path, error);
}

bool Commit_Temporary_File(const std::string& temporary, const std::string& path, std::string* error) {
    // The writer must have closed the file or pushed out its own buffers before this: fsync covers
    // only bytes already handed to the system.
    if (!Flush_Path(temporary, O_RDWR | O_NOFOLLOW)) {
        *error = Reason(temporary, "can't flush");
        std::remove(temporary.c_str());
        return false;
    }
    return Replace_With_Temporary(temporary, path, error);
}

void Remove_Stale_Temporary(const std::string& path) {
    // The result is ignored because having nothing to remove is the usual case.
    std::remove(Temporary_Path(path).c_str());
}
