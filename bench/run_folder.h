#pragma once
// A benchmark plays in a folder of its own, so what the game writes (settings, log) never lands in
// the build's run folder: the resources and the packs are linked in from there, the settings left out.

#include <filesystem>
#include <system_error>

inline bool Link_Run_Folder(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directory_symlink(fs::absolute(from / "TResources"), to / "TResources", error);
    for (const auto& entry : fs::directory_iterator(from))
        if (!error && entry.path().extension() == ".px" && entry.path().filename() != "setup.px")
            fs::create_symlink(fs::absolute(entry.path()), to / entry.path().filename(), error);
    return !error;
}
