#pragma once
// A file outside the folder a test plays in, for links planted at the game's file names: whatever
// the game does, the file behind a link must stay byte for byte as it was.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/file_text.h"

class Outside_File {
public:
    explicit Outside_File(std::string bytes = "a file of someone else's, not the game's\n")
        : bytes_(std::move(bytes)) {
        std::error_code error;
        const std::string base = (std::filesystem::temp_directory_path(error) / "outside-XXXXXX").string();
        std::vector<char> name(base.begin(), base.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) return;
        folder_ = name.data();
        path_ = folder_ + "/kept.txt";
        std::ofstream(path_, std::ios::binary) << bytes_;
    }
    ~Outside_File() {
        std::error_code error;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    }
    Outside_File(const Outside_File&) = delete;
    Outside_File& operator=(const Outside_File&) = delete;

    // Absolute, so a link to it leads out of any folder.
    const std::string& Path() const { return path_; }
    // Plants a link to the file at `name`.
    void Link_At(const std::string& name) const {
        std::error_code error;
        std::filesystem::create_symlink(path_, name, error);
    }
    bool Unchanged() const { return Read_Test_File(path_) == bytes_; }

private:
    std::string bytes_;
    std::string folder_;
    std::string path_;
};

// The names in `folder` that are symbolic links.
inline std::vector<std::string> Links_In(const std::string& folder) {
    std::vector<std::string> links;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_symlink()) links.push_back(entry.path().filename().string());
    }
    return links;
}
