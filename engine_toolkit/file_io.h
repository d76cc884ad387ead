#pragma once
// Whole-file reads with a size bound, and saves that survive a killed process or a power cut. Used by
// the game's own files (settings, progress, snapshots) and by the build tools; nothing here knows the
// engine.

#include <cstddef>
#include <string>
#include <vector>

// Reads the whole file into `out`. False, with the reason in `error`, when it cannot be opened or read
// or holds more than `max_bytes`: input never makes us allocate without bound.
bool Read_File_Bounded(const std::string& path, size_t max_bytes, std::string* out, std::string* error);

// Where a save of `path` is written before it replaces the file.
std::string Temporary_Path(const std::string& path);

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

// The start's repair, before any of `paths` is read: a save of several files that a kill stopped
// after its journal is finished (each temporary the journal names is renamed over its file, in
// `paths` only, whatever else the journal says), then the journal and every other temporary of
// `paths` are removed. `notes` gets a line for each thing done, for the log.
void Finish_Interrupted_Saves(const std::string& journal, const std::vector<std::string>& paths,
                              std::vector<std::string>* notes);

// The player's own files (settings, progress) share one rule: a file that cannot be read is moved
// aside before anything is saved in its place, and never written over while it stays.

// What reading one of the player's files found.
enum class Player_File_Read { Missing, Read, Failed };

// Reads the whole file into `text`. Missing when nothing is at `path` (a link to nowhere is there and
// fails); Failed, with the reason in `error`, when it cannot be read or holds more than `max_bytes`.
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

// The same for a file that read only in part and is about to be saved over: its `bytes` are kept
// as "<path>.bad" and the file stays where it is. False when no copy could be kept: then nothing
// may be saved over it.
bool Keep_Copy_Aside(const std::string& path, const std::string& bytes, std::string* note);
