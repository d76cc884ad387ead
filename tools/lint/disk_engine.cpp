#include "tools/lint/disk_engine.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr const char* k_Resource_Prefix = "TResources/";
constexpr size_t k_Max_Log_Line = 1024;

}  // namespace

Disk_Engine::Disk_Engine(std::string resource_folder) : resource_folder_(std::move(resource_folder)) {
    while (resource_folder_.size() > 1 && resource_folder_.back() == '/') {
        resource_folder_.pop_back();
    }
    const std::filesystem::path parent = std::filesystem::path(resource_folder_).parent_path();
    run_folder_ = parent.empty() ? std::string(".") : parent.string();
}

Disk_Engine::~Disk_Engine() {
    for (void* buffer : buffers_) {
        std::free(buffer);
    }
}

std::vector<std::string> Disk_Engine::TakeLog() {
    std::vector<std::string> lines;
    lines.swap(log_);
    return lines;
}

void Disk_Engine::System_Log(const char* format, ...) {
    char line[k_Max_Log_Line];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    log_.emplace_back(line);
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
    for (const auto& part : std::filesystem::path(relative)) {
        if (part == "..") {
            return {};
        }
    }
    const std::string prefix = k_Resource_Prefix;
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
    std::ifstream file(path, std::ios::binary);
    auto* buffer = static_cast<char*>(std::malloc(bytes + 1));
    if (!file || buffer == nullptr) {
        std::free(buffer);
        return nullptr;
    }
    file.read(buffer, static_cast<std::streamsize>(bytes));
    const size_t got = static_cast<size_t>(file.gcount());
    buffer[got] = '\0';
    buffers_.insert(buffer);
    if (size != nullptr) {
        *size = static_cast<uint32_t>(got);
    }
    return buffer;
}

void Disk_Engine::Resource_Free(void* data) {
    if (buffers_.erase(data) != 0) {
        std::free(data);
    }
}
