#pragma once
// The input script of a headless run, held in frame order behind a cursor: a frame reads only its
// own inputs, however long the script grows over a long run.

#include <cstddef>
#include <span>
#include <vector>

// One scripted input of a headless run.
struct Harness_Input {
    enum class Kind { Pointer, Key_Down, Key_Up, Close_Window };  // Close_Window: as the player closing it
    int frame = 0;  // frames count from 0; applied after that frame's own events are pumped
    Kind kind = Kind::Pointer;
    int key = 0;         // KEY_* for Key_Down and Key_Up
    float x = 0, y = 0;  // game pixels for Pointer
};

class Input_Script {
public:
    // Replaces the script and rewinds; the inputs of one frame keep the order they came in.
    void Replace(std::vector<Harness_Input> inputs);
    // Behind the inputs already there for its frame. One for a frame already taken is never handed
    // out, as a person cannot press a key in the past.
    void Add(const Harness_Input& input);
    // Back to frame 0, for a run that counts its frames from 0 again.
    void Rewind() { next_ = 0; }
    // The inputs of `frame`, in their order, valid until the next Add or Replace; those of earlier
    // frames are passed over for good. Frames are asked for in rising order.
    std::span<const Harness_Input> Take(int frame);

private:
    std::vector<Harness_Input> inputs_;  // sorted by frame, stable
    size_t next_ = 0;                    // the first input not yet taken or passed over
};
