#include "engine_toolkit/player_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine_toolkit/file_io.h"

namespace {

// Opens a player's file to read it: Missing, Failed with the reason, or Read with `fd` open.
Player_File_Read Open_To_Read(const std::string& path, int* fd, std::string* error) {
    if (Kind_Of_Path(path) == Path_Kind::Missing) {
        return Player_File_Read::Missing;
    }
    *fd = Open_Plain_File(path, O_RDONLY, error);
    return *fd < 0 ? Player_File_Read::Failed : Player_File_Read::Read;
}

}  // namespace

Player_File_Read Read_Player_File(const std::string& path, size_t max_bytes, std::string* text,
                                  std::string* error) {
    text->clear();
    int fd = -1;
    const Player_File_Read opened = Open_To_Read(path, &fd, error);
    if (opened != Player_File_Read::Read) {
        return opened;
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

Player_File_Read Read_Player_Lines(const std::string& path, size_t max_line, size_t max_kept,
                                   size_t max_scanned, std::string* text, Lines_Left_Out* left_out,
                                   std::string* error) {
    text->clear();
    *left_out = Lines_Left_Out{};
    int fd = -1;
    const Player_File_Read opened = Open_To_Read(path, &fd, error);
    if (opened != Player_File_Read::Read) {
        return opened;
    }
    std::string line;
    bool skipping = false, stopped = false;
    size_t number = 1, scanned = 0;
    // A line ends at a line feed; the one at the end of the file need not.
    const auto end_line = [&] {
        if (skipping) {
            left_out->long_lines.push_back(number);
        } else {
            *text += line;
        }
        *text += '\n';
        line.clear();
        skipping = false;
        ++number;
        return text->size() < max_kept;
    };
    const auto take = [&](const char* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            if (bytes[i] == '\n') {
                if (!end_line()) {
                    // Cut only when something follows the last line kept.
                    char next = 0;
                    left_out->cut = i + 1 < size || ::read(fd, &next, 1) > 0;
                    stopped = true;
                    return false;
                }
            } else if (!skipping && line.size() == max_line) {
                skipping = true;
                line.clear();
            } else if (!skipping) {
                line += bytes[i];
            }
        }
        scanned += size;
        if (scanned >= max_scanned) {
            if (skipping) {
                left_out->long_lines.push_back(number);
            }
            left_out->cut = stopped = true;
            return false;
        }
        return true;
    };
    const bool read = Read_In_Chunks(fd, path, take, error);
    ::close(fd);
    if (!read) {
        return Player_File_Read::Failed;
    }
    if (!stopped && (!line.empty() || skipping)) {
        end_line();
    }
    return Player_File_Read::Read;
}
