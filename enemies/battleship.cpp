/*
 * Flies a three-turret hull from point to point and lets it fight only at the points. Two flags
 * divide the work: while travelling is set, Steer moves the ship, and while stationed is set, Act
 * runs the turrets. Arrive switches from the first to the second, and Act starts the next leg when
 * the stay is over. Losing the target or being disabled goes through ClearTurretTargets, which
 * ends the stay as well.
 */
#include "enemies/battleship.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/tags.h"

namespace {
constexpr float k_Degrees_Per_Radian = 57.295776f;

Ship_Look BattleshipLook() {
    Ship_Look look;
    look.jam_resistance = Battleship::k_Jam_Resistance;
    look.death_family = Explosion_Family::Large;
    look.death_size = 9.0f;
    look.death_life = 7.0f;
    look.removed_off_screen = false;
    return look;
}
}  // namespace

Battleship::Battleship(int ship_variant, const std::string& key, Game* game, Engine* engine)
    : Turret_Hull(k_Tag_Battleship, ship_variant, BattleshipLook(), game) {
    // The length of the first stay; Act refills it with the same value each time a stay ends.
    point_delay = game->stats.retarget_delay;
    LoadRecord({"Battleship", "Battleship2"}, key, game, engine, "p1a.px",
               {{0.22f, 0.01f, 0.7f}, {0.22f, 0.01f, 0.7f}, {0.35f, 0.05f, 0.4f}, {0.35f, 0.05f, 0.4f}},
               "battleship_sprite", "battleship2_sprite");
    EnterTowardFarCell(engine, game);
    // It starts at angle 0 and turns toward its first point before it moves.
    angle = 0;
    // Puts the turrets on their mounts for the starting angle, before the first Steer does so.
    PlaceTurrets(angle);
}

Battleship::~Battleship() = default;

void Battleship::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    Enemy_Ship::ApplyRecord(record, engine, game);
    // Only variant 2 gets the stronger-numbered turret kinds; any other value falls back to the
    // plain set.
    if (variant == 2) {
        BuildTurrets(
            {"<Enemy_Ship_Turret_Missile2>", "<Enemy_Ship_Turret_Laser2>", "<Enemy_Ship_Turret_Laser2>"},
            record, game, engine);
    } else {
        BuildTurrets(
            {"<Enemy_Ship_Turret_Missile>", "<Enemy_Ship_Turret_Laser>", "<Enemy_Ship_Turret_Laser>"}, record,
            game, engine);
    }
}

void Battleship::ClearTurretTargets(Engine* engine, Game* game) {
    // With this off, Act returns at its first test until Arrive sets it again.
    stationed = false;
    Turret_Hull::ClearTurretTargets(engine, game);
}

void Battleship::Steer(const Frame& frame) {
    const float dt = frame.dt;
    // Runs before the early return below, so the turrets are also put on their mounts while the
    // ship stands.
    PlaceTurrets(angle);
    TurnToDestination(dt);
    if (!travelling) {
        return;
    }
    destination_distance = Distance(x, y, destination_x, destination_y);
    // The window is lopsided on purpose: 20 degrees one way, 10 the other.
    const int error = static_cast<int>(std::fabs((target_angle - angle) * k_Degrees_Per_Radian));
    // The difference is not wrapped, so two nearly equal headings on either side of a full turn
    // can read as about 355 degrees; hence the second test. The cast drops the fraction: 19.9
    // becomes 19 and gathers speed, 20.0 stays 20 and does not, 350.9 becomes 350 and does not,
    // 351 does.
    if (error < k_Align_Window || error > k_Align_Window_Far) {
        accelerating = true;
    } else {
        // Against the speed step's acceleration, so a misaligned frame holds the speed.
        speed = std::max(0.0f, speed - acceleration * dt);
    }
    if (CloseOnDestination(dt, cruise_cap)) {
        Arrive(frame.engine, frame.game);
    }
}

void Battleship::Arrive(Engine* engine, Game* game) {
    travelling = false;
    StopTrails();
    // The turrets share no target; each one chooses its own on arrival.
    for (const auto& turret : turrets) {
        turret->ChooseTarget(engine, game);
    }
    stationed = true;
}

void Battleship::Act(const Frame& frame) {
    if (!stationed) {
        return;
    }
    // The stay ends in the middle of the frame. stationed is tested only at the top, so RunTurrets
    // below still runs once more, with the targets already cleared.
    if (StayOver(frame.dt)) {
        ClearTurretTargets(frame.engine, frame.game);
        ChooseDestination(frame.engine, frame.game);
        point_delay = frame.game->stats.retarget_delay;
    }
    RunTurrets(frame);
}

void Battleship::ForgetTarget(Engine* engine, Game* game) {
    ClearTurretTargets(engine, game);
    // With both flags down, Steer still turns the hull but no longer moves it, and Act does
    // nothing.
    travelling = false;
}

void Battleship::OnDisabled(Engine* engine, Game* game) {
    ClearTurretTargets(engine, game);
}

void Battleship::OnHpBelow80(Engine* engine, Game* game) {
    stage_80 = true;
    RunStage({{{37, 0}, 3.0f}}, {37, 0}, 2.0f, "battleship_ld_sprite", "battleship2_ld_sprite", engine, game);
}

void Battleship::OnHpBelow50(Engine* engine, Game* game) {
    stage_50 = true;
    RunStage({{{-51, -9}, 1.0f}}, {-51, -9}, 0.8f, "battleship_md_sprite", "battleship2_md_sprite", engine,
             game);
}

void Battleship::OnHpBelow30(Engine* engine, Game* game) {
    stage_30 = true;
    RunStage({{{17, 0}, 2.0f}}, {-17, 0}, 1.0f, "battleship_cd_sprite", "battleship2_cd_sprite", engine,
             game);
}
