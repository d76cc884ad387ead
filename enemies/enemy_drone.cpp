/*
 * Guides small attack craft through a loop of picking a target, flying to a waypoint near it and
 * firing. ChooseTargetAndWaypoint sets target, has_target and moving; Steer uses up the flight and
 * Act handles the retarget timer, the fire hold and the loss of a target. has_target says that a
 * target was picked, while the target reference may already be empty, which Act takes as a loss.
 * Both kinds run the same code and differ in record, hull and aims_.
 */
#include "enemies/enemy_drone.h"

#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "weapons_effects/npc_weapon.h"

namespace {
constexpr float k_Half_Pi = 1.5707963f;

Ship_Look DroneLook() {
    Ship_Look look;
    look.jam_resistance = Enemy_Drone::k_Jam_Resistance;
    look.death_family = Explosion_Family::Small;
    look.death_flash = false;
    look.death_size = 2.0f;
    look.death_life = 0.01f;
    look.death_volume_drop = k_Quiet_Volume_Drop;
    look.drops_bonus = false;
    // Waypoints are not clamped to the screen, and scatter and pull-back can carry them past its
    // edge, so leaving it must not remove a drone.
    look.removed_off_screen = false;
    return look;
}
}  // namespace

Enemy_Drone::Enemy_Drone(float drone_x, float drone_y, const std::string& key, Game* game, Engine* engine)
    : Enemy_Drone(drone_x, drone_y, key, game, engine, "Drone", "drone_sprite", true) {}

Enemy_Drone::Enemy_Drone(float drone_x, float drone_y, const std::string& key, Game* game, Engine* engine,
                         const char* type_name, const char* hull_sprite, bool aims)
    : Enemy_Ship(k_Tag_Enemy_Drone, 1, DroneLook(), game, k_World_Layer_Middle_Front), aims_(aims) {
    x = drone_x;
    y = drone_y;
    fire_hold = game->stats.attack_delay;
    retarget_countdown = game->stats.retarget_delay;
    LoadRecord({type_name}, key, game, engine, "p1a.px", {{0.1f, 0.05f, 0.5f}, {0.1f, 0.05f, 0.5f}},
               hull_sprite, hull_sprite);
    // Needs x and y, from which the distance is measured, and comes after LoadRecord so that a gun
    // built by then is given the target too.
    ChooseTargetAndWaypoint(engine, game);
}

Enemy_Drone::~Enemy_Drone() = default;

Enemy_Drone2::Enemy_Drone2(float drone_x, float drone_y, const std::string& key, Game* game, Engine* engine)
    : Enemy_Drone(drone_x, drone_y, key, game, engine, "Drone2", "drone2_sprite", false) {}

void Enemy_Drone::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    Enemy_Ship::ApplyRecord(record, engine, game);
    gun = std::make_unique<Ship_Gun>(record.weapon_keys[0], this, game);
}

// Restarts the retarget timer even when nothing is found. has_target is not cleared on a failed
// pick; the callers reset it beforehand.
void Enemy_Drone::ChooseTarget(Engine* engine, Game* game, const World_Object* passed_over) {
    retarget_countdown = game->stats.retarget_delay;
    target = nullptr;
    World_Object* picked = PickLive(k_Attack_Tags, engine, game, passed_over);
    if (picked == nullptr) {
        return;
    }
    has_target = true;
    target = picked;
    if (gun != nullptr) {
        gun->SetTarget(picked);
    }
}

void Enemy_Drone::ChooseTargetAndWaypoint(Engine* engine, Game* game, const World_Object* passed_over) {
    ChooseTarget(engine, game, passed_over);
    World_Object* aimed = target.Get();
    if (aimed == nullptr) {
        return;
    }
    destination_distance = Distance(x, y, aimed->x, aimed->y);
    // A target this close gets no waypoint: one 60 across and 80 down is exactly 100 away and
    // still counts as near.
    if (destination_distance <= k_Near) {
        return;
    }
    moving = true;
    destination_x = aimed->x + engine->Random_Float(-k_Scatter, k_Scatter);
    destination_y = aimed->y + engine->Random_Float(-k_Scatter, k_Scatter);
    // Angle 0 points along positive y, hence the quarter turn taken off here and added back for
    // cos and sin. The turn is aimed at the scattered point, before it is pulled back.
    target_angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
    // Pulled back against the heading, so the drone stops short and turns in toward its target.
    destination_x -= engine->Random_Float(k_Pull_Back_Min, k_Pull_Back_Max) * std::cos(angle + k_Half_Pi);
    // With angle 0 the cosine is 0 and the sine 1, so a point at 400/600 moves to 400 across and
    // 400 to 450 down. Each axis draws its own distance.
    destination_y -= engine->Random_Float(k_Pull_Back_Min, k_Pull_Back_Max) * std::sin(angle + k_Half_Pi);
}

// Leaves moving alone, so a flight under way can finish; ForgetTarget also ends the flight.
void Enemy_Drone::ClearTarget(Engine*, Game*) {
    has_target = false;
    target = nullptr;
    if (gun != nullptr) {
        gun->SetTarget(nullptr);
    }
}

void Enemy_Drone::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    // Other units' deaths are ignored. The lost one is passed on to the pick as the object to pass
    // over.
    if (gone == nullptr || !target.Is(gone) || disabled || dying) {
        return;
    }
    has_target = false;
    ChooseTargetAndWaypoint(engine, game, gone);
    HeadForTarget();
}

void Enemy_Drone::HeadForTarget() {
    if (World_Object* aimed = target.Get()) {
        HeadFor(*aimed);
    }
}

void Enemy_Drone::Steer(const Frame& frame) {
    // The turn runs in every frame, also while the drone stands.
    TurnToDestination(frame.dt);
    // The flight step is taken only while moving. On arrival the trails stop and the drone turns
    // from the waypoint to the target itself.
    if (moving && FlyToDestination(frame.dt, cruise_speed)) {
        moving = false;
        StopTrails();
        if (has_target) {
            HeadForTarget();
        }
    }
}

void Enemy_Drone::Act(const Frame& frame) {
    if (!has_target) {
        return;
    }
    Engine* engine = frame.engine;
    Game* game = frame.game;
    retarget_countdown -= frame.dt;
    if (retarget_countdown <= 0) {
        ClearTarget(engine, game);
        ChooseTargetAndWaypoint(engine, game);
        // Only this timed pick starts the hold again; a replacement for a lost target keeps what
        // is left of it.
        fire_hold = game->stats.attack_delay;
    }
    if (!has_target) {
        return;
    }
    World_Object* aimed = target.Get();
    if (aimed != nullptr) {
        fire_hold -= frame.dt;
        if (fire_hold <= 0) {
            fire_hold = 0;
            const float direction = AngleTo(x, y, aimed->x, aimed->y) - k_Half_Pi;
            // For the first kind, a target 5 degrees off the nose is fired at and one 15 degrees
            // off is not. The second kind skips the test.
            if (!aims_ || IsAimedAt(direction, angle, k_Fire_Cone)) {
                Fire(frame);
            }
        }
    }
    // A target that is gone from the world counts as lost, as one that died does.
    if (aimed == nullptr || aimed->IsDead()) {
        has_target = false;
        ChooseTargetAndWaypoint(engine, game);
        HeadForTarget();
    }
}

void Enemy_Drone::Fire(const Frame& frame) {
    if (gun == nullptr) {
        return;
    }
    float mx = 0, my = 0;
    MountPoint(gun_mounts[0], &mx, &my);
    gun->Fire(mx, my, frame);
}

void Enemy_Drone::ForgetTarget(Engine* engine, Game* game) {
    ClearTarget(engine, game);
    moving = false;
}

void Enemy_Drone::OnDisabled(Engine* engine, Game* game) {
    ClearTarget(engine, game);
}
