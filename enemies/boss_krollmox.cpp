/*
 * Steers a boss that takes its patrol from Boss_Base and adds two timers of its own.
 * turret_drop_timer is worked only while the hull travels and leaves an Enemy_Turret behind when
 * due; turret_start_timer runs down only while the level is not over and then lets RunTurrets act
 * frame after frame. Death is handled last, after movement, drops and fire.
 */
#include "enemies/boss_krollmox.h"

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/tags.h"
#include "data_format/data_words.h"
#include "enemies/enemy_turret.h"

Boss_Krollmox::Boss_Krollmox(Game* game, Engine* engine) : Boss_Base(0.5f, k_Patrol_Distance, game) {
    const char* kind = "<Boss_Krollmox_Turret_Laser>";
    Enter({"Boss"}, "<Boss_Krollmox>", {{kind, 0}, {kind, 1}, {kind, 2}, {kind, 3}},
          {{0.31f, 0.01f, 1.1f}, {0.31f, 0.01f, 1.1f}, {0.18f, 0.05f, 0.7f}, {0.18f, 0.05f, 0.7f}},
          "boss2_sprite", game, engine);
}

Boss_Krollmox::~Boss_Krollmox() = default;

void Boss_Krollmox::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    Boss_Base::ApplyRecord(record, engine, game);
    // Set after the base has applied the record, so this constant stands whatever the base put
    // there.
    acceleration = k_Acceleration;
}

bool Boss_Krollmox::Update(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    const float dt = frame.dt;
    MoveHull(dt);
    if (travelling) {
        if (TravelStep(dt)) {
            ReleasePlacePoint(this);
            ChooseDestination(engine, game);
        }
        // The timer goes in by address, since its count has to last between frames. A new leg
        // chosen just above does not hold back a drop in the same frame.
        if (DropDue(&turret_drop_timer, k_Turret_Drop_Interval, dt, game)) {
            float drop_x = 0, drop_y = 0;
            DropPoint(engine, &drop_x, &drop_y);
            game->level->AddObject(std::make_unique<Enemy_Turret>(drop_x, drop_y, -angle,
                                                                  data_words::k_No_Bonus, 0, game, engine));
            PlayDropSound(engine, game);
        }
    }
    if (!LevelOver(game)) {
        turret_start_timer -= dt;
        if (turret_start_timer <= 0) {
            // Held at 0 so the timer does not run on below it; the next frame's dt takes it under
            // 0 again and the turrets go on. At 0.02 s a frame the 30 s take about 1500 frames.
            turret_start_timer = 0;
            RunTurrets(frame);
        }
    }
    StartDeath();
    return !DeathDelayOver(dt, engine, game);
}

void Boss_Krollmox::OnHpBelow80(Engine* engine, Game* game) {
    stage_80 = true;
    RunBossStage({{k_Tag_Bonus_Unit_Repair, 80, 50},
                  {k_Tag_Bonus_Battery, 80, 50},
                  {k_Tag_Bonus_Extra_Turret, 80, 50}},
                 {{{-47, -12}, 0, 3}, {{28, -12}, 0, 1}}, {{{-47, -12}, 2.8f}}, "boss2_ld_sprite", engine,
                 game);
}

void Boss_Krollmox::OnHpBelow50(Engine* engine, Game* game) {
    stage_50 = true;
    RunBossStage({{k_Tag_Bonus_DF, 80, 50}, {k_Tag_Bonus_Unit_Repair, 80, 50}, {k_Tag_Bonus_ROF, 80, 50}},
                 {{{91, 54}, 0, 0}}, {{{91, 54}, 2}}, "boss2_md_sprite", engine, game);
}

void Boss_Krollmox::OnHpBelow30(Engine* engine, Game* game) {
    stage_30 = true;
    // Both points come back in the last list, unlike the stage at 80, where only the first does.
    RunBossStage({{k_Tag_Bonus_Extra_Turret, 50, 50}, {k_Tag_Bonus_Unit_Repair, 80, 50}},
                 {{{91, -45}, 3, 0}, {{-133, 0}, 2, 0}}, {{{91, -45}, 1.8f}, {{-133, 0}, 1.3f}},
                 "boss2_cd_sprite", engine, game);
}
