// Feeds arbitrary bytes to the string table reader as a table file, then looks up every word of the
// input as a name. A text or a name longer than the reader's limits stops the run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine_toolkit/string_table.h"
#include "tests/support/fake_engine.h"

namespace {

bool Is_Separator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '=' || c == '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fake_Engine engine;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    engine.Add_File("fuzz.tbl", std::string(input));
    {
        const String_Table table("fuzz.tbl");
        if (table.Count() < 0 || static_cast<size_t>(table.Count()) > size) {
            __builtin_trap();
        }
        size_t start = 0;
        for (size_t at = 0; at <= input.size(); ++at) {
            if (at < input.size() && !Is_Separator(input[at])) {
                continue;
            }
            if (at > start) {
                const std::string name(input.substr(start, at - start));
                const std::string* text = table.GetString(name);
                if (text != nullptr && (name.size() > String_Table::k_Max_Name_Length ||
                                        text->size() > String_Table::k_Max_Text_Length)) {
                    __builtin_trap();
                }
            }
            start = at + 1;
        }
        table.GetString("");
    }
    if (engine.References() != 0) {
        __builtin_trap();
    }
    return 0;
}
