#pragma once
// Where the game reads a file of a journal's set, as the tests look at it.

#include <string>

#include "engine_toolkit/save_journal.h"

// The path Path_To_Read gives, or a name no file holds, with the reason, where it reads none.
inline std::string Read_Place(const Journal_Set& set, const std::string& path) {
    std::string read_from, failure;
    return Path_To_Read(set, path, &read_from, &failure) ? read_from : "(not read: " + failure + ")";
}
