#pragma once
// The reading rules every game-data and level-script line follows: the text is cut at line feeds,
// blank lines vanish, and a line is "label ( v1 .. vn )" with blanks around every bracket. The
// readers report what they find through a log the caller gives: the game writes it to the engine
// log, the data linter turns it into findings.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Where a message points: a position in the kept lines, or nowhere in particular.
constexpr size_t k_No_Line = static_cast<size_t>(-1);

struct Data_Message {
    size_t line = k_No_Line;  // index into the lines the reader was given
    std::string text;         // the complete log line
};

using Data_Log = std::function<void(const Data_Message&)>;

// The section's lines: split at line feeds; empty and blank lines vanish.
std::vector<std::string> SplitDataLines(const std::string& text);
// A blank between words: space, tab, CR, VT, FF. A line feed ends a line.
bool IsBlank(char c);
// A byte no text holds: a control byte other than a blank or a line feed, or DEL.
bool IsControlByte(char c);
// The blank-separated words of a line (space, tab, CR, VT, FF).
std::vector<std::string> SplitWords(const std::string& line);
// "label ( v1 .. vn )" with exactly `count` values, which go to `values`; false for any other shape.
bool ReadBracketValues(const std::string& line, size_t count, std::vector<std::string>* values);
// A whole word as a 32-bit whole number or a finite number; false (and nothing written) otherwise.
bool ReadInt(const std::string& word, int* value);
bool ReadFloat(const std::string& word, float* value);
// A line that is only "{" or only "}".
bool IsOpeningLine(const std::string& line);
bool IsClosingLine(const std::string& line);
// The line in quotes, cut for the log.
std::string QuoteForLog(const std::string& line);
// The first word of a line, or empty.
std::string FirstWord(const std::string& line);
