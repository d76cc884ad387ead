#include "weapons_effects/shot_effects.h"

#include <memory>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"

namespace {

void AddToWorld(std::unique_ptr<World_Object> effect, Game* game) {
    if (game != nullptr && game->level != nullptr) {
        game->level->AddObject(std::move(effect));
    }
}

}  // namespace

void AddHitParticles(float x, float y, Game* game) {
    AddToWorld(std::make_unique<Hit_Particles>(x, y, game), game);
}

void AddImpactExplosion(float x, float y, Engine* engine, Game* game) {
    AddToWorld(std::make_unique<Explosion>(x, y, false, 1.0f, 0.0f, game, engine), game);
}

void AddMuzzleFlash(float x, float y, float scale, Game* game) {
    AddToWorld(std::make_unique<Muzzle_Flash>(x, y, scale, game), game);
}

void AddEmpFlash(float x, float y, Game* game) {
    AddToWorld(std::make_unique<Emp_Flash>(x, y, true, game), game);
}

void AddJammedMessage(float x, float y, Game* game) {
    if (game != nullptr) {
        game->AddElement(
            std::make_unique<Float_Message>(x, y, "font_normal", "Jammed", k_Tag_Score_Text, game));
    }
}
