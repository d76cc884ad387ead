#pragma once
// An enemy ship put into the running level, held still where the picture wants it; it must have
// found its unit record and its art in the data set.

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "core/game.h"
#include "core/level.h"
#include "enemies/turret_hull.h"

template <class Ship>
Ship* Place_Ship(Game* game, std::unique_ptr<Ship> ship, float x, float y, float angle) {
    Ship* raw = ship.get();
    EXPECT_TRUE(raw->has_record) << raw->tag;
    EXPECT_NE(raw->sprites[0], nullptr) << raw->tag;
    raw->x = x;
    raw->y = y;
    raw->angle = angle;
    raw->speed = 0;
    // Mounted turrets follow the hull from where it was built: bring them to where it now stands.
    if constexpr (std::is_base_of_v<Turret_Hull, Ship>) raw->PlaceTurrets(angle);
    game->level->AddObject(std::move(ship));
    return raw;
}
