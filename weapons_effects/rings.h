#pragma once
// Ground rings that mark a place on the screen: the pulse of a unit, the arrow of a button or a
// bonus indicator, the ring of a placed unit or an arriving bonus. They are elements, carry their
// creator's tag (usually "<Click_Effect>") so they can be closed together, and end by themselves.

#include <cstdint>
#include <string>

#include "core/window.h"

class Game;

// What the three share: a colour, a scale growing at the class's rate, an alpha falling at its rate
// (and by 2000 a second more once closed), and the point it is drawn at.
class Ground_Ring : public Window {
public:
    // Grows and fades one frame; false once past its end scale, or faded out after a close.
    bool Update(const Frame& frame) override;

    float X() const { return mouse_rect.x1; }
    float Y() const { return mouse_rect.y1; }

    int red, green, blue;
    float scale = 0;

protected:
    struct Rates {
        Draw_Layer layer;
        float growth;      // scale per second
        float alpha_loss;  // per second, the glow's too
        float end_scale;
        bool closes_itself;  // past the end scale it closes rather than going at once
        bool glow;           // the highlight is a second alpha that must fade out too
    };
    Ground_Ring(float x, float y, int red, int green, int blue, const std::string& tag, const Rates& rates);
    uint32_t Colour(float with_alpha) const;

private:
    Rates rates_;
};

// A ring of a unit's colour that pulses out; seen only while the level is neither won nor failed.
class Pulse_Effect : public Ground_Ring {
public:
    Pulse_Effect(float x, float y, int red, int green, int blue, const std::string& tag, Game* game);
    void Render(const Frame& frame) override;
};

// The ring of a unit just placed, or of a bonus that arrives.
class Place_Effect : public Ground_Ring {
public:
    Place_Effect(float x, float y, int red, int green, int blue, const std::string& tag, Game* game);
    void Render(const Frame& frame) override;
};

// A pointing arrow that grows and fades over a fixed glow of itself; it closes itself after 6 s.
class Click_Effect : public Ground_Ring {
public:
    // The upward arrow for the unit buttons, the sideways one for the bonus indicators.
    Click_Effect(float x, float y, int red, int green, int blue, bool upper_arrow, const std::string& tag,
                 Game* game, Engine* engine);
    void Render(const Frame& frame) override;
};
