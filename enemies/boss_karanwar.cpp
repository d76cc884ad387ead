/*
 * Runs two patrolling bosses built from data records. The constructors hand the record key, turret
 * list, trail looks and sprite to Enter; from then on Update drives each frame: move the hull,
 * swap a finished leg for a new one, run the turrets, then see to death. Boss_Karanwar inherits
 * that Update unchanged and differs in its record, its turrets and its hit point stages.
 */
#include "enemies/boss_karanwar.h"

#include "core/game.h"
#include "core/tags.h"

Boss_Karanwar2::Boss_Karanwar2(Game* game) : Boss_Base(0.5f, k_Patrol_Distance, game) {}

// Delegates to the protected constructor, which sets up the base without calling Enter.
// Boss_Karanwar starts from that same constructor, so each boss enters once, under its own record.
Boss_Karanwar2::Boss_Karanwar2(Game* game, Engine* engine) : Boss_Karanwar2(game) {
    Enter({"Boss"}, "<Boss_Karanwar2>",
          {{"<Boss_Karanwar2_Turret_Laser>", 0},
           {"<Boss_Karanwar2_Turret_Laser>", 1},
           {"<Boss_Karanwar2_Turret_Missile>", 2},
           {"<Boss_Karanwar2_Turret_Missile>", 3}},
          {{0.5f, 0.01f, 1.1f}, {0.5f, 0.01f, 1.1f}, {0.35f, 0.05f, 0.4f}, {0.35f, 0.05f, 0.4f}},
          "boss4_sprite", game, engine);
}

Boss_Karanwar2::~Boss_Karanwar2() = default;

bool Boss_Karanwar2::Update(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    MoveHull(frame.dt);
    if (travelling && TravelStep(frame.dt)) {
        // The next leg starts in the same frame, so the boss never stops while it lives.
        ReleasePlacePoint(this);
        ChooseDestination(engine, game);
    }
    // On a screen 1920 wide the zone of 200 leaves x between 200 and 1720 for the turrets to act.
    if (!LevelOver(game) && Inside(game, k_Turret_Zone)) {
        RunTurrets(frame);
    }
    StartDeath();
    // The result is negated: Update returns true for as long as the boss is to stay.
    return !DeathDelayOver(frame.dt, engine, game);
}

void Boss_Karanwar2::OnHpBelow80(Engine* engine, Game* game) {
    stage_80 = true;
    RunBossStage({{k_Tag_Bonus_Wall, 50, 50}, {k_Tag_Bonus_Plasma, 50, 50}}, {{{-44, 7}, 4, 3}},
                 {{{-44, 7}, 4}}, "boss4_ld_sprite", engine, game);
}

void Boss_Karanwar2::OnHpBelow50(Engine* engine, Game* game) {
    stage_50 = true;
    // The point in the last list, 86/64, is neither of the two in the list before it, so moving
    // one group does not move the other.
    RunBossStage({{k_Tag_Bonus_Wall, 50, 50}, {k_Tag_Bonus_Plasma, 50, 50}},
                 {{{86, 25}, 2, 0}, {{88, 64}, 2, 0}}, {{{86, 64}, 2}}, "boss4_md_sprite", engine, game);
}

void Boss_Karanwar2::OnHpBelow30(Engine* engine, Game* game) {
    stage_30 = true;
    RunBossStage({{k_Tag_Bonus_Reflect_Shield, 50, 50}}, {{{94, -85}, 3, 4}}, {{{94, -85}, 2}},
                 "boss4_cd_sprite", engine, game);
}

// The record's first weapon key and fourth gun mount are left unused.
Boss_Karanwar::Boss_Karanwar(Game* game, Engine* engine) : Boss_Karanwar2(game) {
    Enter({"Boss"}, "<Boss_Karanwar>",
          {{"<Boss_Karanwar_Turret_Missile>", 1},
           {"<Boss_Karanwar_Turret_Laser>", 2},
           {"<Boss_Karanwar_Turret_Disruptor>", 3}},
          {{0.22f, 0.01f, 0.7f}, {0.22f, 0.01f, 0.7f}, {0.35f, 0.05f, 0.4f}, {0.35f, 0.05f, 0.4f}},
          "boss1_sprite", game, engine);
}

// Replaces the parent's stage instead of adding to it, so the flag has to be set here again.
void Boss_Karanwar::OnHpBelow80(Engine* engine, Game* game) {
    stage_80 = true;
    RunBossStage({{k_Tag_Bonus_Battery, 50, 50}, {k_Tag_Bonus_Extra_Turret, 50, 50}}, {{{21, -28}, 3, 0}},
                 {{{21, -28}, 3}}, "boss1_ld_sprite", engine, game);
}

void Boss_Karanwar::OnHpBelow50(Engine* engine, Game* game) {
    stage_50 = true;
    RunBossStage({{k_Tag_Bonus_DF, 50, 50}, {k_Tag_Bonus_ROF, 50, 50}}, {{{-82, -12}, 3, 0}},
                 {{{-82, -12}, 2}}, "boss1_md_sprite", engine, game);
}

void Boss_Karanwar::OnHpBelow30(Engine* engine, Game* game) {
    stage_30 = true;
    RunBossStage({{k_Tag_Bonus_Extra_Turret, 50, 50}}, {{{56, 36}, 3, 0}}, {{{56, 36}, 2}}, "boss1_cd_sprite",
                 engine, game);
}
