#pragma once
// One square of an upgrade panel: an item for one unit. A click installs it, paying its cost and
// adding its icon to the unit, or removes it again for the full price, 0.2 s after the press.

#include <string>
#include <vector>

#include "core/object_ref.h"
#include "core/window.h"
#include "player/unit_protocols.h"

class Sprite;
class Upgrade_Item;
class World_Object;

class Upgrade_Item_Box : public Window {
public:
    Upgrade_Item_Box(float x, float y, Upgrade_Item* item, World_Object* unit, float appear_delay,
                     float close_delay, const std::string& tag, Game* game, Engine* engine);

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

    void CheckInstalled(Engine* engine, Game* game);
    bool IsInstalledOnBase(const std::string& item_tag, Engine* engine, Game* game) const;
    // Can be pressed now: installed, or a free slot, the points to pay and not excluded.
    bool IsAvailable(const Game& game) const;
    // A base weapon or shipyard while another of its group is installed on the base: the two
    // exclude each other, so it can't be had until that one is removed.
    bool IsExcluded() const;

    // The installed upgrades of a base, turret or generator; null for any other unit.
    static std::vector<Installed_Upgrade>* UpgradesOf(World_Object* unit);

    float x = 0, y = 0;
    Upgrade_Item* item;  // the catalogue's record of the tag; null once it is no longer shown
    Object_Ref<World_Object> unit;
    float press_scale = 1.0f;
    bool installed = false;
    bool pressed = false;
    Sprite* icon = nullptr;  // not owned
    Sprite* installed_sprite = nullptr;
    Sprite* locked_sprite = nullptr;

private:
    std::string item_tag_;
    // Found again by its tag every frame: a reload of the catalogue frees the records the box was
    // made with. Null when the catalogue no longer shows the tag.
    void RefreshItem(const Game& game);
    bool IsAvailableForDrawing(const Game& game) const;
    void Install(Engine* engine, Game* game);
    void Remove(Engine* engine, Game* game);
    void Buy(Engine* engine, Game* game);
    void Rebuild(Engine* engine, Game* game);
    void RemoveFromUnit(Engine* engine, Game* game);
    void UpdateMouseRect();
};
