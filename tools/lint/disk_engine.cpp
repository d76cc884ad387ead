/*
 * Serves resource names from two disk folders, both worked out once in the constructor. PathOf
 * turns a name into a path or refuses it, and Resource_Load reads that path within a size limit
 * and hands out a buffer; a null result means refused, absent, too large or unreadable.
 */
#include "tools/lint/disk_engine.h"

#include <filesystem>

#include "engine_toolkit/file_io.h"

namespace {

constexpr const char* k_Resource_Prefix = "TResources/";

}  // namespace

Disk_Engine::Disk_Engine(std::string resource_folder) : resource_folder_(std::move(resource_folder)) {
    // With the slash left on, parent_path of run/TResources/ would be run/TResources itself
    // instead of run. A lone / is kept.
    while (resource_folder_.size() > 1 && resource_folder_.back() == '/') {
        resource_folder_.pop_back();
    }
    const std::filesystem::path parent = std::filesystem::path(resource_folder_).parent_path();
    run_folder_ = parent.empty() ? std::string(".") : parent.string();
    Keep_Log_Lines(&log_);
}

Disk_Engine::~Disk_Engine() = default;

std::vector<std::string> Disk_Engine::TakeLog() {
    std::vector<std::string> lines;
    // The swap empties log_ without replacing the vector whose address Keep_Log_Lines was given.
    lines.swap(log_);
    return lines;
}

std::string Disk_Engine::PathOf(const std::string& name) const {
    std::string relative = name;
    for (char& c : relative) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (relative.empty() || relative.front() == '/') {
        return {};
    }
    // Compared part by part after backslashes became slashes: ..\x is refused, a..b is not.
    for (const auto& part : std::filesystem::path(relative)) {
        if (part == "..") {
            return {};
        }
    }
    const std::string prefix = k_Resource_Prefix;
    // With the folder run/Res, TResources/a.txt becomes run/Res/a.txt and b.txt becomes run/b.txt.
    if (relative.compare(0, prefix.size(), prefix) == 0) {
        return resource_folder_ + "/" + relative.substr(prefix.size());
    }
    return run_folder_ + "/" + relative;
}

void* Disk_Engine::Resource_Load(const char* name, uint32_t* size) {
    if (size != nullptr) {
        *size = 0;
    }
    if (name == nullptr) {
        return nullptr;
    }
    const std::string path = PathOf(name);
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    const auto bytes = std::filesystem::file_size(path, error);
    if (error || bytes > k_Max_File_Size) {
        System_Log("'%s' is larger than %zu bytes; not read.", name, k_Max_File_Size);
        return nullptr;
    }
    // Bounded again: the file may grow between the size check and the read.
    std::string text, reason;
    if (!Read_File_Bounded(path, k_Max_File_Size, &text, &reason)) {
        return nullptr;
    }
    return Hand_Out_Buffer(text, size);
}
