#pragma once
// The music files that passed the whole track check this run (packets bounded, opened, first sound
// decoded), known by their content. A level start loads six or seven tracks of a megabyte or more,
// the same files at every level: bytes met before are neither walked page by page nor opened
// again. A name alone would not do, as a file on disk can change under it; the key is read from
// every byte of the file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

// A file's size and four lanes of a multiply-rotate hash over its 8-byte words. Each step is a
// bijection of its lane for a given word and of the word for a given lane, so a change of any one
// word always changes the key; more changes cancel by chance only (one time in 2^64 or less).
struct Track_Key {
    uint64_t size = 0;
    std::array<uint64_t, 4> lanes{};

    bool operator==(const Track_Key&) const = default;

    static Track_Key Of(const uint8_t* data, size_t size);
};

class Checked_Tracks {
public:
    // Far more than the game's tracks; past it the oldest goes, so files changed over and over in
    // a long run cost nothing but a check again.
    static constexpr size_t k_Most = 64;

    bool Contains(const Track_Key& key) const;
    void Add(const Track_Key& key);
    void Clear() { keys_.clear(); }

private:
    std::deque<Track_Key> keys_;
};
