/*
 * Turns raw section text into kept lines, words and checked numbers. SplitWords holds the rule for
 * what separates words: the bracket reader, the brace tests, FirstWord and the blank-line test in
 * SplitDataLines all cut a line through it, so they agree on its shape.
 */
#include "data_format/data_text.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Long lines are cut in the log; the log is for finding the line, not for keeping it.
constexpr size_t k_Logged_Line_Length = 80;

}  // namespace

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsControlByte(char c) {
    // char may be signed; without the cast, bytes from 0x80 up would be negative and count as
    // below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !IsBlank(c) && c != '\n') || byte == 0x7F;
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        // Trailing blanks leave start at the end of the line, and without this test they would add
        // an empty word.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

std::vector<std::string> SplitDataLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!SplitWords(line).empty()) {
            lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    return lines;
}

bool ReadBracketValues(const std::string& line, size_t count, std::vector<std::string>* values) {
    std::vector<std::string> words = SplitWords(line);
    // The label and the two brackets are the 3 extra words: with a count of 1, "hp ( 40 )" has the
    // 4 needed, while "hp (40)" splits into 2 and is refused.
    if (words.size() != count + 3 || words[1] != "(" || words.back() != ")") {
        return false;
    }
    values->assign(words.begin() + 2, words.end() - 1);
    return true;
}

bool ReadInt(const std::string& word, int* value) {
    // strtol sets errno on overflow but never clears it, so an old ERANGE would refuse a good
    // word.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) {
        return false;
    }
    *value = static_cast<int>(parsed);
    return true;
}

bool ReadFloat(const std::string& word, float* value) {
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(word.c_str(), &end);
    // strtof also accepts "inf" and "nan"; the isfinite test refuses them.
    if (end == word.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(parsed)) {
        return false;
    }
    *value = parsed;
    return true;
}

bool IsOpeningLine(const std::string& line) {
    const std::vector<std::string> words = SplitWords(line);
    return words.size() == 1 && words[0] == "{";
}

bool IsClosingLine(const std::string& line) {
    const std::vector<std::string> words = SplitWords(line);
    return words.size() == 1 && words[0] == "}";
}

std::string QuoteForLog(const std::string& line) {
    if (line.size() <= k_Logged_Line_Length) {
        return "'" + line + "'";
    }
    return "'" + line.substr(0, k_Logged_Line_Length) + "...'";
}

std::string FirstWord(const std::string& line) {
    const std::vector<std::string> words = SplitWords(line);
    return words.empty() ? std::string() : words[0];
}
