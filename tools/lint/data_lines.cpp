/*
 * Splits a data file into numbered lines of words and checks lines of the form "label ( values )",
 * adding a finding to the report for each problem. The constructor keeps the lines that hold
 * words; ReadAny checks the brackets, and Read adds the number and types of the values. Texts,
 * Collect and AddReaderLog link these lines to a reader's own log: a message names a line by its
 * index, which is turned back into a line number of the file. AddReaderLog should run after the
 * other checks, because it leaves out lines they have already reported.
 */
#include "tools/lint/data_lines.h"

#include <algorithm>

namespace {

const char* TypeName(Value_Type type) {
    switch (type) {
        case Value_Type::Word:
            return "word";
        case Value_Type::Int:
            return "whole number";
        case Value_Type::Float:
            return "number";
    }
    return "?";
}

// Tests by parsing and drops the parsed value; any word passes as a Word.
bool HasType(const std::string& word, Value_Type type) {
    int i = 0;
    float f = 0;
    switch (type) {
        case Value_Type::Word:
            return true;
        case Value_Type::Int:
            return ReadInt(word, &i);
        case Value_Type::Float:
            return ReadFloat(word, &f);
    }
    return false;
}

}  // namespace

Data_Text::Data_Text(const std::string& file, const std::string& text, Lint_Report* report)
    : file_(file), report_(report) {
    int number = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counts empty and blank lines as well, so findings name the line an editor shows even
        // though those lines aren't kept.
        ++number;
        if (line.empty()) {
            continue;
        }
        if (line.find('\r') != std::string::npos) {
            Add(Lint_Rule::Blanks, number, "the line holds a carriage return; write LF line ends only");
            // The line is repaired after the finding, so the later checks don't stumble over the
            // same carriage return.
            line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        }
        std::vector<std::string> words = SplitWords(line);
        if (words.empty()) {
            Add(Lint_Rule::Blanks, number, "the line holds only blanks, which the game counts as a line");
            continue;
        }
        lines_.push_back({number, std::move(line), std::move(words)});
    }
}

// "size ( 4 8 )" gives the values 4 and 8, and "size ( )" gives none and still succeeds. *values
// is replaced only on success.
bool Data_Text::ReadAny(const Data_Line& line, const std::string& what,
                        std::vector<std::string>* values) const {
    const std::vector<std::string>& w = line.words;
    if (w.size() < 3 || w[1] != "(" || w.back() != ")") {
        Add(Lint_Rule::Blanks, line.number,
            what + " '" + line.text + "' is not 'label ( values )' with a blank around each bracket");
        return false;
    }
    // Starts after the opening bracket and stops before the closing one. Brackets inside a word,
    // as in "a(b", are let through.
    for (size_t i = 2; i + 1 < w.size(); ++i) {
        // A value glued to a bracket: the game reads the bracket into the value.
        if (w[i] == "(" || w[i] == ")" || w[i].front() == '(' || w[i].back() == ')') {
            Add(Lint_Rule::Blanks, line.number,
                what + " '" + line.text + "' has a value glued to a bracket; put a blank between them");
            return false;
        }
    }
    if (w[0].find_first_of("()") != std::string::npos) {
        Add(Lint_Rule::Blanks, line.number, what + " '" + line.text + "' has a label glued to a bracket");
        return false;
    }
    values->assign(w.begin() + 2, w.end() - 1);
    return true;
}

// *values is filled before the count and types are checked, so it can hold unsuitable words when
// this returns false.
bool Data_Text::Read(const Data_Line& line, std::initializer_list<Value_Type> types, const std::string& what,
                     std::vector<std::string>* values) const {
    if (!ReadAny(line, what, values)) {
        return false;
    }
    std::string shape = "label (";
    for (Value_Type type : types) {
        shape += std::string(" ") + TypeName(type);
    }
    shape += " )";
    // Must come before the type loop, which indexes the values by the position of each type.
    if (values->size() != types.size()) {
        Add(Lint_Rule::Format, line.number,
            what + " '" + line.text + "' has " + std::to_string(values->size()) + " values; it reads as '" +
                shape + "'");
        return false;
    }
    size_t i = 0;
    for (Value_Type type : types) {
        if (!HasType((*values)[i], type)) {
            Add(Lint_Rule::Format, line.number,
                what + " '" + line.text + "': value " + std::to_string(i + 1) + " '" + (*values)[i] +
                    "' is not a " + TypeName(type) + "; it reads as '" + shape + "'");
            return false;
        }
        ++i;
    }
    return true;
}

// A word of exactly `limit` passes. size() counts bytes, so a character outside ASCII counts more
// than once in UTF-8.
void Data_Text::CheckLength(const Data_Line& line, const std::string& what, const std::string& word,
                            size_t limit) const {
    if (word.size() > limit) {
        Add(Lint_Rule::Format, line.number,
            what + " holds " + std::to_string(word.size()) + " characters; the game keeps " +
                std::to_string(limit));
    }
}

bool IsOpening(const Data_Line& line) {
    return IsOpeningLine(line.text);
}

bool IsClosing(const Data_Line& line) {
    return IsClosingLine(line.text);
}

// Keeps the order and number of lines_, so an index into the result is also an index into lines_.
// AddReaderLog depends on that.
std::vector<std::string> Data_Text::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(lines_.size());
    for (const Data_Line& line : lines_) {
        texts.push_back(line.text);
    }
    return texts;
}

// The returned log holds the pointer, so the vector must live as long as the log is used.
Data_Log Data_Text::Collect(std::vector<Data_Message>* messages) const {
    return [messages](const Data_Message& message) { messages->push_back(message); };
}

void Data_Text::AddReaderLog(const std::vector<Data_Message>& messages) const {
    for (const Data_Message& message : messages) {
        const int number = message.line < lines_.size() ? lines_[message.line].number : LastNumber();
        bool reported = false;
        for (const Lint_Finding& finding : report_->findings) {
            // Reader findings don't count here, so several log messages about one line are all
            // kept.
            reported = reported ||
                       (finding.rule != Lint_Rule::Reader && finding.file == file_ && finding.line == number);
        }
        if (!reported) {
            Add(Lint_Rule::Reader, number, "the game logs: " + message.text);
        }
    }
}

// A quick look that adds no finding and doesn't ask for the closing bracket: "name ( box" gives
// "box". Lines without a separate "(" as their second word give an empty string.
std::string FirstValue(const Data_Line& line) {
    return line.words.size() >= 3 && line.words[1] == "(" ? line.words[2] : std::string();
}
