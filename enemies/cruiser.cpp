/*
 * Flies a ship whose only weapons are its two turrets. ApplyRecord builds them for the variant,
 * and Steer carries them along with the hull and runs them once attack_delay is spent. Losing the
 * target or being disabled clears the turrets' targets, as the hull has none of its own here.
 */
#include "enemies/cruiser.h"

#include <algorithm>

#include "core/game.h"
#include "core/tags.h"

namespace {
Ship_Look CruiserLook() {
    Ship_Look look;
    look.jam_resistance = Cruiser::k_Jam_Resistance;
    look.death_family = Explosion_Family::Medium;
    look.death_size = 7.0f;
    look.death_life = 5.0f;
    look.trails_fired_standing = 3;
    return look;
}
}  // namespace

Cruiser::Cruiser(int ship_variant, const std::string& key, Game* game, Engine* engine)
    : Turret_Hull(k_Tag_Cruiser, ship_variant, CruiserLook(), game) {
    attack_delay = game->stats.attack_delay;
    LoadRecord({"Cruiser", "Cruiser2"}, key, game, engine, "parts1.px",
               {{0.2f, 0.01f, 0.5f}, {0.2f, 0.01f, 0.5f}, {0.15f, 0.05f, 0.8f}, {0.15f, 0.05f, 0.8f}},
               "cruiser_sprite", "cruiser2_sprite");
    EnterCrossing(engine, game);
    // Comes after EnterCrossing, so the turrets are placed with the angle the ship has once it has
    // entered.
    PlaceTurrets(angle);
}

Cruiser::~Cruiser() = default;

void Cruiser::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    Enemy_Ship::ApplyRecord(record, engine, game);
    const char* kind = variant == 2 ? "<Enemy_Ship_Turret_Laser2>" : "<Enemy_Ship_Turret_Laser>";
    BuildTurrets({kind, kind}, record, game, engine);
}

void Cruiser::Steer(const Frame& frame) {
    // Placed in each call, also during the delay, so the turrets stay on the moving hull and are
    // in position before they run.
    PlaceTurrets(angle);
    attack_delay = std::max(0.0f, attack_delay - frame.dt);
    if (attack_delay <= 0) {
        RunTurrets(frame);
    }
}

void Cruiser::ForgetTarget(Engine* engine, Game* game) {
    ClearTurretTargets(engine, game);
}

void Cruiser::OnDisabled(Engine* engine, Game* game) {
    ClearTurretTargets(engine, game);
}

void Cruiser::OnHpBelow80(Engine* engine, Game* game) {
    stage_80 = true;
    // The point after the list is not the one in it, so the two are adjusted separately.
    RunStage({{{37, -8}, 2.0f}}, {57, -10}, 1.0f, "cruiser_ld_sprite", "cruiser2_ld_sprite", engine, game);
}

void Cruiser::OnHpBelow50(Engine* engine, Game* game) {
    stage_50 = true;
    RunStage({{{20, 0}, 1.0f}}, {20, 0}, 1.0f, "cruiser_md_sprite", "cruiser2_md_sprite", engine, game);
}
