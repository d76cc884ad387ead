/*
 * Runs a homing mine from its pop-up to its end. While appearing it only grows and shrinks into
 * place; after that it moves, steers by Home and tests for contact in Strike. Each way of ending
 * sets dying, and a short delay then runs before Update returns false. hit_points tells the
 * endings apart: at 0 the mine blows up and scores, otherwise it vanishes quietly.
 */
#include "enemies/enemy_magnet_mine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "enemies/live_pick.h"
#include "enemies/ship_effects.h"
#include "engine_toolkit/sprite.h"
#include "player/player_mines.h"
#include "weapons_effects/hit_protocol.h"

namespace {
constexpr float k_Half_Pi = 1.5707963f;
constexpr float k_Death_Delay = 0.1f;
}  // namespace

Enemy_Magnet_Mine::Enemy_Magnet_Mine(float mine_x, float mine_y, Game* game, Engine*)
    : World_Object(Object_Kind::Enemy, k_Tag_Enemy_Magnet_Mine, k_World_Layer_Middle_Front) {
    x = mine_x;
    y = mine_y;
    hit_points = max_hit_points = k_Hit_Points;
    score = k_Score;
    alpha = 255;
    death_delay = k_Death_Delay;
    appearing = true;
    damage = game->stats.enemy_magnet_mine_damage;
    max_speed = game->stats.enemy_magnet_mine_max_speed;
    if (game->level != nullptr) {
        sprites[0] = game->level->level_sprites.GetSprite("enemy_magnet_mine_sprite");
    }
}

Enemy_Magnet_Mine::~Enemy_Magnet_Mine() = default;

bool Enemy_Magnet_Mine::Update(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    const float dt = frame.dt;
    if (!appearing && !dying) {
        // Moves with the angle and speed from the frame before; Home changes them afterwards, for
        // the next step. The box is then taken at the new position, which Strike relies on.
        x += std::cos(angle + k_Half_Pi) * speed * dt;
        y += std::sin(angle + k_Half_Pi) * speed * dt;
        if (target.Get() == nullptr) {
            ChooseTarget(engine, game);
        }
        Home(dt, game);
        if (sprites[0] != nullptr) {
            sprites[0]->GetTransformedBounds(x, y, angle, 1.0f, 1.0f, &bounding_box);
        }
        const Level* level = game->level.get();
        if (level != nullptr && !level->won && !level->failed) {
            Strike(engine, game);
        }
    }
    // Stands after the movement block, so a mine that finishes appearing makes its first move in
    // the next frame.
    if (appearing) {
        Pop(dt);
    }
    if (hit_points <= 0) {
        // The exact 0 matters: the explosion below is chosen by an equality test, which a leftover
        // of -3 would fail.
        hit_points = 0;
        dying = true;
    }
    const float w = static_cast<float>(game->screen_width);
    const float h = static_cast<float>(game->screen_height);
    if (x < -k_Off_Screen_Margin || x > w + k_Off_Screen_Margin || y < -k_Off_Screen_Margin ||
        y > h + k_Off_Screen_Margin) {
        dying = true;
    }
    if (!dying) {
        return true;
    }
    // The frame in which dying is set already counts. With a dt of 0.04 the 0.1 s go to 0.06, 0.02
    // and -0.02, so the mine ends in the third such frame.
    death_delay -= dt;
    if (death_delay > 0) {
        return true;
    }
    // Reflected and drifted-off mines go without a trace.
    if (hit_points == 0) {
        BlowUp(engine, game);
    }
    return false;
}

// Turns to the target at once, without a turning rate, and speeds up to max_speed. When the target
// has died the mine lets go of it and coasts, losing speed down to 0 until ChooseTarget finds
// another.
void Enemy_Magnet_Mine::Home(float dt, Game* game) {
    if (!homing) {
        speed = std::max(0.0f, speed - k_Coast_Drag * dt);
        return;
    }
    World_Object* aimed = target.Get();
    if (aimed == nullptr) {
        return;
    }
    if (aimed->IsDead()) {
        homing = false;
        target = nullptr;
        return;
    }
    angle = AngleTo(x, y, aimed->x, aimed->y) - k_Half_Pi;
    speed = std::min(max_speed, speed + game->stats.enemy_magnet_mine_acceleration * dt);
}

// Hits at most one unit: the callback returns true to look further and false to stop after a
// strike.
bool Enemy_Magnet_Mine::Strike(Engine* engine, Game* game) {
    bool struck = false;
    ForEachOverlapping(game, bounding_box, [&](World_Object& unit) {
        if (unit.tag == k_Tag_Reflect_Shield) {
            // The mine is swapped for a player's one at the same spot. Its own hit points are left
            // alone, so it goes without explosion or score.
            game->level->AddObject(std::make_unique<Player_Magnet_Mine>(x, y, game, engine));
            game->audio.Play(engine, game->sounds.mine, &channel);
            dying = true;
        } else if (unit.tag == k_Tag_Player_Base) {
            // A raised base shield spares the base the drain, but the mine is used up all the
            // same.
            if (!BaseShieldUp(unit)) {
                DrainLastCell(unit, damage, game);
            }
            hit_points = 0;
            dying = true;
        } else if (unit.tag == k_Tag_Player_Turret || unit.tag == k_Tag_Generator) {
            DrainLastCell(unit, damage, game);
            hit_points = 0;
            dying = true;
        } else if (unit.tag == k_Tag_Wall) {
            unit.hit_points -= damage;
            hit_points = 0;
            dying = true;
        } else {
            return true;
        }
        struck = true;
        return false;
    });
    return struck;
}

// The scale climbs past k_Pop_Peak, turns round and settles at exactly 1. Only that last step
// clears appearing, which lets the mine move and strike.
void Enemy_Magnet_Mine::Pop(float dt) {
    alpha = std::min(255.0f, alpha + k_Fade_In * dt);
    if (growing) {
        scale += k_Pop_Rate * dt;
        if (scale > k_Pop_Peak) {
            growing = false;
            shrinking = true;
        }
    } else if (shrinking) {
        scale -= k_Pop_Rate * dt;
        if (scale < 1.0f) {
            scale = 1.0f;
            shrinking = false;
            appearing = false;
        }
    }
}

void Enemy_Magnet_Mine::BlowUp(Engine* engine, Game* game) {
    AddShipExplosion(x, y, false, 0.0f, 0.0f, game, engine);
    game->audio.PlayOneOf(engine, game->sounds.small_explosion, &channel, k_Quiet_Volume_Drop);
    AddScoreText(x, y, k_Score, game);
    game->level_score += k_Score;
}

void Enemy_Magnet_Mine::ChooseTarget(Engine* engine, Game* game) {
    target = nullptr;
    // Friendly ships are none of the own units, so the mine leaves them alone.
    if (World_Object* picked = PickLiveObject(k_Own_Unit_Tags, engine, game)) {
        // homing is set only along with a real target, so a coasting mine that finds none goes on
        // slowing down.
        target = picked;
        homing = true;
    }
}

void Enemy_Magnet_Mine::Render(const Frame&) {
    if (Sprite* look = sprites[0]) {
        look->SetColor((static_cast<uint32_t>(alpha) << 24) | 0xFFFFFF);
        // Drawn with rotation 0 whatever its heading; angle serves the movement and the bounding
        // box.
        look->RenderTransformed(x, y, 0.0f, scale, scale);
    }
}
