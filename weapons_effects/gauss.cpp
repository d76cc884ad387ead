/*
 * Flies a bullet that nothing it hits can stop, and fades a separate muzzle streak. Each frame the
 * bullet moves, feeds its particle trail, refreshes its box and then damages what the box
 * overlaps, so the hits are tested at the new position. Once far outside the screen it stops
 * moving and hitting, and lives on only until its trail has had time to fade.
 */
#include "weapons_effects/gauss.h"

#include <cstdint>

#include "core/game.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"
#include "weapons_effects/shot_effects.h"

namespace {
constexpr float k_Gauss_Linger = 5.5f;
constexpr float k_Gauss_Far_Margin = 2500.0f;
constexpr float k_Trail_Fade_Rate = 350.0f;
}  // namespace

Gauss_Bullet::Gauss_Bullet(float x_in, float y_in, float damage_in, float speed_in, float angle_in,
                           World_Object* owner_in, Engine* engine, Game* game)
    : Projectile(k_Tag_Laser, 2, x_in, y_in, damage_in, speed_in, angle_in, owner_in, "gauss_bullet_sprite",
                 game),
      trail(MakeParticleSystem(game, "parts10.px", LevelSprite(game, "particle3_sprite"))) {
    death_delay = k_Gauss_Linger;
    // The owner's angle replaces the angle passed in, which counts only for a bullet without an
    // owner.
    if (owner_in != nullptr) {
        heading = owner_in->angle;
    }
    SteerTrail();
    trail->MoveTo(x, y, false);
    trail->Fire();
    // The gauss gun sounds whether or not sound is on.
    game->audio.PlayAlwaysOnIdle(engine, game->sounds.gauss_gun_fire, game->channels[k_Channel_Player_Fire]);
}

void Gauss_Bullet::SteerTrail() {
    // Written again before each trail update, so these values override the loaded preset's in
    // every frame.
    trail->info.direction = heading;
    trail->info.emission = 1000;
    trail->info.speed_min = 5.0f;
    trail->info.speed_max = 5.0f;
}

bool Gauss_Bullet::Update(const Frame& frame) {
    if (!stopped) {
        Move(frame.dt);
    }
    SteerTrail();
    // The live particles stay where they were emitted, so they draw the bullet's path.
    trail->MoveTo(x, y, false);
    trail->Update(frame.dt);
    trail->Fire();
    UpdateBox(1.5f);
    if (!stopped) {
        RunHits(frame);
    }
    // The delay of 5.5 s runs only from here. The bullet object owns the trail, so removing it at
    // once would cut off the particles still alive.
    if (stopped) {
        trail->Stop(false);
        death_delay -= frame.dt;
        return death_delay > 0;
    }
    if (Outside(k_Gauss_Far_Margin, frame.game)) {
        stopped = true;
    }
    return true;
}

void Gauss_Bullet::RunHits(const Frame& frame) {
    ForEachOverlapping(frame.game, bounding_box, [&](World_Object& object) {
        // Gauss bullets fly through asteroids.
        if (IsPlayerPassOver(object.tag) || object.tag == k_Tag_Asteroid) {
            return true;
        }
        // The target list below already spares the bonus from damage; leaving here also spares it
        // the sparks, the damage stages and the hit sound.
        if (owner_tag == k_Tag_Base_Turret && object.tag == k_Tag_Bonus) {
            return true;
        }
        if (IsPlayerShotTarget(object.tag, owner_tag, false)) {
            // The full damage is taken in each frame of overlap: a damage of 10 over three frames
            // costs the target 30 and adds 3 to the hits.
            object.hit_points -= damage;
            frame.game->hits += 1;
        }
        // Only survivors spark, sound and go through the damage stages; an object brought to 0 or
        // below gets none of these here.
        if (object.hit_points > 0) {
            AddHitParticles(x, y, frame.game);
            CallDamageStages(object, frame.engine, frame.game);
            PlayPlayerHitSound(frame.engine, frame.game);
        }
        return true;  // never spent
    });
}

void Gauss_Bullet::Render(const Frame&) {
    trail->Render();
}

Gauss_Trail::Gauss_Trail(float x_in, float y_in, float angle_in, Game* game)
    : World_Object(Object_Kind::Effect, std::string(), k_World_Layer_Front) {
    x = x_in;
    y = y_in;
    angle = angle_in;
    alpha = 255;
    sprites[0] = LevelSprite(game, "gauss_beam_sprite");
}

bool Gauss_Trail::Update(const Frame& frame) {
    // From 255 at 350 a second the streak lasts about 0.73 s.
    alpha -= k_Trail_Fade_Rate * frame.dt;
    if (alpha > 0) {
        return true;
    }
    // Render converts alpha to an unsigned number, which is undefined for a value of -1 or less,
    // so it must not stay negative.
    alpha = 0;
    return false;
}

void Gauss_Trail::Render(const Frame&) {
    if (sprites[0] == nullptr) {
        return;
    }
    sprites[0]->SetColor((static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu);
    sprites[0]->RenderTransformed(x, y, angle, 1.0f, 1.0f);
}
