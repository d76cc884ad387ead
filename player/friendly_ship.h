#pragma once
// A warship on the player's side: destroyer, cruiser or battleship. It roams the field from one
// far free cell to the next without ever stopping, while its turrets pick enemies of their own
// anywhere on the field and fire when they point at them.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/object_ref.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "player/unit_support.h"

class Npc_Weapon;

// What the turrets of the friendly ships aim at: every enemy, turrets too.
inline constexpr std::array k_Ship_Turret_Target_Tags = {
    k_Tag_Fighter,    k_Tag_Bomber,      k_Tag_Absorber,     k_Tag_Mine_Carrier, k_Tag_Carrier,
    k_Tag_Battleship, k_Tag_Enemy_Drone, k_Tag_Enemy_Turret, k_Tag_Boss,         k_Tag_Enemy_Magnet_Mine,
    k_Tag_Cruiser};

// A gun turret of a friendly ship; the ship places, updates, draws and owns it. Its weapon counts
// the ship as its owner, so the shots are the ship's.
class Player_Ship_Turret : public World_Object {
public:
    Player_Ship_Turret(const std::string& kind, const std::string& weapon_key, World_Object* ship, Game* game,
                       Engine* engine);
    ~Player_Ship_Turret() override;

    // False once the ship is dead; the ship ignores the answer.
    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }

    void ChooseTarget(Engine* engine, Game* game);
    // The weapon keeps its last target until the next choice.
    void ClearTarget(Engine* engine, Game* game);
    void TryFire(float dt, Engine* engine, Game* game);

    Object_Ref<> target;
    Object_Ref<> ship;
    std::unique_ptr<Npc_Weapon> weapon;
    bool has_target = false;
    float target_distance = 0;
    float muzzle_distance = 0;
};

class Friendly_Ship : public World_Object {
public:
    // kind 1 destroyer, 2 cruiser, 3 battleship.
    Friendly_Ship(int kind, float x, float y, Game* game, Engine* engine);
    ~Friendly_Ship() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }
    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;
    void ClearTargets(Engine* engine, Game* game) override { ClearTurretTargets(engine, game); }

    void LoadNpcData(Engine* engine, Game* game);
    // The next leg: a random free cell farther than 500 px, claimed. With none the ship waits and
    // looks again in the next frame.
    void ChooseDestination(Engine* engine, Game* game);
    void PlaceTurrets(float at_angle);
    void UpdateTrails(float dt);
    void ClearTurretTargets(Engine* engine, Game* game);

    // The unit key of a kind: "<Friendly_Destroyer>", "<Friendly_Cruiser>" or "<Friendly_Battleship>".
    static const char* KeyOf(int kind);

    int ship_kind = 1;
    std::vector<std::unique_ptr<Player_Ship_Turret>> turrets;
    bool accelerating = false, braking = false, travelling = false;
    float base_cruise_speed = 0;
    float cruise_speed_cap = 0;
    float speed = 0;
    float acceleration = 0;
    float turn_time = 0;
    float distance = 0;
    float destination_x = 0, destination_y = 0;
    std::vector<unit_support::Engine_Trail> trails;
    float turret_mounts[6] = {};  // three (a, b) pairs

private:
    void Travel(float dt, Engine* engine, Game* game);
    void ShowDamage(int stage, Engine* engine, Game* game);
};
