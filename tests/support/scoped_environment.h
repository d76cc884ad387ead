#pragma once
// Environment variables a test sets or unsets for its own scope, and a message box helper that
// fails: without a display the real zenity fails too, and SDL still reports the box shown.

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

class Scoped_Environment {
public:
    Scoped_Environment() = default;
    ~Scoped_Environment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->was_set)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }
    Scoped_Environment(const Scoped_Environment&) = delete;
    Scoped_Environment& operator=(const Scoped_Environment&) = delete;

    // A null value unsets the variable.
    void Set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        saved_.push_back({name, old != nullptr, old ? old : ""});
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }

private:
    struct Saved {
        std::string name;
        bool was_set = false;
        std::string value;
    };
    std::vector<Saved> saved_;
};

// A `zenity` of its own folder that warns on stderr and exits with 1, as the real one does where
// it can't open a display, to go first on PATH; it notes each time it is started.
class Failing_Box_Helper {
public:
    static constexpr const char* k_Warning = "box helper: cannot open display";

    Failing_Box_Helper() {
        std::error_code error;
        const std::string base = (std::filesystem::temp_directory_path(error) / "box-helper-XXXXXX").string();
        std::vector<char> name(base.begin(), base.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) return;
        folder_ = name.data();
        const std::string program = folder_ + "/zenity";
        std::ofstream(program) << "#!/bin/sh\necho started >> '" << Started_File() << "'\necho '" << k_Warning
                               << "' >&2\nexit 1\n";
        made_ = chmod(program.c_str(), 0755) == 0;
    }
    ~Failing_Box_Helper() {
        std::error_code error;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
    }
    Failing_Box_Helper(const Failing_Box_Helper&) = delete;
    Failing_Box_Helper& operator=(const Failing_Box_Helper&) = delete;

    bool Made() const { return made_; }
    // Whether a box was asked for since the last Forget.
    bool Started() const { return std::filesystem::exists(Started_File()); }
    void Forget() const {
        std::error_code error;
        std::filesystem::remove(Started_File(), error);
    }
    // PATH with the helper's folder first.
    std::string Path() const {
        const char* path = std::getenv("PATH");
        return folder_ + ":" + (path ? path : "/usr/bin:/bin");
    }

private:
    std::string Started_File() const { return folder_ + "/started"; }

    std::string folder_;
    bool made_ = false;
};

// An X display number that no server of this machine holds (an X server keeps a lock file and a
// socket for its number), so opening it fails.
inline std::string Unused_Display() {
    for (int number = 77;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X" + n + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + n))
            return ":" + n;
    }
}
