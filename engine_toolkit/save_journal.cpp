#include "engine_toolkit/save_journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool Names(const std::vector<std::string>& named, const std::string& path) {
    return std::find(named.begin(), named.end(), path) != named.end();
}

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

// Finishes the save a journal names, or drops it: each regular temporary it names among the set's
// paths is renamed over its file, in order, stopping at the first that fails; then the journal goes.
// A rename that fails keeps the journal and what it names (`kept`, left empty otherwise) for another
// try. False while the journal stands.
bool Finish_Journal(const Journal_Set& set, std::vector<std::string>* notes,
                    std::vector<std::string>* kept = nullptr) {
    const std::string& journal = set.journal;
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
    // Only a whole journal of ours counts, and only for the files of the set.
    std::vector<std::string> named = Journal_Names(journal, notes);
    const bool whole = !named.empty();
    const bool names_ours = std::any_of(set.paths.begin(), set.paths.end(),
                                        [&](const std::string& path) { return Names(named, path); });
    // A temporary the save renamed already is gone; one that is no regular file (a link) was
    // never ours, and rolling the rest forward would split the save.
    bool dropped = false;
    for (const std::string& path : set.paths) {
        const std::string temporary = Temporary_Path(path);
        if (!dropped && Names(named, path) && Kind_Of_Path(temporary) == Path_Kind::Other) {
            notes->push_back(temporary + " is " + Describe_Path_Kind(temporary) + ", not a save; the save " +
                             journal + " names is dropped");
            dropped = true;
        }
    }
    if (dropped) {
        named.clear();
    }
    bool renamed = false;
    for (const std::string& path : set.paths) {
        const std::string temporary = Temporary_Path(path);
        if (!Names(named, path) || Kind_Of_Path(temporary) != Path_Kind::File) {
            continue;
        }
        std::string error;
        if (!Rename_Flushed(temporary, path, &error)) {
            notes->push_back(error + ": the save " + journal + " names can't be finished; it stays, and " +
                             path + " is read from " + temporary + " until it is");
            if (kept != nullptr) {
                *kept = named;
            }
            return false;
        }
        notes->push_back("finished the save of " + path + " that was cut short after it was made");
        renamed = true;
    }
    if (std::remove(journal.c_str()) != 0) {
        notes->push_back("could not remove " + journal + " (" + std::strerror(errno) +
                         "); the next start reads it again");
        if (kept != nullptr) {
            *kept = named;
        }
        return false;
    }
    if (whole && !names_ours) {
        notes->push_back(journal + " names none of the game's files; the save it names is dropped");
    } else if (whole && !renamed && !dropped) {
        notes->push_back("removed " + journal + ": the save it names was made");
    }
    Flush_Folder_Of(journal);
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

}  // namespace

bool Write_File_Of_Set(const Journal_Set& set, const File_Save& file, std::string* error,
                       std::vector<std::string>* notes) {
    return Finish_Earlier_Save(set, error, notes) && Write_File_Atomically(file.path, file.bytes, error);
}

bool Write_Files_Together(const Journal_Set& set, const std::vector<File_Save>& files, std::string* error,
                          std::vector<std::string>* notes) {
    // Finished first, or a kill while the new temporaries are written would have the next start roll
    // them forward by the old journal.
    if (!Finish_Earlier_Save(set, error, notes)) {
        return false;
    }
    std::vector<std::string> names;
    for (const File_Save& file : files) {
        names.push_back(file.path);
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
    if (!Write_File_Atomically(set.journal, Format_Save_Journal(names), error)) {
        for (const File_Save& file : files) {
            Remove_Stale_Temporary(file.path);
        }
        return false;
    }
    for (const File_Save& file : files) {
        // The rest wait with the journal: a file renamed past a failed one would read newer than it.
        if (!Rename_Flushed(Temporary_Path(file.path), file.path, error)) {
            *error += "; " + set.journal +
                      " stays, and the files are read through it until a save or a start finishes it";
            return false;
        }
    }
    std::remove(set.journal.c_str());
    Flush_Folder_Of(set.journal);
    return true;
}

std::string Path_To_Read(const Journal_Set& set, const std::string& path) {
    const std::string temporary = Temporary_Path(path);
    if (Kind_Of_Path(set.journal) != Path_Kind::File || Kind_Of_Path(temporary) != Path_Kind::File) {
        return path;
    }
    std::vector<std::string> unused;
    return Names(Journal_Names(set.journal, &unused), path) ? temporary : path;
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
