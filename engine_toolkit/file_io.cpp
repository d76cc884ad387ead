#include "engine_toolkit/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string Reason(const std::string& path, const char* what) {
    return path + ": " + what + " (" + std::strerror(errno) + ")";
}

bool Flush_Path(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool flushed = ::fsync(fd) == 0;
    return (::close(fd) == 0) && flushed;
}

// Writes the whole of `bytes` to `temporary`, made anew, and flushes it to the disk: after a power
// cut a name that points at it never points at missing data. The temporary is removed on failure.
bool Write_Flushed(const std::string& temporary, const std::string& bytes, std::string* error) {
    const int fd = Create_Temporary_File(temporary, error);
    if (fd < 0) {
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

// Reads the open file `fd` whole (and closes it), at most `max_bytes`.
bool Read_Open_File(int fd, const std::string& path, size_t max_bytes, std::string* out, std::string* error) {
    // One byte more than allowed tells a file at the bound from a larger one.
    std::string text;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            *error = Reason(path, "can't read");
            ::close(fd);
            return false;
        }
        if (got == 0) {
            break;
        }
        if (text.size() + static_cast<size_t>(got) > max_bytes) {
            ::close(fd);
            *error = path + ": larger than " + std::to_string(max_bytes) + " bytes";
            return false;
        }
        text.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    *out = std::move(text);
    return true;
}

bool Is_Folder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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

std::string Folder_Of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool Read_File_Bounded(const std::string& path, size_t max_bytes, std::string* out, std::string* error) {
    out->clear();
    // A link is followed here (the tools read what a maintainer links in), but a FIFO is never waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = Reason(path, "can't open");
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        *error = path + ": not a regular file";
        return false;
    }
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
        return errno == ENOENT || errno == ENOTDIR ? Path_Kind::Missing : Path_Kind::Other;
    }
    return S_ISREG(info.st_mode) ? Path_Kind::File : Path_Kind::Other;
}

std::string Describe_Path_Kind(const std::string& path) {
    struct stat info {};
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
    std::FILE* file = ::fdopen(fd, "a");
    if (file == nullptr) {
        *error = Reason(path, "can't open");
        ::close(fd);
    }
    return file;
}

std::string Temporary_Path(const std::string& path) {
    return path + ".tmp";
}

int Create_Temporary_File(const std::string& temporary, std::string* error) {
    // A stale temporary, or a link planted at its name: unlink removes the name, never what it points at.
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
        *error = Reason(temporary, "can't create");
        return -1;
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = Reason(temporary, "can't create");
    }
    return fd;
}

bool Write_File_Atomically(const std::string& path, const std::string& bytes, std::string* error) {
    const std::string temporary = Temporary_Path(path);
    return Write_Flushed(temporary, bytes, error) && Replace_With_Temporary(temporary, path, error);
}

bool Commit_Temporary_File(const std::string& temporary, const std::string& path, std::string* error) {
    if (!Flush_Path(temporary, O_RDWR | O_NOFOLLOW)) {
        *error = Reason(temporary, "can't flush");
        std::remove(temporary.c_str());
        return false;
    }
    return Replace_With_Temporary(temporary, path, error);
}

void Remove_Stale_Temporary(const std::string& path) {
    std::remove(Temporary_Path(path).c_str());
}

std::string Format_Save_Journal(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + '\n';
    }
    return text + k_Journal_End + '\n';
}

std::vector<std::string> Parse_Save_Journal(std::string_view text, bool* whole) {
    *whole = false;
    std::vector<std::string> named;
    size_t begin = 0;
    while (begin < text.size()) {
        const size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        if (line == k_Journal_End) {
            *whole = begin == text.size();
            break;
        }
        named.emplace_back(line);
    }
    if (!*whole) {
        named.clear();
    }
    return named;
}

namespace {

// The names a whole journal of ours holds; empty for anything else, with a note saying why.
std::vector<std::string> Journal_Names(const std::string& journal, std::vector<std::string>* notes) {
    std::string text, error;
    switch (Read_Player_File(journal, k_Max_Journal_Bytes, &text, &error)) {
        case Player_File_Read::Missing:
            return {};
        case Player_File_Read::Failed:
            notes->push_back(error + "; the save it names is dropped");
            return {};
        case Player_File_Read::Read:
            break;
    }
    bool whole = false;
    std::vector<std::string> named = Parse_Save_Journal(text, &whole);
    if (whole) {
        return named;
    }
    notes->push_back(journal + " is not a whole save journal; the save it names is dropped");
    return {};
}

// Clears a name the start must find free: a file, a link or a FIFO is removed (a link never
// followed), a folder moved aside. `what` says what a file there was, for the note.
void Clear_Name(const std::string& path, const std::string& what, std::vector<std::string>* notes) {
    const Path_Kind kind = Kind_Of_Path(path);
    if (kind == Path_Kind::Missing) {
        return;
    }
    if (Is_Folder(path)) {
        std::string note;
        Move_Aside_Non_File(path, &note);
        notes->push_back(note);
        return;
    }
    const std::string found =
        kind == Path_Kind::File ? what : Describe_Path_Kind(path) + ", not a file of ours";
    if (std::remove(path.c_str()) == 0) {
        notes->push_back("removed " + path + ", " + found);
    } else {
        notes->push_back("could not remove " + path + " (" + std::strerror(errno) + "): " + found);
    }
}

}  // namespace

namespace {

// Finishes the save a journal names, or drops it: each regular temporary it names among `paths` is
// renamed over its file, then the journal goes. A rename that fails keeps the journal and what it
// names (`kept`, left empty otherwise) for another try. False while the journal stands.
bool Finish_Journal(const std::string& journal, const std::vector<std::string>& paths,
                    std::vector<std::string>* notes, std::vector<std::string>* kept = nullptr) {
    const Path_Kind journal_kind = Kind_Of_Path(journal);
    if (journal_kind == Path_Kind::Missing) {
        return true;
    }
    if (journal_kind == Path_Kind::Other) {
        notes->push_back(journal + " is " + Describe_Path_Kind(journal) +
                         ", not a save journal; the save it names is dropped");
        Clear_Name(journal, "", notes);
        return Kind_Of_Path(journal) == Path_Kind::Missing;
    }
    // Only a whole journal of ours counts, and only for the files we were told of.
    std::vector<std::string> named = Journal_Names(journal, notes);
    const bool whole = !named.empty();
    // A temporary the save renamed already is gone; one that is no regular file (a link) was
    // never ours, and rolling the rest forward would split the save.
    for (const std::string& path : paths) {
        const std::string temporary = Temporary_Path(path);
        if (std::find(named.begin(), named.end(), path) != named.end() &&
            Kind_Of_Path(temporary) == Path_Kind::Other) {
            notes->push_back(temporary + " is " + Describe_Path_Kind(temporary) + ", not a save; the save " +
                             journal + " names is dropped");
            named.clear();
        }
    }
    bool finished = true, renamed = false;
    for (const std::string& path : paths) {
        const std::string temporary = Temporary_Path(path);
        if (std::find(named.begin(), named.end(), path) == named.end() ||
            Kind_Of_Path(temporary) != Path_Kind::File) {
            continue;
        }
        if (std::rename(temporary.c_str(), path.c_str()) == 0) {
            notes->push_back("finished the save of " + path + " that was cut short after it was made");
            renamed = true;
        } else {
            notes->push_back(Reason(path, "can't finish the save that was cut short") + "; " + journal +
                             " is kept for another try");
            finished = false;
        }
    }
    Flush_Path(Folder_Of(journal), O_RDONLY | O_DIRECTORY);
    if (!finished) {
        if (kept != nullptr) {
            *kept = named;
        }
        return false;
    }
    if (std::remove(journal.c_str()) != 0) {
        notes->push_back("could not remove " + journal + " (" + std::strerror(errno) +
                         "); the next start reads it again");
        return false;
    }
    const bool names_ours = std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
        return std::find(named.begin(), named.end(), path) != named.end();
    });
    if (whole && !names_ours) {
        notes->push_back(journal + " names none of the game's files; the save it names is dropped");
    } else if (whole && !renamed) {
        notes->push_back("removed " + journal + ": the save it names was made");
    }
    Flush_Path(Folder_Of(journal), O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace

void Finish_Interrupted_Saves(const std::string& journal, const std::vector<std::string>& paths,
                              std::vector<std::string>* notes) {
    // The temporaries a journal that stands still names wait for its next try.
    std::vector<std::string> named;
    Finish_Journal(journal, paths, notes, &named);
    Clear_Name(Temporary_Path(journal), "a save journal that was cut short before it was made", notes);
    for (const std::string& path : paths) {
        if (std::find(named.begin(), named.end(), path) != named.end()) {
            continue;
        }
        const bool there = Kind_Of_Path(path) != Path_Kind::Missing;
        Clear_Name(Temporary_Path(path),
                   "a save that was cut short before it was made; " + path +
                       (there ? " is as it was" : " was never saved"),
                   notes);
    }
}

bool Write_Files_Together(const std::vector<File_Save>& files, const std::string& journal,
                          std::string* error) {
    std::vector<std::string> names;
    for (const File_Save& file : files) {
        names.push_back(file.path);
    }
    // An earlier save whose renames failed left its journal: finished first, or a kill while the new
    // temporaries are written would have the next start roll them forward by the old journal.
    std::vector<std::string> notes;
    if (!Finish_Journal(journal, names, &notes)) {
        *error = journal + ": an earlier save can't be finished" +
                 (notes.empty() ? "" : " (" + notes.back() + ")");
        return false;
    }
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Write_Flushed(Temporary_Path(files[i].path), files[i].bytes, error)) {
            for (size_t j = 0; j < i; ++j) {
                Remove_Stale_Temporary(files[j].path);
            }
            return false;
        }
    }
    // From here on the save is made: a kill before the renames leaves them to the next start.
    if (!Write_File_Atomically(journal, Format_Save_Journal(names), error)) {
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

Player_File_Read Read_Player_File(const std::string& path, size_t max_bytes, std::string* text,
                                  std::string* error) {
    text->clear();
    if (Kind_Of_Path(path) == Path_Kind::Missing) {
        return Player_File_Read::Missing;
    }
    const int fd = Open_Plain_File(path, O_RDONLY, error);
    if (fd < 0) {
        return Player_File_Read::Failed;
    }
    return Read_Open_File(fd, path, max_bytes, text, error) ? Player_File_Read::Read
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
    while (free < k_Kept_Bad_Copies && Kind_Of_Path(Bad_Copy_Path(path, free)) != Path_Kind::Missing) {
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

namespace {

// Moves whatever is at `path` to "<path>.bad" as it is (a link is moved, not followed). The note is
// `path` and `why`, then what was done; `not_moved` joins them when nothing could be.
bool Move_Aside(const std::string& path, const std::string& why, const std::string& not_moved,
                std::string* note) {
    const std::string aside = Bad_Copy_Path(path, 0);
    std::string dropped;
    if (!Make_Room_For_Copy(path, &dropped)) {
        *note = path + " " + why + not_moved + aside + dropped;
        return false;
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        *note = path + " " + why + not_moved + aside + " (" + std::strerror(errno) + ")" + dropped;
        return false;
    }
    *note = path + " " + why + ": moved it aside to " + aside + dropped;
    return true;
}

}  // namespace

bool Move_Aside_Unreadable(const std::string& path, std::string* note) {
    return Move_Aside(path, "could not be read", " nor moved aside to ", note);
}

bool Move_Aside_Non_File(const std::string& path, std::string* note) {
    return Move_Aside(path, "is " + Describe_Path_Kind(path) + ", not a file",
                      ", and could not be moved aside to ", note);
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
