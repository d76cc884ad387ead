/*
 * Short-lived world objects that show hits, damage and muzzle fire, each running until its Update
 * returns false. Apart from the smoke trail and the muzzle flash, each owns a particle system that
 * Update drives through EmitParticles and Render draws. Smoke and the smoke trail follow a host
 * through a reference that can come back null; the trail draws nothing and adds separate puffs to
 * the level. Sprites are looked up in the running level when an effect is built, so one built
 * without a level holds null sprites.
 */
#include "weapons_effects/particle_effects.h"

#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"

namespace {

constexpr const char* k_Particle_Sprite = "particle_sprite";
constexpr const char* k_Smoke_Particle_Sprite = "particle2_sprite";
constexpr const char* k_Ring_Sprite = "ring_wave_sprite";
constexpr const char* k_Muzzle_Flash_Sprite = "beam_flash_sprite";

constexpr uint32_t k_White = 0xFFFFFF;
constexpr uint32_t k_Cyan = 0x00FFFF;
constexpr uint32_t k_Blue = 0x0064FF;
// Half the side of the ring's bounding box at scale 1.
constexpr float k_Ring_Box_Half = 70.0f;

std::unique_ptr<Particle_System> MakeParticles(const char* preset, const char* sprite, Game* game) {
    return MakeParticleSystem(game, preset, LevelSprite(game, sprite));
}

}  // namespace

void EmitParticles(Particle_System* particles, float x, float y, float dt, float lifetime_rate) {
    particles->MoveTo(x, y, true);
    particles->Update(dt);
    particles->Fire();
    // The shrink follows Fire, so it first matters in the next frame. A rate of 2.0 takes 2 off
    // the lifetime per second; 0.0 leaves it unchanged.
    particles->info.lifetime -= lifetime_rate * dt;
}

Sprite* LevelSprite(const Game* game, const char* name) {
    if (game == nullptr || game->level == nullptr) {
        return nullptr;
    }
    return game->level->level_sprites.GetSprite(name);
}

// The parts are added, so rgb must leave its top byte clear and alpha must lie in 0 to 255. An
// alpha of 127.9 over 0x00FFFF gives 0x7F00FFFF; an alpha of -1 would wrap to 255 and draw opaque,
// hence the clamps at 0 in the callers.
uint32_t EffectColour(float alpha, uint32_t rgb) {
    return (static_cast<uint32_t>(static_cast<int>(alpha)) << 24) + rgb;
}

// ---- Hit_Particles and Smoke_Puff ----

Particle_Burst::Particle_Burst(float at_x, float at_y, const char* preset, Game* game, float lifetime_rate)
    : World_Object(Object_Kind::Effect),
      particles(MakeParticles(preset, k_Particle_Sprite, game)),
      lifetime_rate_(lifetime_rate) {
    x = at_x;
    y = at_y;
}

bool Particle_Burst::Update(const Frame& frame) {
    EmitParticles(particles.get(), x, y, frame.dt, lifetime_rate_);
    // The burst's life runs apart from the system's lifetime, so particles still in flight are
    // updated and drawn after emission has run down.
    life -= frame.dt;
    return life > 0;
}

void Particle_Burst::Render(const Frame&) {
    particles->Render();
}

Hit_Particles::Hit_Particles(float at_x, float at_y, Game* game)
    : Particle_Burst(at_x, at_y, "parts2.px", game, 2.0f) {}

bool Hit_Particles::Update(const Frame& frame) {
    const bool keep = Particle_Burst::Update(frame);
    // Written after the frame's emission: the sparks after the first frame are small, slow and short.
    particles->info.speed_max = 10.0f;
    particles->info.size_start = 1.0f;
    particles->info.particle_life_max = 0.5f;
    return keep;
}

Smoke_Puff::Smoke_Puff(float at_x, float at_y, Game* game)
    : Particle_Burst(at_x, at_y, "parts5.px", game, 3.0f) {}

// ---- Smoke ----

Smoke::Smoke(World_Object* smoke_host, float mount_a, float mount_b, float size, Game* game)
    : World_Object(Object_Kind::Effect, k_Tag_Smoke),
      host(smoke_host),
      a(mount_a),
      b(mount_b),
      particle_size(size),
      particles(MakeParticles("parts9.px", k_Smoke_Particle_Sprite, game)) {
    // Counts down only while the smoke is dying.
    death_delay = 2.0f;
    if (smoke_host != nullptr) {
        angle = smoke_host->angle;
        // The mount turned by the host's angle, with y growing downwards. For a = 10 and b = 5,
        // angle 0 gives (x + 5, y - 10) and a quarter turn gives (x + 10, y + 5).
        x = smoke_host->x + b * std::cos(angle) + a * std::sin(angle);
        y = smoke_host->y + b * std::sin(angle) - a * std::cos(angle);
    }
}

bool Smoke::Update(const Frame& frame) {
    if (!dying) {
        World_Object* live = host.Get();
        if (live == nullptr) {
            dying = true;
        } else {
            // The angle is last frame's, so the smoke swings round a frame behind its host.
            x = live->x + b * std::cos(angle) + a * std::sin(angle);
            y = live->y + b * std::sin(angle) - a * std::cos(angle);
            angle = live->angle;
            // A host found dead here starts the countdown below in the same frame, and from then
            // on the host is no longer consulted.
            dying = live->IsDead();
        }
    }
    particles->info.direction = angle;
    particles->info.size_start = particle_size;
    EmitParticles(particles.get(), x, y, frame.dt, 0.0f);
    if (dying) {
        death_delay -= frame.dt;
        // Must come after EmitParticles, which fires the system again in each frame, the dying
        // ones included.
        particles->Stop(false);
        return death_delay > 0;
    }
    return true;
}

void Smoke::Render(const Frame&) {
    particles->Render();
}

// ---- Smoke_Trail ----

Smoke_Trail::Smoke_Trail(World_Object* trail_host, float trail_life)
    : World_Object(Object_Kind::Effect), host(trail_host), life(trail_life) {}

bool Smoke_Trail::Update(const Frame& frame) {
    World_Object* live = host.Get();
    // The trail ends at once with its host; puffs already added belong to the level and play out
    // their own time.
    if (live == nullptr || live->IsDead()) {
        return false;
    }
    countdown -= frame.dt;
    // The new gap replaces the countdown instead of being added to it, so a long frame yields one
    // puff and no backlog.
    if (countdown <= 0) {
        Engine* engine = frame.engine;
        countdown = engine->Random_Float(0.2f, 0.5f);
        // y is drawn before x.
        const float puff_y = engine->Random_Float(live->y - 20.0f, live->y + 20.0f);
        const float puff_x = engine->Random_Float(live->x - 20.0f, live->x + 20.0f);
        if (frame.game->level != nullptr) {
            frame.game->level->AddObject(std::make_unique<Smoke_Puff>(puff_x, puff_y, frame.game));
        }
    }
    life -= frame.dt;
    return life > 0;
}

// ---- the ring flashes ----

Ring_Flash::Ring_Flash(float at_x, float at_y, bool show, Game* game, uint32_t ring_rgb, float lifetime_rate,
                       float alpha_loss)
    : World_Object(Object_Kind::Effect),
      show_flash(show),
      particles(MakeParticles("parts4.px", k_Particle_Sprite, game)),
      ring_rgb_(ring_rgb),
      lifetime_rate_(lifetime_rate),
      alpha_loss_(alpha_loss) {
    x = at_x;
    y = at_y;
    alpha = 255.0f;
    sprites[0] = LevelSprite(game, k_Ring_Sprite);
}

bool Ring_Flash::Update(const Frame& frame) {
    EmitParticles(particles.get(), x, y, frame.dt, lifetime_rate_);
    if (show_flash) {
        // The scale starts at 0.1 and its growth slows by 0.1 per second, so after the full 4 s it
        // has reached about 3.3.
        ring_scale += frame.dt * ring_growth;
        ring_growth -= 0.1f * frame.dt;
        alpha = std::fmax(alpha - alpha_loss_ * frame.dt, 0.0f);
        // The box follows the drawn ring: half a side is 7 at scale 0.1 and 70 at scale 1.
        const float half = k_Ring_Box_Half * ring_scale;
        bounding_box = Rect(x - half, y - half, x + half, y + half);
    }
    life -= frame.dt;
    return life > 0;
}

void Ring_Flash::Render(const Frame&) {
    if (show_flash && sprites[0] != nullptr) {
        sprites[0]->SetColor(EffectColour(alpha, ring_rgb_));
        sprites[0]->RenderTransformed(x, y, 0.0f, ring_scale);
    }
    particles->Render();
}

Bonus_Flash::Bonus_Flash(float at_x, float at_y, bool show, Game* game)
    : Ring_Flash(at_x, at_y, show, game, k_Cyan, 0.8f, 100.0f) {}

Emp_Flash::Emp_Flash(float at_x, float at_y, bool show, Game* game)
    : Ring_Flash(at_x, at_y, show, game, k_Blue, 0.8f, 100.0f) {}

// The ring fades from 255 in 0.85 s, against 2.55 s for the other two flashes, and the particle
// lifetime also runs down faster.
Energy_Flash::Energy_Flash(float at_x, float at_y, bool show, Game* game)
    : Ring_Flash(at_x, at_y, show, game, k_Blue, 3.8f, 300.0f) {}

bool Energy_Flash::Update(const Frame& frame) {
    // Written before the base class emits, so the first sparks of this update are small too,
    // unlike those of Hit_Particles.
    particles->info.size_start = 0.2f;
    particles->info.size_end = 0.01f;
    return Ring_Flash::Update(frame);
}

// ---- Muzzle_Flash ----

Muzzle_Flash::Muzzle_Flash(float at_x, float at_y, float flash_scale, Game* game)
    : World_Object(Object_Kind::Effect), scale(flash_scale) {
    x = at_x;
    y = at_y;
    alpha = 0.0f;
    sprites[0] = LevelSprite(game, k_Muzzle_Flash_Sprite);
}

bool Muzzle_Flash::Update(const Frame& frame) {
    rotation_2 += 5.0f * frame.dt;
    rotation_1 -= 5.0f * frame.dt;
    if (fading_in) {
        // With frames of 1/60 s alpha goes 108, 217, then is capped at 255 and drops to 163 in the
        // same frame, then 72, and the fifth update ends the flash.
        alpha += 6500.0f * frame.dt;
        if (alpha > 255.0f) {
            alpha = 255.0f;
            fading_in = false;
            fading_out = true;
        }
    }
    // The fade-out starts in the very frame the fade-in peaks.
    if (fading_out) {
        alpha -= 5500.0f * frame.dt;
        // A first frame longer than about 0.046 s takes alpha up and below zero in one update, so
        // the flash ends there.
        if (alpha < 0.0f) {
            alpha = 0.0f;
            return false;
        }
    }
    return true;
}

void Muzzle_Flash::Render(const Frame&) {
    Sprite* flash = sprites[0];
    if (flash == nullptr) {
        return;
    }
    flash->SetColor(EffectColour(alpha, k_White));
    flash->RenderTransformed(x, y, rotation_1, scale, scale);
    // The upright copy lies between the two turning ones; all three share one colour and alpha.
    flash->RenderTransformed(x, y, 0.0f, scale, scale);
    flash->RenderTransformed(x, y, rotation_2, scale, scale);
}
