#pragma once
// The panel of a unit's installed upgrades during the waves: it lays the unit's markers out around
// the unit every frame, draws them and updates them. It owns nothing; the markers stay with the unit.

#include <string>
#include <vector>

#include "core/object_ref.h"
#include "core/window.h"

class World_Object;

// An installed upgrade's icon, placed by the panel before it is drawn.
class Placed_Marker : public Window {
public:
    using Window::Window;
    float x = 0, y = 0;
};

// A unit with installed upgrades: the base, a generator or a player turret.
class Marker_Holder {
public:
    // In the unit's order; the unit keeps them.
    virtual std::vector<Placed_Marker*> InstalledMarkers() = 0;

protected:
    ~Marker_Holder() = default;
};

class Control_Panel : public Window {
public:
    // The unit is a World_Object that is also a Marker_Holder.
    Control_Panel(World_Object* unit, float appear_delay, float close_delay, std::string tag, Game* game);
    ~Control_Panel() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    // Gone in the next frame: the panel has no fade of its own.
    void Close(Game* game) override;

    // Where the unit's i-th marker stands.
    static void MarkerPlace(const std::string& unit_tag, float unit_x, float unit_y, size_t i, float* x,
                            float* y);

    Object_Ref<World_Object> unit;  // reads null once the unit is destroyed

private:
    // The unit's markers, or none once the unit is gone.
    std::vector<Placed_Marker*> Markers() const;
};
