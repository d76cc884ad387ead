/*
 * Fills two tables and builds no unit itself: the placement table gets a callback that tells which
 * unit the chosen button stands for, and the spawn table gets one maker per unit tag. A maker runs
 * later, when something asks for its tag; it reads the position from the request and hands back a
 * new object that the caller owns. The makers capture at most a kind or a tag, so the game and the
 * engine must come in with each call.
 */
#include "player/register_kinds.h"

#include <memory>
#include <string>

#include "core/game.h"
#include "core/place_point.h"
#include "core/spawn_table.h"
#include "core/tags.h"
#include "interface/unit_bar.h"
#include "player/asteroid.h"
#include "player/base_drone.h"
#include "player/extra_turret.h"
#include "player/friendly_ship.h"
#include "player/generator.h"
#include "player/player_base.h"
#include "player/player_mines.h"
#include "player/player_turret.h"
#include "player/wall.h"

namespace {
// Lets a maker return a pointer to its own class: the inner lambda names World_Object as its
// return type, so the conversion happens there. The maker is copied into the lambda and outlives
// this call.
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
    // The grid builds what the button being placed stands for.
    Placement_Table().placed_unit = [](Game* game) {
        Unit_Button* button = game->unit_button_being_placed.Get();
        // With no button to place, an empty Placed_Unit is returned, so the caller has to test for
        // it.
        return button != nullptr ? Placed_Unit{button, button->unit_tag} : Placed_Unit{};
    };
    // What a click on a free cell builds, by the unit tag of the button.
    Spawn_Kinds().Register(k_Tag_Player_Turret, [](const Spawn_Request& request, Game* game, Engine* engine) {
        return std::unique_ptr<World_Object>(
            std::make_unique<Player_Turret>(request.x, request.y, game, engine));
    });
    Spawn_Kinds().Register(k_Tag_Generator, [](const Spawn_Request& request, Game* game, Engine* engine) {
        return std::unique_ptr<World_Object>(std::make_unique<Generator>(request.x, request.y, game, engine));
    });
    RegisterUnit(k_Tag_Asteroid, [](const Spawn_Request& r, Game* game, Engine* engine) {
        return std::make_unique<Asteroid>(r.x, r.y, game, engine);
    });
    for (const char* wall_kind : {k_Tag_Wall_A, k_Tag_Wall_B}) {
        // Captured by value, because the loop variable is gone when the maker runs. The tag goes
        // on to the Wall, so one class serves both kinds.
        RegisterUnit(wall_kind, [wall_kind](const Spawn_Request& r, Game* game, Engine* engine) {
            return std::make_unique<Wall>(r.x, r.y, wall_kind, game, engine);
        });
    }
    RegisterUnit(k_Tag_Player_Mine, [](const Spawn_Request& r, Game* game, Engine* engine) {
        return std::make_unique<Player_Mine>(r.x, r.y, game, engine);
    });
    RegisterUnit(k_Tag_Extra_Turret, [](const Spawn_Request& r, Game* game, Engine* engine) {
        return std::make_unique<Extra_Turret>(r.x, r.y, game, engine);
    });
    // Kinds 1, 2 and 3 each get a key of their own from KeyOf, and the kind is fixed in the maker.
    for (int kind = 1; kind <= 3; ++kind) {
        RegisterUnit(Friendly_Ship::KeyOf(kind), [kind](const Spawn_Request& r, Game* game, Engine* engine) {
            return std::make_unique<Friendly_Ship>(kind, r.x, r.y, game, engine);
        });
    }
    // What the base's launchers release around it; a drone patrols around the base it came from.
    RegisterUnit(k_Tag_Base_Drone, [](const Spawn_Request& r, Game* game, Engine* engine) {
        // The base is searched for at each spawn, not at registration, when no level need exist.
        // The first match wins; without a base the drone gets a null home. The level itself must
        // exist here.
        const World_Object* home = nullptr;
        for (const auto& object : game->level->world) {
            if (object->tag == k_Tag_Player_Base) {
                home = object.get();
                break;
            }
        }
        return std::make_unique<Base_Drone>(r.x, r.y, home, r.key, game, engine);
    });
    RegisterUnit(k_Tag_Base_Mine, [](const Spawn_Request& r, Game* game, Engine* engine) {
        return std::make_unique<Base_Mine>(r.x, r.y, game, engine);
    });
    // The level script's asteroids come at (0, 0) and take a random free cell.
    RegisterUnit(k_Spawn_Asteroid, [](const Spawn_Request& r, Game* game, Engine* engine) {
        return std::make_unique<Asteroid>(r.x, r.y, game, engine);
    });
}
