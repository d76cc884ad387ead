#pragma once
// The credits: the briefing picture, a column of lines fading in one after another, and "BAck"
// to the main menu.

#include <string>

#include "core/window.h"
#include "interface/menu_item.h"
#include "interface/screen_controller.h"

class Credits : public Screen_Controller {
public:
    // The main menu passes "<Credits>", 1.5 s, 0.
    Credits(std::string tag, float appear_delay, float close_delay, Game* game, Engine* engine);

    Object_Ref<Menu_Item> back;

private:
    void Open(const Frame& frame) override;
    void Act(const Frame& frame) override;
};
