#pragma once
// The invisible controller of a screen: once its appear delay has run out it opens the screen (its
// background, panels and buttons, each an element of its own), then acts on its buttons frame by
// frame; after Close it waits out its close delay and goes.

#include <string>

#include "core/window.h"

class Menu_Item;

class Screen_Controller : public Window {
public:
    bool Update(const Frame& frame) final;

protected:
    Screen_Controller(std::string tag, float appear_delay, float close_delay);

    // Once, on the first frame after the appear delay.
    virtual void Open(const Frame& frame) = 0;
    // Every later frame until Close.
    virtual void Act(const Frame& frame) = 0;
    // The close delay has run out; the controller goes after this.
    virtual void Leave(Game* game);

    // A menu item under the controller's tag, right-aligned at 40 px from the right edge and
    // `from_bottom` px above the bottom edge.
    Menu_Item* AddMenuItem(Game* game, int from_bottom, const std::string& caption, float appear_delay,
                           float close_delay);
};
