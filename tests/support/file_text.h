#pragma once
// The files a test reads back after the game or the toolkit wrote them.

#include <fstream>
#include <sstream>
#include <string>

// The whole file as it stands; empty when it cannot be read.
inline std::string Read_Test_File(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether a file opens for reading there.
inline bool Test_File_Exists(const std::string& path) {
    return std::ifstream(path).good();
}

// How many times `part` stands in `text`, none overlapping.
inline int Count_Of(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}
