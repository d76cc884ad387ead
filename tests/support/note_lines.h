#pragma once
// The lines a save or a start gives for the log, as the tests look into them.

#include <string>
#include <vector>

// Whether any line holds `part`.
inline bool Has_Note(const std::vector<std::string>& notes, const std::string& part) {
    for (const std::string& note : notes)
        if (note.find(part) != std::string::npos) return true;
    return false;
}
