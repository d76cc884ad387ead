#include "player/register_kinds.h"

#include <memory>
#include <string>

#include "core/spawn_table.h"
#include "player/asteroid.h"
#include "player/extra_turret.h"
#include "player/friendly_ship.h"
#include "player/player_mines.h"
#include "player/wall.h"

namespace {
template <class Make>
void RegisterUnit(const std::string& name, Make make) {
    Spawn_Kinds().Register(
        name,
        [make](const Spawn_Request& request, Game* game, Engine* engine) -> std::unique_ptr<World_Object> {
            return make(request, game, engine);
        });
}
}  // namespace

void RegisterPlayerKinds() {
    // The level script's asteroids come at (0, 0) and take a random free cell.
    RegisterUnit(k_Spawn_Asteroid, [](const Spawn_Request& r, Game* game, Engine* engine) {
        return std::make_unique<Asteroid>(r.x, r.y, game, engine);
    });
    // The units the build click makes on a cell, by the tag of the unit button placed.
    RegisterUnit("<Asteroid>", [](const Spawn_Request& r, Game* game, Engine* engine) {
        return std::make_unique<Asteroid>(r.x, r.y, game, engine);
    });
    for (const char* wall_kind : {"<Wall_A>", "<Wall_B>"}) {
        RegisterUnit(wall_kind, [wall_kind](const Spawn_Request& r, Game* game, Engine* engine) {
            return std::make_unique<Wall>(r.x, r.y, wall_kind, game, engine);
        });
    }
    RegisterUnit("<Player_Mine>", [](const Spawn_Request& r, Game* game, Engine* engine) {
        return std::make_unique<Player_Mine>(r.x, r.y, game, engine);
    });
    RegisterUnit("<Extra_Turret>", [](const Spawn_Request& r, Game* game, Engine* engine) {
        return std::make_unique<Extra_Turret>(r.x, r.y, game, engine);
    });
    for (int kind = 1; kind <= 3; ++kind) {
        RegisterUnit(Friendly_Ship::KeyOf(kind), [kind](const Spawn_Request& r, Game* game, Engine* engine) {
            return std::make_unique<Friendly_Ship>(kind, r.x, r.y, game, engine);
        });
    }
}
