/*
 * Sorts objects by tag into those a shot hits, damages or flies over, and carries the flight, box
 * and drawing shared by the projectiles. A projectile has to move, then refresh its box, then look
 * for overlaps, or it is tested where it was before. For enemy shots FindEnemyShotStop leads: it
 * skips what is flown over, lets ApplyEnemyShotDamage drain a cell or take hit points, and then
 * asks whether the object survived.
 */
#include "weapons_effects/hit_protocol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "engine_toolkit/sprite.h"
#include "interface/energy_cell.h"
#include "player/player_base.h"

namespace {

constexpr size_t k_Tag_Width = 52;

}  // namespace

bool IsPlayerPassOver(const std::string& tag) {
    return IsOneOf(tag, k_Player_Pass_Over_Tags);
}

bool IsEnemyTag(const std::string& tag) {
    return IsOneOf(tag, k_Enemy_Tags);
}

bool IsUncountedOwner(const std::string& tag) {
    return IsOneOf(tag, k_Uncounted_Owner_Tags);
}

bool IsPlayerShotTarget(const std::string& tag, const std::string& owner_tag, bool asteroids_listed) {
    // The base turret's list already holds asteroids, so asteroids_listed makes no difference to
    // its shots.
    if (owner_tag == k_Tag_Base_Turret) {
        return IsOneOf(tag, k_Base_Turret_Target_Tags);
    }
    return IsOneOf(tag, k_Main_Target_Tags) || (asteroids_listed && tag == k_Tag_Asteroid);
}

bool IsEnemyPassOver(const std::string& tag) {
    return IsOneOf(tag, k_Enemy_Pass_Over_Tags);
}

bool IsJammableTag(const std::string& tag) {
    return IsOneOf(tag, k_Jammable_Tags);
}

bool HoldsEnergyCells(const std::string& tag) {
    return IsOneOf(tag, k_Own_Unit_Tags);
}

bool TakesEnemyDamage(const std::string& tag) {
    return IsOneOf(tag, k_Hit_Point_Damage_Tags);
}

std::string CopyOwnerTag(const World_Object* owner) {
    // A copied string still answers owner tests after the owner itself is gone.
    return owner != nullptr ? owner->tag.substr(0, k_Tag_Width) : std::string();
}

void CallDamageStages(World_Object& object, Engine* engine, Game* game) {
    // The three tests are independent, so one heavy hit can run several stages: a unit with a
    // maximum of 100 that drops from 90 to 25 gets all three handlers in this call. The
    // comparisons are strict, so a unit at exactly half its maximum does not yet reach the second
    // stage.
    if (object.hit_points < 0.8f * object.max_hit_points && !object.stage_80) {
        object.OnHpBelow80(engine, game);
    }
    if (object.hit_points < 0.5f * object.max_hit_points && !object.stage_50) {
        object.OnHpBelow50(engine, game);
    }
    if (object.hit_points < 0.3f * object.max_hit_points && !object.stage_30) {
        object.OnHpBelow30(engine, game);
    }
}

void PlayPlayerHitSound(Engine* engine, Game* game) {
    game->audio.PlayOneOfOnIdle(engine, game->sounds.hit, game->channels[k_Channel_Player_Hit]);
}

void PlayEnemyHitSound(Engine* engine, Game* game) {
    game->audio.PlayOneOfOnIdle(engine, game->sounds.enemy_hit, game->channels[k_Channel_Enemy_Hit]);
}

Projectile::Projectile(std::string projectile_tag, Draw_Layer layer, float x_in, float y_in, float damage_in,
                       float speed_in, float angle_in, World_Object* owner_in, const char* sprite_name,
                       Game* game)
    : World_Object(Object_Kind::Shot, std::move(projectile_tag), layer),
      damage(damage_in),
      speed(speed_in),
      heading(angle_in),
      owner(owner_in),
      owner_tag(CopyOwnerTag(owner_in)) {
    x = x_in;
    y = y_in;
    alpha = 255;
    sprites[0] = LevelSprite(game, sprite_name);
}

void Projectile::Move(float dt) {
    // The quarter turn makes heading 0 point along positive y: at speed 300 and a step of 0.1 s, x
    // stays put and y grows by 30.
    x += std::cos(heading + 1.5707964f) * speed * dt;
    y += std::sin(heading + 1.5707964f) * speed * dt;
}

void Projectile::UpdateBox(float scale) {
    // Cleared first so that a box from an earlier frame cannot linger when there is no sprite.
    bounding_box = Rect();
    if (sprite() != nullptr) {
        sprite()->GetTransformedBounds(x, y, heading, scale, scale, &bounding_box);
    }
}

bool Projectile::Outside(float margin, Game* game) const {
    return x < -margin || x > static_cast<float>(game->screen_width) + margin || y < -margin ||
           y > static_cast<float>(game->screen_height) + margin;
}

void Projectile::DrawSprite(float rotation, float scale) const {
    if (sprite() == nullptr) {
        return;
    }
    sprite()->RenderTransformed(x, y, rotation, scale, scale);
    // Set after the draw, so a colour the caller put on the sprite beforehand holds for the draw
    // above.
    sprite()->SetColor((static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu);
}

void ApplyEnemyShotDamage(World_Object& object, float damage, Game* game) {
    if (HoldsEnergyCells(object.tag)) {
        // The shield is looked up only for the base; other units with cells are drained directly.
        // A shielded base loses nothing here, yet still stops the shot while it has hit points.
        if (object.tag != k_Tag_Player_Base || !BaseShieldUp(object)) {
            DrainLastCell(object, damage, game);
        }
    } else if (TakesEnemyDamage(object.tag)) {
        object.hit_points -= damage;
    }
}

void DrainLastCell(World_Object& unit, float damage, Game* game) {
    Energy_Cell* cell = unit.last_cell.Get();
    // The bar clears the reference when it runs out of cells; a unit may also have none yet.
    if (cell == nullptr || cell->disappearing || (game->level != nullptr && game->level->won)) {
        return;
    }
    // Damage beyond the cell's charge is lost; the bar takes the spent cell and one hit point.
    cell->energy = static_cast<int>(std::trunc(static_cast<float>(cell->energy) - damage));
}

bool BaseShieldUp(const World_Object& base) {
    // An object that carries the base's tag but is not a Player_Base counts as unshielded.
    const auto* player_base = dynamic_cast<const Player_Base*>(&base);
    return player_base != nullptr && player_base->shield;
}

// Damage is not used up along the way. With a damage of 50, a wall at 30 falls to -20 and is
// passed, and a second at 80 takes the full 50, is left with 30 and is returned.
World_Object* FindEnemyShotStop(float damage, const Rect& box, Game* game) {
    World_Object* stop = nullptr;
    ForEachOverlapping(game, box, [&](World_Object& object) {
        // Has to come before the survival test, or a healthy enemy ship in the path would stop the
        // shot.
        if (IsEnemyPassOver(object.tag)) {
            return true;
        }
        ApplyEnemyShotDamage(object, damage, game);
        // What the shot destroys does not stop it.
        if (object.hit_points <= 0) {
            return true;
        }
        stop = &object;
        return false;
    });
    return stop;
}
