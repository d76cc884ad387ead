#pragma once
// Whole-file reads with a size bound, kinds of path, and the durable write: saves that survive a
// killed process or a power cut. Used by the game's own files (settings, progress, snapshots) and by
// the build tools; nothing here knows the engine. The journal of a save of several files lives in
// save_journal.h, the rule for a player's file that can't be read in player_file.h.

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Reads the whole file into `out`. False, with the reason in `error`, when it cannot be opened or read,
// is no regular file (a FIFO is never waited on) or holds more than `max_bytes`: input never makes us
// allocate without bound.
bool Read_File_Bounded(const std::string& path, size_t max_bytes, std::string* out, std::string* error);

// Reads the open file `fd` (left open) a chunk at a time, each given to `take` until it returns
// false or the file ends. False, with the reason in `error`, when a read fails.
bool Read_In_Chunks(int fd, const std::string& path, const std::function<bool(const char*, size_t)>& take,
                    std::string* error);
// Reads the open file `fd` whole and closes it, on the terms of Read_File_Bounded.
bool Read_Open_File(int fd, const std::string& path, size_t max_bytes, std::string* out, std::string* error);

// Opens a file of the run folder as it is: a symbolic link is not followed and nothing that is no
// regular file (a FIFO, a device, a folder) is opened as one, so an open never waits and never
// reaches outside the folder. `flags` as for open(2). -1, with the reason in `error`, otherwise.
int Open_Plain_File(const std::string& path, int flags, std::string* error);

// What stands at a path, the path itself looked at (a link is a link, wherever it points).
enum class Path_Kind { Missing, File, Other };
Path_Kind Kind_Of_Path(const std::string& path);
// A folder itself stands at the path (a link to one is no folder).
bool Is_Folder(const std::string& path);
// "a symbolic link", "a folder", "a FIFO", ... for the log; "a file" for a regular one.
std::string Describe_Path_Kind(const std::string& path);

// Opens the log for appending on the same terms as Open_Plain_File; null, with the reason in
// `error`, where the name holds anything but a regular file.
std::FILE* Open_Log_File(const std::string& path, std::string* error);

// The folder that holds `path` ("." for a bare name).
std::string Folder_Of(const std::string& path);

// Where a save of `path` is written before it replaces the file.
std::string Temporary_Path(const std::string& path);

// "<path>: <what> (<the system's reason>)", for a call that just failed.
std::string Reason(const std::string& path, const char* what);

// Makes the temporary file of a save anew for writing: whatever stands at its name is removed first
// (never followed), then the file is created exclusively, so a link planted there can't turn the
// save into a write through it. The descriptor, or -1 with the reason in `error`.
int Create_Temporary_File(const std::string& temporary, std::string* error);

// Writes the whole of `bytes` to `temporary`, made anew, and flushes it to the disk: after a power
// cut a name that points at it never points at missing data. The temporary is removed on failure.
bool Write_Flushed(const std::string& temporary, const std::string& bytes, std::string* error);

// What a rename over a file came to. Not_Flushed: the file is replaced as the system shows it, but
// the folder's flush failed, so after a power cut it may be the old one.
enum class Rename_Result { Failed, Not_Flushed, Done };
// Renames a flushed temporary over `path` and flushes the folder; the reason in `error` unless Done.
// When the rename fails the temporary stays where it is, for the caller to keep or remove.
Rename_Result Rename_Flushed(const std::string& temporary, const std::string& path, std::string* error);
// Flushes the folder that holds `path`, so a rename or a removal in it lasts. False, with the reason
// in `error`, when the system could not.
bool Flush_Folder_Of(const std::string& path, std::string* error);

// Writes `bytes` to the temporary file, flushes it to disk, renames it over `path` and flushes the
// folder, so the file is either the old one or the new one whole. False on any failure, with the
// reason in `error`: the temporary removed and the old file untouched, or, when only the folder's
// flush failed, the file replaced but perhaps not on the disk.
bool Write_File_Atomically(const std::string& path, const std::string& bytes, std::string* error);

// The same last steps for a writer that fills the temporary file itself (an image encoder): flushes
// `temporary`, renames it over `path`, flushes the folder. False as Write_File_Atomically.
bool Commit_Temporary_File(const std::string& temporary, const std::string& path, std::string* error);

// A save killed before its rename leaves the temporary behind; this removes it. Harmless when none.
void Remove_Stale_Temporary(const std::string& path);
