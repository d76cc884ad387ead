#include "interface/screen_controller.h"

#include <algorithm>
#include <utility>

Screen_Controller::Screen_Controller(std::string tag_in, float appear_delay, float close_delay,
                                     Draw_Layer layer)
    : Window(std::move(tag_in), appear_delay, close_delay, layer) {}

bool Screen_Controller::Idle(const Frame& frame, bool* keep) {
    *keep = true;
    if (appearing) {
        appear_countdown = std::max(appear_countdown - frame.dt, 0.0f);
        if (appear_countdown <= 0) {
            Appear(frame);
            appearing = false;
        }
        return false;
    }
    if (closing) {
        close_countdown = std::max(close_countdown - frame.dt, 0.0f);
        if (close_countdown <= 0) {
            closing = false;
            *keep = false;
        }
        return false;
    }
    return true;
}
