#pragma once
// A passive obstacle on a cell: it stands in the way of shots and breaks when its hit points run
// out. The level script scatters asteroids over free cells; the player builds them as well.

#include "core/world_object.h"

class Asteroid : public World_Object {
public:
    // At (0, 0) the asteroid takes a random free cell of the grid; with none free it stays there.
    Asteroid(float x, float y, Game* game, Engine* engine);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }

    float scale = 1.0f;
    float spin_speed = 0;  // radians per second
    float brightness = 255;
    int spin_direction = 1;  // 1 turns with rising angle, 2 with falling angle
    int look = 1;            // which of the four rock sprites

private:
    // The level script makes its asteroids while the level loads, perhaps before the game holds
    // that level; the sprite is looked up again until it is found.
    void FetchSprite(const Game* game);
};
