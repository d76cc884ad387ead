/*
 * Implements two enemy projectiles that move, rebuild their box and then look for something to
 * hit. Red_Laser ends at its first stop and may send a Green_Laser back. Emp_Ball disables the
 * turrets it touches, then stays in place for a while so that its glow can fade out. For both, a
 * false return from Update ends the shot, either after a hit or once it is outside its margin.
 */
#include "weapons_effects/enemy_shots.h"

#include "core/game.h"
#include "core/tags.h"
#include "enemies/enemy_missile.h"
#include "player/player_turret.h"
#include "weapons_effects/player_shots.h"
#include "weapons_effects/shot_effects.h"

namespace {

constexpr float k_Bolt_Far_Margin = 500.0f;
constexpr float k_Emp_Far_Margin = 200.0f;
// Seconds that the ball outlives its hit, counted down in death_delay.
constexpr float k_Emp_Linger = 2.0f;

}  // namespace

// ---- Red_Laser ----

Red_Laser::Red_Laser(float x_in, float y_in, float damage_in, float speed_in, float angle_in,
                     World_Object* owner_in, Engine* engine, Game* game)
    : Projectile(k_Tag_Laser, k_World_Layer_Front, x_in, y_in, damage_in, speed_in, angle_in, owner_in,
                 "laser_red_sprite", game) {
    game->audio.PlayOnIdle(engine, game->sounds.laser, game->channels[k_Channel_Enemy_Laser]);
}

bool Red_Laser::Update(const Frame& frame) {
    Move(frame.dt);
    // Must follow Move, so that hits are tested at the new position.
    UpdateBox(0.7f);
    if (RunHits(frame)) {
        return false;
    }
    return !Outside(k_Bolt_Far_Margin, frame.game);
}

// Handles at most one object and returns true when the shot is spent.
bool Red_Laser::RunHits(const Frame& frame) {
    World_Object* stop = FindEnemyShotStop(damage, bounding_box, frame.game);
    if (stop == nullptr) {
        return false;
    }
    // The heading stays and the speed is negated, so the new shot flies back the way this one
    // came. The red shot ends as with any other hit.
    if (stop->tag == k_Tag_Reflect_Shield) {
        World_Object* base = Enemy_Missile::FindPlayerBase(frame.engine, frame.game);
        frame.game->level->AddObject(
            std::make_unique<Green_Laser>(x, y, 1.0f, -speed, heading, base, frame.engine, frame.game));
    }
    AddHitParticles(x, y, frame.game);
    CallDamageStages(*stop, frame.engine, frame.game);
    PlayEnemyHitSound(frame.engine, frame.game);
    return true;
}

void Red_Laser::Render(const Frame&) {
    DrawSprite(heading, 1.0f);
}

// ---- Emp_Ball ----

Emp_Ball::Emp_Ball(float x_in, float y_in, float damage_in, float speed_in, float angle_in,
                   World_Object* owner_in, Engine* /*engine*/, Game* game)
    : Projectile(k_Tag_Laser, k_World_Layer_Front, x_in, y_in, damage_in, speed_in, angle_in, owner_in,
                 "emp_ball_sprite", game),
      glow(MakeParticleSystem(game, "parts7.px", LevelSprite(game, "particle_sprite"))) {
    death_delay = k_Emp_Linger;
}

bool Emp_Ball::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (!hit) {
        Move(dt);
    }
    spin += 5.0f * dt;
    // Copied each frame, so the particles travel along with the ball.
    glow->info.direction = heading;
    glow->info.speed_min = speed;
    glow->info.speed_max = speed;
    glow->MoveTo(x, y, true);
    glow->Update(dt);
    // Fire also runs after the hit, so Stop below has to come later to have the last word.
    glow->Fire();
    UpdateBox(0.3f);
    if (!hit) {
        RunHits(frame);
    }
    // A second test rather than an else: the frame that scores the hit already stops the glow and
    // starts the countdown.
    if (hit) {
        glow->Stop(false);
        death_delay -= dt;
        return death_delay > 0;
    }
    return !Outside(k_Emp_Far_Margin, frame.game);
}

void Emp_Ball::RunHits(const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    // The whole walk runs: one ball can disable several turrets at once.
    ForEachOverlapping(game, bounding_box, [&](World_Object& object) {
        if (IsOneOf(object.tag, k_Emp_Pass_Over_Tags)) {
            return true;
        }
        // Other objects that aren't passed over still use up the ball, but without flash, sound or
        // message. No hit points are taken here.
        if (object.tag == k_Tag_Player_Turret) {
            AddEmpFlash(x, y, game);
            game->audio.PlayOneOf(engine, game->sounds.emp_hit);
            AddJammedMessage(object.x, object.y, game);
            // The tag alone doesn't prove the type, so Disable is called only if the cast
            // succeeds.
            if (auto* turret = dynamic_cast<Player_Turret*>(&object)) {
                turret->Disable(engine, game);
            }
        }
        hit = true;
        return true;
    });
}

void Emp_Ball::Render(const Frame&) {
    // After the hit the ball vanishes and just the remaining glow is drawn.
    if (!hit) {
        DrawSprite(spin, 1.0f);
    }
    glow->Render();
}
