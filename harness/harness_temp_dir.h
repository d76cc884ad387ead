#pragma once
// A fresh temporary directory that becomes the working directory while the object lives; the old
// working directory comes back and the directory is removed when it goes.

#include <string>

class Harness_Temp_Dir {
public:
    Harness_Temp_Dir();
    ~Harness_Temp_Dir();
    Harness_Temp_Dir(const Harness_Temp_Dir&) = delete;
    Harness_Temp_Dir& operator=(const Harness_Temp_Dir&) = delete;

    // Empty when the directory could not be made.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string previous_;
};
