#pragma once
// Splits a fuzz input into named files, so one input can hold several (scripts that include each
// other, the entries of a zip):
//
//   text of the first file
//   %% name                <- a line starting with "%% " names the file whose text follows
//   text of that file

#include <string>
#include <string_view>
#include <vector>

struct Named_Part {
    std::string name;
    std::string text;
};

inline std::vector<Named_Part> Split_Named_Parts(std::string_view input, const std::string& first_name) {
    constexpr std::string_view k_Mark = "%% ";
    std::vector<Named_Part> parts{{first_name, {}}};
    size_t pos = 0;
    for (;;) {
        const size_t line_end = input.find('\n', pos);
        const std::string_view line = input.substr(
            pos, line_end == std::string_view::npos ? std::string_view::npos : line_end + 1 - pos);
        if (line.starts_with(k_Mark)) {
            std::string_view name = line.substr(k_Mark.size());
            if (name.ends_with('\n')) {
                name.remove_suffix(1);
            }
            parts.push_back({std::string(name), {}});
        } else {
            parts.back().text.append(line);
        }
        if (line_end == std::string_view::npos) {
            return parts;
        }
        pos = line_end + 1;
    }
}
