#pragma once
// A name no save can write at, as on a full disk: a folder stands there, and every name it could be
// moved aside to is taken, the oldest by a folder with something in it, so it can't be cleared.

#include <filesystem>
#include <string>

#include "engine_toolkit/player_file.h"

inline void Block_Name(const std::string& path) {
    std::filesystem::create_directories(path + "/taken");
    for (int n = 0; n < k_Kept_Bad_Copies; ++n) {
        std::filesystem::create_directories(Bad_Copy_Path(path, n) + "/taken");
    }
}

inline void Unblock_Name(const std::string& path) {
    std::filesystem::remove_all(path);
    for (int n = 0; n < k_Kept_Bad_Copies; ++n) {
        std::filesystem::remove_all(Bad_Copy_Path(path, n));
    }
}
