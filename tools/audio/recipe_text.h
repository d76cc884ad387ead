#pragma once
// Recipe files are lines of words. A word that begins with "#" starts a comment that runs to the
// end of the line (so "F#" is a word); a word in double quotes may hold spaces. Every reader reports its
// first error as "file:line: message".

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

constexpr size_t k_Max_Recipe_File_Size = 4u << 20;
constexpr size_t k_Max_Recipe_Line_Length = 4096;
constexpr size_t k_Max_Recipe_Words = 64;
constexpr size_t k_Max_Recipe_Name_Length = 127;

struct Recipe_Line {
    int number = 0;
    std::vector<std::string> words;
};

// Reads a whole file, refusing files above k_Max_Recipe_File_Size.
bool Read_Recipe_File(const std::string& path, std::string* text, std::string* error);

// A reader's view of one file: its lines, and the helpers that check a line's words and word
// the error message.
class Recipe_Source {
public:
    explicit Recipe_Source(std::string file_name) : file_name_(std::move(file_name)) {}

    // Splits `text` into its non-empty lines.
    bool Split(const std::string& text);

    const std::vector<Recipe_Line>& Lines() const { return lines_; }
    const std::string& File_Name() const { return file_name_; }
    const std::string& Error() const { return error_; }

    // Records "file:line: message" (the first error only) and returns false.
    bool Fail(int line, const std::string& message);
    bool Fail(const Recipe_Line& line, const std::string& message) { return Fail(line.number, message); }

    // The line holds between `min_values` and `max_values` words after its keyword.
    bool Expect_Values(const Recipe_Line& line, size_t min_values, size_t max_values);

    // words[index] as a finite number within [min, max].
    bool Number(const Recipe_Line& line, size_t index, double min, double max, double* out);
    bool Integer(const Recipe_Line& line, size_t index, int min, int max, int* out);

    // words[index] as a name: letters, digits and "_", at most k_Max_Recipe_Name_Length long.
    bool Name(const Recipe_Line& line, size_t index, std::string* out);

private:
    std::string file_name_;
    std::vector<Recipe_Line> lines_;
    std::string error_;
};
