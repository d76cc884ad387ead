/*
 * Runs an enemy's life from its entry at a screen edge to its removal. LoadRecord has to come
 * before either entry method, since both take their speed from the record. Update then moves the
 * hull along its angle, lets Steer and Act add the class's own work, and counts down a short death
 * delay before it returns false. Flights to a destination keep their phase in the accelerating and
 * braking flags from frame to frame, while Jam and Render pass the jammed flag between them.
 */
#include "enemies/enemy_ship.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bonuses_upgrades/bonus.h"
#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "enemies/live_pick.h"
#include "enemies/ship_effects.h"
#include "engine_toolkit/particle_system.h"
#include "engine_toolkit/sprite.h"

namespace {
constexpr float k_Half_Pi = 1.5707963f;
constexpr float k_Edge_Min = 10.0f;          // the edge draws start here, not at 0
constexpr float k_Crossing_Border = 200.0f;  // the inner point a crossing ship flies through
constexpr float k_Spin_Min = 0.1f, k_Spin_Max = 4.0f;
constexpr float k_Smoke_Trail_Seconds = 20.0f;
constexpr float k_Glow_Rise = 1000.0f, k_Glow_Fall = 500.0f;

const char* const k_Glow_Sprite = "beam_flash_sprite";
const char* const k_Particle_Sprite = "particle_sprite";
}  // namespace

void PlaceAtRandomScreenEdge(World_Object* ship, Engine* engine, Game* game) {
    const float w = static_cast<float>(game->screen_width);
    const float h = static_cast<float>(game->screen_height);
    // This distance must stay below k_Off_Screen_Margin: a crossing ship starts 150 px out, and
    // the exit test at 200 px would otherwise remove it on entry.
    const float out = Enemy_Ship::k_Edge_Distance;
    switch (engine->Random_Int(1, 4)) {
        case 1:
            ship->x = engine->Random_Float(k_Edge_Min, w);
            ship->y = -out;
            break;
        case 2:
            ship->x = engine->Random_Float(k_Edge_Min, w);
            ship->y = h + out;
            break;
        case 3:
            ship->x = -out;
            ship->y = engine->Random_Float(k_Edge_Min, h);
            break;
        default:
            ship->x = w + out;
            ship->y = engine->Random_Float(k_Edge_Min, h);
            break;
    }
}

Enemy_Ship::Enemy_Ship(std::string ship_tag, int ship_variant, const Ship_Look& ship_look, Game* game,
                       Draw_Layer layer)
    : World_Object(Object_Kind::Enemy, std::move(ship_tag), layer), variant(ship_variant), look(ship_look) {
    jam_resistance = look.jam_resistance;
    alpha = 0;
    death_delay = k_Death_Delay;
    if (game->level != nullptr) {
        sprites[1] = game->level->level_sprites.GetSprite(k_Glow_Sprite);
    }
}

// A ship taken out of the world any other way gives its claimed cell back all the same.
Enemy_Ship::~Enemy_Ship() {
    // DeathEffects releases the cell too, so after a normal death this is a second call for the
    // same ship.
    ReleasePlacePoint(this);
}

// Rotates the mount by the hull angle. At angle 0 the ship flies toward +y, so with the ship at
// (100, 100) a mount of a = 20, b = 5 lies at (105, 80), behind the centre.
void Enemy_Ship::MountPoint(const Ship_Mount& mount, float* px, float* py) const {
    const float c = std::cos(angle), s = std::sin(angle);
    *px = x + mount.b * c + mount.a * s;
    *py = y + mount.b * s - mount.a * c;
}

void Enemy_Ship::LoadRecord(std::initializer_list<const char*> type_names, const std::string& key, Game* game,
                            Engine* engine, const char* trail_preset,
                            std::initializer_list<Trail_Look> trail_looks, const char* hull_sprite_1,
                            const char* hull_sprite_2) {
    Level* level = game->level.get();
    if (level != nullptr) {
        for (const auto& record : level->npc_data) {
            if (record->key != key) {
                continue;
            }
            for (const char* type_name : type_names) {
                if (record->type_name == type_name) {
                    ApplyRecord(*record, engine, game);
                    // Ends only the search through the names, so one record is applied once; the
                    // outer loop goes on and a later match overwrites this one.
                    break;
                }
            }
        }
    }
    Sprite* particle = level != nullptr ? level->level_sprites.GetSprite(k_Particle_Sprite) : nullptr;
    // Trails are made even when no record matched, and they are appended, so a second call would
    // add a second set.
    for (const Trail_Look& trail_look : trail_looks) {
        auto trail = MakeParticleSystem(game, trail_preset, particle);
        trail->info.size_start = trail_look.size_start;
        trail->info.size_end = trail_look.size_end;
        trail->info.particle_life_max = trail_look.life_max;
        trails.push_back(std::move(trail));
    }
    if (level != nullptr) {
        sprites[0] = level->level_sprites.GetSprite(variant == 2 ? hull_sprite_2 : hull_sprite_1);
    }
}

void Enemy_Ship::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    has_record = true;
    // Computed afresh from the record's own value, so several matching records do not stack the
    // difficulty change.
    hit_points = max_hit_points =
        ApplyDifficultyToHitPoints(record.hit_points, game->settings.hard, game->stats);
    score = record.score;
    drop_chance = record.drop_chance;
    bonus_kind = record.bonus_kind;
    cruise_speed = engine->Random_Float(record.speed_min, record.speed_max);
    turn_time = engine->Random_Float(record.turn_time_min, record.turn_time_max);
    acceleration = k_Acceleration;
    for (size_t i = 0; i < engine_mounts.size(); ++i) {
        // The mounts are stored as a, b pairs: mount 1 reads entries 2 and 3, and four mounts need
        // eight values.
        engine_mounts[i] = Ship_Mount{record.trail_mounts[2 * i], record.trail_mounts[2 * i + 1]};
        gun_mounts[i] = Ship_Mount{record.gun_mounts[2 * i], record.gun_mounts[2 * i + 1]};
    }
}

void Enemy_Ship::EnterCrossing(Engine* engine, Game* game) {
    PlaceAtRandomScreenEdge(this, engine, game);
    in_flight = true;
    const float w = static_cast<float>(game->screen_width);
    const float h = static_cast<float>(game->screen_height);
    // The range needs a screen more than 400 px wide and high, or its lower bound passes the upper
    // one.
    destination_x = engine->Random_Float(k_Crossing_Border, w - k_Crossing_Border);
    destination_y = engine->Random_Float(k_Crossing_Border, h - k_Crossing_Border);
    // Hull angles lie a quarter turn behind the direction of travel. Update adds the same quarter
    // turn back when it moves the ship, so both places must change together.
    angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
    speed = cruise_speed;
}

// The trails are placed before the move, at the position the last frame ended on. Steer, and Act
// while the level runs, are still called during the death delay, so a class's hooks must cope with
// a target that ForgetTarget has already dropped.
bool Enemy_Ship::Update(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    const float dt = frame.dt;
    UpdateTrails(dt);
    // Taken here, the box lags the hull by one frame's movement. A dying ship keeps its last box
    // either way.
    if (look.box_before_move && !dying && sprites[0] != nullptr) {
        sprites[0]->GetTransformedBounds(x, y, angle, k_Box_Scale, k_Box_Scale, &bounding_box);
    }
    x += std::cos(angle + k_Half_Pi) * speed * dt;
    y += std::sin(angle + k_Half_Pi) * speed * dt;
    if (!look.box_before_move && !dying && sprites[0] != nullptr) {
        sprites[0]->GetTransformedBounds(x, y, angle, k_Box_Scale, k_Box_Scale, &bounding_box);
    }
    // The heading itself stays fixed while disabled, so the hull drifts in a straight line and
    // only the drawn angle spins. At 100 px/s the drag takes 10 s to stop it.
    if (disabled) {
        speed = std::max(0.0f, speed - k_Disabled_Drag * dt);
        spin_angle = TurnToward(dt, k_Spin_Turn_Time, spin_angle, target_angle);
    } else {
        Steer(frame);
        if (look.removed_off_screen && in_flight && LeftScreen(game)) {
            in_flight = false;
            speed = 0;
            ForgetTarget(engine, game);
            // Leaving sets dying without touching the hit points. That skips StartDying and, as
            // long as hit points remain, DeathEffects too, so the ship goes without explosion,
            // score, kill or bonus.
            dying = true;
        }
    }
    const Level* level = game->level.get();
    const bool level_over = level != nullptr && (level->won || level->failed);
    if (!level_over && !disabled) {
        Act(frame);
    }
    if (hit_points <= 0 && !dying) {
        StartDying(engine, game);
        // The countdown starts in the next frame. With frames of 0.016 s the delay of 0.1 s runs
        // out in the seventh.
        return true;
    }
    if (dying) {
        death_delay -= dt;
        if (death_delay <= 0) {
            dying = false;
            if (hit_points <= 0) {
                DeathEffects(engine, game);
            }
            return false;
        }
    }
    return true;
}

bool Enemy_Ship::LeftScreen(const Game* game) const {
    const float w = static_cast<float>(game->screen_width);
    const float h = static_cast<float>(game->screen_height);
    return x < -k_Off_Screen_Margin || x > w + k_Off_Screen_Margin || y < -k_Off_Screen_Margin ||
           y > h + k_Off_Screen_Margin;
}

void Enemy_Ship::StartDying(Engine* engine, Game* game) {
    // Clears any negative rest, and the 0 later tells Update that this was a kill and not an exit.
    hit_points = 0;
    speed = 0;
    // Turns the exit test off for the delay, so ForgetTarget is not called a second time from
    // there.
    in_flight = false;
    ForgetTarget(engine, game);
    dying = true;
    // Whoever aims at the ship, and the smoke it trails, let go of it in this very frame.
    EndSmokeOn(this, game);
    if (game->level != nullptr) {
        game->level->DropTargetsOn(this, engine, game);
    }
}

void Enemy_Ship::DeathEffects(Engine* engine, Game* game) {
    AddShipExplosion(x, y, look.death_flash, look.death_size, look.death_life, game, engine);
    AddScoreText(x, y, score, game);
    PlayExplosion(look.death_family, look.death_volume_drop, engine, game);
    game->level_score += score;
    game->level_kills += 1;
    if (look.drops_bonus) {
        const int roll = engine->Random_Int(1, 100);
        // Rolls start at 1, so a chance of 0 never drops and a chance of 25 drops on 1 to 25.
        if (roll <= drop_chance && game->level != nullptr) {
            game->level->AddObject(Bonus::Create(x, y, bonus_kind, game, engine));
        }
    }
    ReleasePlacePoint(this);
}

void Enemy_Ship::Render(const Frame& frame) {
    RenderHull();
    RenderJamGlow(frame.dt);
}

void Enemy_Ship::RenderHull() {
    for (const auto& trail : trails) {
        trail->Render();
    }
    if (Sprite* hull = sprites[0]) {
        // The colour is written on each draw, white included, so a tint set earlier on the same
        // sprite does not carry over.
        hull->SetColor(disabled ? k_Disabled_Colour : 0xFFFFFFFF);
        hull->RenderTransformed(x, y, disabled ? spin_angle : angle, 1.0f);
    }
}

void Enemy_Ship::RenderJamGlow(float dt) {
    if (Sprite* glow = sprites[1]) {
        // Alpha fills the top byte above the glow's colour. The clamp to 0..255 below keeps the
        // conversion and the shift in range.
        glow->SetColor((static_cast<uint32_t>(alpha) << 24) | k_Glow_Colour);
        // Twice over, so the additive glow reads bright against the hull.
        glow->RenderTransformed(x, y, 0.0f, 1.0f);
        glow->RenderTransformed(x, y, 0.0f, 1.0f);
    }
    // A full rise takes about a quarter of a second and a full fall about half. The flag is
    // cleared after use, so Jam has to be called again before the next Render for the glow to keep
    // rising.
    alpha = jammed ? std::min(255.0f, alpha + k_Glow_Rise * dt) : std::max(0.0f, alpha - k_Glow_Fall * dt);
    jammed = false;
}

// With a resistance of 0.25 and frames of 0.1 s, three calls drain it to 0.15, 0.05 and 0, and the
// fourth disables the ship. Each call drains, so two jammers in one frame count double. The first
// test keeps a disabled ship from getting a new flash, spin and smoke trail.
void Enemy_Ship::Jam(Engine* engine, Game* game) {
    if (disabled) {
        return;
    }
    if (jam_resistance > 0) {
        jam_resistance = std::max(0.0f, jam_resistance - engine->Timer_GetDelta());
        jammed = true;
        return;
    }
    Disable(engine, game);
}

void Enemy_Ship::Disable(Engine* engine, Game* game) {
    AddDisableFlash(x, y, game);
    disabled = true;
    // Steer no longer runs once the ship is disabled, so this field is free to hold the angle the
    // spin turns toward.
    target_angle = engine->Random_Float(k_Spin_Min, k_Spin_Max);
    // Starting from the current heading keeps the drawn hull from jumping.
    spin_angle = angle;
    StopTrails();
    OnDisabled(engine, game);
    AddSmokeTrail(this, k_Smoke_Trail_Seconds, game);
}

void Enemy_Ship::UpdateTrails(float dt) {
    for (size_t i = 0; i < trails.size(); ++i) {
        Particle_System& trail = *trails[i];
        float px = 0, py = 0;
        // The index wraps at four, so a fifth trail shares mount 0 with the first.
        MountPoint(engine_mounts[i % engine_mounts.size()], &px, &py);
        trail.info.direction = angle;
        trail.info.speed_min = speed;
        trail.info.emission = static_cast<int32_t>(k_Trail_Emission);
        trail.MoveTo(px, py, true);
        // Runs for disabled ships as well, so particles already in the air go on moving and fading
        // after firing ends.
        trail.Update(dt);
        const bool burns_standing = static_cast<int>(i) < look.trails_fired_standing;
        if (!disabled && (burns_standing || speed > 0)) {
            trail.Fire();
        }
    }
}

void Enemy_Ship::StopTrails() {
    // The negative case is cut off before the cast, since -1 as a size_t would be huge and stop
    // all the trails.
    const size_t stopped = std::min(trails.size(), static_cast<size_t>(std::max(0, look.trails_stopped)));
    for (size_t i = 0; i < stopped; ++i) {
        trails[i]->Stop();
    }
}

// Sets only the goal; the hull does not turn until the class moves its angle, as TurnToDestination
// does.
void Enemy_Ship::HeadFor(const World_Object& aimed) {
    destination_x = aimed.x;
    destination_y = aimed.y;
    target_angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
}

void Enemy_Ship::TurnToDestination(float dt) {
    target_angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
    angle = TurnToward(dt, turn_time, angle, target_angle);
}

bool Enemy_Ship::FlyToDestination(float dt, float top_speed) {
    destination_distance = Distance(x, y, destination_x, destination_y);
    // Once braking has begun, acceleration stays off until arrival, even if the destination moves
    // farther away.
    if (!braking) {
        accelerating = true;
    }
    return CloseOnDestination(dt, top_speed);
}

bool Enemy_Ship::CloseOnDestination(float dt, float top_speed) {
    if (accelerating) {
        // A step may pass the top speed slightly, and the next frame brings it back to the cap.
        speed = speed >= top_speed ? top_speed : speed + acceleration * dt;
    }
    // Braking starts when less than one second of flight is left. At 120 px/s with 119 px to go
    // the speed drops to about 99, holds until fewer pixels than that remain, then drops again, so
    // it falls in steps.
    if (static_cast<float>(destination_distance) < speed) {
        braking = true;
        accelerating = false;
        speed = static_cast<float>(destination_distance) / k_Brake_Time;
    }
    if (destination_distance > 1) {
        return false;
    }
    // Both phases are cleared so that the next trip can accelerate again from standstill.
    accelerating = braking = false;
    speed = 0;
    return true;
}

bool Enemy_Ship::TravelToCell(float dt) {
    TurnToDestination(dt);
    // The turn above runs even between trips, but the flight is skipped then, so arrival is
    // reported once per trip.
    if (!travelling || !FlyToDestination(dt, cruise_cap)) {
        return false;
    }
    travelling = false;
    return true;
}

void Enemy_Ship::EnterTowardFarCell(Engine* engine, Game* game) {
    PlaceAtRandomScreenEdge(this, engine, game);
    // The middle is set first because a failed claim leaves the destination as it was.
    destination_x = static_cast<float>(game->screen_width) / 2;
    destination_y = static_cast<float>(game->screen_height) / 2;
    ChooseDestination(engine, game);
}

void Enemy_Ship::ChooseDestination(Engine* engine, Game* game) {
    cruise_cap = cruise_speed;
    // Set whether or not a cell was claimed, so the ship flies to its old destination when none is
    // free.
    travelling = true;
    ClaimFarFreeCell(this, k_Far_Cell, engine, game, &destination_x, &destination_y);
}

bool Enemy_Ship::StayOver(float dt) {
    point_delay -= dt;
    // The delay is not refilled here: unless the class sets it again, the next call returns true
    // as well.
    if (point_delay > 0) {
        return false;
    }
    ReleasePlacePoint(this);
    return true;
}

// The hooks default to nothing, so a class that overrides none of them keeps its heading and speed
// until it is disabled, dies or leaves.
void Enemy_Ship::Steer(const Frame&) {}

void Enemy_Ship::Act(const Frame&) {}

void Enemy_Ship::ForgetTarget(Engine*, Game*) {}

void Enemy_Ship::OnDisabled(Engine*, Game*) {}

void Enemy_Ship::RunStage(std::initializer_list<Stage_Blast> blasts, Ship_Mount smoke_mount, float smoke_size,
                          const char* sprite_1, const char* sprite_2, Engine* engine, Game* game) {
    for (const Stage_Blast& blast : blasts) {
        float px = 0, py = 0;
        MountPoint(blast.mount, &px, &py);
        AddShipExplosion(px, py, false, blast.size, 0.0f, game, engine);
    }
    AddShipSmoke(this, smoke_mount.a, smoke_mount.b, smoke_size, game);
    if (game->level != nullptr) {
        // A missing stage sprite leaves the current hull in place. The new sprite also shapes the
        // bounding box from the next time Update takes it.
        if (Sprite* stage_sprite = game->level->level_sprites.GetSprite(variant == 2 ? sprite_2 : sprite_1)) {
            sprites[0] = stage_sprite;
        }
    }
    PlayExplosion(Explosion_Family::Small, 0, engine, game);
}

void Enemy_Ship::PlayExplosion(Explosion_Family family, int volume_drop, Engine* engine, Game* game) {
    std::span<const HEFFECT> sounds = game->sounds.small_explosion;
    if (family == Explosion_Family::Medium) {
        sounds = game->sounds.medium_explosion;
    } else if (family == Explosion_Family::Large) {
        sounds = game->sounds.large_explosion;
    }
    game->audio.PlayOneOf(engine, sounds, &channel, volume_drop);
}

World_Object* Enemy_Ship::PickLive(std::span<const char* const> tags, Engine* engine, Game* game,
                                   const World_Object* passed_over) {
    return PickLiveObject(tags, engine, game, passed_over);
}
