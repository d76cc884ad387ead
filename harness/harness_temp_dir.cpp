/*
 * Creates a uniquely named directory, moves the process into it, and undoes both on destruction.
 */
#include "harness/harness_temp_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

Harness_Temp_Dir::Harness_Temp_Dir() {
    std::error_code error;
    previous_ = std::filesystem::current_path(error).string();
    const std::string base = (std::filesystem::temp_directory_path(error) / "starvault-XXXXXX").string();
    // mkdtemp rewrites the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(base.begin(), base.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) return;
    path_ = name.data();
    std::filesystem::current_path(path_, error);
}

Harness_Temp_Dir::~Harness_Temp_Dir() {
    if (path_.empty()) return;
    std::error_code error;
    // Steps out before the directory is deleted.
    std::filesystem::current_path(previous_, error);
    std::filesystem::remove_all(path_, error);
}
