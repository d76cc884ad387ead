#include "bonuses_upgrades/register_kinds.h"

#include <memory>

#include "bonuses_upgrades/bonus.h"
#include "core/spawn_table.h"

void RegisterBonusKinds() {
    Spawn_Kinds().Register(
        k_Spawn_Bonus,
        [](const Spawn_Request& request, Game* game, Engine* engine) -> std::unique_ptr<World_Object> {
            return Bonus::Create(request.x, request.y, request.key, game, engine);
        });
}
