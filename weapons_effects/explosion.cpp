/*
 * Plays a death effect from three parts: a fireball strip, a ring sprite and a particle burst. The
 * constructor places them and draws a random sheet. Update then emits particles at the fixed
 * point, steps the strip and, with the flash on, works out the ring's scale, the shared alpha and
 * the box, which Render turns into colour and size. Without the flash the strip still advances but
 * is not drawn.
 */
#include "weapons_effects/explosion.h"

#include <cmath>

#include "core/game.h"
#include "core/level.h"
#include "weapons_effects/particle_effects.h"

namespace {

constexpr int k_Fireball_Frames = 64;
constexpr float k_Fireball_Frame_Size = 256.0f;

struct Fireball_Sheet {
    const char* texture;
    float fps;
};
constexpr Fireball_Sheet k_Fireball_Sheets[] = {
    {"explosion_bg_texture", 30.0f},
    {"explosion_bg2_texture", 32.0f},
    {"explosion_bg3_texture", 32.0f},
    {"explosion_bg4_texture", 32.0f},
};

}  // namespace

std::unique_ptr<Animation> MakeFireball(const char* texture_name, float fps, Game* game) {
    // Without a game or a level the handle stays 0 and the animation is still built, so callers
    // get a non-null result.
    const HTEXTURE texture =
        game != nullptr && game->level != nullptr ? game->level->level_sprites.GetTexture(texture_name) : 0;
    auto fireball = std::make_unique<Animation>(Sprite_Texture::Picture(texture), k_Fireball_Frames, fps,
                                                0.0f, 0.0f, k_Fireball_Frame_Size, k_Fireball_Frame_Size);
    // Colour multiply with additive alpha, no depth write.
    fireball->SetBlendMode(0);
    fireball->SetHotSpot(k_Fireball_Frame_Size / 2, k_Fireball_Frame_Size / 2);
    fireball->SetMode(k_Animation_Forward);
    fireball->Play();
    return fireball;
}

Explosion::Explosion(float at_x, float at_y, bool flash, float size_start, float life_max, Game* game,
                     Engine* engine)
    : World_Object(Object_Kind::Effect),
      show_flash(flash),
      particle_size_start(size_start),
      particle_life_max(life_max),
      particles(MakeParticleSystem(game, "p3.px", LevelSprite(game, "particle_sprite"))) {
    x = at_x;
    y = at_y;
    alpha = 255.0f;
    sprites[0] = LevelSprite(game, "ring_wave_sprite");
    const int pick = engine->Random_Int(1, 4);
    // Maps 1 to 4 onto indices 0 to 3, so a pick of 3 takes explosion_bg3_texture; a number
    // outside that range falls back to the first sheet and cannot index past the table.
    const Fireball_Sheet& sheet = k_Fireball_Sheets[pick >= 1 && pick <= 4 ? pick - 1 : 0];
    animation = MakeFireball(sheet.texture, sheet.fps, game);
}

bool Explosion::Update(const Frame& frame) {
    // Written every frame, so every emission of the explosion carries the overrides.
    if (particle_size_start != 0) {
        particles->info.size_start = particle_size_start;
    }
    if (particle_life_max != 0) {
        particles->info.particle_life_max = particle_life_max;
    }
    EmitParticles(particles.get(), x, y, frame.dt, 0.5f);
    animation->Update(frame.dt);
    if (show_flash) {
        // The scale grows by the speed held before this frame's slowdown. Over the 8 s life the
        // growth falls from 1 to about 0.2, never below zero, so the ring keeps widening, from 0.1
        // to roughly 4.9.
        ring_scale += frame.dt * ring_growth;
        ring_growth -= 0.1f * frame.dt;
        // From 255 at 100 a second the flash is gone after 2.55 s, while the particles run on to
        // the end of the life. The clamp keeps a negative alpha out of the colour.
        alpha = std::fmax(alpha - 100.0f * frame.dt, 0.0f);
        const float half = 70.0f * ring_scale;
        bounding_box = Rect(x - half, y - half, x + half, y + half);
    }
    life -= frame.dt;
    return life > 0;
}

void Explosion::Render(const Frame&) {
    if (show_flash) {
        const uint32_t colour = EffectColour(alpha, 0xFFFFFF);
        if (sprites[0] != nullptr) {
            sprites[0]->SetColor(colour);
            sprites[0]->RenderTransformed(x, y, 0.0f, ring_scale);
        }
        animation->SetColor(colour);
        // The added 1.2 makes the fireball start at scale 1.3, about 333 px across, while the ring
        // starts at a tenth of its size.
        animation->RenderTransformed(x, y, 0.0f, ring_scale + 1.2f);
    }
    particles->Render();
}
