#pragma once
// A set of tags read back as texts, so that a test pins the members and the order of a set to the
// very words the data and the rules use.

#include <span>
#include <string>
#include <vector>

using Tag_Texts = std::vector<std::string>;

inline Tag_Texts TagTexts(std::span<const char* const> set) {
    return Tag_Texts(set.begin(), set.end());
}
