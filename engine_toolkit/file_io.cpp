#include "engine_toolkit/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

std::string Reason(const std::string& path, const char* what) {
    return path + ": " + what + " (" + std::strerror(errno) + ")";
}

// The folder that holds `path`, for the flush that makes a rename durable.
std::string Folder_Of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool Flush_Path(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::fsync(fd) == 0;
    return (::close(fd) == 0) && flushed;
}

// The last step of every save: the flushed temporary takes the file's name. The rename itself lives in
// the folder; a failed folder flush leaves a complete file either way.
bool Replace_With_Temporary(const std::string& temporary, const std::string& path, std::string* error) {
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        *error = Reason(path, "can't replace");
        std::remove(temporary.c_str());
        return false;
    }
    Flush_Path(Folder_Of(path), O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace

bool Read_File_Bounded(const std::string& path, size_t max_bytes, std::string* out, std::string* error) {
    out->clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *error = Reason(path, "can't open");
        return false;
    }
    // One byte more than allowed tells a file at the bound from a larger one.
    std::string text;
    char chunk[64 * 1024];
    bool too_large = false;
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (text.size() + got > max_bytes) {
            too_large = true;
            break;
        }
        text.append(chunk, got);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (too_large) {
        *error = path + ": larger than " + std::to_string(max_bytes) + " bytes";
        return false;
    }
    if (failed) {
        *error = Reason(path, "can't read");
        return false;
    }
    *out = std::move(text);
    return true;
}

std::string Temporary_Path(const std::string& path) {
    return path + ".tmp";
}

bool Write_File_Atomically(const std::string& path, const std::string& bytes, std::string* error) {
    const std::string temporary = Temporary_Path(path);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = Reason(temporary, "can't create");
        return false;
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            *error = Reason(temporary, "can't write");
            ::close(fd);
            std::remove(temporary.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Flushed before the rename: after a power cut the new name never points at missing data.
    const bool flushed = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        *error = Reason(temporary, "can't flush");
        std::remove(temporary.c_str());
        return false;
    }
    return Replace_With_Temporary(temporary, path, error);
}

bool Commit_Temporary_File(const std::string& temporary, const std::string& path, std::string* error) {
    if (!Flush_Path(temporary, O_RDWR)) {
        *error = Reason(temporary, "can't flush");
        std::remove(temporary.c_str());
        return false;
    }
    return Replace_With_Temporary(temporary, path, error);
}

void Remove_Stale_Temporary(const std::string& path) {
    std::remove(Temporary_Path(path).c_str());
}

Player_File_Read Read_Player_File(const std::string& path, size_t max_bytes, std::string* text,
                                  std::string* error) {
    text->clear();
    std::error_code code;
    if (std::filesystem::symlink_status(path, code).type() == std::filesystem::file_type::not_found) {
        return Player_File_Read::Missing;
    }
    return Read_File_Bounded(path, max_bytes, text, error) ? Player_File_Read::Read
                                                           : Player_File_Read::Failed;
}

bool Move_Aside_Unreadable(const std::string& path, std::string* note) {
    const std::string aside = path + ".bad";
    std::error_code code;
    const bool older = std::filesystem::exists(std::filesystem::symlink_status(aside, code));
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        *note = path + " could not be read nor moved aside to " + aside + " (" + std::strerror(errno) + ")";
        return false;
    }
    *note = path + " could not be read: moved it aside to " + aside;
    if (older) {
        // Only the newest is kept; the player hears of the one that goes.
        *note += ", replacing the older one there";
    }
    return true;
}
