#include "platform/checked_tracks.h"

#include <algorithm>
#include <cstring>

namespace {

// Odd, so that multiplying by them is a bijection; their bits well mixed.
constexpr uint64_t k_Word_Factor = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t k_Lane_Factor = 0x9E3779B185EBCA87ull;
constexpr size_t k_Stripe = 32;  // one word for each of the four lanes

uint64_t Step(uint64_t lane, uint64_t word) {
    lane += word * k_Word_Factor;
    lane = lane << 31 | lane >> 33;
    return lane * k_Lane_Factor;
}

uint64_t Word_At(const uint8_t* at) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

}  // namespace

Track_Key Track_Key::Of(const uint8_t* data, size_t size) {
    // Four different starts, so that lanes fed the same words still differ. Kept in locals, not in
    // the key, so that each lane's steps run back to back in a register.
    uint64_t lane0 = k_Lane_Factor, lane1 = k_Word_Factor, lane2 = ~k_Lane_Factor, lane3 = ~k_Word_Factor;
    const auto add_stripe = [&](const uint8_t* stripe) {
        lane0 = Step(lane0, Word_At(stripe));
        lane1 = Step(lane1, Word_At(stripe + 8));
        lane2 = Step(lane2, Word_At(stripe + 16));
        lane3 = Step(lane3, Word_At(stripe + 24));
    };
    size_t at = 0;
    for (; at + k_Stripe <= size; at += k_Stripe) add_stripe(data + at);
    if (at < size) {
        // The last bytes padded with zeros; the size tells such a file from one with the zeros.
        uint8_t last[k_Stripe] = {};
        std::memcpy(last, data + at, size - at);
        add_stripe(last);
    }
    Track_Key key;
    key.size = size;
    key.lanes = {lane0, lane1, lane2, lane3};
    return key;
}

bool Checked_Tracks::Contains(const Track_Key& key) const {
    return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void Checked_Tracks::Add(const Track_Key& key) {
    if (Contains(key)) return;
    if (keys_.size() == k_Most) keys_.pop_front();
    keys_.push_back(key);
}
