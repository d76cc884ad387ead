#pragma once
// One glowing energy cell: a cell of the energy panel's row and of every player unit's hit-point
// bar. A plain class held by its row; enemy shots drain its energy. Tracked, so a unit's weak
// reference to its last cell reads null once the row has let the cell go.

#include "core/object_ref.h"

class Engine;
class Game;
class Sprite;

class Energy_Cell : public Tracked_Object {
public:
    Energy_Cell(float x, float y, float appear_delay, float disappear_delay, Game* game);
    ~Energy_Cell();
    Energy_Cell(const Energy_Cell&) = delete;
    Energy_Cell& operator=(const Energy_Cell&) = delete;

    // Red 255, green and blue the tint, alpha on top.
    void Render(Engine* engine, float scale);
    // False tells the holder to destroy the cell: it was told to disappear, or it ran out of energy.
    bool Update(float dt);
    // The next Update returns false.
    void StartDisappear();

    // The colour Render gives the sprite.
    unsigned int Color() const;

    float x = 0, y = 0;
    float alpha = 0;
    Sprite* sprite = nullptr;  // the game's interface sprite, not owned
    bool appearing = true;
    bool disappearing = false;
    bool may_fade_in = true;
    bool may_fade_out = false;
    float appear_delay = 0, appear_countdown = 0;
    // Kept for the holder; the cell does not count it down.
    float disappear_delay = 0, disappear_countdown = 0;
    int energy = 0;  // starts at the full cell charge
    int tint = 255;  // lower turns the cell red
};
