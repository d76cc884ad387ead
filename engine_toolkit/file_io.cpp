#include "engine_toolkit/file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

// Writes the whole of `bytes` to `temporary` and flushes it to the disk: after a power cut a name
// that points at it never points at missing data. The temporary is removed on failure.
bool Write_Flushed(const std::string& temporary, const std::string& bytes, std::string* error) {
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
    const bool flushed = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!flushed || !closed) {
        *error = Reason(temporary, "can't flush");
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

bool Exists(const std::string& path) {
    std::error_code code;
    return std::filesystem::exists(std::filesystem::symlink_status(path, code));
}

// The journal of a save of several files: the names of its files, one a line, then this line, so a
// journal cut short (by hand) is told from a whole one.
constexpr const char* k_Journal_End = "end";
// A journal names a handful of files; anything larger is no journal of ours.
constexpr size_t k_Max_Journal_Bytes = 4096;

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
    return Write_Flushed(temporary, bytes, error) && Replace_With_Temporary(temporary, path, error);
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

bool Write_Files_Together(const std::vector<File_Save>& files, const std::string& journal,
                          std::string* error) {
    std::string names;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Write_Flushed(Temporary_Path(files[i].path), files[i].bytes, error)) {
            for (size_t j = 0; j < i; ++j) {
                Remove_Stale_Temporary(files[j].path);
            }
            return false;
        }
        names += files[i].path + '\n';
    }
    // From here on the save is made: a kill before the renames leaves them to the next start.
    if (!Write_File_Atomically(journal, names + k_Journal_End + '\n', error)) {
        for (const File_Save& file : files) {
            Remove_Stale_Temporary(file.path);
        }
        return false;
    }
    bool renamed = true;
    for (const File_Save& file : files) {
        if (std::rename(Temporary_Path(file.path).c_str(), file.path.c_str()) != 0 && renamed) {
            *error = Reason(file.path, "can't replace") + "; the next start finishes the save";
            renamed = false;
        }
    }
    const std::string folder = Folder_Of(journal);
    Flush_Path(folder, O_RDONLY | O_DIRECTORY);
    if (!renamed) {
        return false;
    }
    std::remove(journal.c_str());
    Flush_Path(folder, O_RDONLY | O_DIRECTORY);
    return true;
}

void Finish_Interrupted_Saves(const std::string& journal, const std::vector<std::string>& paths,
                              std::vector<std::string>* notes) {
    std::string text, error;
    if (Exists(journal)) {
        if (!Read_File_Bounded(journal, k_Max_Journal_Bytes, &text, &error)) {
            notes->push_back(error + "; the save it names is dropped");
            text.clear();
        }
        // Only a whole journal of ours counts, and only for the files we were told of.
        std::vector<std::string> named;
        size_t begin = 0;
        bool whole = false;
        while (begin < text.size()) {
            const size_t end = text.find('\n', begin);
            if (end == std::string::npos) {
                break;
            }
            const std::string line = text.substr(begin, end - begin);
            begin = end + 1;
            if (line == k_Journal_End) {
                whole = begin == text.size();
                break;
            }
            named.push_back(line);
        }
        if (!whole) {
            notes->push_back(journal + " is not a whole save journal; the save it names is dropped");
            named.clear();
        }
        for (const std::string& path : paths) {
            const std::string temporary = Temporary_Path(path);
            if (std::find(named.begin(), named.end(), path) == named.end() || !Exists(temporary)) {
                continue;
            }
            if (std::rename(temporary.c_str(), path.c_str()) == 0) {
                notes->push_back("finished the save of " + path + " that was cut short after it was made");
            } else {
                notes->push_back(Reason(path, "can't finish the save that was cut short"));
            }
        }
        Flush_Path(Folder_Of(journal), O_RDONLY | O_DIRECTORY);
        std::remove(journal.c_str());
    }
    Remove_Stale_Temporary(journal);
    for (const std::string& path : paths) {
        if (Exists(Temporary_Path(path))) {
            Remove_Stale_Temporary(path);
            notes->push_back("removed " + Temporary_Path(path) +
                             ", a save that was cut short before it was made; " + path + " is as it was");
        }
    }
}

Player_File_Read Read_Player_File(const std::string& path, size_t max_bytes, std::string* text,
                                  std::string* error) {
    text->clear();
    if (!Exists(path)) {
        return Player_File_Read::Missing;
    }
    return Read_File_Bounded(path, max_bytes, text, error) ? Player_File_Read::Read
                                                           : Player_File_Read::Failed;
}

std::string Bad_Copy_Path(const std::string& path, int n) {
    return n == 0 ? path + ".bad" : path + ".bad." + std::to_string(n);
}

namespace {

// Frees "<path>.bad" for a new copy: the copies up to the first free name move up a number; with
// every name taken the oldest goes first, which `note` tells. False when a name could not be freed:
// no copy is ever renamed over another.
bool Make_Room_For_Copy(const std::string& path, std::string* note) {
    int free = 0;
    while (free < k_Kept_Bad_Copies && Exists(Bad_Copy_Path(path, free))) {
        ++free;
    }
    if (free == k_Kept_Bad_Copies) {
        free = k_Kept_Bad_Copies - 1;
        const std::string oldest = Bad_Copy_Path(path, free);
        if (std::remove(oldest.c_str()) != 0) {
            *note += "; the oldest copy, " + oldest + ", could not be dropped (" + std::strerror(errno) + ")";
            return false;
        }
        *note += "; dropped the oldest copy, " + oldest + ", to keep " + std::to_string(k_Kept_Bad_Copies);
    }
    for (int n = free; n > 0; --n) {
        if (std::rename(Bad_Copy_Path(path, n - 1).c_str(), Bad_Copy_Path(path, n).c_str()) != 0) {
            *note +=
                "; " + Bad_Copy_Path(path, n - 1) + " could not be renamed (" + std::strerror(errno) + ")";
            return false;
        }
    }
    return true;
}

}  // namespace

bool Move_Aside_Unreadable(const std::string& path, std::string* note) {
    const std::string aside = Bad_Copy_Path(path, 0);
    std::string dropped;
    if (!Make_Room_For_Copy(path, &dropped)) {
        *note = path + " could not be read nor moved aside to " + aside + dropped;
        return false;
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        *note = path + " could not be read nor moved aside to " + aside + " (" + std::strerror(errno) + ")" +
                dropped;
        return false;
    }
    *note = path + " could not be read: moved it aside to " + aside + dropped;
    return true;
}

bool Keep_Copy_Aside(const std::string& path, const std::string& bytes, std::string* note) {
    const std::string aside = Bad_Copy_Path(path, 0);
    std::string dropped, error;
    if (!Make_Room_For_Copy(path, &dropped)) {
        *note = "could not keep a copy of " + path + dropped;
        return false;
    }
    if (!Write_File_Atomically(aside, bytes, &error)) {
        *note = "could not keep a copy of " + path + " (" + error + ")" + dropped;
        return false;
    }
    *note = "kept a copy of " + path + " as " + aside + dropped;
    return true;
}
