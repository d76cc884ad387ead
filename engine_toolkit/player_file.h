#pragma once
// The player's own files (settings, progress) share one rule: a file that cannot be read is moved
// aside before anything is saved in its place, and never written over while it stays.

#include <cstddef>
#include <string>
#include <vector>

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

// What a bounded reading of a text file left out.
struct Lines_Left_Out {
    std::vector<size_t> long_lines;  // numbers (from 1) of the lines skipped for their length
    bool cut = false;                // reading stopped at a bound; the rest of the file is not read
};

// Reads a player's text file line by line, on the terms of Read_Player_File but within bounds in
// place of a refusal: a line longer than `max_line` bytes is skipped, an empty line in its place so
// the lines keep their numbers, and reading stops once `max_kept` bytes are kept or `max_scanned`
// bytes are read. Nothing beyond the bounds is ever held in memory.
Player_File_Read Read_Player_Lines(const std::string& path, size_t max_line, size_t max_kept,
                                   size_t max_scanned, std::string* text, Lines_Left_Out* left_out,
                                   std::string* error);
