#pragma once
// Game-data and level-script text for the checks, cut into lines by the game's own rules
// (data_format/data_text.h): empty lines gone, each line "label ( v1 .. vn )" with its tokens apart.
// Every fault becomes a finding that names the file and the line as it stands in the file.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "data_format/data_text.h"
#include "tools/lint/lint_report.h"

struct Data_Line {
    int number = 0;  // line number in the file
    std::string text;
    std::vector<std::string> words;  // split at blanks
};

enum class Value_Type { Word, Int, Float };

// What the readers compare against: the file the findings name.
class Data_Text {
public:
    // Splits the text. Carriage returns and lines of blanks only are findings: the game's readers
    // count such a line, which shifts every later position.
    Data_Text(const std::string& file, const std::string& text, Lint_Report* report);

    const std::string& File() const { return file_; }
    const std::vector<Data_Line>& Lines() const { return lines_; }
    size_t Size() const { return lines_.size(); }
    const Data_Line& operator[](size_t i) const { return lines_[i]; }
    // The file's last line number, for findings about what is missing at the end.
    int LastNumber() const { return lines_.empty() ? 0 : lines_.back().number; }

    void Add(Lint_Rule rule, int line, const std::string& message) const {
        report_->Add(rule, file_, line, message);
    }

    // "label ( v1 .. vn )" with the value types given; the values go to `values`. A missing blank is
    // a blanks finding, a wrong count or type a format finding naming `what`. False on any fault.
    bool Read(const Data_Line& line, std::initializer_list<Value_Type> types, const std::string& what,
              std::vector<std::string>* values) const;
    // A format finding when a word is longer than the field the game copies it into.
    void CheckLength(const Data_Line& line, const std::string& what, const std::string& word,
                     size_t limit) const;
    // The values of a line with brackets apart, whatever their number; false (reported) otherwise.
    bool ReadAny(const Data_Line& line, const std::string& what, std::vector<std::string>* values) const;

    // The lines as the game's readers get them, and a log that collects what those readers say.
    std::vector<std::string> Texts() const;
    Data_Log Collect(std::vector<Data_Message>* messages) const;
    // What the game's reader logged, as findings; a line the checks above already report on keeps
    // their finding alone.
    void AddReaderLog(const std::vector<Data_Message>& messages) const;

private:
    std::string file_;
    std::vector<Data_Line> lines_;
    Lint_Report* report_;
};

// A line that is only "{" or only "}".
bool IsOpening(const Data_Line& line);
bool IsClosing(const Data_Line& line);
// The first word inside the brackets, or empty.
std::string FirstValue(const Data_Line& line);
