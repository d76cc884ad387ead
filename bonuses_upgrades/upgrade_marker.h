#pragma once
// The icon of one upgrade installed on a unit, shown only in the unit's control panel. The base's
// launchers and shipyards show their charge, and a click on a ready one releases the drones or
// mines or orders the ship.

#include <string>

#include "core/object_ref.h"
#include "interface/control_panel.h"

class Sprite;
class Upgrade_Item;
class World_Object;

// What the item boxes and the markers share: the appear delay and fade-in, the close delay and the
// fade-out of box and glow together, and the hover glow. False once a closing square has gone.
bool UpdateSquareFades(Window* square, float dt, float fade_in_rate);
// The unit buttons' close: lit up at once, then gone after the close delay.
void CloseSquare(Window* square);

class Upgrade_Marker : public Placed_Marker {
public:
    Upgrade_Marker(float x, float y, const Upgrade_Item* item, World_Object* unit, float appear_delay,
                   float close_delay, const std::string& tag, Game* game, Engine* engine);

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

    // The icon of an item tag; the panels' boxes share it. Null for a tag without one.
    static Sprite* IconOf(const std::string& item_tag, const Game& game);
    // Whether the ability of the upgrade can be used now.
    bool IsAvailable() const;
    // How full the charge bar is, 0 to 1; a capacity or build time of 0 reads as empty.
    float ChargeFraction(const Game& game) const;

    std::string item_tag;  // copied: the catalogue may be reloaded while the unit lives
    bool item_locked = false;
    Object_Ref<World_Object> unit;
    float press_scale = 1.0f;
    bool active = false;
    bool pressed = false;
    Sprite* icon = nullptr;  // not owned

private:
    void Act(Engine* engine, Game* game);
    void UpdateMouseRect();
};
