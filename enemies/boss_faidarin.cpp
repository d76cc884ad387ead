/*
 * Runs a boss that alternates between flying legs and stands. Update moves and turns the hull,
 * then follows the travelling flag: on a leg it drops turrets at intervals, on a stand it calls
 * Stand, which fires the turrets and launches drones and mines. When the stand timer runs out,
 * Stand gives up the cell and starts the next leg. At zero hit points BeginDeath cuts all ties to
 * the boss, and Update goes on returning true until the death delay is over.
 */
#include "enemies/boss_faidarin.h"

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/tags.h"
#include "enemies/enemy_drone.h"
#include "enemies/enemy_magnet_mine.h"
#include "enemies/enemy_turret.h"
#include "enemies/ship_effects.h"

namespace {
constexpr const char* k_Turret_Bonus_Kinds[] = {k_Tag_Bonus_Wall, k_Tag_Bonus_Plasma,
                                                k_Tag_Bonus_Superweapon};
constexpr float k_Drone_Spread = 20.0f;
}  // namespace

Boss_Faidarin::Boss_Faidarin(Game* game, Engine* engine) : Boss_Base(0.7f, k_Reach, game) {
    // The four turrets take the record's weapon keys 0 to 3 in order, so the record must hold all
    // four.
    Enter({"Boss"}, "<Boss_Faidarin>",
          {{"<Boss_Faidarin_Turret_Missile>", 0},
           {"<Boss_Faidarin_Turret_Missile>", 1},
           {"<Boss_Faidarin_Turret_Laser>", 2},
           {"<Boss_Faidarin_Turret_Laser>", 3}},
          {{0.31f, 0.01f, 1.1f}, {0.31f, 0.01f, 1.1f}, {0.48f, 0.05f, 0.7f}, {0.48f, 0.05f, 0.7f}},
          "boss3_sprite", game, engine);
}

Boss_Faidarin::~Boss_Faidarin() = default;

void Boss_Faidarin::DropTurret(Engine* engine, Game* game) {
    int pick = engine->Random_Int(1, 3);
    // Keeps the index below within the three bonus kinds: picks 1 to 3 become 0 to 2.
    pick = pick < 1 ? 1 : (pick > 3 ? 3 : pick);
    float drop_x = 0, drop_y = 0;
    DropPoint(engine, &drop_x, &drop_y);
    game->level->AddObject(std::make_unique<Enemy_Turret2>(
        drop_x, drop_y, -angle, k_Turret_Bonus_Kinds[pick - 1], k_Turret_Drop_Chance, game, engine));
    PlayDropSound(engine, game);
}

void Boss_Faidarin::Stand(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    const float dt = frame.dt;
    // The three timers here run only during a stand; on a leg they keep their values.
    stand_timer -= dt;
    RunTurrets(frame);
    drone_timer -= dt;
    if (drone_timer <= 0) {
        // Set anew rather than added to, so at most one drone comes per frame and the overshoot is
        // lost: with frames of 0.3 seconds a launch comes every fourth frame, 1.2 seconds apart.
        drone_timer = k_Launch_Interval;
        const float drone_y = engine->Random_Float(y - k_Drone_Spread, y + k_Drone_Spread);
        const float drone_x = engine->Random_Float(x - k_Drone_Spread, x + k_Drone_Spread);
        game->level->AddObject(
            std::make_unique<Enemy_Drone2>(drone_x, drone_y, "<Default_Drone2>", game, engine));
    }
    mine_timer -= dt;
    if (mine_timer <= 0) {
        mine_timer = k_Launch_Interval;
        game->level->AddObject(std::make_unique<Enemy_Magnet_Mine>(x, y, game, engine));
        PlayDropSound(engine, game);
    }
    if (stand_timer <= 0) {
        // The old claim is given up before ChooseDestination makes a new one. That call also sets
        // travelling, so Update stops calling Stand from the next frame on.
        ReleasePlacePoint(this);
        ClearTurretTargets(engine, game);
        // Only the first stand lasts k_First_Stand; later ones take their length from the game's
        // stats.
        stand_timer = game->stats.retarget_delay;
        ChooseDestination(engine, game);
    }
}

void Boss_Faidarin::BeginDeath(Engine* engine, Game* game) {
    ClearTurretTargets(engine, game);
    // The result can be ignored: Update calls this only with no hit points left and dying still
    // off, which is just what StartDeath asks for.
    StartDeath();
    // Whatever aims at the boss or trails from it lets go in this very frame.
    EndSmokeOn(this, game);
    game->level->DropTargetsOn(this, engine, game);
}

bool Boss_Faidarin::Update(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    const float dt = frame.dt;
    MoveHull(dt);
    // Turns in every frame, also during a stand. TravelStep is therefore told not to turn, or a
    // leg would turn the boss twice per frame.
    TurnToDestination(dt);
    if (travelling) {
        if (TravelStep(dt, false)) {
            StopTrails();  // the reached cell stays claimed for the stand
        }
        // The timer starts at 0, so the first turret drops as soon as the boss is more than 50
        // pixels inside the screen, and later ones after 7 seconds of flight within that margin.
        if (DropDue(&turret_drop_timer, k_Turret_Drop_Interval, dt, game)) {
            DropTurret(engine, game);
        }
    }
    // travelling may have been cleared just above, so a stand can begin in the frame of arrival.
    // Once the level is won or lost, the stand and its timers are held.
    if (!LevelOver(game) && !travelling && !dying && hit_points > 0) {
        Stand(frame);
    }
    if (hit_points <= 0 && !dying) {
        BeginDeath(engine, game);
        // Returns before DeathDelayOver, so the delay starts counting in the next frame.
        return true;
    }
    return !DeathDelayOver(dt, engine, game);
}

void Boss_Faidarin::OnHpBelow80(Engine* engine, Game* game) {
    stage_80 = true;
    // The blast and the smoke share one mount, so the smoke rises from where the hull was hit.
    RunBossStage({{k_Tag_Bonus_Plasma, 50, 50}, {k_Tag_Bonus_Extra_Turret, 50, 50}}, {{{65, -20}, 3, 3}},
                 {{{65, -20}, 2}}, "boss3_ld_sprite", engine, game);
}

void Boss_Faidarin::OnHpBelow50(Engine* engine, Game* game) {
    stage_50 = true;
    // Both blasts keep the preset's life, and only the first mount goes on smoking.
    RunBossStage({{k_Tag_Bonus_DF, 50, 50}, {k_Tag_Bonus_ROF, 50, 50}}, {{{-40, 0}, 3, 0}, {{111, 46}, 2, 0}},
                 {{{-40, 0}, 2}}, "boss3_md_sprite", engine, game);
}

void Boss_Faidarin::OnHpBelow30(Engine* engine, Game* game) {
    stage_30 = true;
    RunBossStage({{k_Tag_Bonus_Extra_Turret, 50, 50}}, {{{-114, -11}, 2, 3}}, {{{-114, -11}, 1}},
                 "boss3_cd_sprite", engine, game);
}
