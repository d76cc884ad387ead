#pragma once
// The keeper of the files a save journal governs (the settings and the progress): every save of any
// of them, alone or together, and the start's repair go through here, under one rule.
// - What the game reads is always one whole set: the files as they were, or the files a whole
//   journal names. A journal whose renames could not be finished stays, and until they are the files
//   are read through it (Path_To_Read: the temporary it names, where that is left).
// - No save touches a name a standing journal holds: it finishes the journal first, and where it
//   can't, it saves nothing and says so.
// - The renames of a save stop at the first that fails; the journal then stays for the next try.
// - Once a rename is made, no repair undoes it: what is left of the save is finished where it can
//   be, and where the set can't be whole the log says which file is newer and why.
// - Every note for the log says what was done, and nothing happens without one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The journal and the files it governs, all in one folder.
struct Journal_Set {
    std::string journal;
    std::vector<std::string> paths;
};

// One file of a save.
struct File_Save {
    std::string path;
    std::string bytes;
};

// Saves every file of the set together, so that a kill, a crash or a full disk at any step leaves
// either all the old files or, once the next save or start has finished the journal, all the new
// ones: a standing journal is finished first; then each temporary is written and flushed; then the
// journal (written whole, like any save) names them with what each holds, and from that moment the
// save counts as made; then each temporary is renamed over its file, stopping at the first that
// fails, and the journal is removed. False, with the reason in `error`, when it failed: before the
// journal, every old file untouched and no temporary of this save left; at a rename, the journal
// stands; at a folder flush after a rename or the journal's removal, every file is replaced as the
// system shows it and the journal gone, but the save may not be on the disk. A journal that can't be
// removed leaves the save made, and is told in `notes`: the next save or start finds its files new
// and removes it. First whatever is no file at the save's own temporaries' names (a folder, a link,
// a FIFO) is cleared as the start clears it. `notes` gets what was found and done on the way (a
// journal finished, a thing planted at a name cleared).
bool Write_Files_Together(const Journal_Set& set, const std::vector<File_Save>& files, std::string* error,
                          std::vector<std::string>* notes = nullptr);

// Saves one file of the set alone (Write_File_Atomically), once a standing journal is finished and
// its temporary's name cleared as above; where the journal can't be finished, nothing is written
// and `error` says why.
bool Write_File_Of_Set(const Journal_Set& set, const File_Save& file, std::string* error,
                       std::vector<std::string>* notes = nullptr);

// Where `path`, one of the set, is to be read: its temporary, where a standing journal names it and
// the temporary holds the bytes the journal gives for it (any plain file, for a journal of the build
// before, which gives none), else `path` itself.
std::string Path_To_Read(const Journal_Set& set, const std::string& path);

// The start's repair, before any of the set is read: anything seen to be no file at a path of the
// set (a folder, a link, a FIFO) is moved aside; then a journal a kill or a failed rename left is
// looked at by reading the files. A file that holds the bytes its line gives is already replaced;
// else its temporary, where it holds them, waits to be renamed; else that file's save is lost. The
// save is finished (each waiting temporary renamed over its file, in order) where nothing is lost
// or a file is already replaced, and dropped otherwise, the old files whole; a journal that does
// not read whole is finished only where a file is replaced. Where a line gives no bytes (the build
// before wrote names alone), the order of the renames tells what a temporary that is gone means. A
// file that can't be looked at (an I/O error) leaves the journal and every temporary for the next
// start. Then the journal's and every other temporary of the set and of `alone` (files saved one at
// a time, the snapshots) are removed, a link never followed, a folder moved aside. Temporaries of a
// journal that still stands are kept: the files are read through them. `notes` gets a line for
// each thing done or that could not be done, for the log.
void Finish_Interrupted_Saves(const Journal_Set& set, const std::vector<std::string>& alone,
                              std::vector<std::string>* notes);

// A line of the journal: a file of the save, with the size and a 64-bit FNV-1a sum of the bytes the
// save gives it. A journal of the build before names the files alone (`has_sum` false).
struct Journal_Entry {
    std::string path;
    bool has_sum = false;
    uint64_t size = 0;
    uint64_t sum = 0;
    bool operator==(const Journal_Entry&) const = default;
};
// The line for a file about to be saved.
Journal_Entry Journal_Entry_Of(const File_Save& file);

// The journal's text: "<size> <sum in 16 hex digits> <path>" a line (the path alone for an entry
// without a sum), then a closing line, so that a journal cut short is told from a whole one.
std::string Format_Save_Journal(const std::vector<Journal_Entry>& entries);
// The lines of a journal, in order, up to its closing line; `whole` where that line is there and
// nothing follows it. A journal that is not whole still gives the lines it holds. Lines may end in CR
// or blanks and blank lines are skipped, as an editor may leave them. Needs no disk: the fuzz target
// calls it.
std::vector<Journal_Entry> Parse_Save_Journal(std::string_view text, bool* whole);
