// What a checked track is known by: a key that every change of its bytes changes, and a record of
// keys that stays within its bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/checked_tracks.h"

namespace {

Track_Key Key_Of(const std::vector<uint8_t>& bytes) {
    return Track_Key::Of(bytes.data(), bytes.size());
}

}  // namespace

TEST(Track_Key, AnyChangeOfTheBytesChangesTheKey) {
    std::vector<uint8_t> file(1000);
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 131 + 7);
    const Track_Key key = Key_Of(file);
    EXPECT_EQ(Key_Of(file), key) << "the same bytes, the same key";
    // Every byte of the first stripes, of the middle and of the tail past the last whole stripe
    // (1000 = 31 * 32 + 8), each bit in turn.
    for (size_t at = 0; at < file.size(); at += at < 64 || at > 980 ? 1 : 97) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<uint8_t> changed = file;
            changed[at] ^= static_cast<uint8_t>(1 << bit);
            ASSERT_FALSE(Key_Of(changed) == key) << "byte " << at << ", bit " << bit;
        }
    }
    // Two words swapped between lanes, or within one lane's stripes.
    std::vector<uint8_t> swapped = file;
    std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 8);
    EXPECT_FALSE(Key_Of(swapped) == key);
    swapped = file;
    std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + 32);
    EXPECT_FALSE(Key_Of(swapped) == key);
    // The zeros that pad the tail are told from zeros in the file.
    std::vector<uint8_t> longer = file;
    longer.push_back(0);
    EXPECT_FALSE(Key_Of(longer) == key);
    EXPECT_FALSE(Key_Of({}) == Key_Of({0}));
}

TEST(Checked_Tracks, KeepsItsMostRecentKeysWithinItsBound) {
    Checked_Tracks checked;
    std::vector<Track_Key> keys;
    for (size_t i = 0; i <= Checked_Tracks::k_Most; ++i) {
        const std::vector<uint8_t> file(40, static_cast<uint8_t>(i));
        keys.push_back(Key_Of(file));
    }
    EXPECT_FALSE(checked.Contains(keys[0]));
    checked.Add(keys[0]);
    checked.Add(keys[0]);  // once, however often it passes
    EXPECT_TRUE(checked.Contains(keys[0]));
    for (size_t i = 1; i < Checked_Tracks::k_Most; ++i) checked.Add(keys[i]);
    EXPECT_TRUE(checked.Contains(keys[0])) << "full, but nothing has gone";
    checked.Add(keys.back());
    EXPECT_FALSE(checked.Contains(keys[0])) << "the oldest goes first";
    for (size_t i = 1; i < keys.size(); ++i) EXPECT_TRUE(checked.Contains(keys[i])) << i;
    checked.Clear();
    EXPECT_FALSE(checked.Contains(keys.back()));
}
