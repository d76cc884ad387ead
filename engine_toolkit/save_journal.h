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
// journal (written whole, like any save) names them with what each held when the save began and
// what it is to hold, and from that moment the save counts as made; then each temporary is renamed
// over its file, stopping at the first that fails, and the journal is removed. Only files of the
// set, each once, are saved: any other is refused before anything is written, for the journal
// governs none but the set's. False, with the reason in `error`, when it failed: before the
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

// Where `path`, one of the set, is to be read (`read_from`): its temporary, where a standing journal
// is to be finished and names it as waiting, else `path` itself. False, with the reason in
// `failure`, where the journal or a file it governs can't be looked at (an I/O error): then neither
// the file nor its temporary is known to be the pair's, and nothing may be read as it.
bool Path_To_Read(const Journal_Set& set, const std::string& path, std::string* read_from,
                  std::string* failure);

// The start's repair, before any of the set is read: anything seen to be no file at a path of the
// set (a folder, a link, a FIFO) is moved aside; then a journal a kill or a failed rename left is
// looked at by reading the files. A file that holds the bytes its line gives is already replaced;
// else its temporary, where it holds them, waits to be renamed; else, where the line says what the
// file held when the save began, a file that still holds that was never replaced, and one that holds
// neither was replaced and changed since (unless a file renamed before it never was); else that
// file's save is lost. The save is finished (each waiting temporary renamed over its file, in order)
// where nothing is lost or a file is already replaced, and dropped otherwise, the old files whole; a
// journal that does not read whole (cut short, a line that does not read, a line for a file of no
// set) is finished only where a file is replaced, and one too large to be ours names nothing. Where
// a line gives no bytes (the oldest journals wrote names alone), the order of the renames tells
// what a temporary that is gone means. A file that can't be looked at (an I/O error) leaves the
// journal and every temporary for the next start. Then the journal's and every other temporary of
// the set and of `alone` (files saved one at a time, the snapshots) are removed, a link never
// followed, a folder moved aside. Temporaries of a journal that still stands are kept: the files are
// read through them. `notes` gets a line for each thing done or that could not be done, for the log.
void Finish_Interrupted_Saves(const Journal_Set& set, const std::vector<std::string>& alone,
                              std::vector<std::string>* notes);

// What a file held when its save began, as a line of the journal tells it.
enum class Was_Held {
    Not_Told,  // journals of the builds before tell nothing of it
    Unknown,   // no file of ours was there to be read (a folder, a link, a read that failed)
    Missing,   // no file was there
    Bytes,     // `was_size` bytes with the sum `was_sum`
};

// A line of the journal: a file of the save, with the size and a 64-bit FNV-1a sum of the bytes the
// save gives it, and what the file held when the save began. The journals of the builds before
// give the new bytes alone (`was` Not_Told), or names alone (`has_sum` false too).
struct Journal_Entry {
    std::string path;
    bool has_sum = false;
    uint64_t size = 0;
    uint64_t sum = 0;
    Was_Held was = Was_Held::Not_Told;
    uint64_t was_size = 0;
    uint64_t was_sum = 0;
    bool operator==(const Journal_Entry&) const = default;
};
// The line for a file about to be saved, of the build before's journal (its new bytes alone).
Journal_Entry Journal_Entry_Of(const File_Save& file);
// The same with what the file held when the save began (see Was_Held).
Journal_Entry Journal_Entry_Of(const File_Save& file, Was_Held was, std::string_view held = {});

// The journal's text. Entries that say what their file held open it with the line "before-after",
// then give "<was> <size> <sum in 16 hex digits> <path>" a line, <was> being "<size>:<sum>", "-" (no
// file) or "?" (not known); without it each line is "<size> <sum> <path>", or the path alone for an
// entry without a sum, as the builds before wrote them. A closing line follows, so that a journal cut
// short is told from a whole one.
std::string Format_Save_Journal(const std::vector<Journal_Entry>& entries);
// The lines of a journal, in order, up to its closing line; `whole` where that line is there,
// nothing follows it and every line reads. A journal that is not whole still gives the lines that
// read. The format is told by the first line's word: under "before-after" every line must be of
// that form; without it a line that gives no sum is a name of the oldest journals, and one journal
// holding both kinds holds a line that does not read. `unread`, where given, gets which line does
// not read, for the log, and is left empty otherwise. Lines may end in CR or blanks and blank lines
// are skipped, as an editor may leave them. Needs no disk: the fuzz target calls it.
std::vector<Journal_Entry> Parse_Save_Journal(std::string_view text, bool* whole,
                                              std::string* unread = nullptr);
