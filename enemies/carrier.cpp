/*
 * Flies a ship that acts as a launcher: Act counts down while the carrier's centre is on screen,
 * and Launch adds a drone near it to the level. The variant decides which drone comes out, and the
 * drones are independent level objects from then on. The hit point stages only set their flag and
 * pass effect points and the sprites of both variants to RunStage.
 */
#include "enemies/carrier.h"

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "enemies/enemy_drone.h"

namespace {
Ship_Look CarrierLook() {
    Ship_Look look;
    look.jam_resistance = Carrier::k_Jam_Resistance;
    look.death_family = Explosion_Family::Large;
    look.death_size = 9.0f;
    look.death_life = 7.0f;
    return look;
}
}  // namespace

Carrier::Carrier(int ship_variant, const std::string& key, Game* game, Engine* engine)
    : Enemy_Ship(k_Tag_Carrier, ship_variant, CarrierLook(), game) {
    // Starts at the full interval, so the first drone comes one interval after the carrier is on
    // screen, not on arrival.
    launch_countdown = game->stats.carrier_drone_interval;
    LoadRecord({"Carrier", "Carrier2"}, key, game, engine, "p1a.px",
               {{0.35f, 0.01f, 0.5f}, {0.35f, 0.01f, 0.5f}, {0.25f, 0.05f, 1.0f}, {0.25f, 0.05f, 1.0f}},
               "carrier_sprite", "carrier2_sprite");
    EnterCrossing(engine, game);
}

Carrier::~Carrier() = default;

void Carrier::Act(const Frame& frame) {
    Game* game = frame.game;
    const bool inside = x > 0 && x < static_cast<float>(game->screen_width) && y > 0 &&
                        y < static_cast<float>(game->screen_height);
    // Returning before the countdown makes it pause outside the screen. A centre exactly on an
    // edge, such as x 0, counts as outside.
    if (!inside) {
        return;
    }
    launch_countdown -= frame.dt;
    if (launch_countdown <= 0) {
        // Set anew instead of added to, so a long frame brings one drone and no backlog.
        launch_countdown = game->stats.carrier_drone_interval;
        Launch(frame.engine, game);
    }
}

void Carrier::Launch(Engine* engine, Game* game) {
    if (game->level == nullptr) {
        return;
    }
    // Each axis is drawn separately: a carrier at 500/300 puts the drone within 480 to 520 across
    // and 280 to 320 down.
    const float drone_x = engine->Random_Float(x - k_Launch_Spread, x + k_Launch_Spread);
    const float drone_y = engine->Random_Float(y - k_Launch_Spread, y + k_Launch_Spread);
    // A drone without its unit record would have neither hit points nor a gun.
    if (variant == 2) {
        if (game->level->FindNpcData({"Drone2"}, "<Default_Drone2>") != nullptr) {
            game->level->AddObject(
                std::make_unique<Enemy_Drone2>(drone_x, drone_y, "<Default_Drone2>", game, engine));
        }
    } else if (game->level->FindNpcData({"Drone"}, "<Default_Drone>") != nullptr) {
        game->level->AddObject(
            std::make_unique<Enemy_Drone>(drone_x, drone_y, "<Default_Drone>", game, engine));
    }
    game->audio.Play(engine, game->sounds.mine_carrier_mine_place, &channel);
}

void Carrier::OnHpBelow80(Engine* engine, Game* game) {
    stage_80 = true;
    RunStage({{{29, 0}, 3.0f}}, {29, 0}, 2.0f, "carrier_ld_sprite", "carrier2_ld_sprite", engine, game);
}

void Carrier::OnHpBelow50(Engine* engine, Game* game) {
    stage_50 = true;
    RunStage({{{-72, 0}, 2.0f}}, {-72, 0}, 1.0f, "carrier_md_sprite", "carrier2_md_sprite", engine, game);
}

void Carrier::OnHpBelow30(Engine* engine, Game* game) {
    stage_30 = true;
    // Two points go into the list, but only the first is repeated as the single point after it.
    RunStage({{{59, 32}, 1.0f}, {{75, -56}, 1.0f}}, {59, 32}, 1.0f, "carrier_cd_sprite", "carrier2_cd_sprite",
             engine, game);
}
