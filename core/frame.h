#pragma once
// What every world object and element is handed in its Update and Render: one frame's time, the
// engine, the game and the game's pointer-over-element flag, in one order for both lists.

class Engine;
class Game;

struct Frame {
    float dt;
    Engine* engine;
    Game* game;
    // The Game's pointer-over-element flag, never null: an element under the pointer sets it, so
    // the click stays out of the world.
    bool* pointer_over_ui;
};
