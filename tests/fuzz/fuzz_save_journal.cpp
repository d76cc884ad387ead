// Feeds arbitrary bytes to the save journal's reader as the text of "save.journal". Only a whole
// journal names anything; what it names reads back the same from the writer's text, and no name
// holds a line end or the blanks an editor may leave at one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine_toolkit/save_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool whole = true;
    const std::vector<std::string> names = Parse_Save_Journal(text, &whole);
    if (!whole && !names.empty()) {
        __builtin_trap();
    }
    if (!whole) {
        return 0;
    }
    bool again = false;
    if (Parse_Save_Journal(Format_Save_Journal(names), &again) != names || !again) {
        __builtin_trap();
    }
    for (const std::string& name : names) {
        if (name.empty() || name.find('\n') != std::string::npos || name.back() == '\r' ||
            name.back() == ' ' || name.back() == '\t') {
            __builtin_trap();
        }
    }
    return 0;
}
