/*
 * Flies a warship between free cells and lets its turrets fight on their own. The ship's Update
 * places the turrets, moves the hull, steers the current leg or looks for a new one, then updates
 * the turrets, so they depend on the ship for position and life. A cell is claimed for each leg
 * and released on arrival or when the ship is removed. Death takes two steps: the frame that finds
 * no hit points left marks the ship as dying and makes others drop it, and a later one blows it up
 * once the delay has run out.
 */
#include "player/friendly_ship.h"

#include <cmath>

#include "core/place_point.h"
#include "core/tags.h"
#include "engine_toolkit/particle_system.h"
#include "engine_toolkit/sprite.h"
#include "player/unit_support.h"
#include "weapons_effects/npc_weapon.h"

using namespace unit_support;

namespace {
constexpr float k_Death_Delay = 0.1f;
constexpr float k_Ship_Acceleration = 10.0f;
constexpr int k_Leg_Length = 500;
constexpr float k_Turret_Turn_Time = 1.0f;
constexpr int k_Turret_Aim_Window = 10;
constexpr const char* k_Turret_Kind = "<Player_Ship_Turret_Laser>";

struct Ship_Look {
    const char* key;
    const char* hull;
    const char* light_damage;
    const char* medium_damage;
    // A ship has room for three mount pairs in turret_mounts, so this must not exceed 3.
    int turrets;
    int trails;
};
// Ordered by kind, since LookOf indexes it with kind - 1.
constexpr Ship_Look k_Looks[] = {
    {k_Tag_Friendly_Destroyer, "friendly_destroyer_sprite", "friendly_destroyer_ld_sprite",
     "friendly_destroyer_md_sprite", 1, 2},
    {k_Tag_Friendly_Cruiser, "friendly_cruiser_sprite", "friendly_cruiser_ld_sprite",
     "friendly_cruiser_md_sprite", 2, 4},
    {k_Tag_Friendly_Battleship, "friendly_battleship_sprite", "friendly_battleship_ld_sprite",
     "friendly_battleship_md_sprite", 3, 4},
};

// The damage stages by kind: explosion mount, smoke mount.
struct Stage_Mounts {
    float blast_a, blast_b, smoke_a, smoke_b;
};
// One row for each kind in the order of k_Looks; ShowDamage indexes both tables with ship_kind -
// 1.
constexpr Stage_Mounts k_Stage_80[] = {{0, -10, 0, -10}, {5, -3, -3, 5}, {32, 16, 32, 16}};
constexpr Stage_Mounts k_Stage_50[] = {{27, 19, 27, 19}, {50, -6, 50, -6}, {-49, -4, -49, -4}};

const Ship_Look& LookOf(int kind) {
    // Out-of-range kinds are clamped to the nearest end: 0 gives the destroyer and 7 the
    // battleship.
    const int index = kind < 1 ? 0 : (kind > 3 ? 2 : kind - 1);
    return k_Looks[index];
}

}  // namespace

Player_Ship_Turret::Player_Ship_Turret(const std::string& kind, const std::string& weapon_key,
                                       World_Object* hull, Game* game, Engine* engine)
    : World_Object(Object_Kind::Player_Unit) {
    (void)engine;
    if (hull != nullptr) {
        x = hull->x;
        y = hull->y;
    }
    ship = hull;
    hit_points = max_hit_points = 10;
    draw_layer = k_World_Layer_Middle_Front;
    alpha = 255;
    death_delay = 0.1f;
    // It never counts as a target: nothing is meant to hit a turret.
    appearing = true;
    // The comparison is by content. Another kind gets neither a sprite from here nor a muzzle
    // distance, so its shots would start at the turret's centre.
    if (kind == k_Turret_Kind) {
        muzzle_distance = 12.0f;
        sprites[0] = LevelSprite(game, "player_ship_turret_sprite");
    }
    weapon = std::make_unique<Npc_Weapon>(kind == k_Turret_Kind ? weapon_key : std::string(), hull, game);
}

Player_Ship_Turret::~Player_Ship_Turret() = default;

bool Player_Ship_Turret::Update(const Frame& frame) {
    const float dt = frame.dt;
    // Set before the weapon's update below, from the place the ship has just given the turret and
    // the angle of the previous frame.
    weapon->muzzle_x = x - muzzle_distance * std::sin(angle);
    weapon->muzzle_y = y + muzzle_distance * std::cos(angle);
    World_Object* hull = ship.Get();
    if (hull == nullptr || hull->IsDead()) {
        return false;
    }
    World_Object* aimed = has_target ? target.Get() : nullptr;
    if (aimed != nullptr) {
        // The weapon cycle runs every frame a target is held, aligned or not.
        weapon->Update(dt, frame.engine, frame.game);
        target_distance = static_cast<float>(Distance(x, y, aimed->x, aimed->y));
        target_angle = AngleTo(x, y, aimed->x, aimed->y) - k_Half_Pi;
        angle = TurnToward(dt, k_Turret_Turn_Time, angle, target_angle);
        // Comes after the weapon's update, so a trigger set here waits for the next one, by which
        // time the muzzle has been moved along.
        TryFire(dt, frame.engine, frame.game);
    } else {
        // An idle turret swings back into line with the hull while it looks for work.
        angle = TurnToward(dt, k_Turret_Turn_Time, angle, hull->angle);
        ChooseTarget(frame.engine, frame.game);
    }
    // This also tidies up after a target that vanished while has_target was set. The branch above
    // has then tried to replace it, and if nothing was found the flag drops here. A target that
    // has just died is replaced within the same frame.
    if (has_target) {
        World_Object* held = target.Get();
        if (held == nullptr || held->IsDead()) {
            ClearTarget(frame.engine, frame.game);
            ChooseTarget(frame.engine, frame.game);
        }
    }
    return true;
}

void Player_Ship_Turret::ChooseTarget(Engine* engine, Game* game) {
    target = nullptr;
    const std::vector<World_Object*> found = Candidates(*game->level, [](const World_Object& object) {
        return IsOneOf(object.tag, k_Ship_Turret_Target_Tags) && !object.IsDead();
    });
    if (World_Object* chosen = PickRandom(found, engine)) {
        target = chosen;
        // The weapon holds a target of its own, so a new choice has to be handed to it as well.
        weapon->target = chosen;
        has_target = true;
    }
}

void Player_Ship_Turret::ClearTarget(Engine*, Game*) {
    has_target = false;
    target = nullptr;
}

void Player_Ship_Turret::TryFire(float, Engine*, Game*) {
    if (IsAimedAt(target_angle, angle, k_Turret_Aim_Window) && weapon->ready) {
        weapon->trigger = true;
    }
}

void Player_Ship_Turret::Render(const Frame&) {
    // Only the alpha byte is kept and spread over red, green and blue with full opacity, so a
    // lower alpha darkens the turret instead of making it transparent: 255 gives white and 128
    // gives 0xFF808080.
    const uint32_t level = WhiteWithAlpha(alpha) >> 24;
    Draw(sprites[0], 0xFF000000u + (level << 16) + (level << 8) + level, x, y, angle, 1.0f);
}

const char* Friendly_Ship::KeyOf(int kind) {
    return LookOf(kind).key;
}

// An out-of-range kind becomes 1 here, which keeps ship_kind - 1 a valid index for the damage
// tables.
Friendly_Ship::Friendly_Ship(int kind, float x_in, float y_in, Game* game, Engine* engine)
    : World_Object(Object_Kind::Player_Unit, k_Tag_Friendly_Ship, k_World_Layer_Middle_Front),
      ship_kind(kind < 1 || kind > 3 ? 1 : kind) {
    x = x_in;
    y = y_in;
    death_delay = k_Death_Delay;
    // Has to come before the first destination, because ChooseDestination copies the base speed
    // drawn here; the other way round the ship would start its leg at speed 0. The position is set
    // earlier still, since new turrets copy it.
    LoadNpcData(engine, game);
    ChooseDestination(engine, game);
}

Friendly_Ship::~Friendly_Ship() = default;

void Friendly_Ship::LoadNpcData(Engine* engine, Game* game) {
    const Ship_Look& look = LookOf(ship_kind);
    // Sized before the record is read, as the loops below run over trails.size().
    trails.resize(static_cast<size_t>(look.trails));
    turrets.clear();
    if (const Npc_Data* record = game->level->FindNpcData({"Friendly"}, look.key)) {
        // A friendly ship is as strong on every difficulty.
        hit_points = max_hit_points = record->hit_points;
        // Speed and turn time are drawn once for each ship, so two of the same kind can differ.
        base_cruise_speed = engine->Random_Float(record->speed_min, record->speed_max);
        turn_time = engine->Random_Float(record->turn_time_min, record->turn_time_max);
        acceleration = k_Ship_Acceleration;
        for (size_t i = 0; i < trails.size(); ++i) {
            // Mounts are stored as flat pairs: the third trail, i = 2, takes entries 4 and 5.
            trails[i].a = record->trail_mounts[2 * i];
            trails[i].b = record->trail_mounts[2 * i + 1];
        }
        for (int i = 0; i < look.turrets; ++i) {
            turret_mounts[2 * i] = record->gun_mounts[2 * i];
            turret_mounts[2 * i + 1] = record->gun_mounts[2 * i + 1];
            turrets.push_back(std::make_unique<Player_Ship_Turret>(k_Turret_Kind, record->weapon_keys[i],
                                                                   this, game, engine));
        }
    } else if (engine != nullptr) {
        engine->System_Log("Friendly ship: no unit record Friendly %s; it sails without guns.", look.key);
    }
    Sprite* particle = LevelSprite(game, "particle_sprite");
    // Outside the record branch on purpose to be reached without a record too: Render uses the
    // system of every trail untested.
    for (size_t i = 0; i < trails.size(); ++i) {
        trails[i].system = MakeParticleSystem(game, "p1a.px", particle);
        Particle_Info& info = trails[i].system->info;
        // The first two trails are the large ones. A destroyer has no others; the larger ships add
        // two thinner, shorter-lived ones.
        const bool main_engine = i < 2;
        const bool destroyer = ship_kind == 1;
        info.size_start = main_engine ? 0.2f : 0.1f;
        info.size_end = main_engine ? 0.01f : 0.05f;
        info.particle_life_max = main_engine ? (destroyer ? 0.7f : 0.8f) : 0.5f;
    }
    sprites[0] = LevelSprite(game, look.hull);
    // Moves the turrets from the hull's centre, where they were made, to their mounts before the
    // first frame.
    PlaceTurrets(angle);
}

void Friendly_Ship::ChooseDestination(Engine* engine, Game* game) {
    const std::vector<Place_Point*> far_cells = FreeCells(
        *game, [this](const Place_Point& cell) { return Distance(x, y, cell.x, cell.y) > k_Leg_Length; });
    Place_Point* cell = PickRandom(far_cells, engine);
    if (cell == nullptr) {
        // Nowhere far enough to go: it waits where it is and looks again every frame.
        travelling = false;
        speed = 0;
        return;
    }
    cruise_speed_cap = base_cruise_speed;
    // A leg starts at full cruise speed, and FlyToPoint adjusts it from there on.
    speed = base_cruise_speed;
    travelling = true;
    destination_x = cell->x;
    destination_y = cell->y;
    // Claimed at once, so that the cell no longer counts as free when another unit looks for one.
    ClaimPlacePoint(this, cell);
}

void Friendly_Ship::PlaceTurrets(float at_angle) {
    for (size_t i = 0; i < turrets.size(); ++i) {
        MountPoint(x, y, at_angle, turret_mounts[2 * i], turret_mounts[2 * i + 1], &turrets[i]->x,
                   &turrets[i]->y);
    }
}

void Friendly_Ship::UpdateTrails(float dt) {
    for (Engine_Trail& trail : trails) {
        trail.Update(*this, speed, dt);
    }
}

void Friendly_Ship::Travel(float dt, Engine* engine, Game* game) {
    distance = static_cast<float>(Distance(x, y, destination_x, destination_y));
    target_angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
    angle = TurnToward(dt, turn_time, angle, target_angle);
    // On arrival the old cell is released before the next is chosen. Release names only the ship,
    // so in the other order it could give up the new claim. The cell just left is too near to be
    // picked again.
    if (FlyToPoint(distance, cruise_speed_cap, acceleration, dt, &speed, &accelerating, &braking)) {
        travelling = false;
        ReleasePlacePoint(this);
        ChooseDestination(engine, game);
    }
}

bool Friendly_Ship::Update(const Frame& frame) {
    const float dt = frame.dt;
    Engine* engine = frame.engine;
    Game* game = frame.game;
    UpdateTrails(dt);
    PlaceTurrets(angle);
    // Angle 0 faces +y, hence the added quarter turn: at speed 100 and a dt of 0.02 the ship moves
    // 2 along y.
    x += std::cos(angle + k_Half_Pi) * speed * dt;
    y += std::sin(angle + k_Half_Pi) * speed * dt;
    if (!dying && sprites[0] != nullptr) {
        sprites[0]->GetTransformedBounds(x, y, angle, 0.5f, 0.5f, &bounding_box);
    }
    if (travelling) {
        Travel(dt, engine, game);
    } else if (!dying) {
        ChooseDestination(engine, game);
    }
    // Once the level is decided the turrets neither turn nor fire, while the hull sails on.
    if (!game->level->failed && !game->level->won) {
        for (auto& turret : turrets) {
            turret->Update(frame);
        }
    }
    if (hit_points <= 0 && !dying) {
        hit_points = 0;
        speed = 0;
        travelling = false;
        dying = true;
        // Its smoke goes out with it, and whoever aims at it lets go.
        PutOutSmokeOf(this, game);
        game->level->DropTargetsOn(this, engine, game);
        // The death delay is first counted in the next frame. The destination cell stays claimed
        // until the ship is removed below.
        return true;
    }
    if (DeathDelayRunsOut(*this, dt)) {
        AddExplosion(x, y, true, 5.0f, 4.0f, game, engine);
        PlayMediumExplosion(this, engine, game);
        ReleasePlacePoint(this);
        return false;
    }
    return true;
}

void Friendly_Ship::Render(const Frame& frame) {
    // Trails lie under the hull and turrets on top of it.
    for (Engine_Trail& trail : trails) {
        trail.system->Render();
    }
    Draw(sprites[0], 0xFFFFFFFFu, x, y, angle, 1.0f);
    for (auto& turret : turrets) {
        turret->Render(frame);
    }
}

void Friendly_Ship::ShowDamage(int stage, Engine* engine, Game* game) {
    const int index = ship_kind - 1;
    // Any stage other than 80 uses the second table; a cruiser at stage 50 takes row 1, so both
    // mounts are (50, -6).
    const Stage_Mounts& mounts = stage == 80 ? k_Stage_80[index] : k_Stage_50[index];
    float blast_x = 0, blast_y = 0;
    // The blast happens at one point in the world, so its mount is converted here; the smoke is
    // given the ship and the raw mount.
    MountPoint(x, y, angle, mounts.blast_a, mounts.blast_b, &blast_x, &blast_y);
    AddExplosion(blast_x, blast_y, false, 1.0f, 0, game, engine);
    AddSmoke(this, mounts.smoke_a, mounts.smoke_b, 1.0f, game);
    const Ship_Look& look = LookOf(ship_kind);
    sprites[0] = LevelSprite(game, stage == 80 ? look.light_damage : look.medium_damage);
    PlaySmallExplosion(this, engine, game);
}

// The flag lets the stage show once, however often it is reported. If both stages are shown, the
// later call decides the hull sprite.
void Friendly_Ship::OnHpBelow80(Engine* engine, Game* game) {
    if (stage_80) {
        return;
    }
    stage_80 = true;
    ShowDamage(80, engine, game);
}

void Friendly_Ship::OnHpBelow50(Engine* engine, Game* game) {
    if (stage_50) {
        return;
    }
    stage_50 = true;
    ShowDamage(50, engine, game);
}

void Friendly_Ship::ClearTurretTargets(Engine* engine, Game* game) {
    for (auto& turret : turrets) {
        turret->ClearTarget(engine, game);
    }
}

void Friendly_Ship::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    if (gone == nullptr) {
        return;
    }
    // Several turrets may hold the same enemy, so the search goes on after a match.
    for (auto& turret : turrets) {
        if (turret->target.Is(gone)) {
            turret->ClearTarget(engine, game);
        }
    }
}
