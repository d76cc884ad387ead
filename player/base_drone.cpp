/*
 * Flies a small armed drone that alternates between patrol legs near its home and hunting an
 * enemy, and sets up the numbers for the base's homing mine. Update first moves the drone with the
 * angle and speed left by the previous frame, then Patrol or Hunt steers and sets both for the
 * next one. The flags travelling and has_target decide which of the two runs, and
 * ChooseTargetOrPatrol sets one of them each time a leg or a hunt ends. The target is held twice,
 * by the drone and by its weapon, so ChooseTarget and ClearTarget change both together.
 */
#include "player/base_drone.h"

#include <cmath>

#include "core/game_data.h"
#include "core/tags.h"
#include "engine_toolkit/particle_system.h"
#include "engine_toolkit/sprite.h"
#include "weapons_effects/npc_weapon.h"

using namespace unit_support;

namespace {
constexpr float k_Death_Delay = 0.1f;
constexpr float k_Patrol_Range = 200.0f;
constexpr int k_Hunt_Range = 400;
constexpr int k_Aim_Window = 20;
constexpr float k_Close_Range = 100.0f;
constexpr float k_Brake_Rate = 140.0f;
constexpr float k_Drone_Acceleration = 30.0f;

}  // namespace

Base_Drone::Base_Drone(float x_in, float y_in, const World_Object* home, const std::string& unit_key,
                       Game* game, Engine* engine)
    : World_Object(Object_Kind::Player_Unit, k_Tag_Base_Drone, k_World_Layer_Back) {
    x = x_in;
    y = y_in;
    // Without a base to come from, the drone patrols around where it was launched.
    home_x = home != nullptr ? home->x : x_in;
    home_y = home != nullptr ? home->y : y_in;
    death_delay = k_Death_Delay;
    // The data must load first: it creates the weapon, and choosing a target writes through that
    // pointer.
    LoadNpcData(unit_key, engine, game);
    ChooseTargetOrPatrol(engine, game);
}

Base_Drone::~Base_Drone() = default;

void Base_Drone::LoadNpcData(const std::string& unit_key, Engine* engine, Game* game) {
    std::string weapon_key;
    const Npc_Data* record = game->level->FindNpcData({"Drone"}, unit_key);
    if (record != nullptr) {
        hit_points = max_hit_points =
            ApplyDifficultyToHitPoints(record->hit_points, game->settings.hard, game->stats);
        max_speed = engine->Random_Float(record->speed_min, record->speed_max);
        turn_time = engine->Random_Float(record->turn_time_min, record->turn_time_max);
        acceleration = k_Drone_Acceleration;
        // The mounts lie in pairs: trail 0 takes entries 0 and 1, trail 1 takes entries 2 and 3.
        for (int i = 0; i < 2; ++i) {
            trails[i].a = record->trail_mounts[2 * i];
            trails[i].b = record->trail_mounts[2 * i + 1];
        }
        weapon_key = record->weapon_keys[0];
    } else if (engine != nullptr) {
        engine->System_Log("Base drone: no unit record Drone %s; it flies unarmed.", unit_key.c_str());
    }
    // Without a record the weapon has no key and never fires, so the drone cannot crash on it.
    weapon = std::make_unique<Npc_Weapon>(weapon_key, this, game);
    Sprite* particle = LevelSprite(game, "particle_sprite");
    for (Engine_Trail& trail : trails) {
        trail.system = MakeParticleSystem(game, "parts1.px", particle);
        trail.system->info.size_start = 0.2f;
        trail.system->info.size_end = 0.05f;
        trail.system->info.particle_life_max = 0.1f;
    }
    sprites[0] = LevelSprite(game, "base_drone_sprite");
}

// A failed search empties target but leaves has_target and the weapon's target alone. A caller
// that was hunting therefore calls ClearTarget first, or Hunt would run again with nothing to
// chase.
bool Base_Drone::ChooseTarget(Engine* engine, Game* game) {
    target = nullptr;
    const std::vector<World_Object*> found = Candidates(*game->level, [this](const World_Object& object) {
        return IsOneOf(object.tag, k_Unit_Target_Tags) && !object.IsDead() &&
               Distance(x, y, object.x, object.y) < k_Hunt_Range;
    });
    World_Object* chosen = PickRandom(found, engine);
    if (chosen == nullptr) {
        return false;
    }
    target = chosen;
    weapon->target = chosen;
    has_target = true;
    travelling = false;
    return true;
}

void Base_Drone::ChooseTargetOrPatrol(Engine* engine, Game* game) {
    if (ChooseTarget(engine, game)) {
        return;
    }
    // The waypoint falls in a square of 400 px a side centred on home: with home at (500, 300), x
    // lies in 300 to 700 and y in 100 to 500. It is measured from home and not from the drone, so
    // a long chase ends with a flight back.
    waypoint_x = home_x + engine->Random_Float(-k_Patrol_Range, k_Patrol_Range);
    waypoint_y = home_y + engine->Random_Float(-k_Patrol_Range, k_Patrol_Range);
    distance = static_cast<float>(Distance(x, y, waypoint_x, waypoint_y));
    travelling = true;
    // The drone's angle is a quarter turn behind its direction of flight. Update adds k_Half_Pi
    // back when it moves, so each aim angle has to subtract it.
    target_angle = AngleTo(x, y, waypoint_x, waypoint_y) - k_Half_Pi;
}

// This leaves travelling alone, so after it the drone neither hunts nor patrols until
// ChooseTargetOrPatrol gives it a new goal. The death branch in Update relies on that.
void Base_Drone::ClearTarget(Engine*, Game*) {
    has_target = false;
    target = nullptr;
    weapon->target = nullptr;
}

void Base_Drone::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    if (gone == nullptr || !target.Is(gone)) {
        return;
    }
    // As when its own update finds the target dead: let go and look again at once.
    ClearTarget(engine, game);
    ChooseTargetOrPatrol(engine, game);
}

// The muzzle moves to the drone before the weapon updates, so a shot starts from the current
// position. The trigger is set just before that update and can act in the same frame. This class
// updates the weapon nowhere else, so it gets no time from here while the drone is off aim.
void Base_Drone::Fire(float dt, Engine* engine, Game* game) {
    weapon->muzzle_x = x;
    weapon->muzzle_y = y;
    if (weapon->ready) {
        weapon->trigger = true;
    }
    weapon->Update(dt, engine, game);
}

void Base_Drone::UpdateTrails(float dt) {
    for (Engine_Trail& trail : trails) {
        trail.Update(*this, speed, dt);
    }
}

void Base_Drone::StopTrails() {
    for (Engine_Trail& trail : trails) {
        trail.system->Stop();
    }
}

// Enemies are looked for only when the leg ends; one that comes into range halfway is ignored
// until the drone arrives. FlyToPoint changes speed and the two flags through its pointers and
// returns true on arrival.
void Base_Drone::Patrol(float dt, Engine* engine, Game* game) {
    distance = static_cast<float>(Distance(x, y, waypoint_x, waypoint_y));
    angle = TurnToward(dt, turn_time, angle, target_angle);
    target_angle = AngleTo(x, y, waypoint_x, waypoint_y) - k_Half_Pi;
    if (FlyToPoint(distance, max_speed, acceleration, dt, &speed, &accelerating, &braking)) {
        travelling = false;
        StopTrails();
        ChooseTargetOrPatrol(engine, game);
    }
}

void Base_Drone::Hunt(float dt, Engine* engine, Game* game) {
    World_Object* chased = target.Get();
    // The object is gone although has_target is still set, so the drone lets go and picks a new
    // goal before anything reads the target's position.
    if (chased == nullptr) {
        ClearTarget(engine, game);
        ChooseTargetOrPatrol(engine, game);
        return;
    }
    distance = static_cast<float>(Distance(x, y, chased->x, chased->y));
    target_angle = AngleTo(x, y, chased->x, chased->y) - k_Half_Pi;
    angle = TurnToward(dt, turn_time, angle, target_angle);
    if (IsAimedAt(target_angle, angle, k_Aim_Window)) {
        Fire(dt, engine, game);
    }
    if (!braking) {
        accelerating = true;
    }
    if (accelerating) {
        speed = Accelerated(speed, max_speed, acceleration, dt);
    }
    if (braking) {
        speed -= k_Brake_Rate * dt;
    }
    // Close in fast, then hover near the target.
    if (distance < k_Close_Range) {
        // Inside 100 px the speed follows the distance and replaces whatever the steps above
        // worked out: 75 at 90 px, 50 at 60 px. The drone slows as it closes in and speeds up
        // again if the target pulls away.
        braking = true;
        accelerating = false;
        speed = distance / 1.2f;
    } else {
        braking = false;
    }
    // A target at exactly 400 px is kept, though ChooseTarget would not pick it, as it wants less
    // than 400.
    if (chased->IsDead() || distance > k_Hunt_Range) {
        ClearTarget(engine, game);
        ChooseTargetOrPatrol(engine, game);
    }
}

bool Base_Drone::Update(const Frame& frame) {
    const float dt = frame.dt;
    Game* game = frame.game;
    UpdateTrails(dt);
    x += std::cos(angle + k_Half_Pi) * speed * dt;
    y += std::sin(angle + k_Half_Pi) * speed * dt;
    if (!dying && sprites[0] != nullptr) {
        sprites[0]->GetTransformedBounds(x, y, angle, 0.8f, 0.8f, &bounding_box);
    }
    // Once the level is decided the drone flies straight on.
    if (!game->level->failed && !game->level->won) {
        if (travelling) {
            Patrol(dt, frame.engine, game);
        }
        // Tested separately from travelling, not as an else: a patrol leg that ends by finding an
        // enemy starts the hunt in the same frame. A hunt that ends in a patrol waits for the next
        // frame.
        if (has_target) {
            Hunt(dt, frame.engine, game);
        }
    }
    // Runs once, guarded by dying. Clearing the target, travelling and speed stops both kinds of
    // steering and holds the drone in place while the death delay runs. It stands outside the
    // level check, so drones can still die after the level is won or lost.
    if (hit_points <= 0 && !dying) {
        ClearTarget(frame.engine, game);
        hit_points = 0;
        speed = 0;
        travelling = false;
        dying = true;
    }
    if (DeathDelayRunsOut(*this, dt)) {
        AddExplosion(x, y, false, 2.0f, 0.01f, game, frame.engine);
        PlaySmallExplosion(this, frame.engine, game, k_Quiet_Volume_Drop);
        return false;
    }
    return true;
}

void Base_Drone::Render(const Frame&) {
    for (Engine_Trail& trail : trails) {
        trail.system->Render();
    }
    Draw(sprites[0], 0xFFFFFFFFu, x, y, angle, 1.0f);
}

namespace {
// Reach, acceleration and damage come from the stats, the rest is fixed here. The contact tags
// also hold the enemy magnet mine, which the seek tags lack: the mine does not home on one but can
// strike it on the way.
Homing_Mine_Rules BaseMineRules(const Stats_Table& stats) {
    Homing_Mine_Rules rules{};
    rules.seek_tags = k_Base_Mine_Seek_Tags;
    rules.contact_tags = k_Base_Mine_Contact_Tags;
    rules.seek_radius = stats.base_mine_seek_radius;
    rules.lose_distance = stats.base_mine_lose_distance;
    rules.acceleration = stats.base_mine_acceleration;
    rules.coast_rate = 30.0f;
    rules.box_scale = 1.5f;
    rules.fade_rate = 400.0f;
    rules.destroys_all = false;
    rules.damage = stats.base_mine_damage;
    rules.explosion_sound = false;
    return rules;
}
}  // namespace

// Each mine draws its own top speed between 50 and the stats' maximum, so mines released together
// spread out.
Base_Mine::Base_Mine(float x_in, float y_in, Game* game, Engine* engine)
    : Homing_Mine(x_in, y_in, k_World_Layer_Back, BaseMineRules(game->stats),
                  engine->Random_Float(50.0f, game->stats.base_mine_max_speed), game) {}
