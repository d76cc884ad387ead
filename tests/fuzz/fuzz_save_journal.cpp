// Feeds arbitrary bytes to the save journal's reader as the text of "save.journal", of this build's
// lines (what each file held before its save and after it), the build before's (the new bytes
// alone) or the names alone of the oldest. Whatever reads whole reads back the same from the
// writer's text; every line of one whole journal is of one format, a line no format gives is never
// whole, and no path holds a line end or the blanks an editor may leave at one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine_toolkit/save_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool whole = false;
    std::string unread;
    const std::vector<Journal_Entry> entries = Parse_Save_Journal(text, &whole, &unread);
    if (whole && !unread.empty()) {
        __builtin_trap();
    }
    if (whole) {
        bool again = false;
        if (Parse_Save_Journal(Format_Save_Journal(entries), &again) != entries || !again) {
            __builtin_trap();
        }
    }
    for (const Journal_Entry& entry : entries) {
        const std::string& path = entry.path;
        if (path.empty() || path.find('\n') != std::string::npos || path.back() == '\r' ||
            path.back() == ' ' || path.back() == '\t' ||
            (!entry.has_sum && (entry.size != 0 || entry.sum != 0 || entry.was != Was_Held::Not_Told)) ||
            (entry.was != Was_Held::Bytes && (entry.was_size != 0 || entry.was_sum != 0))) {
            __builtin_trap();
        }
        const Journal_Entry& first = entries.front();
        if (whole && (entry.has_sum != first.has_sum ||
                      (entry.was == Was_Held::Not_Told) != (first.was == Was_Held::Not_Told))) {
            __builtin_trap();
        }
    }
    return 0;
}
