#pragma once
// The real program started as a player starts it, in a process of its own.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "harness/harness_game_world.h"
#include "tests/support/file_text.h"

inline constexpr const char* k_Game = STARVAULT_RUN_DIR "/starvault";

// A new run folder at `run` with the game's data set in its pack, as a player's build leaves it.
// False, with the reason, when it can't be made.
inline bool Make_Run_Folder(const std::string& run, std::string* error) {
    std::error_code made;
    if (!std::filesystem::create_directory(run, made)) {
        *error = run + ": can't be made";
        return false;
    }
    return Harness_Place_Data_Set(run, Harness_Data_Set{.pack = true}, error);
}

inline bool Wait_Until(const std::function<bool()>& done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// This process's environment with `replaced` ("NAME=value") in place of what it holds under those
// names; a bare "NAME" leaves that variable out.
inline std::vector<std::string> Environment_With(const std::vector<std::string>& replaced) {
    std::vector<std::string> variables;
    for (const std::string& entry : replaced) {
        if (entry.find('=') != std::string::npos) variables.push_back(entry);
    }
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        bool kept = true;
        for (const std::string& entry : replaced) {
            const std::string name = entry.substr(0, entry.find('=')) + "=";
            if (text.rfind(name, 0) == 0) kept = false;
        }
        if (kept) variables.push_back(text);
    }
    return variables;
}

// The environment of the games: this one's, headless whatever it names.
inline std::vector<std::string> Headless_Environment() {
    return Environment_With({"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
}

inline std::string Described(int status) {
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "wait status " + std::to_string(status);
}

// The game in `folder`, its standard error kept in a file; killed when this goes if it still runs.
// The child only makes calls that are safe after a fork.
class Game_Process {
public:
    Game_Process(const std::string& folder, const std::string& error_file,
                 std::vector<std::string> variables = Headless_Environment())
        : error_file_(error_file) {
        std::vector<char*> environment;
        for (std::string& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);
        char* const arguments[] = {const_cast<char*>(k_Game), nullptr};
        pid_ = fork();
        if (pid_ != 0) return;
        const int error = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (chdir(folder.c_str()) != 0 || error < 0 || dup2(error, STDERR_FILENO) < 0) _exit(126);
        execve(k_Game, arguments, environment.data());
        _exit(127);
    }
    ~Game_Process() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Game_Process(const Game_Process&) = delete;
    Game_Process& operator=(const Game_Process&) = delete;

    bool Started() const { return pid_ > 0; }
    // A failed fork leaves no process: -1 would reach every child, or with kill every process.
    bool Running() {
        if (pid_ <= 0) return false;
        if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return !ended_;
    }
    // False when it still runs after `seconds`; then Status() says nothing yet.
    bool Wait_For_End(double seconds) {
        return Wait_Until([this] { return !Running(); }, seconds);
    }
    void Signal(int number) {
        if (Running()) kill(pid_, number);
    }
    int Status() const { return status_; }
    std::string Said() const { return Read_Test_File(error_file_); }

private:
    std::string error_file_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};
