/*
 * Makes random choices from a list in two passes, without building a temporary one. The first pass
 * counts the matches, one random number k is drawn, and the second pass stops at the k-th match.
 * Both passes must use the same test and the list must not change between them, or k could exceed
 * what the second finds.
 */
#include "enemies/live_pick.h"

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/tags.h"
#include "core/world_object.h"

World_Object* PickLiveObject(std::span<const char* const> tags, Engine* engine, Game* game,
                             const World_Object* passed_over) {
    if (game->level == nullptr) {
        return nullptr;
    }
    auto is_candidate = [&](const World_Object& object) {
        if (&object == passed_over || object.IsDead()) {
            return false;
        }
        return IsOneOf(object.tag, tags);
    };
    int count = 0;
    for (const auto& object : game->level->world) {
        count += is_candidate(*object) ? 1 : 0;
    }
    if (count == 0) {
        return nullptr;
    }
    const int k = engine->Random_Int(1, count);
    int seen = 0;
    for (const auto& object : game->level->world) {
        // seen grows for candidates alone: with three of them and k = 2, the second in world order
        // is returned.
        if (is_candidate(*object) && ++seen == k) {
            return object.get();
        }
    }
    return nullptr;
}

bool ClaimFarFreeCell(World_Object* ship, int far, Engine* engine, Game* game, float* cell_x, float* cell_y) {
    auto is_far_free = [&](const Place_Point& cell) {
        return !cell.taken && World_Object::Distance(ship->x, ship->y, cell.x, cell.y) > far;
    };
    int count = 0;
    for (const auto& cell : game->placement_grid) {
        count += is_far_free(*cell) ? 1 : 0;
    }
    if (count == 0) {
        // cell_x and cell_y are written on success alone, so here they keep the caller's values.
        return false;
    }
    const int k = engine->Random_Int(1, count);
    int seen = 0;
    for (const auto& cell : game->placement_grid) {
        if (is_far_free(*cell) && ++seen == k) {
            *cell_x = cell->x;
            *cell_y = cell->y;
            ClaimPlacePoint(ship, cell.get());
            return true;
        }
    }
    return false;
}
