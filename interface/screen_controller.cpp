/*
 * Drives a screen through phases told apart by the Window flags: an appear delay that ends in one
 * Open, then Act frame by frame, then a close delay that ends in one Leave.
 */
#include "interface/screen_controller.h"

#include <memory>
#include <utility>

#include "core/game.h"
#include "interface/menu_item.h"
#include "interface/text_label.h"

Screen_Controller::Screen_Controller(std::string tag, float appear_delay, float close_delay)
    : Window(std::move(tag), appear_delay, close_delay, k_Element_Layer_Interface) {}

bool Screen_Controller::Update(const Frame& frame) {
    if (appearing) {
        if (CountDownDelay(Delay_Phase::Appear, frame.dt)) {
            appearing = false;
            Open(frame);
        }
        // Returns on the opening frame too, so Act first runs one frame after Open.
        return true;
    }
    if (closing) {
        if (!CountDownDelay(Delay_Phase::Close, frame.dt)) {
            return true;
        }
        Leave(frame.game);
        // False ends the controller, so Leave has to run before it.
        return false;
    }
    Act(frame);
    return true;
}

void Screen_Controller::Leave(Game*) {}

Menu_Item* Screen_Controller::AddMenuItem(Game* game, int from_bottom, const std::string& caption,
                                          float appear_delay, float close_delay) {
    // The Game takes ownership; the caller gets a borrowed pointer.
    return static_cast<Menu_Item*>(game->AddElement(std::make_unique<Menu_Item>(
        static_cast<float>(game->screen_width - 40), static_cast<float>(game->screen_height - from_bottom),
        caption, appear_delay, close_delay, tag, game)));
}
