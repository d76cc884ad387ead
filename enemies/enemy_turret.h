#pragma once
// Stationary enemy turrets: they pop in, drift to a halt, then turn toward a random player turret
// or base and fire. While the level's hacking device runs, rapid clicks on a turret raise its hack
// progress against a steady decay; at the goal it turns into a temporary player turret.

#include <array>
#include <memory>
#include <string>

#include "core/object_ref.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "player/unit_support.h"

class Npc_Weapon;

// What both enemy turret kinds aim at.
inline constexpr std::array k_Enemy_Turret_Target_Tags = {k_Tag_Player_Turret, k_Tag_Player_Base};

class Enemy_Turret : public World_Object {
public:
    static constexpr float k_Hack_Goal = 50.0f;
    static constexpr float k_Hack_Decay = 10.0f;  // per second
    static constexpr float k_Hack_Floor = 1.0f;
    static constexpr float k_Low_Click_Gain = 8.0f;  // up to half the goal
    static constexpr float k_Bar_Width = 117.0f;
    static constexpr float k_Drift_Speed = 100.0f;
    static constexpr float k_Drift_Drag = 50.0f;  // px/s²
    static constexpr float k_Reach = 1000.0f;
    static constexpr float k_Turn_Time = 0.5f;
    static constexpr float k_Muzzle_Ahead = 35.0f;
    static constexpr int k_Hint_Level = 20;  // the hacking lesson

    Enemy_Turret(float x, float y, float angle, const std::string& drop_kind, int drop_chance, Game* game,
                 Engine* engine);
    ~Enemy_Turret() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    // Appearing turrets can be neither hit, targeted, hacked nor counted.
    bool IsDead() const override;
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    void ChooseTarget(Engine* engine, Game* game);
    void Fire(float dt, Engine* engine, Game* game);
    // The weapon's homing aim goes with the turret's own.
    void ClearTarget();

    unit_support::Pop_Pulse pop;  // the pop-in, and the drawing scale
    Object_Ref<> target;
    bool has_target = false;
    bool level_hint = false;
    std::unique_ptr<Npc_Weapon> weapon;
    float drift_speed = 0;
    float target_distance = 0;
    std::string drop_kind;
    int drop_chance = 0;
    bool hacked = false;
    float hack_bar_width = 0;
    float hack_progress = 0;
    float click_gain = 0;

protected:
    struct Variant {
        int hit_points;
        const char* platform_sprite;
        const char* weapon_key;
        bool always_drifts;
        bool shows_hint;
    };
    Enemy_Turret(const Variant& variant, float x, float y, float angle, const std::string& drop_kind,
                 int drop_chance, Game* game, Engine* engine);

private:
    void UpdateActive(const Frame& frame);
    void UpdateHack(const Frame& frame);
    void UpdateAim(float dt, Engine* engine, Game* game);
    void StartDying(Engine* engine, Game* game);
    void RenderHack(const Frame& frame);
};

// The heavier kind the final bosses drop: its own platform and gun record, and it always drifts.
class Enemy_Turret2 : public Enemy_Turret {
public:
    Enemy_Turret2(float x, float y, float angle, const std::string& drop_kind, int drop_chance, Game* game,
                  Engine* engine);
};
