/*
 * Shots that move, place their bounding box and then test what it overlaps, so hits are judged at
 * the new position. ForEachOverlapping hands each object to a lambda, whose result says whether
 * the walk goes on. The bolt and the missile stop the walk at the object that spends them, and
 * their Update returns false; the plasma ball finishes the walk and only sets its hidden flag. The
 * owner's tag helps decide which objects take damage and, for bolt and missile, whether a hit is
 * counted.
 */
#include "weapons_effects/player_shots.h"

#include <cmath>

#include "core/game.h"
#include "core/tags.h"
#include "weapons_effects/shot_effects.h"

namespace {

// Seconds the hidden ball stays in the world so its trail can play out.
constexpr float k_Plasma_Linger = 1.5f;
// Used by the plasma ball and the missile; the bolt ends at the screen edge itself.
constexpr float k_Far_Margin = 500.0f;

// Hits of bolts and missiles count unless they have no owner or an uncounted one.
void CountHit(const std::string& owner_tag, Game* game) {
    if (!owner_tag.empty() && !IsUncountedOwner(owner_tag)) {
        game->hits += 1;
    }
}

std::unique_ptr<Particle_System> MakeTrail(const char* preset, Game* game) {
    return MakeParticleSystem(game, preset, LevelSprite(game, "particle_sprite"));
}

}  // namespace

// ---- Green_Laser ----

Green_Laser::Green_Laser(float x_in, float y_in, float damage_in, float speed_in, float angle_in,
                         World_Object* owner_in, Engine* engine, Game* game)
    : Projectile(k_Tag_Laser, k_World_Layer_Front, x_in, y_in, damage_in, speed_in, angle_in, owner_in,
                 "laser_green_sprite", game) {
    // A friendly ship's bolt flies where its turret aimed; every other owner's bolt takes the
    // owner's facing and stops at the cursor.
    if (owner_in != nullptr && owner_tag != k_Tag_Friendly_Ship) {
        // Read once at firing, so later cursor movement does not shift the end point. A bolt
        // without an owner skips this block and gets no stop point.
        engine->Input_GetMousePos(&stop_x, &stop_y);
        has_stop_point = true;
        heading = owner_in->angle;
    }
    game->audio.PlayOnIdle(engine, game->sounds.player_laser, game->channels[k_Channel_Player_Fire]);
}

bool Green_Laser::Update(const Frame& frame) {
    Move(frame.dt);
    if (has_stop_point) {
        // Measured after the move, so the end test below uses this frame's position.
        stop_distance = Distance(x, y, stop_x, stop_y);
    }
    UpdateBox(0.7f);
    // Hits come before the edge and cursor tests, so a target standing at the cursor is still
    // damaged in the bolt's last frame.
    if (RunHits(frame)) {
        return false;
    }
    const Game* game = frame.game;
    if (x < 0 || x > static_cast<float>(game->screen_width) || y < 0 ||
        y > static_cast<float>(game->screen_height)) {
        return false;
    }
    return !(has_stop_point && stop_distance < 10);
}

bool Green_Laser::RunHits(const Frame& frame) {
    bool spent = false;
    ForEachOverlapping(frame.game, bounding_box, [&](World_Object& object) {
        if (IsPlayerPassOver(object.tag)) {
            return true;
        }
        // Asteroids are handled ahead of the target test: they take damage and spend the bolt, but
        // add no counted hit and get no damage stages.
        if (object.tag == k_Tag_Asteroid) {
            object.hit_points -= damage;
            AddHitParticles(x, y, frame.game);
            PlayPlayerHitSound(frame.engine, frame.game);
            spent = true;
            // Ending the walk here and after a target hit keeps one bolt to one damaged object,
            // even when several overlap.
            return false;
        }
        // Objects the bolt is not meant for neither take damage nor stop it.
        if (!IsPlayerShotTarget(object.tag, owner_tag, false)) {
            return true;
        }
        object.hit_points -= damage;
        CountHit(owner_tag, frame.game);
        AddHitParticles(x, y, frame.game);
        // The bolt calls the stages whatever the hit points, the killing hit included.
        CallDamageStages(object, frame.engine, frame.game);
        PlayPlayerHitSound(frame.engine, frame.game);
        spent = true;
        return false;
    });
    return spent;
}

void Green_Laser::Render(const Frame&) {
    DrawSprite(heading, 1.0f);
}

// ---- Plasma_Ball ----

Plasma_Ball::Plasma_Ball(float x_in, float y_in, float damage_in, float speed_in, float angle_in,
                         World_Object* owner_in, Engine* engine, Game* game)
    : Projectile(k_Tag_Laser, 2, x_in, y_in, damage_in, speed_in, angle_in, owner_in, "plasma_ball_sprite",
                 game),
      trail(MakeTrail("parts8.px", game)) {
    // Runs down only once the ball is hidden.
    death_delay = k_Plasma_Linger;
    if (owner_in != nullptr) {
        heading = owner_in->angle;
    }
    // The plasma cannon sounds whether or not sound is on.
    game->audio.PlayAlwaysOnIdle(engine, game->sounds.player_plasma, game->channels[k_Channel_Player_Fire]);
}

bool Plasma_Ball::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (!hidden) {
        Move(dt);
    }
    // Growth from 0.5 to full size takes about 1 s; the last step may overshoot 1.0 slightly.
    if (scale < 1.0f) {
        scale += 0.5f * dt;
    }
    spin += 7.0f * dt;
    trail->info.direction = heading;
    trail->info.emission = 70;
    trail->info.speed_min = speed;
    trail->info.speed_max = speed;
    trail->MoveTo(x, y, true);
    trail->Update(dt);
    trail->Fire();
    // A hidden ball runs no more hits, so it cannot damage again while its trail lingers.
    if (!hidden) {
        UpdateBox(0.4f);
        RunHits(frame);
    }
    // Tested again because RunHits may just have set the flag; the countdown then starts in the
    // frame of the hit.
    if (hidden) {
        // Needed in each hidden frame, since the Fire above starts the trail again.
        trail->Stop(false);
        death_delay -= dt;
        if (death_delay <= 0) {
            return false;
        }
    }
    return !Outside(k_Far_Margin, frame.game);
}

void Plasma_Ball::RunHits(const Frame& frame) {
    ForEachOverlapping(frame.game, bounding_box, [&](World_Object& object) {
        if (IsPlayerPassOver(object.tag)) {
            return true;
        }
        // An asteroid hides the ball even when the hit destroys it, and the hit is not counted.
        if (object.tag == k_Tag_Asteroid) {
            object.hit_points -= damage;
            AddHitParticles(x, y, frame.game);
            PlayPlayerHitSound(frame.engine, frame.game);
            hidden = true;
            return true;
        }
        if (owner_tag == k_Tag_Base_Turret && object.tag == k_Tag_Bonus) {
            return true;
        }
        if (IsPlayerShotTarget(object.tag, owner_tag, false)) {
            object.hit_points -= damage;
            frame.game->hits += 1;  // every listed plasma hit counts
        }
        // A hit that destroys flies on; anything that survives it, listed or not, stops the ball.
        if (object.hit_points <= 0) {
            // With damage 100, an object with 80 hit points drops to -20 and the ball flies on;
            // one with 150 keeps 50, gets its damage stages and hides the ball.
            return true;
        }
        AddHitParticles(x, y, frame.game);
        CallDamageStages(object, frame.engine, frame.game);
        PlayPlayerHitSound(frame.engine, frame.game);
        hidden = true;
        // The walk goes on after the ball is hidden, so other objects overlapped in this frame are
        // damaged as well.
        return true;
    });
}

void Plasma_Ball::Render(const Frame&) {
    trail->Render();
    if (!hidden) {
        DrawSprite(spin, scale);
    }
}

// ---- Missile ----

Missile::Missile(float x_in, float y_in, float damage_in, float speed_in, float angle_in,
                 World_Object* owner_in, Engine* engine, Game* game)
    : Projectile(k_Tag_Laser, 2, x_in, y_in, damage_in, speed_in, angle_in, owner_in, "missile_sprite", game),
      trail(MakeTrail("p1b.px", game)) {
    if (owner_in != nullptr) {
        heading = owner_in->angle;
    }
    game->audio.PlayOnIdle(engine, game->sounds.player_missile, game->channels[k_Channel_Player_Fire]);
    // The trail is fired once here; Update only moves it and adjusts its settings, while the
    // plasma ball fires its trail in every frame.
    trail->Fire();
}

bool Missile::Update(const Frame& frame) {
    const float dt = frame.dt;
    Move(dt);
    // Raised after the move, so the first frame flies at launch speed. A missile launched at 300
    // flies at 800 one second later.
    speed += 500.0f * dt;
    trail->info.direction = heading;
    trail->info.emission = 1000;
    trail->info.speed_max = speed;
    // The emitter sits 12 units from the centre and turns with the heading: at heading 0 it is at
    // y - 12, at a quarter turn at x + 12.
    trail->MoveTo(x + 12.0f * std::sin(heading), y - 12.0f * std::cos(heading), true);
    trail->Update(dt);
    UpdateBox(0.4f);
    if (RunHits(frame)) {
        return false;
    }
    return !Outside(k_Far_Margin, frame.game);
}

bool Missile::RunHits(const Frame& frame) {
    bool spent = false;
    ForEachOverlapping(frame.game, bounding_box, [&](World_Object& object) {
        if (IsPlayerPassOver(object.tag)) {
            return true;
        }
        // Bonuses must be skipped before the survival test below, or one with hit points left
        // would set off a base turret's missile.
        if (owner_tag == k_Tag_Base_Turret && object.tag == k_Tag_Bonus) {
            return true;
        }
        if (IsPlayerShotTarget(object.tag, owner_tag, true)) {
            object.hit_points -= damage;
            CountHit(owner_tag, frame.game);
        }
        // With damage 50, a target with 40 hit points drops to -10 and is flown through; the next
        // one, with 200, keeps 150 and sets off the explosion. An object that took no damage also
        // stops the missile if it has hit points.
        if (object.hit_points <= 0) {
            return true;
        }
        AddImpactExplosion(x, y, frame.game, frame.engine);
        // Reached only for survivors, whereas the laser bolt also calls the stages on a killing
        // hit.
        CallDamageStages(object, frame.engine, frame.game);
        spent = true;
        return false;
    });
    return spent;
}

void Missile::Render(const Frame&) {
    trail->Render();
    DrawSprite(heading, 1.0f);
}
