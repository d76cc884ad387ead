/*
 * Runs a patrolling boss wrapped in a shield that switches itself on and off. UpdateShield owns
 * the cycle: it fades alpha, counts down the current phase, spins the two layers and gives back
 * hit points lost under the shield, while Render draws the layers from the alpha and angles it
 * leaves. Update calls it after moving the hull and before StartDeath, so that lost points are
 * restored before death is looked at. IsDead covers the time between two updates.
 */
#include "enemies/boss_krollmox2.h"

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/tags.h"
#include "data_format/data_words.h"
#include "data_format/game_data_format.h"
#include "enemies/enemy_turret.h"
#include "engine_toolkit/animation.h"
#include "engine_toolkit/particle_system.h"
#include "weapons_effects/rings.h"

namespace {
constexpr int k_Shield_Frames = 16;
constexpr float k_Shield_Fps = 20.0f;
constexpr float k_Shield_Frame_Size = 512.0f;
}  // namespace

Boss_Krollmox2::Boss_Krollmox2(Game* game, Engine* engine) : Boss_Base(0.5f, k_Patrol_Distance, game) {
    turret_drop_countdown = game->stats.boss_turret_drop_interval;
    shield_up_time = game->stats.boss_shield_on_time;
    shield_down_time = game->stats.boss_shield_off_time;
    // The shield starts invisible: Render skips its layers while alpha is 0.
    alpha = 0;
    const char* kind = "<Boss_Krollmox2_Turret_Laser>";
    const Trail_Look wide{0.33f, 0.01f, 1.1f}, narrow{0.18f, 0.05f, 0.7f};
    // Six looks for four engine mounts: the last two trails hang on extra_trail_mounts, which
    // RunTrails picks by index.
    Enter({"Boss_Last"}, "<Boss_Krollmox2>", {{kind, 0}, {kind, 1}, {kind, 2}, {kind, 3}},
          {wide, wide, narrow, narrow, narrow, narrow}, "boss5_sprite", game, engine);
    const HTEXTURE texture =
        game->level != nullptr ? game->level->level_sprites.GetTexture("boss_shield_ani_texture") : 0;
    // The layers are made even when there is no level and the texture is 0, because Update and
    // Render use them without a null check. Sixteen frames at 20 a second make a loop of 0.8 s,
    // and the hot spot at 256/256 lets the picture turn about its centre.
    for (auto& layer : shield_layers) {
        layer = std::make_unique<Animation>(Sprite_Texture::Picture(texture), k_Shield_Frames, k_Shield_Fps,
                                            0.0f, 0.0f, k_Shield_Frame_Size, k_Shield_Frame_Size);
        layer->SetBlendMode(0);
        layer->SetHotSpot(k_Shield_Frame_Size / 2, k_Shield_Frame_Size / 2);
        layer->SetMode(k_Animation_Loop);
        layer->Play();
    }
}

Boss_Krollmox2::~Boss_Krollmox2() = default;

void Boss_Krollmox2::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    Boss_Base::ApplyRecord(record, engine, game);
    acceleration = k_Acceleration;
    // The record must supply at least four engine mounts, as the third and fourth are read here.
    // The b offsets have opposite signs: mounts at b 40 and -40 give extra trails at 73 and -73,
    // each 25 further back along a.
    extra_trail_mounts[0] = Ship_Mount{engine_mounts[2].a - 25, engine_mounts[2].b + 33};
    extra_trail_mounts[1] = Ship_Mount{engine_mounts[3].a - 25, engine_mounts[3].b - 33};
}

void Boss_Krollmox2::RunTrails(float dt) {
    for (size_t i = 0; i < trails.size(); ++i) {
        // With four engine mounts, trails 4 and 5 get extra mounts 0 and 1; the remainder keeps
        // the index inside the array of two however many trails there are.
        const Ship_Mount& mount =
            i < engine_mounts.size() ? engine_mounts[i] : extra_trail_mounts[(i - engine_mounts.size()) % 2];
        float px = 0, py = 0;
        MountPoint(mount, &px, &py);
        Particle_System& trail = *trails[i];
        trail.info.direction = angle;
        trail.info.speed_min = speed;
        trail.info.emission = static_cast<int32_t>(k_Trail_Emission);
        trail.MoveTo(px, py, true);
        trail.Update(dt);
        // A standing hull fires no new particles, but its trails are still moved and updated.
        if (speed > 0) {
            trail.Fire();
        }
    }
}

bool Boss_Krollmox2::IsDead() const {
    // Once dying is set the shield no longer masks the death, and the base's answer counts.
    if (shield_up && !dying) {
        return false;
    }
    return IsDeadOrInactive();
}

// Runs one phase of the cycle a frame. Both countdowns start at 0 with the shield down, so the
// first update with a dt above 0 already raises it.
void Boss_Krollmox2::UpdateShield(float dt, Engine* engine, Game* game) {
    if (shield_up) {
        // At 100 a second the fade from 0 to 255 takes 2.55 s; the protection does not wait for
        // it.
        alpha = std::min(255.0f, alpha + k_Shield_Fade * dt);
        shield_up_countdown -= dt;
        if (shield_up_countdown < 0) {
            // The rest of this branch still runs in the frame the shield falls, so damage from the
            // last shielded moment is undone as well.
            shield_up = false;
            shield_up_countdown = 0;
            shield_down_countdown = shield_down_time;
            game->audio.Play(engine, game->sounds.bonus_lost, &channel);
        }
        ring_timer -= dt;
        shield_angles[0] += k_Shield_Spin * dt;
        shield_angles[1] -= k_Shield_Spin * dt;
        if (ring_timer <= 0) {
            ring_timer = k_Ring_Period;
            for (int ring = 0; ring < 2; ++ring) {
                game->AddElement(std::make_unique<Pulse_Effect>(x, y, 0, 255, 255, k_Tag_Click_Effect, game));
            }
        }
        // Only losses are reversed. With 400 held, 370 goes back to 400, while 420 stays as it is.
        if (hit_points < held_hit_points) {
            hit_points = held_hit_points;
        }
        return;
    }
    alpha = std::max(0.0f, alpha - k_Shield_Fade * dt);
    shield_down_countdown -= dt;
    if (shield_down_countdown < 0) {
        shield_up = true;
        shield_down_countdown = 0;
        shield_up_countdown = shield_up_time;
        held_hit_points = hit_points;
        game->audio.Play(engine, game->sounds.shield2, &channel);
    }
}

bool Boss_Krollmox2::Update(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    const float dt = frame.dt;
    MoveHull(dt);
    if (shield_up && !dying) {
        // Widens the target to the shield: 0.6 of a 512 frame is a box about 307 across before
        // rotation. It follows MoveHull so that it uses this frame's position.
        shield_layers[0]->GetTransformedBounds(x, y, angle, k_Shield_Box_Scale, k_Shield_Box_Scale,
                                               &bounding_box);
    }
    for (auto& layer : shield_layers) {
        layer->Update(dt);
    }
    UpdateShield(dt, engine, game);
    if (travelling) {
        if (TravelStep(dt)) {
            ReleasePlacePoint(this);
            ChooseDestination(engine, game);
        }
        if (DropDue(&turret_drop_countdown, game->stats.boss_turret_drop_interval, dt, game)) {
            float drop_x = 0, drop_y = 0;
            DropPoint(engine, &drop_x, &drop_y);
            game->level->AddObject(std::make_unique<Enemy_Turret2>(drop_x, drop_y, -angle,
                                                                   data_words::k_No_Bonus, 0, game, engine));
            PlayDropSound(engine, game);
        }
    }
    if (!LevelOver(game)) {
        turret_delay -= dt;
        if (turret_delay <= 0) {
            turret_delay = 0;
            RunTurrets(frame);
        }
    }
    StartDeath();
    return !DeathDelayOver(dt, engine, game);
}

void Boss_Krollmox2::Render(const Frame& frame) {
    Boss_Base::Render(frame);
    if (alpha <= 0) {
        return;
    }
    // Alpha goes into the top byte above plain white; 127.5 is cut to 127 and gives 0x7FFFFFFF.
    // The clamps in UpdateShield keep it within 0 to 255, so it fits that byte.
    const uint32_t colour = (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFF;
    for (size_t i = 0; i < shield_layers.size(); ++i) {
        shield_layers[i]->SetColor(colour);
        shield_layers[i]->RenderTransformed(x, y, shield_angles[i], k_Shield_Scale, k_Shield_Scale);
    }
}

void Boss_Krollmox2::OnHpBelow80(Engine* engine, Game* game) {
    stage_80 = true;
    // The empty first list means that this boss, unlike its kin, names no bonuses at its stages.
    RunBossStage({}, {{{-27, 7}, 0, 3}}, {{{-27, 7}, 2.8f}}, "boss5_ld_sprite", engine, game);
}

void Boss_Krollmox2::OnHpBelow50(Engine* engine, Game* game) {
    stage_50 = true;
    RunBossStage({}, {{{66, 32}, 0, 0}, {{150, -57}, 0, 0}}, {{{66, 32}, 2}, {{150, -57}, 2}},
                 "boss5_md_sprite", engine, game);
}

void Boss_Krollmox2::OnHpBelow30(Engine* engine, Game* game) {
    stage_30 = true;
    RunBossStage({}, {{{190, 56}, 3, 0}, {{-170, -20}, 2, 0}}, {{{190, 56}, 2.8f}, {{-170, -20}, 1.3f}},
                 "boss5_cd_sprite", engine, game);
}
