#pragma once
// What the screens show, read from the Game's element list: for tests on the fake engine and on
// the real one alike.

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "interface/popup_message.h"
#include "interface/text_label.h"

// The text an element shows: a label's or box's text, a popup's, or a button's caption.
inline const std::string& Harness_Text_Of(const Window& element) {
    if (const auto* label = dynamic_cast<const Text_Label*>(&element)) {
        return label->text;
    }
    if (const auto* popup = dynamic_cast<const Popup_Message*>(&element)) {
        return popup->text;
    }
    return element.caption;
}

// Every text the elements show right now, in list order.
inline std::vector<std::string> Harness_Texts(const Game& game) {
    std::vector<std::string> texts;
    for (const std::unique_ptr<Window>& element : game.elements) {
        if (const std::string& text = Harness_Text_Of(*element); !text.empty()) {
            texts.push_back(text);
        }
    }
    return texts;
}

// The first element showing exactly `text`, or null.
inline Window* Harness_Find_Text(const Game& game, const std::string& text) {
    for (const std::unique_ptr<Window>& element : game.elements) {
        if (Harness_Text_Of(*element) == text) {
            return element.get();
        }
    }
    return nullptr;
}
