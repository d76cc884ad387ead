#pragma once
// The drawn pointer: an arrow over menus and panels, a shaking marker over the player's own units
// and (with the hacking device) over enemy turrets, a crosshair over the battlefield that shrinks
// while the turrets fire. It also tells the turrets when the pointer rests on a unit.

#include <string>

#include "core/window.h"

class Cursor : public Window {
public:
    Cursor(std::string tag, Game* game);
    ~Cursor() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    static constexpr float k_Crosshair_Rest = 1.0f;
    static constexpr float k_Crosshair_Held = 0.7f;
    static constexpr uint32_t k_Hack_Colour = 0xFF3737u;

    Sprite* arrow_sprite = nullptr;  // from the cursor's own script
    Sprite* hover_sprite = nullptr;
    Sprite* cross_sprite = nullptr;
    float jx1 = 0, jy1 = 0;  // the first jitter offset
    float jx2 = 0, jy2 = 0;  // the second
    float crosshair_scale = k_Crosshair_Rest;

private:
    // Sets the game's pointer flags for the units and turrets under the pointer.
    void DetectHovers(const Frame& frame);
    void DrawAt(Sprite* drawn, uint32_t colour, float x, float y, float scale);
};
