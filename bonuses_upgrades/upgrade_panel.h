#pragma once
// The shop around one unit in the upgrade phase: a box for each upgrade this kind of unit can take,
// at fixed places around it, and the count of its free upgrade slots.

#include <memory>
#include <string>
#include <vector>

#include "bonuses_upgrades/upgrade_item_box.h"
#include "core/object_ref.h"
#include "core/window.h"

class Upgrade_Item;
class World_Object;

class Upgrade_Panel : public Window {
public:
    Upgrade_Panel(World_Object* unit, float x, float y, float appear_delay, float close_delay,
                  const std::string& tag, Game* game, Engine* engine);
    ~Upgrade_Panel() override;

    void LayOutBoxes(Game* game, Engine* engine);
    // The first item with exactly the tag that is not hidden; locked ones count.
    static Upgrade_Item* FindShownItem(const std::string& tag, Game* game, Engine* engine);
    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

    // Slots minus installed upgrades, never below 0.
    int FreeSlots() const;

    Object_Ref<World_Object> unit;
    float x = 0, y = 0;
    std::vector<std::unique_ptr<Upgrade_Item_Box>> boxes;
};
