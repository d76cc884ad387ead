// The effects the player's units leave, in one place, so the units need no effect class.

#include <memory>

#include "core/tags.h"
#include "player/unit_support.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/particle_effects.h"
#include "weapons_effects/rings.h"

namespace unit_support {

// The explosion lives in the level's world, so without a level the call does nothing.
void AddExplosion(float x, float y, bool flash, float size_start, float life_max, Game* game,
                  Engine* engine) {
    if (game->level != nullptr) {
        game->level->AddObject(std::make_unique<Explosion>(x, y, flash, size_start, life_max, game, engine));
    }
}

// The pulse is added to the game's own elements, so unlike the explosion and the smoke it needs no
// level.
void AddRedPulse(float x, float y, Game* game) {
    game->AddElement(std::make_unique<Pulse_Effect>(x, y, 255, 0, 0, k_Tag_Click_Effect, game));
}

void AddSmoke(World_Object* host, float a, float b, float size, Game* game) {
    if (game->level != nullptr) {
        game->level->AddObject(std::make_unique<Smoke>(host, a, b, size, game));
    }
}

// Marks every smoke tied to this host and leaves its removal to later, so the world list does not
// change while the loop walks it.
void PutOutSmokeOf(const World_Object* host, Game* game) {
    if (game->level == nullptr) {
        return;
    }
    for (const auto& object : game->level->world) {
        // The cheap tag test comes first, so the cast is tried on smoke only.
        if (object->tag != k_Tag_Smoke) {
            continue;
        }
        if (auto* smoke = dynamic_cast<Smoke*>(object.get()); smoke != nullptr && smoke->host.Is(host)) {
            smoke->dying = true;
        }
    }
}

}  // namespace unit_support
