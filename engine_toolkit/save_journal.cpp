#include "engine_toolkit/save_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <sys/stat.h>

#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"

namespace {

// The journal's closing line, so a journal cut short (by hand) is told from a whole one.
constexpr const char* k_Journal_End = "end";
// A journal names a handful of files; anything larger is no journal of ours.
constexpr size_t k_Max_Journal_Bytes = 4096;

}  // namespace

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
    bool ended = false;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;
        // A journal saved again by an editor may end its lines in CR or blanks; its names still read.
        const size_t last = line.find_last_not_of(" \t\r");
        line = last == std::string_view::npos ? std::string_view() : line.substr(0, last + 1);
        if (line.empty()) {
            continue;
        }
        if (ended) {
            named.clear();
            return named;
        }
        if (line == k_Journal_End) {
            ended = true;
        } else {
            named.emplace_back(line);
        }
    }
    *whole = ended;
    if (!ended) {
        named.clear();
    }
    return named;
}

namespace {

bool Names(const std::vector<std::string>& named, const std::string& path) {
    return std::find(named.begin(), named.end(), path) != named.end();
}

// The names a whole journal of ours holds; empty for anything else, with `damage` saying why.
std::vector<std::string> Journal_Names(const std::string& journal, std::string* damage) {
    std::string text, error;
    switch (Read_Player_File(journal, k_Max_Journal_Bytes, &text, &error)) {
        case Player_File_Read::Missing:
            return {};
        case Player_File_Read::Failed:
            *damage = error;
            return {};
        case Player_File_Read::Read:
            break;
    }
    bool whole = false;
    std::vector<std::string> named = Parse_Save_Journal(text, &whole);
    if (!whole) {
        *damage = journal + " is not a whole save journal";
    }
    return named;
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

// Whether `path` last changed before `journal` was written, so no rename of the journal's save
// reached it.
bool Changed_Before(const std::string& path, const std::string& journal) {
    struct stat file {
    }, written{};
    if (::lstat(path.c_str(), &file) != 0 || ::lstat(journal.c_str(), &written) != 0) {
        return false;
    }
    return file.st_ctim.tv_sec != written.st_mtim.tv_sec ? file.st_ctim.tv_sec < written.st_mtim.tv_sec
                                                         : file.st_ctim.tv_nsec < written.st_mtim.tv_nsec;
}

// One file of the set a journal names, and what became of its save.
struct Named_File {
    enum class State { Waiting, Renamed, Lost };
    std::string path;
    std::string temporary;
    State state = State::Waiting;
    std::string why;  // for a lost one, for the log
};

// What became of the save of each file of the set in `named`, in the order the save renames them.
// That order tells what a temporary that is gone means: one before a temporary still waiting was
// renamed; one after it was not, for the renames stop at the first that fails. With none waiting,
// the file tells: one its save replaced is there, changed no earlier than the journal was written.
// A temporary that is no file was never ours, and the save of its file is lost.
std::vector<Named_File> Named_Files(const Journal_Set& set, const std::vector<std::string>& named,
                                    bool times_tell) {
    std::vector<Named_File> files;
    for (const std::string& path : set.paths) {
        if (Names(named, path)) {
            files.push_back(Named_File{path, Temporary_Path(path), Named_File::State::Waiting, ""});
        }
    }
    const auto waiting = std::find_if(files.begin(), files.end(), [](const Named_File& file) {
        return Kind_Of_Path(file.temporary) == Path_Kind::File;
    });
    for (auto file = files.begin(); file != files.end(); ++file) {
        const Path_Kind kind = Kind_Of_Path(file->temporary);
        if (kind == Path_Kind::File) {
            continue;
        }
        file->state = Named_File::State::Lost;
        if (kind == Path_Kind::Other) {
            file->why = file->temporary + " is " + Describe_Path_Kind(file->temporary) + ", not a save";
        } else if (file > waiting) {
            file->why = file->temporary + " is gone before its rename came";
        } else if (waiting != files.end()) {
            file->state = Named_File::State::Renamed;
        } else if (Kind_Of_Path(file->path) != Path_Kind::File) {
            file->why = file->temporary + " is gone and " + file->path + " is not there";
        } else if (times_tell && Changed_Before(file->path, set.journal)) {
            file->why =
                file->temporary + " is gone and " + file->path + " was not replaced after the journal";
        } else {
            file->state = Named_File::State::Renamed;
        }
    }
    return files;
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

std::string Whys_Of_Lost(const std::vector<Named_File>& files) {
    std::string text;
    for (const Named_File& file : files) {
        if (file.state == Named_File::State::Lost) {
            text += (text.empty() ? "" : "; ") + file.why;
        }
    }
    return text;
}

// Finishes the save a journal names, or drops it. The temporaries still waiting are renamed over
// their files, in order, stopping at the first that fails, when nothing of the save is lost or when
// its renames had begun: then every file more that lands is one file less of the pair left behind.
// A journal that does not read was whole once (it is renamed into place whole), so the set's
// temporaries are its; it is finished only where its renames had begun. Otherwise the save is
// dropped, the old files untouched. A rename that fails keeps the journal and what it names
// (`kept`, left empty otherwise) for another try. False while the journal stands.
bool Finish_Journal(const Journal_Set& set, std::vector<std::string>* notes,
                    std::vector<std::string>* kept = nullptr) {
    using State = Named_File::State;
    const std::string& journal = set.journal;
    const Path_Kind journal_kind = Kind_Of_Path(journal);
    if (journal_kind == Path_Kind::Missing) {
        return true;
    }
    std::string damage;
    std::vector<std::string> named;
    if (journal_kind == Path_Kind::Other) {
        damage = journal + " is " + Describe_Path_Kind(journal) + ", not a save journal";
    } else {
        named = Journal_Names(journal, &damage);
    }
    const bool whole = damage.empty();
    std::vector<Named_File> files = Named_Files(set, whole ? named : set.paths, whole);
    const size_t waiting = Count(files, State::Waiting), lost = Count(files, State::Lost);
    const bool begun = Count(files, State::Renamed) > 0;
    const bool finish = whole ? lost == 0 || begun : begun && waiting > 0;
    if (!whole) {
        notes->push_back(damage + (finish ? ", but its save had begun its renames, so the rest are finished"
                                          : "; the save it names is dropped"));
    } else if (lost > 0 && !begun) {
        notes->push_back(Whys_Of_Lost(files) + "; the save " + journal + " names is dropped, and " +
                         Paths_In(files) + (files.size() == 1 ? " is" : " are") + " as before");
    }
    std::vector<std::string> standing;
    for (const Named_File& file : files) {
        standing.push_back(file.path);
    }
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
        const Rename_Result renamed = Rename_Flushed(file.temporary, file.path, &error);
        if (renamed == Rename_Result::Failed) {
            notes->push_back(error + ": the save " + journal + " names can't be finished; it stays, and " +
                             file.path + " is read from " + file.temporary + " until it is");
            if (kept != nullptr) {
                *kept = standing;
            }
            return false;
        }
        notes->push_back("finished the save of " + file.path + " that was cut short after it was made");
        if (renamed == Rename_Result::Not_Flushed) {
            notes->push_back(error + "; " + file.path + " may not be on the disk");
        }
        file.state = State::Renamed;
    }
    if (journal_kind == Path_Kind::Other) {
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
    } else if (lost > 0 && begun) {
        // The pair can't be whole: the log says which file is newer, and why.
        notes->push_back("the save " + journal + " names can't be finished whole (" + Whys_Of_Lost(files) +
                         "): " + Paths_In(files, State::Renamed) +
                         (Count(files, State::Renamed) == 1 ? " is" : " are") + " newer than " +
                         Paths_In(files, State::Lost) + ", which " + (lost == 1 ? "stays" : "stay") +
                         " as before");
    } else if (whole && lost == 0 && waiting == 0 && !files.empty()) {
        notes->push_back("removed " + journal + ": the save it names was made");
    }
    std::string error;
    if (!Flush_Folder_Of(journal, &error)) {
        notes->push_back(error + "; the removal of " + journal + " may not be on the disk");
    }
    return true;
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
    // Finished first, or a kill while the new temporaries are written would have the next start roll
    // them forward by the old journal.
    if (!Finish_Earlier_Save(set, error, notes)) {
        return false;
    }
    std::vector<std::string> names, temporaries = {Temporary_Path(set.journal)};
    for (const File_Save& file : files) {
        names.push_back(file.path);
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
    if (!Write_Flushed(journal_temporary, Format_Save_Journal(names), error)) {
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
    std::remove(set.journal.c_str());
    if (!Flush_Folder_Of(set.journal, &reason)) {
        keep_flush_failure(reason);
    }
    if (!not_flushed.empty()) {
        *error = not_flushed;
        return false;
    }
    return true;
}

std::string Path_To_Read(const Journal_Set& set, const std::string& path) {
    const std::string temporary = Temporary_Path(path);
    if (Kind_Of_Path(set.journal) != Path_Kind::File || Kind_Of_Path(temporary) != Path_Kind::File) {
        return path;
    }
    std::string damage;
    return Names(Journal_Names(set.journal, &damage), path) ? temporary : path;
}

void Finish_Interrupted_Saves(const Journal_Set& set, const std::vector<std::string>& alone,
                              std::vector<std::string>* notes) {
    // First the places of the files themselves: a folder there would fail the journal's rename.
    for (const std::string& path : set.paths) {
        if (Kind_Of_Path(path) == Path_Kind::Other) {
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
        if (Names(named, path)) {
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
