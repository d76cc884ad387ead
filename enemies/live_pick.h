#pragma once
// The random pick among live objects of some tags: count them, draw k from 1 to the count, take the
// k-th in world order. The ships' pick, and that of the hulls' turrets and the magnet mines.

#include <span>

class Engine;
class Game;
class World_Object;

// Null, without a draw, when none of them lives. `passed_over` is never picked.
World_Object* PickLiveObject(std::span<const char* const> tags, Engine* engine, Game* game,
                             const World_Object* passed_over = nullptr);

// A ship's next waypoint: the k-th free cell strictly farther than `far` px from it, claimed for the
// ship, with k drawn from 1 to their count. False, without a draw, when there is none.
bool ClaimFarFreeCell(World_Object* ship, int far, Engine* engine, Game* game, float* cell_x, float* cell_y);
