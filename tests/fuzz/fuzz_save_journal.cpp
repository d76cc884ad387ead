// Feeds arbitrary bytes to the save journal's reader as the text of "save.journal". Only a whole
// journal names anything, and what it names is exactly what the writer would have written.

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
    if (whole && Format_Save_Journal(names) != text) {
        __builtin_trap();
    }
    for (const std::string& name : names) {
        if (name.find('\n') != std::string::npos) {
            __builtin_trap();
        }
    }
    return 0;
}
