#pragma once
// Small steps the player's units share: what the hunters aim at, the random pick of the k-th
// candidate in list order, the aim window, sprites of the level and the explosion sounds.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "engine_toolkit/particle_system.h"

class Sprite;

namespace unit_support {

constexpr float k_Pi = 3.14159265f;
constexpr float k_Half_Pi = k_Pi / 2.0f;

// What the base's drones and the extra turrets aim at: every enemy but the enemy turrets.
inline constexpr std::array k_Unit_Target_Tags = {
    k_Tag_Fighter,    k_Tag_Bomber,      k_Tag_Absorber, k_Tag_Mine_Carrier,      k_Tag_Carrier,
    k_Tag_Battleship, k_Tag_Enemy_Drone, k_Tag_Boss,     k_Tag_Enemy_Magnet_Mine, k_Tag_Cruiser};

// Draws k = Random_Int(1, n) and returns the k-th candidate, or null with no draw when there are
// none.
template <class T>
T* PickRandom(const std::vector<T*>& candidates, Engine* engine) {
    if (candidates.empty()) {
        return nullptr;
    }
    const int count = static_cast<int>(candidates.size());
    int k = engine->Random_Int(1, count);
    // A generator that strays out of the range must not index past the list.
    if (k < 1) {
        k = 1;
    } else if (k > count) {
        k = count;
    }
    return candidates[static_cast<size_t>(k - 1)];
}

// The world objects, in list order, that pass the test.
template <class Test>
std::vector<World_Object*> Candidates(const Level& level, Test&& test) {
    std::vector<World_Object*> found;
    for (const auto& object : level.world) {
        if (test(*object)) {
            found.push_back(object.get());
        }
    }
    return found;
}

// The free cells of the grid, in grid order, that pass the test.
template <class Test>
std::vector<Place_Point*> FreeCells(const Game& game, Test&& test) {
    std::vector<Place_Point*> found;
    for (const auto& cell : game.placement_grid) {
        if (!cell->taken && test(*cell)) {
            found.push_back(cell.get());
        }
    }
    return found;
}

// A sprite of the running level by name; null without a level or for an unknown name.
Sprite* LevelSprite(const Game* game, const std::string& name);
// White with the alpha byte, the alpha truncated and kept within 0 to 255.
uint32_t WhiteWithAlpha(float alpha);
// Draws when there is a sprite to draw.
void Draw(Sprite* sprite, uint32_t colour, float x, float y, float rotation, float scale);

// One of the explosion family on the object's channel, at the sound volume less volume_drop.
void PlaySmallExplosion(World_Object* object, Engine* engine, Game* game, int volume_drop = 0);
void PlayMediumExplosion(World_Object* object, Engine* engine, Game* game);

// Where the mount (a, b) of an object at (x, y) turned by the angle lies: b pixels to the right
// and a pixels up at angle 0.
void MountPoint(float x, float y, float angle, float a, float b, float* out_x, float* out_y);

// An engine trail on a mount of a moving unit.
struct Engine_Trail {
    float x = 0, y = 0;
    float a = 0, b = 0;
    std::unique_ptr<Particle_System> system;

    // One frame at the owner's position and heading; it emits while the owner moves.
    void Update(const World_Object& owner, float speed, float dt);
};

// One step toward the cruise speed: at the cap it stays there.
float Accelerated(float speed, float cap, float acceleration, float dt);
// One frame of the flight to a point `distance` whole pixels away: toward the cap by the
// acceleration, then braking over the last stretch so the distance closes by distance / 1.2 per
// second. True in the frame it arrives (distance 0 or 1), which leaves it standing, both phases off.
bool FlyToPoint(float distance, float cap, float acceleration, float dt, float* speed, bool* accelerating,
                bool* braking);

// The appearing fade at the rate; appearing ends at full alpha.
void FadeIn(World_Object& unit, float dt, float rate);
// No hit points left starts the dying; true once the death delay has run out, dying cleared.
bool DeathDelayRunsOut(World_Object& unit, float dt);

// The pop of mines and extra turrets: the scale grows past 1.2, a red pulse goes out, and it
// shrinks back to 1.0; later the idle throb between 1.0 and 1.1.
struct Pop_Pulse {
    bool grow = true;
    bool shrink = false;
    float scale = 1.0f;

    // One frame of the appearing pop at 1.0 per second; true once it has settled at 1.0.
    bool Appear(float dt, float x, float y, Game* game);
    // One frame of the idle throb at 0.2 per second.
    void Idle(float dt);
};

// An explosion in the world at (x, y); a size or life of 0 keeps the preset's.
void AddExplosion(float x, float y, bool flash, float size_start, float life_max, Game* game, Engine* engine);
// The red pulse the mines and extra turrets send out.
void AddRedPulse(float x, float y, Game* game);
// Smoke that follows the host from its mount (a, b).
void AddSmoke(World_Object* host, float a, float b, float size, Game* game);
// Every smoke of the host starts going out.
void PutOutSmokeOf(const World_Object* host, Game* game);

}  // namespace unit_support
