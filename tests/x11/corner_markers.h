#pragma once
// Four coloured squares in the corners of the game's picture, drawn by the engine and looked for on
// the X screen: where they land shows where the picture went and at what scale.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine_toolkit/engine.h"
#include "tests/platform/engine_fixture.h"
#include "tests/x11/x_desktop.h"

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

// Every marker found on the screen where `map` puts its game pixel, at the map's scale.
inline void Expect_Markers_Shown(const X_Desktop& desktop, const std::vector<Marker>& markers,
                                 const Picture_Map& map, double tolerance) {
    std::vector<unsigned long> colours;
    for (const Marker& marker : markers) colours.push_back(marker.colour);
    const std::vector<Screen_Box> seen = desktop.Find_On_Screen(colours);
    for (size_t i = 0; i < markers.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "marker " << i);
        if (seen[i].Empty()) {
            ADD_FAILURE() << "not on the screen";
            continue;
        }
        EXPECT_NEAR(seen[i].x0, map.X(markers[i].x), tolerance);
        EXPECT_NEAR(seen[i].y0, map.Y(markers[i].y), tolerance);
        EXPECT_NEAR(seen[i].Width(), k_Marker_Side * map.scale, tolerance);
        EXPECT_NEAR(seen[i].Height(), k_Marker_Side * map.scale, tolerance);
    }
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
