#pragma once
// The base of every object in the level's world list: units, enemy ships and bosses, shots and
// beams, world effects and bonuses. The common fields are public: targets, shots, screens, the
// game and the level read and write them directly.

#include <array>
#include <memory>
#include <string>

#include "core/draw_layer.h"
#include "core/frame.h"
#include "core/object_ref.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/rect.h"

class Cells_Bar;
class Energy_Cell;
class Game;
class Place_Point;
class Resource_Manager;
class Sprite;

constexpr int k_World_Object_Sprite_Slots = 13;

// What an object is to the rest of the world, fixed by its class's constructor. The level counts
// living enemies by it every frame, so it is a field rather than a walk over the tags.
enum class Object_Kind {
    Other,        // asteroids, shield bubbles and whatever fits none of the kinds below
    Enemy,        // enemy ships, drones, turrets, magnet mines and bosses: they hold back the level's end
    Player_Unit,  // the base, generators, turrets, walls, mines and the player's drones and ships
    Shot,         // shots, missiles and beams of either side
    Effect,       // explosions, smoke, flashes, rings and the other world effects
    Bonus,        // the pickups the player shoots to collect
};

class World_Object : public Tracked_Object {
public:
    // The kind has no default, so no class can leave it out.
    explicit World_Object(Object_Kind kind, std::string tag = {}, Draw_Layer layer = k_World_Layer_Front);
    virtual ~World_Object();
    // Every object has one slot in the reference table, so it is neither copied nor moved.
    World_Object(const World_Object&) = delete;
    World_Object& operator=(const World_Object&) = delete;

    virtual void Render(const Frame& frame);
    // False makes the level delete and unlink the object.
    virtual bool Update(const Frame& frame);
    // Dead objects are skipped by targeting and by the living-enemy count.
    virtual bool IsDead() const;
    // False for an object that every shot, beam and shock wave passes over whatever becomes of it
    // (the player's and the enemy's bolts, the effects that are always dead): the level's grid
    // leaves it out, so no shot ever looks at it. Asked once, when the level adds the object.
    virtual bool IsMetByShots() const;
    // True for an enemy that lives but will never act again whatever happens on the field, as a
    // ship parked at its cell with nothing it hunts left to aim at. Like a disabled one, it no
    // longer holds up the end of a wave: otherwise a field the player can no longer clear, with a
    // base nothing can harm, would keep the level running for ever.
    virtual bool IsIdleForGood() const;
    // Called by the shots right after damage, each at most once per object.
    virtual void OnHpBelow80(Engine* engine, Game* game);
    virtual void OnHpBelow50(Engine* engine, Game* game);
    virtual void OnHpBelow30(Engine* engine, Game* game);
    // Strictly inside the bounding box: a pointer on an edge is outside.
    virtual bool IsMouseOver(Engine* engine) const;
    // Jamming beams, EMP waves and the ships' own rules call this on the jammable enemies they pick
    // by tag; a jammable class disables itself by its jam rule. Everything else ignores it.
    virtual void Jam(Engine* engine, Game* game);
    // A unit that dies tells every object in the world, so whoever aims at it (itself or through the
    // turrets it carries) drops that target by its own ClearTarget rule. The weak reference still
    // reads null for any holder this misses.
    virtual void DropTarget(const World_Object* gone, Engine* engine, Game* game);
    // The player's base fell: the ships it tells let go of whatever they aim at, their turrets'
    // targets too, by their class's own clear rule. Everything else ignores it.
    virtual void ClearTargets(Engine* engine, Game* game);

    // The shared IsDead bodies. Units, mines, shields, bonuses, asteroids, ships and bosses: no hit
    // points left, or leaving, appearing or dying.
    bool IsDeadOrInactive() const;
    // Shots never count as dead.
    bool NeverDead() const { return false; }
    // Effects always do, so they are never targets nor living enemies.
    bool AlwaysDead() const { return true; }

    // The distance truncated toward zero.
    static int Distance(float x1, float y1, float x2, float y2);
    // One frame's turn from current toward target, the short way round: the gap is wrapped into
    // (-pi, pi] however far the angles have drifted, and a frame closes dt / turn_time of it, never
    // more than all of it. A turn time of 0 or less turns at once. The result is not wrapped.
    static float TurnToward(float dt, float turn_time, float current, float target);
    // Radians from the first point to the second, 0 along +x and positive toward +y; 0 for the
    // same point. Callers that aim a sprite subtract pi / 2.
    static float AngleTo(float x1, float y1, float x2, float y2);

    const Object_Kind kind;  // what the class's constructor made it; it never changes
    std::unique_ptr<Resource_Manager> resource_manager;  // the few classes with a script of their own
    std::string tag;  // the class tag, e.g. "<Absorber>"; empty for effects
    float x = 0, y = 0;
    float angle = 0;
    float target_angle = 0;
    float hit_points = 0;  // 0 or less: destroyed
    float max_hit_points = 0;
    bool jammed = false;    // touched by jamming in the current frame
    bool disabled = false;  // put out of action by jamming or an EMP
    float jam_resistance = 0;
    int score = 0;
    Draw_Layer draw_layer = k_World_Layer_Front;
    int upgrade_slots = 0;
    float alpha = 0;
    std::array<Sprite*, k_World_Object_Sprite_Slots> sprites{};  // the main look first; not owned
    Rect bounding_box;
    bool dying = false;
    float death_delay = 0;
    bool stage_80 = false, stage_50 = false, stage_30 = false;
    bool appearing = false;
    bool leaving = false;
    Object_Ref<Place_Point> place_point;  // the claimed grid cell; the game's grid owns it
    Object_Ref<Energy_Cell> last_cell;    // player units: kept current by the cells bar
    Object_Ref<Cells_Bar> cells_bar;      // player units: lives in the game's element list
    HCHANNEL channel = 0;                 // the last sound started, so it is not restarted while playing
};
