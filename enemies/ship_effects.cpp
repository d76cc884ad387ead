/*
 * Builds the shared effects of enemy ships and hands their ownership to the game, the score text
 * into the element list and the others into the world. EndSmokeOn later finds the smokes of one
 * host there.
 */
#include "enemies/ship_effects.h"

#include <memory>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/floating_text.h"
#include "weapons_effects/particle_effects.h"

void AddShipExplosion(float x, float y, bool flash, float size, float life, Game* game, Engine* engine) {
    game->AddToWorld(std::make_unique<Explosion>(x, y, flash, size, life, game, engine));
}

void AddShipSmoke(World_Object* host, float a, float b, float size, Game* game) {
    game->AddToWorld(std::make_unique<Smoke>(host, a, b, size, game));
}

void AddSmokeTrail(World_Object* host, float seconds, Game* game) {
    game->AddToWorld(std::make_unique<Smoke_Trail>(host, seconds));
}

void AddDisableFlash(float x, float y, Game* game) {
    game->AddToWorld(std::make_unique<Emp_Flash>(x, y, true, game));
}

void AddScoreText(float x, float y, int score, Game* game) {
    game->AddElement(std::make_unique<Score_Text>(x, y, "font_normal", score, k_Tag_Score_Text, game));
}

void EndSmokeOn(const World_Object* host, Game* game) {
    if (game->level == nullptr) {
        return;
    }
    // The tag is compared first, so the cast runs just for smokes. A match is marked as dying and
    // stays in the list, which therefore does not change under the loop.
    for (const auto& object : game->level->world) {
        auto* smoke = object->tag == k_Tag_Smoke ? dynamic_cast<Smoke*>(object.get()) : nullptr;
        if (smoke != nullptr && smoke->host.Is(host)) {
            smoke->dying = true;
        }
    }
}
