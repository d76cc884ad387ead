// Feeds arbitrary bytes to the progress reader as the text of "p9.px". What it reads must stay
// within the file's shape, and a record written back from a catalogue reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interface/progress_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Progress_Record record;
    std::vector<std::string> complaints;
    const bool read = Parse_Progress(text, &record, &complaints);
    // A failed read leaves an empty record behind; a whole one read every value it counts, and only
    // a file that did not read whole has anything to complain of.
    const bool counted = record.numbers >= 0 && record.numbers <= 1 + k_Progress_Flag_Count;
    const bool empty_if_failed = read || (record.numbers == 0 && !record.has_points && record.whole);
    const bool whole_is_whole =
        !read || !record.whole || (record.has_points == (record.numbers > 0) && complaints.empty());
    if (!counted || !empty_if_failed || !whole_is_whole || (record.has_points && record.numbers == 0)) {
        __builtin_trap();
    }
    for (int i = record.numbers > 0 ? record.numbers - 1 : 0; i < k_Progress_Flag_Count; ++i) {
        if (record.flags[i] != 0) {
            __builtin_trap();
        }
    }
    // The line our writer makes from what was read parses to the same points and 0/1 flags.
    std::string line = "<Unlocks> " + std::to_string(record.upgrade_points);
    for (int flag : record.flags) line += flag == 1 ? " 1" : " 0";
    Progress_Record again;
    std::vector<std::string> second;
    if (!Parse_Progress(line + "\n", &again, &second) || !second.empty() ||
        again.upgrade_points != record.upgrade_points || again.numbers != 1 + k_Progress_Flag_Count) {
        __builtin_trap();
    }
    for (int i = 0; i < k_Progress_Flag_Count; ++i) {
        if (again.flags[i] != (record.flags[i] == 1 ? 1 : 0)) {
            __builtin_trap();
        }
    }
    return 0;
}
