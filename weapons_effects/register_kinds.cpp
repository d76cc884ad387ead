/*
 * Registers a factory with the spawn table that builds a Place_Effect from a spawn request,
 * passing on its position, colour and tag and handing ownership to the caller.
 */
#include "weapons_effects/register_kinds.h"

#include <memory>

#include "core/spawn_table.h"
#include "weapons_effects/rings.h"

void RegisterWeaponsEffectsKinds() {
    // The ring a wave's bonus arrives with.
    Spawn_Kinds().RegisterElement(
        k_Spawn_Place_Effect,
        [](const Spawn_Request& request, Game* game, Engine*) -> std::unique_ptr<Window> {
            return std::make_unique<Place_Effect>(request.x, request.y, request.red, request.green,
                                                  request.blue, request.tag, game);
        });
}
