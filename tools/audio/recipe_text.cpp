/*
 * Splits recipe text into numbered lines of words and gives the parsers checked access to those
 * words. Split has to succeed first; the other methods then test a word count, a number or a name
 * on one of its lines. Failures found here go through Fail, which records a message with file name
 * and line number and returns false.
 */
#include "tools/audio/recipe_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine_toolkit/file_io.h"

bool Read_Recipe_File(const std::string& path, std::string* text, std::string* error) {
    return Read_File_Bounded(path, k_Max_Recipe_File_Size, text, error);
}

bool Recipe_Source::Split(const std::string& text) {
    lines_.clear();
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // Counts blank and comment lines too, so that messages name the line an editor shows.
        ++number;
        if (end - start > k_Max_Recipe_Line_Length) {
            return Fail(number,
                        "line longer than " + std::to_string(k_Max_Recipe_Line_Length) + " characters");
        }
        Recipe_Line line;
        line.number = number;
        size_t i = start;
        while (i < end) {
            const char c = text[i];
            // Tested only at the start of a word, so the sharp in "C#" stays part of the note
            // name.
            if (c == '#') break;
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            std::string word;
            if (c == '"') {
                const size_t close = text.find('"', i + 1);
                // A closing quote on a later line does not count, as a quoted word cannot span
                // lines.
                if (close == std::string::npos || close >= end)
                    return Fail(number, "unterminated quoted word");
                word = text.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                while (i < end && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
                    word += text[i++];
                }
            }
            if (line.words.size() == k_Max_Recipe_Words) {
                return Fail(number, "more than " + std::to_string(k_Max_Recipe_Words) + " words on one line");
            }
            line.words.push_back(std::move(word));
        }
        // Stored lines have at least one word, which lets parsers read words[0] unchecked and
        // Expect_Values subtract 1 without wrapping.
        if (!line.words.empty()) lines_.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool Recipe_Source::Fail(int line, const std::string& message) {
    // A later failure does not replace the first message.
    if (error_.empty()) error_ = file_name_ + ":" + std::to_string(line) + ": " + message;
    return false;
}

bool Recipe_Source::Expect_Values(const Recipe_Line& line, size_t min_values, size_t max_values) {
    const size_t values = line.words.size() - 1;
    if (values >= min_values && values <= max_values) return true;
    std::string wanted = std::to_string(min_values);
    if (max_values != min_values) wanted += " to " + std::to_string(max_values);
    return Fail(line,
                "'" + line.words[0] + "' takes " + wanted + " value(s), found " + std::to_string(values));
}

bool Recipe_Source::Number(const Recipe_Line& line, size_t index, double min, double max, double* out) {
    if (index >= line.words.size()) return Fail(line, "'" + line.words[0] + "' is missing a value");
    const std::string& word = line.words[index];
    // strtod sets errno on a range error but never clears it, so an old value would be taken for a
    // new error.
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    // The end pointer must reach the end of the word, so "12x" fails. strtod also reads "inf" and
    // "nan", which isfinite turns away.
    if (word.empty() || end != word.c_str() + word.size() || errno == ERANGE || !std::isfinite(value)) {
        return Fail(line, "'" + word + "' is not a number");
    }
    if (value < min || value > max) {
        char range[96];
        std::snprintf(range, sizeof range, "%g to %g", min, max);
        return Fail(line, "'" + line.words[0] + "' value " + word + " is outside " + range);
    }
    *out = value;
    return true;
}

// Goes through Number, so "4.0" passes as 4 while "4.5" is refused. The range is checked first,
// which keeps the cast to int from overflowing.
bool Recipe_Source::Integer(const Recipe_Line& line, size_t index, int min, int max, int* out) {
    double value = 0;
    if (!Number(line, index, min, max, &value)) return false;
    if (value != std::floor(value)) return Fail(line, "'" + line.words[index] + "' is not a whole number");
    *out = static_cast<int>(value);
    return true;
}

bool Recipe_Source::Name(const Recipe_Line& line, size_t index, std::string* out) {
    if (index >= line.words.size()) return Fail(line, "'" + line.words[0] + "' is missing a name");
    const std::string& word = line.words[index];
    if (word.empty() || word.size() > k_Max_Recipe_Name_Length) {
        return Fail(line, "a name holds 1 to " + std::to_string(k_Max_Recipe_Name_Length) + " characters");
    }
    for (const char c : word) {
        const bool fits =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!fits) return Fail(line, "'" + word + "' is not a name (letters, digits and _ only)");
    }
    *out = word;
    return true;
}
