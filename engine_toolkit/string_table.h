#pragma once
// Named texts read from a file:
//
//   [STRINGTABLE]
//   ; a comment
//   greeting = "Hello,\nworld"
//
// Inside the quotes \n is a line feed and \x is x; a line break in the file becomes one space.

#include <cstddef>
#include <string>
#include <vector>

#include "engine_toolkit/engine.h"

class String_Table {
public:
    // A missing file gives an empty table; a malformed one keeps the items read before the fault.
    explicit String_Table(const char* file);
    ~String_Table();
    String_Table(const String_Table&) = delete;
    String_Table& operator=(const String_Table&) = delete;

    // The text of the newest item of that name, or null.
    const std::string* GetString(const std::string& name) const;
    int Count() const { return static_cast<int>(entries_.size()); }

    static constexpr size_t k_Max_Name_Length = 63;
    static constexpr size_t k_Max_Text_Length = 8191;

private:
    struct Entry {
        std::string name;
        std::string text;
    };

    void Read(const char* file, const std::string& text);

    Engine* engine_ = nullptr;
    // Oldest first; lookups walk from the back so a later item of the same name wins.
    std::vector<Entry> entries_;
};
