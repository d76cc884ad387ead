/*
 * Alternates a ship between travelling to a cell and fighting from it. Steer picks a target when
 * the journey ends, which sets stationed. Act then fires whenever the aim is close enough, until
 * StayOver ends the stay; it clears the target before asking for the next destination.
 */
#include "enemies/raider_ship.h"

#include "core/game.h"
#include "weapons_effects/npc_weapon.h"

Raider_Ship::Raider_Ship(std::string ship_tag, int ship_variant, const Ship_Look& ship_look,
                         const Raider_Rules& rules, Game* game)
    : Enemy_Ship(std::move(ship_tag), ship_variant, ship_look, game), raider_rules(rules) {
    point_delay = game->stats.retarget_delay;
}

Raider_Ship::~Raider_Ship() = default;

void Raider_Ship::ChooseTarget(Engine* engine, Game* game, const World_Object* passed_over) {
    point_delay = game->stats.retarget_delay;
    target = nullptr;
    World_Object* picked = PickLive(raider_rules.target_tags, engine, game, passed_over);
    // With nobody to pick, stationed keeps its value, which Act relies on when a target dies.
    if (picked == nullptr) {
        return;
    }
    target = picked;
    AimGuns(picked);
    stationed = true;
}

bool Raider_Ship::IsIdleForGood() const {
    return !travelling && !stationed && !disabled && !IsDead();
}

void Raider_Ship::FaceTarget() {
    if (World_Object* aimed = target.Get()) {
        HeadFor(*aimed);
    }
}

void Raider_Ship::ChooseTargetAndFace(Engine* engine, Game* game, const World_Object* passed_over) {
    ChooseTarget(engine, game, passed_over);
    FaceTarget();
}

void Raider_Ship::ClearTarget(Engine*, Game*) {
    stationed = false;
    target = nullptr;
    AimGuns(nullptr);
}

void Raider_Ship::Steer(const Frame& frame) {
    if (TravelToCell(frame.dt)) {
        StopTrails();
        ChooseTargetAndFace(frame.engine, frame.game);
    }
}

void Raider_Ship::Act(const Frame& frame) {
    if (!stationed) {
        return;
    }
    Engine* engine = frame.engine;
    Game* game = frame.game;
    if (StayOver(frame.dt)) {
        ClearTarget(engine, game);
        ChooseDestination(engine, game);
    }
    World_Object* aimed = target.Get();
    if (aimed == nullptr) {
        return;
    }
    if (IsAimedAt(target_angle, angle, raider_rules.aim_window)) {
        FireGuns(frame);
    }
    if (aimed->IsDead()) {
        // Cleared before the new pick, which sets stationed again if it finds somebody. If it
        // finds nobody, the ship stays idle in its cell; without this rule it remains stationed,
        // so StayOver goes on and can send it elsewhere.
        if (raider_rules.holds_cell_on_loss) {
            stationed = false;
        }
        ChooseTargetAndFace(engine, game);
    }
}

void Raider_Ship::ForgetTarget(Engine* engine, Game* game) {
    ClearTarget(engine, game);
    // Also ends a journey under way, which OnDisabled leaves alone.
    travelling = false;
}

void Raider_Ship::OnDisabled(Engine* engine, Game* game) {
    ClearTarget(engine, game);
}
