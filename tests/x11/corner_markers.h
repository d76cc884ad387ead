#pragma once
// Four coloured squares in the corners of the game's picture, drawn by the engine and looked for on
// the X screen: where they land shows where the picture went and at what scale.

#include <cstdint>
#include <vector>

#include "engine_toolkit/engine.h"
#include "tests/platform/engine_fixture.h"

struct Marker {
    float x, y;  // the game pixel of its top left corner
    unsigned long colour;
};

constexpr float k_Marker_Side = 16;

// Red top left, green top right, blue bottom left, yellow bottom right.
inline std::vector<Marker> Corner_Markers(int game_width, int game_height) {
    const float right = static_cast<float>(game_width) - k_Marker_Side;
    const float bottom = static_cast<float>(game_height) - k_Marker_Side;
    return {{0, 0, 0xFF0000}, {right, 0, 0x00FF00}, {0, bottom, 0x0000FF}, {right, bottom, 0xFFFF00}};
}

// The engine's fixture with the markers to draw.
class Marker_Fixture : public Engine_Fixture {
protected:
    // One frame of the markers on black.
    void Draw_Markers(const std::vector<Marker>& markers) {
        engine->Gfx_BeginScene();
        engine->Gfx_Clear(0);
        for (const Marker& marker : markers) {
            const Quad box = Box(marker.x, marker.y, marker.x + k_Marker_Side, marker.y + k_Marker_Side,
                                 0xFF000000 | static_cast<uint32_t>(marker.colour));
            engine->Gfx_RenderQuad(&box);
        }
        engine->Gfx_EndScene();
    }
};
