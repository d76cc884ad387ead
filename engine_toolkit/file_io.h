#pragma once
// Whole-file reads with a size bound, and saves that survive a killed process or a power cut. Used by
// the game's own files (settings, progress, snapshots) and by the build tools; nothing here knows the
// engine.

#include <cstddef>
#include <string>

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

// The player's own files (settings, progress) share one rule: a file that cannot be read is moved
// aside before anything is saved in its place, and never written over while it stays.

// What reading one of the player's files found.
enum class Player_File_Read { Missing, Read, Failed };

// Reads the whole file into `text`. Missing when nothing is at `path` (a link to nowhere is there and
// fails); Failed, with the reason in `error`, when it cannot be read or holds more than `max_bytes`.
Player_File_Read Read_Player_File(const std::string& path, size_t max_bytes, std::string* text,
                                  std::string* error);

// Moves a file that could not be read to "<path>.bad", the newest replacing an older one. `note` gets
// the line for the log: what was done, and that an older file was replaced. False when the file
// stays where it is: then nothing may be saved over it.
bool Move_Aside_Unreadable(const std::string& path, std::string* note);
