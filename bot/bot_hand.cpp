/*
 * Compares each intent with the remembered pointer position and button states and emits events
 * just for the differences, so a still pointer under a continued Hold gives an empty list. The
 * pointer move goes in ahead of the button events, so a click in the same frame comes after the
 * move to its target. The held flags change together with the events pushed, which keeps later
 * comparisons right.
 */
#include "bot/bot_hand.h"

#include "engine_toolkit/engine.h"

namespace {

Harness_Input Event(Harness_Input::Kind kind, int frame, int key = 0, float x = 0, float y = 0) {
    Harness_Input input;
    input.kind = kind;
    input.frame = frame;
    input.key = key;
    input.x = x;
    input.y = y;
    return input;
}

}  // namespace

std::vector<Harness_Input> Bot_Hand::Apply(const Hand_Intent& intent, int frame) {
    std::vector<Harness_Input> events;
    // The first intent always moves the pointer, even to 0, 0, which equals the initial x_ and y_.
    if (!placed_ || intent.x != x_ || intent.y != y_) {
        events.push_back(Event(Harness_Input::Kind::Pointer, frame, 0, intent.x, intent.y));
        x_ = intent.x;
        y_ = intent.y;
        placed_ = true;
    }
    // Releasing before the new press makes right_press in two successive intents two separate
    // clicks.
    if (right_held_) {
        events.push_back(Event(Harness_Input::Kind::Key_Up, frame, KEY_RBUTTON));
        right_held_ = false;
    }
    if (intent.right_press) {
        events.push_back(Event(Harness_Input::Kind::Key_Down, frame, KEY_RBUTTON));
        right_held_ = true;
    }
    switch (intent.left) {
        case Hand_Intent::Left::Up:
            if (left_held_) {
                events.push_back(Event(Harness_Input::Kind::Key_Up, frame, KEY_LBUTTON));
                left_held_ = false;
            }
            break;
        case Hand_Intent::Left::Hold:
            if (!left_held_) {
                events.push_back(Event(Harness_Input::Kind::Key_Down, frame, KEY_LBUTTON));
                left_held_ = true;
            }
            break;
        case Hand_Intent::Left::Press:
            // The engine queues a frame's events, so a release and a press in one frame still
            // count as a press.
            if (left_held_) {
                events.push_back(Event(Harness_Input::Kind::Key_Up, frame, KEY_LBUTTON));
            }
            events.push_back(Event(Harness_Input::Kind::Key_Down, frame, KEY_LBUTTON));
            left_held_ = true;
            break;
    }
    return events;
}

// Sends the stored position itself, since Apply would skip an intent that repeats it. The list is
// empty if the pointer was never placed.
std::vector<Harness_Input> Bot_Hand::Restart(int frame) const {
    std::vector<Harness_Input> events;
    if (placed_) {
        events.push_back(Event(Harness_Input::Kind::Pointer, frame, 0, x_, y_));
    }
    return events;
}
