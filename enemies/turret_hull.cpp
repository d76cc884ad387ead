/*
 * Ties a list of turrets to the hull that carries them. BuildTurrets pairs each kind with the
 * weapon key at the same index, PlaceTurrets pairs the turrets with the gun mounts in that order,
 * and the other methods pass a call on to the turrets in turn.
 */
#include "enemies/turret_hull.h"

#include <cmath>

#include "core/game.h"
#include "data_format/game_data_format.h"

Turret_Hull::~Turret_Hull() = default;

void Turret_Hull::BuildTurrets(std::initializer_list<const char*> kinds, const Npc_Data& record, Game* game,
                               Engine* engine) {
    turrets.clear();
    size_t slot = 0;
    for (const char* kind : kinds) {
        // The record needs at least as many weapon keys as there are kinds.
        turrets.push_back(
            std::make_unique<Enemy_Ship_Turret>(kind, record.weapon_keys[slot], this, game, engine));
        ++slot;
    }
}

void Turret_Hull::PlaceTurrets(float hull_angle) {
    const float c = std::cos(hull_angle), s = std::sin(hull_angle);
    for (size_t i = 0; i < turrets.size() && i < gun_mounts.size(); ++i) {
        const Ship_Mount& mount = gun_mounts[i];
        // Turns the mount with the hull. At angle 0 the turret sits at (x + b, y - a); after a
        // quarter turn, with c = 0 and s = 1, at (x + a, y + b).
        turrets[i]->x = x + mount.b * c + mount.a * s;
        turrets[i]->y = y + mount.b * s - mount.a * c;
    }
}

void Turret_Hull::RunTurrets(const Frame& frame) {
    for (const auto& turret : turrets) {
        turret->Update(frame);
    }
}

void Turret_Hull::ClearTurretTargets(Engine* engine, Game* game) {
    for (const auto& turret : turrets) {
        turret->ClearTarget(engine, game);
    }
}

void Turret_Hull::DropTarget(const World_Object* gone, Engine* engine, Game* game) {
    if (gone == nullptr) {
        return;
    }
    for (const auto& turret : turrets) {
        turret->DropTarget(gone, engine, game);
    }
}

void Turret_Hull::Render(const Frame& frame) {
    RenderHull();
    if (!disabled) {
        for (const auto& turret : turrets) {
            turret->Render(frame);
        }
    }
    RenderJamGlow(frame.dt);
}
