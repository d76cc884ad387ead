/*
 * Takes each mine through appearing, an armed stage and a short death delay, after which its
 * Update returns false. A strike sets the hit points to exactly 0 along with dying, and the end of
 * Update reads that 0 as the sign that a blast is due. Contact is tested with a bounding box
 * renewed from the sprite in each armed frame. The homing mine adds a cycle of finding, chasing
 * and coasting ahead of the strike test, steered by a rule set such as the one MagnetRules fills
 * in.
 */
#include "player/player_mines.h"

#include <cmath>

#include "core/place_point.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"

using namespace unit_support;

namespace {
constexpr float k_Mine_Hit_Points = 10.0f;
constexpr float k_Death_Delay = 0.1f;
constexpr float k_Pulse_Period = 3.0f;

// The test uses the mine's centre, and a centre exactly on the edge still counts as on the screen.
bool OffScreen(const World_Object& object, const Game& game) {
    return object.x < 0 || object.y < 0 || object.x > static_cast<float>(game.screen_width) ||
           object.y > static_cast<float>(game.screen_height);
}
}  // namespace

Pulsing_Mine::Pulsing_Mine(float x_in, float y_in, Draw_Layer layer, const char* sprite_name, Game* game)
    : World_Object(Object_Kind::Player_Unit, k_Tag_Player_Mine, layer) {
    x = x_in;
    y = y_in;
    hit_points = max_hit_points = k_Mine_Hit_Points;
    alpha = 255;
    death_delay = k_Death_Delay;
    appearing = true;
    sprites[0] = LevelSprite(game, sprite_name);
}

// The rotation passed is 0, so a homing mine's heading turns its bounding box but not its picture.
void Pulsing_Mine::Render(const Frame&) {
    Draw(sprites[0], WhiteWithAlpha(alpha), x, y, 0, pulse.scale);
}

void Pulsing_Mine::Appear(float dt, float fade_rate, Game* game) {
    alpha += fade_rate * dt;
    if (alpha > 255) {
        alpha = 255;
    }
    // The pop alone ends the appearing stage; how far the alpha has come plays no part.
    if (pulse.Appear(dt, x, y, game)) {
        appearing = false;
    }
}

void Pulsing_Mine::CountDownPulse(float dt, Game* game) {
    pulse_countdown -= dt;
    if (pulse_countdown <= 0) {
        pulse_countdown = k_Pulse_Period;
        // Both callers run pulse.Idle after this, so Idle sees the flag in the same frame.
        pulse.grow = true;
        AddRedPulse(x, y, game);
    }
}

// The damage is copied when the mine is made, so a later change in the stats does not reach it;
// the box scale is read anew in each armed frame and does.
Player_Mine::Player_Mine(float x_in, float y_in, Game* game, Engine* engine)
    : Pulsing_Mine(x_in, y_in, k_World_Layer_Middle_Front, "mine_sprite", game),
      damage(game->stats.player_mine_damage) {
    (void)engine;
}

bool Player_Mine::Update(const Frame& frame) {
    Game* game = frame.game;
    if (!appearing && !leaving && !dying) {
        if (sprites[0] != nullptr) {
            const float box_scale = game->stats.player_mine_box_scale;
            sprites[0]->GetTransformedBounds(x, y, 0, box_scale, box_scale, &bounding_box);
        }
        CountDownPulse(frame.dt, game);
        // The walk goes on after a hit: every enemy on the mine this frame takes the blast.
        for (const auto& object : game->level->world) {
            if (!object->IsDead() && IsOneOf(object->tag, k_Player_Mine_Contact_Tags) &&
                bounding_box.Intersects(&object->bounding_box)) {
                object->hit_points -= damage;
                hit_points = 0;
                // From the next frame on dying shuts the armed branch, so the blast hurts its
                // victims once.
                dying = true;
            }
        }
        pulse.Idle(frame.dt);
    }
    if (appearing) {
        Appear(frame.dt, 700.0f, game);
    }
    if (DeathDelayRunsOut(*this, frame.dt)) {
        if (hit_points == 0) {
            AddExplosion(x, y, false, 0, 0, game, frame.engine);
        }
        // The cell is released after the death delay and not at the strike, so it stays taken
        // until the mine is gone.
        ReleasePlacePoint(this);
        return false;
    }
    return true;
}

// The rules are copied, but their spans still point at the caller's tag lists, which must outlive
// the mine. The constant arrays in the header do.
Homing_Mine::Homing_Mine(float x_in, float y_in, Draw_Layer layer, const Homing_Mine_Rules& mine_rules,
                         float top_speed, Game* game)
    : Pulsing_Mine(x_in, y_in, layer, "magnet_mine_sprite", game), max_speed(top_speed), rules(mine_rules) {}

void Homing_Mine::FindTarget(Game* game) {
    target = nullptr;
    for (const auto& object : game->level->world) {
        if (!object->IsDead() && IsOneOf(object->tag, rules.seek_tags) &&
            static_cast<float>(Distance(x, y, object->x, object->y)) <= rules.seek_radius) {
            target = object.get();
            has_target = true;
            return;
        }
    }
}

void Homing_Mine::Seek(float dt) {
    World_Object* chased = target.Get();
    // This returns before the speed is touched, and Update then lets the mine coast in the same
    // frame.
    if (chased == nullptr || chased->IsDead()) {
        target = nullptr;
        has_target = false;
        return;
    }
    // Update adds the quarter turn back when it moves: a direction of 0 is stored as -1.57 and
    // gives a cosine of 1, so the mine flies along +x.
    angle = AngleTo(x, y, chased->x, chased->y) - k_Half_Pi;
    distance = static_cast<float>(Distance(x, y, chased->x, chased->y));
    // This distance must not be below the seek radius, or a target found near that radius would be
    // dropped in the same frame. The frame that drops it still accelerates before coasting starts.
    if (distance > rules.lose_distance) {
        target = nullptr;
        has_target = false;
    }
    speed += rules.acceleration * dt;
    if (speed > max_speed) {
        speed = max_speed;
    }
}

void Homing_Mine::Strike(Game* game) {
    for (const auto& object : game->level->world) {
        if (object->IsDead() || !IsOneOf(object->tag, rules.contact_tags) ||
            !bounding_box.Intersects(&object->bounding_box)) {
            continue;
        }
        hit_points = 0;
        dying = true;
        if (rules.destroys_all) {
            object->hit_points = 0;
            continue;
        }
        // The victim's own update takes it from here, stages and all.
        object->hit_points -= rules.damage;
        return;
    }
}

bool Homing_Mine::Update(const Frame& frame) {
    Game* game = frame.game;
    const float dt = frame.dt;
    if (!appearing && !dying) {
        // The move uses the heading and speed of the frame before; the box is built after it, so
        // Strike tests the new position.
        x += std::cos(angle + k_Half_Pi) * speed * dt;
        y += std::sin(angle + k_Half_Pi) * speed * dt;
        if (!has_target) {
            FindTarget(game);
        }
        if (has_target) {
            Seek(dt);
        }
        // Seek may just have cleared the flag, so this is a fresh test and not an else. With a
        // coast rate of 20, a mine at 100 px/s stops after 5 s, having drifted about 250 pixels.
        if (!has_target) {
            // It coasts on along its last heading, so it may drift off the screen.
            speed -= rules.coast_rate * dt;
            if (speed < 0) {
                speed = 0;
            }
            CountDownPulse(dt, game);
        }
        if (sprites[0] != nullptr) {
            sprites[0]->GetTransformedBounds(x, y, angle, rules.box_scale, rules.box_scale, &bounding_box);
        }
        Strike(game);
        pulse.Idle(dt);
    }
    if (appearing) {
        Appear(dt, rules.fade_rate, game);
    }
    // The hit points are left alone here, which is what keeps this end apart from a strike.
    if (OffScreen(*this, *game)) {
        dying = true;
    }
    if (DeathDelayRunsOut(*this, dt)) {
        // Only a strike brings the blast; a mine that drifted away ends quietly.
        if (hit_points == 0) {
            AddExplosion(x, y, false, 0, 0, game, frame.engine);
            if (rules.explosion_sound) {
                PlaySmallExplosion(this, frame.engine, game);
            }
        }
        return false;
    }
    return true;
}

namespace {
Homing_Mine_Rules MagnetRules(const Stats_Table& stats) {
    Homing_Mine_Rules rules{};
    rules.seek_tags = k_Magnet_Mine_Seek_Tags;
    rules.contact_tags = k_Magnet_Mine_Contact_Tags;
    rules.seek_radius = stats.player_magnet_mine_seek_radius;
    rules.lose_distance = stats.player_magnet_mine_lose_distance;
    rules.acceleration = stats.player_magnet_mine_acceleration;
    rules.coast_rate = 20.0f;
    rules.box_scale = 3.0f;
    rules.fade_rate = 400.0f;
    rules.destroys_all = true;
    // Strike does not read the damage while destroys_all is set.
    rules.damage = 0;
    rules.explosion_sound = true;
    return rules;
}
}  // namespace

Player_Magnet_Mine::Player_Magnet_Mine(float x_in, float y_in, Game* game, Engine* engine)
    : Homing_Mine(x_in, y_in, k_World_Layer_Middle_Front, MagnetRules(game->stats),
                  game->stats.player_magnet_mine_max_speed, game) {
    (void)engine;
}
