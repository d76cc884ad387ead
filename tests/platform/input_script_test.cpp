#include "platform/input_script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Inputs told apart by their key.
Harness_Input Input(int frame, int key) {
    Harness_Input input;
    input.frame = frame;
    input.kind = Harness_Input::Kind::Key_Down;
    input.key = key;
    return input;
}

std::vector<int> Keys_Of(Input_Script& script, int frame) {
    std::vector<int> keys;
    for (const Harness_Input& input : script.Take(frame)) keys.push_back(input.key);
    return keys;
}

using Keys = std::vector<int>;

TEST(Input_Script, EachFrameGetsItsOwnInputsInTheOrderTheyCameIn) {
    Input_Script script;
    script.Replace({Input(2, 20), Input(0, 1), Input(2, 21), Input(1, 10), Input(0, 2), Input(2, 22)});
    EXPECT_EQ(Keys_Of(script, 0), (Keys{1, 2}));
    EXPECT_EQ(Keys_Of(script, 1), (Keys{10}));
    EXPECT_EQ(Keys_Of(script, 2), (Keys{20, 21, 22}));
    EXPECT_EQ(Keys_Of(script, 3), Keys{});
}

TEST(Input_Script, InputsAddedDuringARunComeInTheirFrameAndNeverInThePast) {
    Input_Script script;
    script.Replace({Input(0, 1), Input(2, 20), Input(5, 50)});
    EXPECT_EQ(Keys_Of(script, 0), (Keys{1}));
    EXPECT_EQ(Keys_Of(script, 1), Keys{});
    script.Add(Input(0, 2));   // a frame long over
    script.Add(Input(1, 11));  // the frame just taken
    script.Add(Input(2, 21));  // the next frame, behind the one already there
    script.Add(Input(3, 30));
    script.Add(Input(2, 22));
    EXPECT_EQ(Keys_Of(script, 2), (Keys{20, 21, 22}));
    // Frames nobody asked for are passed over, their inputs with them.
    EXPECT_EQ(Keys_Of(script, 5), (Keys{50}));
    EXPECT_EQ(Keys_Of(script, 3), Keys{});

    // A run from frame 0 again plays everything the script holds, in frame order.
    script.Rewind();
    EXPECT_EQ(Keys_Of(script, 0), (Keys{1, 2}));
    EXPECT_EQ(Keys_Of(script, 1), (Keys{11}));
    EXPECT_EQ(Keys_Of(script, 2), (Keys{20, 21, 22}));
    EXPECT_EQ(Keys_Of(script, 3), (Keys{30}));
}

}  // namespace
