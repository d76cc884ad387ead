#pragma once
// When freed texture memory is worth giving back to the system. A trim walks every free block of
// the C library's heaps: tens of milliseconds on a busy machine, several frames in one. So the
// engine keeps a guess of how much freed picture memory lies unused in the heap, the slack: a
// free adds to it, a decode takes from it (the new pixels go into the freed blocks first), and a
// trim is due only once it is large, as when a level lets go of its sheets. A popup's font or a
// button's sheet freed and decoded again never comes near it.

#include <algorithm>
#include <cstdint>

class Heap_Slack {
public:
    static constexpr uint64_t k_Trim_Bytes = 8u * 1024 * 1024;

    void Freed(uint64_t bytes) { slack_ += bytes; }
    void Decoded(uint64_t bytes) { slack_ -= std::min(slack_, bytes); }
    void Trimmed() { slack_ = 0; }
    bool Trim_Due() const { return slack_ >= k_Trim_Bytes; }
    uint64_t Bytes() const { return slack_; }

private:
    uint64_t slack_ = 0;
};
