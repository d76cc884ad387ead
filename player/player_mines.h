#pragma once
// The player's mines. A proximity mine sits on a cell and hurts every enemy that touches it; a
// homing mine waits, pulsing, until an enemy comes near, then flies at it. The base's own magnet
// mine (base_drone.h) is a homing mine with other numbers.

#include <array>
#include <span>

#include "core/object_ref.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "player/unit_support.h"

// What the mines share: the "<Player_Mine>" tag (shots of both sides pass over it), 10 hit points,
// the pop when they appear and the idle throb.
class Pulsing_Mine : public World_Object {
public:
    Pulsing_Mine(float x, float y, Draw_Layer layer, const char* sprite_name, Game* game);

    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }

    unit_support::Pop_Pulse pulse;
    float pulse_countdown = 3.0f;

protected:
    // The appearing frame: fades in at the rate and pops; appearing ends when the pop settles.
    void Appear(float dt, float fade_rate, Game* game);
    // Every 3 s the mine throbs and sends out a red pulse.
    void CountDownPulse(float dt, Game* game);
};

// What a proximity mine strikes.
inline constexpr std::array k_Player_Mine_Contact_Tags = {
    k_Tag_Fighter,    k_Tag_Bomber,      k_Tag_Absorber,          k_Tag_Mine_Carrier, k_Tag_Carrier,
    k_Tag_Battleship, k_Tag_Enemy_Drone, k_Tag_Enemy_Magnet_Mine, k_Tag_Boss,         k_Tag_Cruiser};

// A proximity mine on a grid cell: every listed enemy touching it loses the mine's damage, and
// the mine explodes silently and frees its cell.
class Player_Mine : public Pulsing_Mine {
public:
    Player_Mine(float x, float y, Game* game, Engine* engine);

    bool Update(const Frame& frame) override;

    float damage = 0;
};

// How a homing mine seeks and strikes.
struct Homing_Mine_Rules {
    std::span<const char* const> seek_tags;     // what it flies at
    std::span<const char* const> contact_tags;  // what it strikes
    float seek_radius;
    float lose_distance;
    float acceleration;
    float coast_rate;  // px/s lost per second while it has no target
    float box_scale;
    float fade_rate;
    // True: every enemy in contact is destroyed outright. False: only the first loses damage.
    bool destroys_all;
    float damage;
    bool explosion_sound;
};

class Homing_Mine : public Pulsing_Mine {
public:
    Homing_Mine(float x, float y, Draw_Layer layer, const Homing_Mine_Rules& rules, float max_speed,
                Game* game);

    bool Update(const Frame& frame) override;
    // The first enemy in list order within the seek radius; the flag is set only on a find.
    void FindTarget(Game* game);

    Object_Ref<> target;
    bool has_target = false;
    float max_speed = 0;
    float speed = 0;
    float distance = 0;
    Homing_Mine_Rules rules;

private:
    void Seek(float dt);
    void Strike(Game* game);
};

// What the magnet mine flies at, and what it destroys when it touches it.
inline constexpr std::array k_Magnet_Mine_Seek_Tags = {k_Tag_Fighter,      k_Tag_Bomber,  k_Tag_Absorber,
                                                       k_Tag_Mine_Carrier, k_Tag_Carrier, k_Tag_Enemy_Turret,
                                                       k_Tag_Battleship,   k_Tag_Cruiser};
inline constexpr std::array k_Magnet_Mine_Contact_Tags = {
    k_Tag_Fighter,    k_Tag_Bomber,       k_Tag_Absorber,          k_Tag_Mine_Carrier, k_Tag_Carrier,
    k_Tag_Battleship, k_Tag_Enemy_Turret, k_Tag_Enemy_Magnet_Mine, k_Tag_Cruiser};

// The homing mine of the magnet-mine bonus and of reflected enemy mines: every listed enemy it
// touches is destroyed outright; bosses and drones are neither sought nor hit.
class Player_Magnet_Mine : public Homing_Mine {
public:
    Player_Magnet_Mine(float x, float y, Game* game, Engine* engine);
};
