#pragma once
// An enemy ship that carries its guns as turrets: it keeps them on its gun mounts, runs them in the
// frames its class allows, draws them over its hull while it is not disabled and lets their targets
// go when it is disabled, dies, or the player's base falls.

#include <memory>
#include <string>
#include <vector>

#include "enemies/enemy_ship.h"
#include "enemies/enemy_ship_turret.h"

class Turret_Hull : public Enemy_Ship {
public:
    using Enemy_Ship::Enemy_Ship;
    ~Turret_Hull() override;

    // Trails, hull, the turrets unless disabled, jam glow.
    void Render(const Frame& frame) override;
    // A unit that dies: the turrets that aim at it let go.
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;
    // The base's fall: every turret lets go, by the class's own ClearTurretTargets. The fall tells
    // cruisers and battleships, not the bosses.
    void ClearTargets(Engine* engine, Game* game) override { ClearTurretTargets(engine, game); }

    // Each turret onto its gun mount for the hull at `hull_angle`.
    void PlaceTurrets(float hull_angle);
    virtual void ClearTurretTargets(Engine* engine, Game* game);

    // In gun-mount order; empty for a hull without a unit record.
    std::vector<std::unique_ptr<Enemy_Ship_Turret>> turrets;

protected:
    // A record replaces the turrets an earlier record built.
    void BuildTurrets(std::initializer_list<const char*> kinds, const Npc_Data& record, Game* game,
                      Engine* engine);
    void RunTurrets(const Frame& frame);
};
