/*
 * Keeps scripted inputs sorted by frame and hands them out through next_, which moves only forward
 * until a Replace or Rewind.
 */
#include "platform/input_script.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

bool Earlier_Frame(const Harness_Input& a, const Harness_Input& b) {
    return a.frame < b.frame;
}

}  // namespace

void Input_Script::Replace(std::vector<Harness_Input> inputs) {
    inputs_ = std::move(inputs);
    std::stable_sort(inputs_.begin(), inputs_.end(), Earlier_Frame);
    next_ = 0;
}

void Input_Script::Add(const Harness_Input& input) {
    // The first place with a later frame, so an input goes behind its equals.
    const auto place = std::upper_bound(inputs_.begin(), inputs_.end(), input, Earlier_Frame);
    const size_t index = static_cast<size_t>(std::distance(inputs_.begin(), place));
    inputs_.insert(place, input);
    // Landing among the inputs already handed out, it belongs to a frame that is over.
    if (index < next_) {
        // The insert pushed the first untaken input one place on; without this step the last one
        // taken would be handed out twice.
        ++next_;
    }
}

std::span<const Harness_Input> Input_Script::Take(int frame) {
    while (next_ < inputs_.size() && inputs_[next_].frame < frame) {
        ++next_;
    }
    const size_t first = next_;
    while (next_ < inputs_.size() && inputs_[next_].frame == frame) {
        ++next_;
    }
    return std::span<const Harness_Input>(inputs_.data() + first, next_ - first);
}
