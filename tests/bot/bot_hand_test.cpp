// The hand turns intents into the events a mouse sends: the pointer only when it moves, a press
// only on a change, and a fresh press while the button is held as a release and a press together.

#include <gtest/gtest.h>

#include <vector>

#include "bot/bot_hand.h"
#include "engine_toolkit/engine.h"

namespace {

using Kind = Harness_Input::Kind;
using Left = Hand_Intent::Left;

// Feeds a scripted series of intents to one hand and compares the kind, key and order of the
// events it returns for each frame. At builds an intent, and Events reduces the hand's output to
// comparable pairs while checking the frame stamp. Pointer coordinates are left out of that
// comparison; the restart test checks them directly.
struct Event {
    Kind kind;
    int key;
    bool operator==(const Event& other) const { return kind == other.kind && key == other.key; }
};

std::vector<Event> Events(const std::vector<Harness_Input>& inputs, int frame) {
    std::vector<Event> events;
    // A pointer event's key is replaced by 0, so the comparison does not depend on what the hand
    // leaves in that field.
    for (const Harness_Input& input : inputs) {
        EXPECT_EQ(input.frame, frame);
        events.push_back(Event{input.kind, input.kind == Kind::Pointer ? 0 : input.key});
    }
    return events;
}

Hand_Intent At(float x, float y, Left left, bool right = false) {
    Hand_Intent intent;
    intent.x = x;
    intent.y = y;
    intent.left = left;
    intent.right_press = right;
    return intent;
}

TEST(Bot_Hand, SendsOnlyWhatChanges) {
    const Event pointer{Kind::Pointer, 0};
    const Event left_down{Kind::Key_Down, KEY_LBUTTON}, left_up{Kind::Key_Up, KEY_LBUTTON};
    const Event right_down{Kind::Key_Down, KEY_RBUTTON}, right_up{Kind::Key_Up, KEY_RBUTTON};
    struct Step {
        Hand_Intent intent;
        std::vector<Event> expected;
    };
    // Steps build on each other: the hand remembers pointer and buttons, so reordering rows
    // changes what is expected. A right press lasts one frame, its release coming with the next
    // intent that does not ask for it.
    const std::vector<Step> steps = {
        {At(10, 10, Left::Up), {pointer}},
        {At(10, 10, Left::Up), {}},
        {At(10, 10, Left::Hold), {left_down}},
        {At(20, 10, Left::Hold), {pointer}},
        {At(20, 10, Left::Press), {left_up, left_down}},  // a fresh press, the button stays down
        {At(20, 10, Left::Hold), {}},
        {At(20, 10, Left::Up), {left_up}},
        {At(20, 10, Left::Press), {left_down}},
        {At(20, 10, Left::Up, true), {right_down, left_up}},
        {At(20, 10, Left::Up), {right_up}},
    };
    Bot_Hand hand;
    for (size_t i = 0; i < steps.size(); ++i) {
        // The step's index serves as its frame number, which Events checks on each input.
        EXPECT_EQ(Events(hand.Apply(steps[i].intent, static_cast<int>(i)), static_cast<int>(i)),
                  steps[i].expected)
            << "step " << i;
    }
    EXPECT_FALSE(hand.LeftHeld());
}

TEST(Bot_Hand, ARestartPutsThePointerBack) {
    Bot_Hand hand;
    EXPECT_TRUE(hand.Restart(0).empty()) << "never moved: nothing to put back";
    // Leaves the pointer at (300, 200) with the left button down; frame 41 shows that the restart
    // stamps its own frame, not the last one.
    hand.Apply(At(300, 200, Left::Hold), 41);
    const std::vector<Harness_Input> back = hand.Restart(0);
    // A single event means no button event is sent along with the pointer, and the check guards
    // the indexing below.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].kind, Kind::Pointer);
    EXPECT_EQ(back[0].frame, 0);
    EXPECT_FLOAT_EQ(back[0].x, 300);
    EXPECT_FLOAT_EQ(back[0].y, 200);
    EXPECT_TRUE(hand.LeftHeld()) << "the engine keeps the button's state across runs";
}

}  // namespace
