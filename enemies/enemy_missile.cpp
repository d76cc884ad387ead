/*
 * Flies a self-propelled shot and settles its collisions. Each Update moves it, speeds it up,
 * takes the trail along, refreshes the box and only then looks for something to hit. A hit or the
 * loss of its hit point adds an impact explosion before Update returns false; passing the wide
 * border around the screen ends it without one. A reflection adds a separate Missile to the level
 * and still ends this one.
 */
#include "enemies/enemy_missile.h"

#include <cmath>

#include "core/game.h"
#include "core/tags.h"
#include "weapons_effects/player_shots.h"
#include "weapons_effects/shot_effects.h"

namespace {
constexpr float k_Acceleration = 30.0f;  // px/s gained every second
constexpr float k_Far_Margin = 500.0f;
}  // namespace

Enemy_Missile::Enemy_Missile(float x_in, float y_in, float damage_in, float speed_in, float angle_in,
                             World_Object* owner_in, Engine* engine, Game* game)
    : Projectile(k_Tag_Enemy_Missile, k_World_Layer_Front, x_in, y_in, damage_in, speed_in, angle_in,
                 owner_in, "enemy_missile_sprite", game),
      trail(MakeParticleSystem(game, "p1a.px", LevelSprite(game, "particle_sprite"))) {
    hit_points = 1.0f;
    max_hit_points = 1.0f;
    game->audio.PlayOnIdle(engine, game->sounds.enemy_missile, game->channels[k_Channel_Enemy_Missile]);
}

World_Object* Enemy_Missile::FindPlayerBase(Engine* /*engine*/, Game* game) {
    if (game == nullptr || game->level == nullptr) {
        return nullptr;
    }
    for (const auto& object : game->level->world) {
        if (object->tag == k_Tag_Player_Base) {
            return object.get();
        }
    }
    return nullptr;
}

bool Enemy_Missile::Update(const Frame& frame) {
    const float dt = frame.dt;
    Move(dt);
    // The gain comes after the move, so it first counts in the next frame: 200 px/s becomes 203
    // after a frame of 0.1 s.
    speed += k_Acceleration * dt;
    trail->info.direction = heading;
    trail->info.speed_min = speed;
    trail->info.speed_max = speed;
    // The emitter sits 12 px from the centre; at heading 0 that is (x, y - 12).
    trail->MoveTo(x + 12.0f * std::sin(heading), y - 12.0f * std::cos(heading), true);
    trail->Update(dt);
    trail->Fire();
    UpdateBox(0.4f);
    // Hits come before the shot-down test, so a missile already at 0 hit points still strikes a
    // unit it overlaps in this frame.
    if (RunHits(frame)) {
        return false;
    }
    // Shot down by the player.
    if (hit_points <= 0) {
        AddImpactExplosion(x, y, frame.game, frame.engine);
        return false;
    }
    return !Outside(k_Far_Margin, frame.game);
}

bool Enemy_Missile::RunHits(const Frame& frame) {
    World_Object* stop = FindEnemyShotStop(damage, bounding_box, frame.game);
    if (stop == nullptr) {
        return false;
    }
    if (stop->tag == k_Tag_Reflect_Shield) {
        // The base may be null and is passed on as it is; position, gained speed and heading carry
        // over.
        World_Object* base = FindPlayerBase(frame.engine, frame.game);
        frame.game->level->AddObject(
            std::make_unique<Missile>(x, y, 1.0f, speed, heading, base, frame.engine, frame.game));
    }
    AddImpactExplosion(x, y, frame.game, frame.engine);
    CallDamageStages(*stop, frame.engine, frame.game);
    PlayEnemyHitSound(frame.engine, frame.game);
    return true;
}

void Enemy_Missile::Render(const Frame&) {
    trail->Render();
    DrawSprite(heading, 1.0f);
}
