/*
 * Builds one effect object per call and hands its ownership to the game, so the caller keeps no
 * pointer to it.
 */
#include "weapons_effects/shot_effects.h"

#include <memory>

#include "core/game.h"
#include "core/tags.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"

void AddHitParticles(float x, float y, Game* game) {
    game->AddToWorld(std::make_unique<Hit_Particles>(x, y, game));
}

void AddImpactExplosion(float x, float y, Game* game, Engine* engine) {
    game->AddToWorld(std::make_unique<Explosion>(x, y, false, 1.0f, 0.0f, game, engine));
}

void AddMuzzleFlash(float x, float y, float scale, Game* game) {
    game->AddToWorld(std::make_unique<Muzzle_Flash>(x, y, scale, game));
}

void AddEmpFlash(float x, float y, Game* game) {
    game->AddToWorld(std::make_unique<Emp_Flash>(x, y, true, game));
}

void AddJammedMessage(float x, float y, Game* game) {
    // Only this helper accepts a null game, and then adds nothing; the others use the pointer
    // unchecked, so their callers must pass a game.
    if (game != nullptr) {
        game->AddElement(
            std::make_unique<Float_Message>(x, y, "font_normal", "Jammed", k_Tag_Score_Text, game));
    }
}
