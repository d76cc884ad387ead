#pragma once
// What every shot and beam shares: the tag lists that decide what a shot hits or flies over, the
// base every projectile is built on, the walk over the world that finds what a shot overlaps, the
// damage stages and the hit sounds. The shots differ only in the rules they apply to what they meet.

#include <array>
#include <cstddef>
#include <string>

#include "core/frame.h"
#include "core/game.h"
#include "core/level.h"
#include "core/object_ref.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "weapons_effects/particle_effects.h"  // LevelSprite

class Sprite;

// The tag lists of the hit protocols, in the design's orders.
// The player's shots fly over these: the player's own side and every other shot.
inline constexpr std::array k_Player_Pass_Over_Tags = {
    k_Tag_Player_Base,    k_Tag_Player_Turret, k_Tag_Extra_Turret, k_Tag_Shield,
    k_Tag_Reflect_Shield, k_Tag_Generator,     k_Tag_Base_Drone,   k_Tag_Friendly_Ship,
    k_Tag_Laser,          k_Tag_Wall,          k_Tag_Player_Mine};
// What the player's shots are for.
inline constexpr std::array k_Enemy_Tags = {k_Tag_Fighter,       k_Tag_Bomber,       k_Tag_Cruiser,
                                            k_Tag_Absorber,      k_Tag_Mine_Carrier, k_Tag_Carrier,
                                            k_Tag_Battleship,    k_Tag_Enemy_Drone,  k_Tag_Boss,
                                            k_Tag_Enemy_Missile, k_Tag_Enemy_Turret, k_Tag_Enemy_Magnet_Mine};
// What the shots of every owner but the base turret damage; the missile and the beams add asteroids.
inline constexpr std::array k_Main_Target_Tags =
    JoinTags(k_Enemy_Tags, std::array{k_Tag_Unlock_Bonus, k_Tag_Bonus});
// What the base turret's shots damage: never a bonus.
inline constexpr std::array k_Base_Turret_Target_Tags = JoinTags(k_Enemy_Tags, std::array{k_Tag_Asteroid});
// Hits of shots from these owners do not count toward the player's accuracy.
inline constexpr std::array k_Uncounted_Owner_Tags = {
    k_Tag_Fighter, k_Tag_Bomber, k_Tag_Cruiser, k_Tag_Battleship, k_Tag_Friendly_Ship, k_Tag_Extra_Turret};
// The enemy's bolts and missiles fly over the enemy side, bonuses, every shot, mines and extra turrets.
inline constexpr std::array k_Enemy_Pass_Over_Tags = {
    k_Tag_Fighter,     k_Tag_Bomber,        k_Tag_Cruiser,     k_Tag_Absorber,
    k_Tag_Carrier,     k_Tag_Mine_Carrier,  k_Tag_Battleship,  k_Tag_Enemy_Magnet_Mine,
    k_Tag_Enemy_Drone, k_Tag_Bonus,         k_Tag_Boss,        k_Tag_Enemy_Turret,
    k_Tag_Laser,       k_Tag_Enemy_Missile, k_Tag_Player_Mine, k_Tag_Extra_Turret};
// The ships a jammer beam jams.
inline constexpr std::array k_Jammable_Tags = {k_Tag_Fighter,    k_Tag_Bomber,       k_Tag_Cruiser,
                                               k_Tag_Absorber,   k_Tag_Mine_Carrier, k_Tag_Carrier,
                                               k_Tag_Battleship, k_Tag_Enemy_Drone};
// Player units that lose hit points directly to enemy shots; the own units lose energy cells instead.
inline constexpr std::array k_Hit_Point_Damage_Tags = {k_Tag_Friendly_Ship, k_Tag_Wall, k_Tag_Asteroid,
                                                       k_Tag_Base_Drone};

bool IsPlayerPassOver(const std::string& tag);
bool IsEnemyTag(const std::string& tag);
bool IsUncountedOwner(const std::string& tag);
// The objects a player shot damages. A base turret's shots never touch a bonus; only its missile
// and the beams also damage asteroids on the main list.
bool IsPlayerShotTarget(const std::string& tag, const std::string& owner_tag, bool asteroids_listed);
bool IsEnemyPassOver(const std::string& tag);
bool IsJammableTag(const std::string& tag);
// The own units, whose hit points are held as energy cells.
bool HoldsEnergyCells(const std::string& tag);
bool TakesEnemyDamage(const std::string& tag);

// The owner's tag as a shot keeps it: cut to the width of a tag, empty without an owner.
std::string CopyOwnerTag(const World_Object* owner);

// OnHpBelow80, 50 and 30 in that order, each only below its share of the maximum with its flag
// still clear; the handlers set the flags.
void CallDamageStages(World_Object& object, Engine* engine, Game* game);
// One of "hit".."hit4" on the player-hit channel, or "enemy_hit".."enemy_hit4" on the enemy-hit
// channel: only with sound on and the channel idle, so no number is drawn otherwise.
void PlayPlayerHitSound(Engine* engine, Game* game);
void PlayEnemyHitSound(Engine* engine, Game* game);

// A unit's last energy cell loses the damage, the charge truncated toward zero; nothing once the
// level is won, on a cell already disappearing, or without a cell.
void DrainLastCell(World_Object& unit, float damage, Game* game);
// What an enemy bolt or missile does to the unit it touches: drains the last cell of a unit that
// holds cells (not through the base's running shield), takes hit points from the others that take
// damage, and leaves the rest alone.
void ApplyEnemyShotDamage(World_Object& object, float damage, Game* game);
// The walk of the enemy shots: flies over the enemy side, applies the damage to everything else it
// touches, and returns the first object that survives, which spends the shot; null when none does.
World_Object* FindEnemyShotStop(float damage, const Rect& box, Game* game);
// The base's shield bonus is running: enemy shots stop at the base without draining a cell.
bool BaseShieldUp(const World_Object& base);

// Calls visit(object) for every object of the level's world that is not dead and whose box
// overlaps `box`, in list order, until visit returns false. Objects added during the walk (effects,
// bonuses dropped by a stage handler) are reached as well. During the world's walk the level offers
// only the objects filed near the box that shots can meet: every visit here passes over "<Laser>",
// so those shots are never filed (Projectile::IsMetByShots), nor are the effects that are always
// dead. A new visit must pass over them too.
template <class Visit>
void ForEachOverlapping(Game* game, const Rect& box, Visit&& visit);

// The base of every projectile: the numbers the weapon hands over, the owner, and how it moves.
class Projectile : public World_Object {
public:
    Projectile(std::string projectile_tag, Draw_Layer layer, float x, float y, float damage, float speed,
               float angle, World_Object* owner, const char* sprite_name, Game* game);

    // Every walk passes over "<Laser>"; the enemy's missiles can be shot down.
    bool IsMetByShots() const override { return tag != k_Tag_Laser; }

    float damage;
    float speed;
    float heading;  // radians; the shot moves along heading + pi/2 and is drawn at heading
    Object_Ref<> owner;
    std::string owner_tag;  // taken at creation; every owner test reads this copy

protected:
    // One frame's flight along the heading.
    void Move(float dt);
    // The sprite's turned bounds at the position, into the bounding box; a missing sprite leaves a
    // clean box, which overlaps nothing.
    void UpdateBox(float scale);
    // More than `margin` pixels beyond a screen edge.
    bool Outside(float margin, Game* game) const;
    // Draws the sprite at `rotation` and `scale`, then leaves it white with the shot's alpha.
    void DrawSprite(float rotation, float scale) const;

    Sprite* sprite() const { return sprites[0]; }
};

template <class Visit>
void ForEachOverlapping(Game* game, const Rect& box, Visit&& visit) {
    if (game == nullptr || game->level == nullptr) {
        return;
    }
    game->level->ForEachCandidate(box, [&](World_Object& object) {
        const Rect& other = object.bounding_box;
        // Boxes more than a pixel apart are turned away before the exact test and the virtual
        // IsDead, which decide the rest.
        if (other.x1 > box.x2 + 1.0f || box.x1 > other.x2 + 1.0f || other.y1 > box.y2 + 1.0f ||
            box.y1 > other.y2 + 1.0f) {
            return true;
        }
        if (!box.Intersects(&other) || object.IsDead()) {
            return true;
        }
        return visit(object);
    });
}
