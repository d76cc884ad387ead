#pragma once
// Whether a word is one of a list, compared as whole, case-sensitive texts. The game goes by it for
// every set of tags and the data linter for every list of data words, so both compare alike.

#include <span>
#include <string_view>

constexpr bool IsOneOf(std::string_view word, std::span<const char* const> words) {
    for (const char* listed : words) {
        if (word == listed) {
            return true;
        }
    }
    return false;
}
