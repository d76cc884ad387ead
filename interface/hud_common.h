#pragma once
// Small steps the in-level interface elements share.

#include <string>

#include "core/object_ref.h"
#include "core/window.h"

class Menu_Item;

// The common hide and show fades at 1000 alpha per second; nothing in the game asks for them, but
// every element answers them.
void Update_Hide_Show(Window& element, float dt);
// Appearing, closing, hidden or with a hide or show request pending: not taking input.
bool Is_Busy(const Window& element);
// The screens' pressed rule: true once, for a live item whose press is over; the click is taken.
bool Take_Press(const Object_Ref<Menu_Item>& item);
// A menu item of a settings screen, added to the game's element list with close delay 0.
Menu_Item* Add_Menu_Item(Game* game, float x, float y, const char* caption, float appear_delay,
                         const std::string& tag);
// The music player's channel, or none without a player.
HCHANNEL Music_Channel(const Game& game);
