#include "engine_toolkit/save_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"

namespace {

// The journal's closing line, so a journal cut short (by hand) is told from a whole one.
constexpr const char* k_Journal_End = "end";
// The first line of this build's journals, whose lines say what each file held before its save.
constexpr const char* k_Was_Format = "before-after";
// A journal names a handful of files; anything larger is no journal of ours.
constexpr size_t k_Max_Journal_Bytes = 4096;
constexpr size_t k_Sum_Digits = 16;

// FNV-1a, 64 bits: the player's files are a few hundred bytes, and the sum only has to tell this
// save's bytes from any others at the same name.
uint64_t Sum_Of(std::string_view bytes) {
    uint64_t sum = 14695981039346656037ull;
    for (const char byte : bytes) {
        sum = (sum ^ static_cast<unsigned char>(byte)) * 1099511628211ull;
    }
    return sum;
}
// Far more than any file of the set the game writes: a line that gives more is no save of ours,
// and its size is never read into memory.
constexpr uint64_t k_Most_Saved_Bytes = 1024 * 1024;

// A size in decimal digits alone; false for anything else (a sign, blanks, more than 64 bits).
bool Parse_Size(std::string_view text, uint64_t* size) {
    const auto read = std::from_chars(text.data(), text.data() + text.size(), *size);
    return !text.empty() && read.ec == std::errc() && read.ptr == text.data() + text.size();
}

// A sum in exactly 16 hex digits.
bool Parse_Sum(std::string_view text, uint64_t* sum) {
    const auto read = std::from_chars(text.data(), text.data() + text.size(), *sum, 16);
    return text.size() == k_Sum_Digits && read.ec == std::errc() && read.ptr == text.data() + text.size();
}

// The next word of `line` from `*at`, up to a space; false where none is left before one.
bool Next_Field(std::string_view line, size_t* at, std::string_view* field) {
    const size_t space = line.find(' ', *at);
    if (space == std::string_view::npos) {
        return false;
    }
    *field = line.substr(*at, space - *at);
    *at = space + 1;
    return true;
}

// "<size> <sum> <path>" from `*at` on; false for any other text.
bool Parse_Bytes_And_Path(std::string_view line, size_t at, Journal_Entry* entry) {
    std::string_view size, sum;
    if (!Next_Field(line, &at, &size) || !Next_Field(line, &at, &sum) || at >= line.size() ||
        !Parse_Size(size, &entry->size) || !Parse_Sum(sum, &entry->sum)) {
        return false;
    }
    entry->path = line.substr(at);
    entry->has_sum = true;
    return true;
}

// "<size> <sum> <path>", as the build before wrote it; false for any other line (a name alone, as
// the oldest journals wrote it).
bool Parse_Entry(std::string_view line, Journal_Entry* entry) {
    return Parse_Bytes_And_Path(line, 0, entry);
}

// "<was> <size> <sum> <path>", this build's line.
bool Parse_Entry_With_Was(std::string_view line, Journal_Entry* entry) {
    size_t at = 0;
    std::string_view was;
    if (!Next_Field(line, &at, &was)) {
        return false;
    }
    if (was == "-") {
        entry->was = Was_Held::Missing;
    } else if (was == "?") {
        entry->was = Was_Held::Unknown;
    } else {
        const size_t colon = was.find(':');
        if (colon == std::string_view::npos || !Parse_Size(was.substr(0, colon), &entry->was_size) ||
            !Parse_Sum(was.substr(colon + 1), &entry->was_sum)) {
            return false;
        }
        entry->was = Was_Held::Bytes;
    }
    return Parse_Bytes_And_Path(line, at, entry);
}

std::string Sum_Text(uint64_t sum) {
    char text[k_Sum_Digits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(sum));
    return text;
}

}  // namespace

Journal_Entry Journal_Entry_Of(const File_Save& file) {
    return Journal_Entry{file.path, true, file.bytes.size(), Sum_Of(file.bytes)};
}

Journal_Entry Journal_Entry_Of(const File_Save& file, Was_Held was, std::string_view held) {
    Journal_Entry entry = Journal_Entry_Of(file);
    entry.was = was;
    if (was == Was_Held::Bytes) {
        entry.was_size = held.size();
        entry.was_sum = Sum_Of(held);
    }
    return entry;
}

std::string Format_Save_Journal(const std::vector<Journal_Entry>& entries) {
    const bool told = std::any_of(entries.begin(), entries.end(),
                                  [](const Journal_Entry& entry) { return entry.was != Was_Held::Not_Told; });
    std::string text = told ? std::string(k_Was_Format) + '\n' : std::string();
    for (const Journal_Entry& entry : entries) {
        switch (entry.was) {
            case Was_Held::Not_Told:
                break;
            case Was_Held::Unknown:
                text += "? ";
                break;
            case Was_Held::Missing:
                text += "- ";
                break;
            case Was_Held::Bytes:
                text += std::to_string(entry.was_size) + ':' + Sum_Text(entry.was_sum) + ' ';
                break;
        }
        if (entry.has_sum) {
            text += std::to_string(entry.size) + ' ' + Sum_Text(entry.sum) + ' ';
        }
        text += entry.path + '\n';
    }
    return text + k_Journal_End + '\n';
}

std::vector<Journal_Entry> Parse_Save_Journal(std::string_view text, bool* whole, std::string* unread) {
    *whole = false;
    std::string not_read;
    std::vector<Journal_Entry> entries;
    bool ended = false, trailing = false, first = true, with_was = false;
    size_t begin = 0, number = 0, first_name = 0, first_sum = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        ++number;
        // A journal saved again by an editor may end its lines in CR or blanks; its lines still read.
        const size_t last = line.find_last_not_of(" \t\r");
        line = last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
        if (line.empty()) {
            continue;
        }
        if (ended) {
            trailing = true;
            break;
        }
        if (first && line == k_Was_Format) {
            first = false;
            with_was = true;
            continue;
        }
        first = false;
        Journal_Entry entry;
        if (line == k_Journal_End) {
            ended = true;
        } else if (with_was) {
            if (Parse_Entry_With_Was(line, &entry)) {
                entries.push_back(std::move(entry));
            } else if (not_read.empty()) {
                not_read = "line " + std::to_string(number);
            }
        } else if (Parse_Entry(line, &entry)) {
            entries.push_back(std::move(entry));
            first_sum = first_sum == 0 ? number : first_sum;
        } else {
            // By its shape a name of the oldest journals, which gave no sums at all.
            entries.push_back(Journal_Entry{std::string(line)});
            first_name = first_name == 0 ? number : first_name;
        }
    }
    if (not_read.empty() && first_name != 0 && first_sum != 0) {
        not_read = "line " + std::to_string(first_name);
    }
    *whole = ended && !trailing && not_read.empty();
    if (unread != nullptr) {
        *unread = not_read;
    }
    return entries;
}

namespace {

// What stands at a name, looked at as it is (a link is not followed). Failed where the system could
// not tell (an I/O error), with the reason in `failure`.
enum class Found { Nothing, File, Other, Failed };
Found Look_At(const std::string& path, struct stat* info, std::string* failure) {
    if (::lstat(path.c_str(), info) == 0) {
        return S_ISREG(info->st_mode) ? Found::File : Found::Other;
    }
    if (errno == ENOENT || errno == ENOTDIR) {
        return Found::Nothing;
    }
    *failure = Reason(path, "can't be looked at");
    return Found::Failed;
}

// The first `max_bytes` of a plain file at most.
bool Read_Head(const std::string& path, size_t max_bytes, std::string* text, std::string* error) {
    const int fd = Open_Plain_File(path, O_RDONLY, error);
    if (fd < 0) {
        return false;
    }
    const bool read = Read_In_Chunks(
        fd, path,
        [&](const char* bytes, size_t size) {
            text->append(bytes, std::min(size, max_bytes - text->size()));
            return text->size() < max_bytes;
        },
        error);
    ::close(fd);
    return read;
}

// Whether `path` is one of the files the set's journal governs.
bool Of_Set(const Journal_Set& set, const std::string& path) {
    return std::find(set.paths.begin(), set.paths.end(), path) != set.paths.end();
}

// A journal as read from the disk.
struct Journal_Text {
    Found found = Found::Nothing;
    std::vector<Journal_Entry> entries;
    std::string damage;   // why it is no whole journal of ours; empty for one that is
    std::string failure;  // why it could not be read, where found is Failed
    bool unread = false;  // too large to be ours: only its lines that give bytes name files
};

Journal_Text Read_Journal(const Journal_Set& set) {
    const std::string& journal = set.journal;
    Journal_Text read;
    struct stat info {};
    read.found = Look_At(journal, &info, &read.failure);
    if (read.found == Found::Other) {
        read.damage = journal + " is " + Describe_Path_Kind(journal) + ", not a save journal";
    }
    if (read.found != Found::File) {
        return read;
    }
    std::string text;
    if (info.st_size > static_cast<off_t>(k_Max_Journal_Bytes)) {
        // No journal of ours as it stands: only the lines of its head that give their files' bytes
        // count, for the order of its renames would read a temporary cut short as a save to finish.
        read.damage = journal + " is larger than a save journal";
        read.unread = true;
        if (!Read_Head(journal, k_Max_Journal_Bytes, &text, &read.failure)) {
            read.found = Found::Failed;
            return read;
        }
        bool whole = false;
        read.entries = Parse_Save_Journal(text, &whole);
        return read;
    }
    if (Read_Player_File(journal, k_Max_Journal_Bytes, &text, &read.failure) != Player_File_Read::Read) {
        read.found = Found::Failed;
        return read;
    }
    bool whole = false;
    std::string unread;
    read.entries = Parse_Save_Journal(text, &whole, &unread);
    const auto outside = std::find_if(read.entries.begin(), read.entries.end(),
                                      [&](const Journal_Entry& entry) { return !Of_Set(set, entry.path); });
    if (!unread.empty()) {
        read.damage = journal + " is not a whole save journal: its " + unread + " does not read";
    } else if (!whole) {
        read.damage = journal + " is not a whole save journal";
    } else if (outside != read.entries.end()) {
        // Every save names files of the set alone.
        read.damage = journal + " is not a whole save journal: it names " + outside->path +
                      ", which is none of the game's files";
    }
    return read;
}

// The line `read` gives for `path`: the first that names it; in a journal that is not whole, only
// one that gives its bytes counts.
std::optional<Journal_Entry> Entry_For(const Journal_Text& read, const std::string& path) {
    for (const Journal_Entry& entry : read.entries) {
        if (entry.path == path && (entry.has_sum || read.damage.empty())) {
            return entry;
        }
    }
    return std::nullopt;
}

// Whether `path` is a plain file that holds `size` bytes with the sum `sum` (any plain file, where
// `has_sum` is false). `what` says what is there otherwise, for the log, or why it could not be read.
enum class Holds { Yes, Gone, No_File, Other_Bytes, Failed };
Holds Holds_Bytes(const std::string& path, bool has_sum, uint64_t size, uint64_t sum, std::string* what) {
    struct stat info {};
    switch (Look_At(path, &info, what)) {
        case Found::Failed:
            return Holds::Failed;
        case Found::Nothing:
            *what = path + " is gone";
            return Holds::Gone;
        case Found::Other:
            *what = path + " is " + Describe_Path_Kind(path) + ", not a save";
            return Holds::No_File;
        case Found::File:
            break;
    }
    *what = path + " holds other bytes";
    if (!has_sum) {
        return Holds::Yes;
    }
    std::string bytes;
    if (static_cast<uint64_t>(info.st_size) != size || size > k_Most_Saved_Bytes) {
        return Holds::Other_Bytes;
    }
    if (!Read_File_Bounded(path, size, &bytes, what)) {
        return Holds::Failed;
    }
    return Sum_Of(bytes) == sum ? Holds::Yes : Holds::Other_Bytes;
}

// Whether `path` holds the bytes `entry` gives it.
Holds Holds_Save(const std::string& path, const Journal_Entry& entry, std::string* what) {
    return Holds_Bytes(path, entry.has_sum, entry.size, entry.sum, what);
}

// Whether `path` holds what it held when the save `entry` names began: Yes, No (other bytes, or
// gone where a file was there) or Failed; Not_Known where the line does not tell.
enum class Held { Yes, No, Not_Known, Failed };
Held Holds_What_It_Held(const std::string& path, const Journal_Entry& entry, std::string* what) {
    if (entry.was != Was_Held::Bytes && entry.was != Was_Held::Missing) {
        return Held::Not_Known;
    }
    const Holds holds = Holds_Bytes(path, true, entry.was_size, entry.was_sum, what);
    switch (holds) {
        case Holds::Failed:
            return Held::Failed;
        case Holds::Gone:
            return entry.was == Was_Held::Missing ? Held::Yes : Held::No;
        case Holds::No_File:
            return Held::Not_Known;
        case Holds::Yes:
        case Holds::Other_Bytes:
            break;
    }
    return entry.was == Was_Held::Bytes && holds == Holds::Yes ? Held::Yes : Held::No;
}

// One file of the set a journal names, and what became of its save.
struct Named_File {
    enum class State { Waiting, Replaced, Lost, Unknown };
    std::string path;
    std::string temporary;
    State state = State::Unknown;
    std::string why;              // for a lost or unknown one, for the log
    bool never_replaced = false;  // it waits, or holds what it held when the save began
    std::string changed;          // for one replaced and changed since: what it holds, for the log
};

// What became of the save of each file of the set the journal names, in the order the save renames
// them, read from the files. A line that says what its file held when the save began tells a file
// never replaced (it holds that still) from one replaced and changed since (it holds neither); as
// the renames go in order, one after a file never replaced was never replaced either. Where a line
// gives no bytes (the oldest journals wrote names alone; a damaged journal may hold none for a
// file), a plain temporary is taken to wait, and one that is gone is told by the order: the renames
// stop at the first that fails, so one before a temporary that still waits was renamed, and one
// after it never will be; a journal too large to be ours names only the files its lines give the
// bytes of. False, with the reason in `failure`, where a file could not be looked at.
bool Look_At_Files(const Journal_Set& set, const Journal_Text& read, std::vector<Named_File>* files,
                   std::string* failure) {
    using State = Named_File::State;
    for (const std::string& path : set.paths) {
        const std::optional<Journal_Entry> entry = Entry_For(read, path);
        // A damaged journal was whole once, and named files of the set only; one too large to be
        // ours names none but those its lines give the bytes of.
        if (!entry && (read.damage.empty() || read.unread)) {
            continue;
        }
        const Journal_Entry line = entry.value_or(Journal_Entry{path});
        Named_File file{path, Temporary_Path(path), State::Unknown, "", false, ""};
        std::string found, held_found;
        const Holds waiting = Holds_Save(file.temporary, line, &file.why);
        const Holds replaced =
            waiting != Holds::Yes && line.has_sum ? Holds_Save(path, line, &found) : Holds::Other_Bytes;
        const Held held = waiting != Holds::Yes && replaced != Holds::Yes && line.has_sum
                              ? Holds_What_It_Held(path, line, &held_found)
                              : Held::Not_Known;
        if (waiting == Holds::Failed || replaced == Holds::Failed || held == Held::Failed) {
            *failure = waiting == Holds::Failed ? file.why : replaced == Holds::Failed ? found : held_found;
            return false;
        }
        if (waiting == Holds::Yes) {
            file.state = State::Waiting;
            file.never_replaced = true;
        } else if (replaced == Holds::Yes) {
            file.state = State::Replaced;
        } else if (held == Held::Yes) {
            file.state = State::Lost;
            file.never_replaced = true;
            file.why += replaced == Holds::Gone ? " and " + path + " is not there" : "";
        } else if (held == Held::No) {
            file.state = State::Replaced;
            file.changed =
                replaced == Holds::Gone ? "it is gone" : "it holds neither its old bytes nor the save's";
        } else if (line.has_sum || waiting == Holds::No_File) {
            file.state = State::Lost;
            file.why += replaced == Holds::Gone ? " and " + path + " is not there" : "";
        }
        files->push_back(file);
    }
    const auto waits = [](const Named_File& file) { return file.state == State::Waiting; };
    const auto never_replaced = [](const Named_File& file) { return file.never_replaced; };
    for (auto file = files->begin(); file != files->end(); ++file) {
        if (!file->changed.empty() && std::any_of(files->begin(), file, never_replaced)) {
            // Its rename never came: it was changed in place, and its save is lost.
            file->state = State::Lost;
            file->why += " and " + file->path + " was changed since";
            file->changed.clear();
        } else if (file->state == State::Unknown && std::any_of(files->begin(), file, waits)) {
            file->state = State::Lost;
        } else if (file->state == State::Unknown && std::any_of(file, files->end(), waits)) {
            file->state = State::Replaced;
        }
    }
    return true;
}

size_t Count(const std::vector<Named_File>& files, Named_File::State state) {
    return static_cast<size_t>(std::count_if(
        files.begin(), files.end(), [state](const Named_File& file) { return file.state == state; }));
}

// "a", "a and b", "a, b and c": the paths of the files in `state`, or of all of them.
std::string Paths_In(const std::vector<Named_File>& files, std::optional<Named_File::State> state = {}) {
    std::vector<std::string> paths;
    for (const Named_File& file : files) {
        if (!state || file.state == *state) {
            paths.push_back(file.path);
        }
    }
    std::string text;
    for (size_t i = 0; i < paths.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ") + paths[i];
    }
    return text;
}

// " is" or " are", for the files in `state`.
std::string Is_Or_Are(const std::vector<Named_File>& files, Named_File::State state) {
    return Count(files, state) == 1 ? " is" : " are";
}

std::string Whys_Of(const std::vector<Named_File>& files, Named_File::State state) {
    std::string text;
    for (const Named_File& file : files) {
        if (file.state == state) {
            text += (text.empty() ? "" : "; ") + file.why;
        }
    }
    return text;
}

// Whether the save is finished rather than dropped: where a file is already replaced (every file
// more that lands is one file less of the set left behind), or where nothing of it is lost and the
// journal reads whole.
bool To_Be_Finished(const Journal_Text& read, const std::vector<Named_File>& files) {
    using State = Named_File::State;
    return Count(files, State::Replaced) > 0 || (read.damage.empty() && Count(files, State::Lost) == 0);
}

// Clears a name that must be free: a file, a link or a FIFO is removed (a link never followed), a
// folder moved aside. `what` says what a file there was, for the note.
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

// Finishes the save a journal names, or drops it. Where it is finished (To_Be_Finished), the
// temporaries still waiting are renamed over their files, in order, stopping at the first that
// fails; otherwise they go, the old files untouched. A damaged journal is finished only where its
// renames had begun. A rename that fails, or a file that can't be looked at,
// keeps the journal and what it names (`kept`, left empty otherwise) for another try. False while the journal
// stands.
bool Finish_Journal(const Journal_Set& set, std::vector<std::string>* notes,
                    std::vector<std::string>* kept = nullptr) {
    using State = Named_File::State;
    const std::string& journal = set.journal;
    const Journal_Text read = Read_Journal(set);
    std::vector<Named_File> files;
    std::string failure = read.failure;
    if (read.found == Found::Nothing) {
        return true;
    }
    if (read.found == Found::Failed || !Look_At_Files(set, read, &files, &failure)) {
        notes->push_back(failure + ": " + journal + " stays, with every temporary, for the next start");
        if (kept != nullptr) {
            *kept = set.paths;
        }
        return false;
    }
    const bool whole = read.damage.empty(), finish = To_Be_Finished(read, files);
    const size_t lost = Count(files, State::Lost);
    std::vector<std::string> standing;
    for (const Named_File& file : files) {
        standing.push_back(file.path);
    }
    const size_t waiting = Count(files, State::Waiting);
    if (!finish && whole) {
        notes->push_back(Whys_Of(files, State::Lost) + "; the save " + journal + " names is dropped, and " +
                         Paths_In(files) + (files.size() == 1 ? " is" : " are") + " as before");
    } else if (!finish && (waiting > 0 || read.found == Found::Other)) {
        notes->push_back(read.damage + "; the save it names is dropped");
    } else if (!finish && read.unread && files.empty()) {
        notes->push_back(read.damage + ": it names none of the game's files, and is removed");
    } else if (!finish) {
        // Nothing of its save is left to drop: the files are as the renames left them.
        notes->push_back(read.damage + "; no temporary of its save waits, so it is removed");
    } else if (!whole) {
        notes->push_back(read.damage + ", but its save had begun its renames, so the rest are finished");
    }
    for (const Named_File& file : files) {
        if (finish && !file.changed.empty()) {
            notes->push_back(file.path + " was replaced by the save " + journal +
                             " names and changed since (" + file.changed + ")" +
                             (waiting > 0 ? ", so the rest of that save is kept" : ""));
        }
    }
    bool renamed = false;
    for (Named_File& file : files) {
        if (file.state != State::Waiting) {
            continue;
        }
        if (!finish) {
            Clear_Name(
                file.temporary,
                "left for the save " + journal + " named, which is dropped; " + file.path + " is as it was",
                notes);
            continue;
        }
        std::string error;
        const Rename_Result result = Rename_Flushed(file.temporary, file.path, &error);
        if (result == Rename_Result::Failed) {
            notes->push_back(error + ": the save " + journal + " names can't be finished; it stays, and " +
                             file.path + " is read from " + file.temporary + " until it is");
            if (kept != nullptr) {
                *kept = standing;
            }
            return false;
        }
        notes->push_back("finished the save of " + file.path + " that was cut short after it was made");
        if (result == Rename_Result::Not_Flushed) {
            notes->push_back(error + "; " + file.path + " may not be on the disk");
        }
        renamed = true;
    }
    if (read.found == Found::Other) {
        Clear_Name(journal, "", notes);
    } else if (std::remove(journal.c_str()) != 0) {
        notes->push_back("could not remove " + journal + " (" + std::strerror(errno) +
                         "); the next start reads it again");
        if (kept != nullptr && finish) {
            *kept = standing;
        }
        return false;
    }
    if (Kind_Of_Path(journal) != Path_Kind::Missing) {
        return false;
    }
    if (whole && files.empty()) {
        notes->push_back(journal + " names none of the game's files; the save it names is dropped");
    } else if (finish && lost > 0) {
        // The set can't be whole: the log says which file is newer, and why.
        notes->push_back("the save " + journal + " names can't be finished whole (" +
                         Whys_Of(files, State::Lost) + "): " + Paths_In(files, State::Replaced) +
                         Is_Or_Are(files, State::Replaced) + " newer than " + Paths_In(files, State::Lost) +
                         ", which " + (lost == 1 ? "stays" : "stay") + " as before");
    } else if (finish && Count(files, State::Unknown) > 0) {
        notes->push_back("removed " + journal + ": it can't tell whether " + Paths_In(files, State::Unknown) +
                         Is_Or_Are(files, State::Unknown) + " new (" + Whys_Of(files, State::Unknown) + ")");
    } else if (finish && !renamed) {
        notes->push_back("removed " + journal + ": the save it names was made");
    }
    std::string error;
    if (!Flush_Folder_Of(journal, &error)) {
        notes->push_back(error + "; the removal of " + journal + " may not be on the disk");
    }
    return true;
}

// The line for a file about to be saved, with what it holds now, so that the repair can tell it
// never replaced from replaced and changed since. A file too large for a save of ours, or that
// can't be read, is told as not known: its line then reads as the build before's did.
Journal_Entry Entry_With_What_It_Held(const File_Save& file) {
    struct stat info {};
    std::string failure, held;
    switch (Look_At(file.path, &info, &failure)) {
        case Found::Nothing:
            return Journal_Entry_Of(file, Was_Held::Missing);
        case Found::File:
            if (static_cast<uint64_t>(info.st_size) <= k_Most_Saved_Bytes &&
                Read_File_Bounded(file.path, k_Most_Saved_Bytes, &held, &failure)) {
                return Journal_Entry_Of(file, Was_Held::Bytes, held);
            }
            break;
        case Found::Other:
        case Found::Failed:
            break;
    }
    return Journal_Entry_Of(file, Was_Held::Unknown);
}

void Add_Notes(std::vector<std::string>* to, const std::vector<std::string>& notes) {
    if (to != nullptr) {
        to->insert(to->end(), notes.begin(), notes.end());
    }
}

// The first step of every save of the set: an earlier save's journal is finished. False, with the
// reason in `error`, while it stands: then nothing may be written.
bool Finish_Earlier_Save(const Journal_Set& set, std::string* error, std::vector<std::string>* notes) {
    std::vector<std::string> found;
    const bool finished = Finish_Journal(set, &found);
    Add_Notes(notes, found);
    if (!finished) {
        *error = set.journal + " stands for an earlier save that can't be finished, so nothing is saved" +
                 (found.empty() ? "" : " (" + found.back() + ")");
    }
    return finished;
}

// A save's own temporaries must be free for it: whatever is no file there (a folder, a link, a FIFO)
// is cleared as the start clears it.
void Clear_Own_Temporaries(const std::vector<std::string>& temporaries, std::vector<std::string>* notes) {
    std::vector<std::string> found;
    for (const std::string& temporary : temporaries) {
        if (Kind_Of_Path(temporary) == Path_Kind::Other) {
            Clear_Name(temporary, "", &found);
        }
    }
    Add_Notes(notes, found);
}

}  // namespace

bool Write_File_Of_Set(const Journal_Set& set, const File_Save& file, std::string* error,
                       std::vector<std::string>* notes) {
    if (!Finish_Earlier_Save(set, error, notes)) {
        return false;
    }
    Clear_Own_Temporaries({Temporary_Path(file.path)}, notes);
    return Write_File_Atomically(file.path, file.bytes, error);
}

bool Write_Files_Together(const Journal_Set& set, const std::vector<File_Save>& files, std::string* error,
                          std::vector<std::string>* notes) {
    // The repair looks at the set's files alone: a file outside it would be renamed under a journal
    // that nothing finishes, and one given twice would have two lines.
    for (auto file = files.begin(); file != files.end(); ++file) {
        const auto same = [&file](const File_Save& other) { return other.path == file->path; };
        std::string refused;
        if (!Of_Set(set, file->path)) {
            refused = " is none of the files " + set.journal + " governs";
        } else if (std::any_of(files.begin(), file, same)) {
            refused = " is given twice";
        }
        if (!refused.empty()) {
            *error = file->path + refused + ", so nothing is saved";
            return false;
        }
    }
    // Finished first, or a kill while the new temporaries are written would have the next start roll
    // them forward by the old journal.
    if (!Finish_Earlier_Save(set, error, notes)) {
        return false;
    }
    std::vector<Journal_Entry> entries;
    std::vector<std::string> temporaries = {Temporary_Path(set.journal)};
    for (const File_Save& file : files) {
        entries.push_back(Entry_With_What_It_Held(file));
        temporaries.push_back(Temporary_Path(file.path));
    }
    Clear_Own_Temporaries(temporaries, notes);
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Write_Flushed(Temporary_Path(files[i].path), files[i].bytes, error)) {
            for (size_t j = 0; j < i; ++j) {
                Remove_Stale_Temporary(files[j].path);
            }
            return false;
        }
    }
    const auto remove_temporaries = [&] {
        for (const File_Save& file : files) {
            Remove_Stale_Temporary(file.path);
        }
    };
    const std::string journal_temporary = Temporary_Path(set.journal);
    if (!Write_Flushed(journal_temporary, Format_Save_Journal(entries), error)) {
        remove_temporaries();
        return false;
    }
    // A flush that fails after a rename leaves the rename done as far as the system shows, so the
    // save goes on, and fails once it is through: the next save tries again.
    std::string not_flushed;
    const auto keep_flush_failure = [&](const std::string& reason) {
        if (not_flushed.empty()) {
            not_flushed = reason + "; the files are replaced, but may not be on the disk";
        }
    };
    std::string reason;
    // False where the rename failed; a flush that failed after it is kept for the end.
    const auto renamed = [&](const std::string& from, const std::string& to) {
        switch (Rename_Flushed(from, to, &reason)) {
            case Rename_Result::Failed:
                return false;
            case Rename_Result::Not_Flushed:
                keep_flush_failure(reason);
                break;
            case Rename_Result::Done:
                break;
        }
        return true;
    };
    if (!renamed(journal_temporary, set.journal)) {
        *error = reason;
        std::remove(journal_temporary.c_str());
        remove_temporaries();
        return false;
    }
    // From here on the save is made: a kill before the renames leaves them to the next start.
    for (const File_Save& file : files) {
        // The rest wait with the journal: a file renamed past a failed one would read newer than it.
        if (!renamed(Temporary_Path(file.path), file.path)) {
            *error = reason + "; " + set.journal +
                     " stays, and the files are read through it until a save or a start finishes it";
            return false;
        }
    }
    // Every file is new: a journal left standing only costs the next save or start a look at them.
    if (std::remove(set.journal.c_str()) != 0 && errno != ENOENT) {
        Add_Notes(notes, {"could not remove " + set.journal + " (" + std::strerror(errno) +
                          ") after its save was made; the next save or start removes it"});
    }
    if (!Flush_Folder_Of(set.journal, &reason)) {
        keep_flush_failure(reason);
    }
    if (!not_flushed.empty()) {
        *error = not_flushed;
        return false;
    }
    return true;
}

bool Path_To_Read(const Journal_Set& set, const std::string& path, std::string* read_from,
                  std::string* failure) {
    // Read as the start would leave it: through the journal only where its save is to be finished.
    *read_from = path;
    const Journal_Text read = Read_Journal(set);
    std::vector<Named_File> files;
    if (read.found == Found::Failed) {
        *failure = read.failure;
        return false;
    }
    if (read.found != Found::File) {
        return true;
    }
    if (!Look_At_Files(set, read, &files, failure)) {
        return false;
    }
    if (!To_Be_Finished(read, files)) {
        return true;
    }
    for (const Named_File& file : files) {
        if (file.path == path && file.state == Named_File::State::Waiting) {
            *read_from = file.temporary;
        }
    }
    return true;
}

void Finish_Interrupted_Saves(const Journal_Set& set, const std::vector<std::string>& alone,
                              std::vector<std::string>* notes) {
    // First the places of the files themselves: a folder there would fail the journal's rename. What
    // can't be looked at is left where it is.
    for (const std::string& path : set.paths) {
        struct stat info {};
        std::string failure;
        if (Look_At(path, &info, &failure) == Found::Other) {
            std::string note;
            Move_Aside_Non_File(path, &note);
            notes->push_back(note);
        }
    }
    // The temporaries a journal that stands still names wait for its next try.
    std::vector<std::string> named;
    Finish_Journal(set, notes, &named);
    Clear_Name(Temporary_Path(set.journal), "a save journal that was cut short before it was made", notes);
    for (const std::string& path : set.paths) {
        if (std::find(named.begin(), named.end(), path) != named.end()) {
            continue;
        }
        const bool there = Kind_Of_Path(path) != Path_Kind::Missing;
        Clear_Name(Temporary_Path(path),
                   "a save that was cut short before it was made; " + path +
                       (there ? " is as it was" : " was never saved"),
                   notes);
    }
    for (const std::string& path : alone) {
        Clear_Name(Temporary_Path(path), "a save that was cut short before it was made", notes);
    }
}
