/*
 * Gives the bosses their common parts: entry, patrol, movement, damage stages and death. A boss
 * calls Enter once from its constructor, then in its own Update combines MoveHull, TravelStep and
 * the death helpers. ChooseDestination sets travelling and TravelStep clears it on arrival, so
 * that flag tells a leg from a stand. Death takes two steps: StartDeath stops the boss and sets
 * dying, and DeathDelayOver counts down and then runs DeathSequence.
 */
#include "enemies/boss_base.h"

#include <cmath>

#include "bonuses_upgrades/bonus.h"
#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/tags.h"
#include "data_format/game_data_format.h"
#include "enemies/ship_effects.h"
#include "engine_toolkit/particle_system.h"
#include "engine_toolkit/sprite.h"
#include "player/unit_support.h"
#include "weapons_effects/shock_waves.h"

namespace {
constexpr float k_Half_Pi = 1.5707963f;

Ship_Look BossLook() {
    Ship_Look look;
    // Bosses give their bonuses through RunBossStage, from a fixed list for each stage.
    look.drops_bonus = false;
    look.removed_off_screen = false;
    return look;
}
}  // namespace

Boss_Base::Boss_Base(float box_scale_in, int patrol_distance_in, Game* game)
    : Turret_Hull(k_Tag_Boss, 1, BossLook(), game, k_World_Layer_Front),
      box_scale(box_scale_in),
      patrol_distance(patrol_distance_in) {
    death_delay = k_Death_Delay;
}

Boss_Base::~Boss_Base() = default;

void Boss_Base::Jam(Engine*, Game*) {}

void Boss_Base::Enter(std::initializer_list<const char*> types, const std::string& key,
                      std::vector<Turret_Slot> slots, std::initializer_list<Trail_Look> trail_looks,
                      const char* hull_sprite, Game* game, Engine* engine) {
    // Stored before the record is loaded, because ApplyRecord builds the turrets from these slots.
    slots_ = std::move(slots);
    // A boss is variant 1 only, so both sprite names are the same.
    LoadRecord(types, key, game, engine, "p1a.px", trail_looks, hull_sprite, hull_sprite);
    // The order matters from here on: the destination is chosen by distance from the entry
    // position, the angle follows from the destination, and the turrets are placed by the angle.
    PlaceAtRandomScreenEdge(this, engine, game);
    ChooseDestination(engine, game);
    // MoveHull adds the quarter turn back, so the boss moves straight along the line to its
    // destination.
    angle = AngleTo(x, y, destination_x, destination_y) - k_Half_Pi;
    PlaceTurrets(angle);
}

void Boss_Base::ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) {
    Enemy_Ship::ApplyRecord(record, engine, game);
    // Emptied first, so applying a record again replaces the turrets instead of adding a second
    // set.
    turrets.clear();
    for (const Turret_Slot& slot : slots_) {
        turrets.push_back(std::make_unique<Enemy_Ship_Turret>(
            slot.kind, record.weapon_keys[static_cast<size_t>(slot.weapon_key)], this, game, engine));
    }
}

void Boss_Base::ChooseDestination(Engine* engine, Game* game) {
    speed = cruise_speed;
    travelling = true;
    const std::vector<Place_Point*> found = unit_support::FreeCells(
        *game, [this](const Place_Point& cell) { return Distance(x, y, cell.x, cell.y) > patrol_distance; });
    // When nothing is found, destination_x and destination_y keep their earlier values.
    if (Place_Point* chosen = unit_support::PickRandom(found, engine)) {
        ClaimPlacePoint(this, chosen);
        destination_x = chosen->x;
        destination_y = chosen->y;
    }
}

void Boss_Base::RunTrails(float dt) {
    UpdateTrails(dt);
}

void Boss_Base::MoveHull(float dt) {
    RunTrails(dt);
    PlaceTurrets(angle);
    // Angle 0 points along positive y: cos of a quarter turn is 0 and sin is 1, so at speed 100
    // and a dt of 0.02 the boss moves 2 pixels in y.
    x += std::cos(angle + k_Half_Pi) * speed * dt;
    y += std::sin(angle + k_Half_Pi) * speed * dt;
    // A dying boss, or one without a hull sprite, keeps its last box.
    if (!dying && sprites[0] != nullptr) {
        sprites[0]->GetTransformedBounds(x, y, angle, box_scale, box_scale, &bounding_box);
    }
}

bool Boss_Base::TravelStep(float dt, bool turn) {
    if (turn) {
        TurnToDestination(dt);
    }
    const bool arrived = FlyToDestination(dt, cruise_speed);
    remaining_distance = destination_distance;
    if (arrived) {
        travelling = false;
    }
    return arrived;
}

bool Boss_Base::Inside(const Game* game, float margin) const {
    const float w = static_cast<float>(game->screen_width);
    const float h = static_cast<float>(game->screen_height);
    // The edges themselves count as outside: with a margin of 50 on a screen 800 wide, x must be
    // above 50 and below 750.
    return margin < x && x < w - margin && margin < y && y < h - margin;
}

bool Boss_Base::LevelOver(const Game* game) {
    // Without a level the answer is false, as if play were still going on.
    return game->level != nullptr && (game->level->won || game->level->failed);
}

bool Boss_Base::DropDue(float* timer, float interval, float dt, const Game* game) const {
    // Outside the margin the timer holds its value. One that starts at 0 is due in the first frame
    // inside. The full interval is then set anew, so time past zero is not carried over.
    if (!Inside(game, 50.0f)) {
        return false;
    }
    *timer -= dt;
    if (*timer > 0) {
        return false;
    }
    *timer = interval;
    return true;
}

void Boss_Base::DropPoint(Engine* engine, float* drop_x, float* drop_y) const {
    *drop_y = engine->Random_Float(y - k_Drop_Spread, y + k_Drop_Spread);
    *drop_x = engine->Random_Float(x - k_Drop_Spread, x + k_Drop_Spread);
}

void Boss_Base::PlayDropSound(Engine* engine, Game* game) {
    game->audio.Play(engine, game->sounds.mine_carrier_mine_place, &channel);
}

void Boss_Base::RunBossStage(std::initializer_list<Stage_Bonus> bonuses,
                             std::initializer_list<Stage_Blast> blasts,
                             std::initializer_list<Stage_Smoke> smokes, const char* hull_sprite,
                             Engine* engine, Game* game) {
    for (const Stage_Bonus& bonus : bonuses) {
        const float dy = engine->Random_Float(-bonus.spread_y, bonus.spread_y);
        const float dx = engine->Random_Float(-bonus.spread_x, bonus.spread_x);
        game->AddToWorld(Bonus::Create(x + dx, y + dy, bonus.kind, game, engine));
    }
    for (const Stage_Blast& blast : blasts) {
        float px = 0, py = 0;
        // A blast stays at a fixed world point, so its mount is converted here; smoke gets the
        // boss and the raw mount offsets instead.
        MountPoint(blast.mount, &px, &py);
        AddShipExplosion(px, py, false, blast.size, blast.life, game, engine);
    }
    for (const Stage_Smoke& smoke : smokes) {
        AddShipSmoke(this, smoke.mount.a, smoke.mount.b, smoke.size, game);
    }
    if (game->level != nullptr) {
        // An unknown sprite name leaves the current hull in place. A found one also changes the
        // box, which MoveHull takes from sprites[0].
        if (Sprite* stage_sprite = game->level->level_sprites.GetSprite(hull_sprite)) {
            sprites[0] = stage_sprite;
        }
    }
    PlayExplosion(Explosion_Family::Small, 0, engine, game);
}

bool Boss_Base::StartDeath() {
    // The dying test makes the start happen once, so later frames with no hit points do not begin
    // it again.
    if (hit_points > 0 || dying) {
        return false;
    }
    hit_points = 0;
    speed = 0;
    travelling = false;
    dying = true;
    return true;
}

bool Boss_Base::DeathDelayOver(float dt, Engine* engine, Game* game) {
    if (!dying) {
        return false;
    }
    death_delay -= dt;
    if (death_delay > 0) {
        return false;
    }
    // After a true result dying is off while hit_points can still be 0, so StartDeath would accept
    // the boss again. The caller has to stop updating it then; Boss_Faidarin returns false from
    // its Update.
    dying = false;
    if (hit_points <= 0) {
        DeathSequence(engine, game);
    }
    return true;
}

void Boss_Base::DeathSequence(Engine* engine, Game* game) {
    AddShipExplosion(x, y, true, k_Death_Size, k_Death_Life, game, engine);
    game->AddToWorld(std::make_unique<Ring_Wave>(x, y, game));
    EndSmokeOn(this, game);
    AddScoreText(x, y, score, game);
    game->audio.Play(engine, game->sounds.large_explosion[6], &channel);
    game->level_score += score;
    game->level_kills += 1;
    // Frees the claimed cell, which would otherwise stay taken after the boss is gone.
    ReleasePlacePoint(this);
}

void Boss_Base::Render(const Frame& frame) {
    for (const auto& trail : trails) {
        trail->Render();
    }
    if (Sprite* hull = sprites[0]) {
        // The sprite comes from a shared store, so its colour is set back to plain white before
        // drawing.
        hull->SetColor(0xFFFFFFFF);
        // Drawn at full scale, while the hit box uses box_scale and can be smaller, as with
        // Boss_Faidarin's 0.7.
        hull->RenderTransformed(x, y, angle, 1.0f);
    }
    for (const auto& turret : turrets) {
        turret->Render(frame);
    }
}
