/*
 * Lays mines on a timer while the ship crosses the screen. Act runs lay_countdown down while the
 * ship is well inside the edges and gives the level a new mine when it runs out. The two damage
 * hooks set their own stage flag and pass that stage's offsets and sprites to RunStage.
 */
#include "enemies/mine_carrier.h"

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "enemies/enemy_magnet_mine.h"

namespace {
Ship_Look MineCarrierLook() {
    Ship_Look look;
    look.jam_resistance = Mine_Carrier::k_Jam_Resistance;
    look.death_family = Explosion_Family::Medium;
    look.death_size = 6.0f;
    look.death_life = 5.0f;
    return look;
}
}  // namespace

Mine_Carrier::Mine_Carrier(int ship_variant, const std::string& key, Game* game, Engine* engine)
    : Enemy_Ship(k_Tag_Mine_Carrier, ship_variant, MineCarrierLook(), game) {
    lay_countdown = game->stats.mine_carrier_mine_interval;
    LoadRecord({"Mine_Carrier", "Mine_Carrier2"}, key, game, engine, "p1a.px",
               {{0.22f, 0.01f, 0.7f}, {0.22f, 0.01f, 0.7f}, {0.35f, 0.05f, 0.4f}, {0.35f, 0.05f, 0.4f}},
               "mine_carrier_sprite", "mine_carrier2_sprite");
    EnterCrossing(engine, game);
}

Mine_Carrier::~Mine_Carrier() = default;

void Mine_Carrier::Act(const Frame& frame) {
    Game* game = frame.game;
    const float w = static_cast<float>(game->screen_width);
    const float h = static_cast<float>(game->screen_height);
    const bool inside =
        x > k_Inner_Margin && x < w - k_Inner_Margin && y > k_Inner_Margin && y < h - k_Inner_Margin;
    if (!inside || game->level == nullptr) {
        return;
    }
    // Time outside the margin does not count, so the first mine comes one full interval after the
    // ship gets inside.
    lay_countdown -= frame.dt;
    if (lay_countdown > 0) {
        return;
    }
    // Starts a full interval afresh and drops the overshoot: with 2 s, a countdown that ends at
    // -0.01 goes back to 2, not 1.99.
    lay_countdown = game->stats.mine_carrier_mine_interval;
    // The level takes ownership of the mine; the carrier keeps no link to it.
    game->level->AddObject(std::make_unique<Enemy_Magnet_Mine>(x, y, game, frame.engine));
    game->audio.Play(frame.engine, game->sounds.mine_carrier_mine_place, &channel);
}

void Mine_Carrier::OnHpBelow80(Engine* engine, Game* game) {
    stage_80 = true;
    RunStage({{{-12, -7}, 2.0f}}, {-12, -7}, 1.0f, "mine_carrier_ld_sprite", "mine_carrier2_ld_sprite",
             engine, game);
}

void Mine_Carrier::OnHpBelow50(Engine* engine, Game* game) {
    stage_50 = true;
    RunStage({{{40, 5}, 2.0f}}, {40, 5}, 1.0f, "mine_carrier_md_sprite", "mine_carrier2_md_sprite", engine,
             game);
}
