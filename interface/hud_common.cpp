/*
 * Holds small helpers for interface elements: fading on request, testing whether an element can
 * take input, taking a click, adding a menu item and finding the music channel. They keep no state
 * of their own. What lasts between frames is in the element's flags and alpha, or in the item's
 * clicked flag.
 */
#include "interface/hud_common.h"

#include <algorithm>
#include <memory>

#include "core/game.h"
#include "core/music_player.h"
#include "interface/menu_item.h"

namespace {
constexpr float k_Hide_Show_Rate = 1000.0f;
constexpr float k_Full_Alpha = 255.0f;
}  // namespace

void Update_Hide_Show(Window& element, float dt) {
    // A request alone does nothing: may_fade_out must be set too. Finishing clears both, so the
    // fade runs once per request.
    if (element.hide_request && element.may_fade_out) {
        element.alpha = std::max(element.alpha - k_Hide_Show_Rate * dt, 0.0f);
        if (element.alpha <= 0) {
            element.may_fade_out = false;
            element.hide_request = false;
            element.hidden = true;
        }
    }
    if (element.show_request && element.may_fade_in) {
        element.alpha = std::min(element.alpha + k_Hide_Show_Rate * dt, k_Full_Alpha);
        if (element.alpha >= k_Full_Alpha) {
            element.may_fade_in = false;
            element.show_request = false;
        }
    }
}

bool Is_Busy(const Window& element) {
    return element.appearing || element.closing || element.hidden || element.hide_request ||
           element.show_request;
}

bool Take_Press(const Object_Ref<Menu_Item>& item) {
    Menu_Item* live = item.Get();
    if (live == nullptr || !live->IsPressed()) {
        return false;
    }
    live->clicked = false;
    return true;
}

Menu_Item* Add_Menu_Item(Game* game, float x, float y, const char* caption, float appear_delay,
                         const std::string& tag) {
    // The game's list owns the item. The cast is sound because the element was made as a Menu_Item
    // right here.
    return static_cast<Menu_Item*>(
        game->AddElement(std::make_unique<Menu_Item>(x, y, caption, appear_delay, 0.0f, tag, game)));
}

HCHANNEL Music_Channel(const Game& game) {
    const Music_Player* player = game.music_player.Get();
    return player != nullptr ? player->channel : 0;
}
