#pragma once
// Whole-file reads with a size bound, and saves that survive a killed process or a power cut. Used by
// the game's own files (settings, progress, snapshots) and by the build tools; nothing here knows the
// engine.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Reads the whole file into `out`. False, with the reason in `error`, when it cannot be opened or read,
// is no regular file (a FIFO is never waited on) or holds more than `max_bytes`: input never makes us
// allocate without bound.
bool Read_File_Bounded(const std::string& path, size_t max_bytes, std::string* out, std::string* error);

// Opens a file of the run folder as it is: a symbolic link is not followed and nothing that is no
// regular file (a FIFO, a device, a folder) is opened as one, so an open never waits and never
// reaches outside the folder. `flags` as for open(2). -1, with the reason in `error`, otherwise.
int Open_Plain_File(const std::string& path, int flags, std::string* error);

// What stands at a path, the path itself looked at (a link is a link, wherever it points).
enum class Path_Kind { Missing, File, Other };
Path_Kind Kind_Of_Path(const std::string& path);
// "a symbolic link", "a folder", "a FIFO", ... for the log; "a file" for a regular one.
std::string Describe_Path_Kind(const std::string& path);

// Opens the log for appending on the same terms as Open_Plain_File; null, with the reason in
// `error`, where the name holds anything but a regular file.
std::FILE* Open_Log_File(const std::string& path, std::string* error);

// The folder that holds `path` ("." for a bare name).
std::string Folder_Of(const std::string& path);

// Where a save of `path` is written before it replaces the file.
std::string Temporary_Path(const std::string& path);

// Makes the temporary file of a save anew for writing: whatever stands at its name is removed first
// (never followed), then the file is created exclusively, so a link planted there can't turn the
// save into a write through it. The descriptor, or -1 with the reason in `error`.
int Create_Temporary_File(const std::string& temporary, std::string* error);

// Writes `bytes` to the temporary file, flushes it to disk, renames it over `path` and flushes the
// folder, so the file is either the old one or the new one whole. False (the temporary removed, the
// old file untouched) on any failure, with the reason in `error`.
bool Write_File_Atomically(const std::string& path, const std::string& bytes, std::string* error);

// The same last steps for a writer that fills the temporary file itself (an image encoder): flushes
// `temporary`, renames it over `path`, flushes the folder. The temporary is removed on failure.
bool Commit_Temporary_File(const std::string& temporary, const std::string& path, std::string* error);

// A save killed before its rename leaves the temporary behind; this removes it. Harmless when none.
void Remove_Stale_Temporary(const std::string& path);

// One file of a save that writes several together.
struct File_Save {
    std::string path;
    std::string bytes;
};

// Writes every file so that a kill, a crash or a full disk at any step leaves either all the old
// files or, once the next start has run Finish_Interrupted_Saves, all the new ones. Each temporary
// is written and flushed; then `journal` (written whole, like any save) names them, and from that
// moment the save counts as made; then each temporary is renamed over its file and the journal
// removed. False, with the reason in `error`, when it failed before the journal: every old file
// untouched and no temporary left. A failure after it leaves the journal for the next start.
bool Write_Files_Together(const std::vector<File_Save>& files, const std::string& journal,
                          std::string* error);

// The journal's text: the names of its files, one a line, then a closing line, so that a journal
// cut short is told from a whole one.
std::string Format_Save_Journal(const std::vector<std::string>& names);
// The names a whole journal holds, `whole` set; nothing for any other text. Needs no disk: the fuzz
// target calls it.
std::vector<std::string> Parse_Save_Journal(std::string_view text, bool* whole);

// The start's repair, before any of `paths` is read: a save of several files that a kill stopped
// after its journal is finished (each regular temporary the journal names is renamed over its file,
// in `paths` only, whatever else the journal says), then the journal and every other temporary of
// `paths` are removed; a link is removed, never followed, and a folder in such a place is moved
// aside. A journal that is no regular file names nothing. `notes` gets a line for each thing done
// or that could not be done, for the log.
void Finish_Interrupted_Saves(const std::string& journal, const std::vector<std::string>& paths,
                              std::vector<std::string>* notes);

// The player's own files (settings, progress) share one rule: a file that cannot be read is moved
// aside before anything is saved in its place, and never written over while it stays.

// What reading one of the player's files found.
enum class Player_File_Read { Missing, Read, Failed };

// Reads the whole file into `text`. Missing when nothing is at `path`; Failed, with the reason in
// `error`, when it cannot be read, is no regular file (a link, wherever it points, a FIFO, a folder:
// never followed nor waited on) or holds more than `max_bytes`.
Player_File_Read Read_Player_File(const std::string& path, size_t max_bytes, std::string* text,
                                  std::string* error);

// How many copies set aside are kept: "<path>.bad" is the newest, then "<path>.bad.1" and on.
constexpr int k_Kept_Bad_Copies = 5;
// The name of the n-th newest copy set aside, from 0.
std::string Bad_Copy_Path(const std::string& path, int n);

// Moves a file that could not be read to "<path>.bad"; older copies move up a number, and when all
// the names are taken the oldest is dropped. `note` gets the line for the log: what was done, and
// any copy dropped. False when the file stays where it is: then nothing may be saved over it.
bool Move_Aside_Unreadable(const std::string& path, std::string* note);

// The same rule for something that is no file of ours where one belongs (the lock's or the journal's
// place, a folder or a FIFO): it is moved aside as it is, and `note` says what it was.
bool Move_Aside_Non_File(const std::string& path, std::string* note);

// The same for a file that read only in part and is about to be saved over: its `bytes` are kept
// as "<path>.bad" and the file stays where it is. False when no copy could be kept: then nothing
// may be saved over it.
bool Keep_Copy_Aside(const std::string& path, const std::string& bytes, std::string* note);
