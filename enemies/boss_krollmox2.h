#pragma once
// The final boss: the patrol of its smaller kin with six trails, turret drops at the interval of
// the stats, and a shield that rises and falls on a timed cycle. While the shield is up the boss's
// hit points never stay below what they were when it rose, so it cannot die shielded.

#include <array>
#include <memory>

#include "enemies/boss_base.h"

class Animation;

class Boss_Krollmox2 : public Boss_Base {
public:
    static constexpr float k_Turret_Hold = 30.0f;
    static constexpr float k_Acceleration = 5.0f;
    static constexpr float k_Shield_Fade = 100.0f;  // alpha per second
    static constexpr float k_Shield_Spin = 0.5f;    // radians per second, the layers counter-rotating
    static constexpr float k_Ring_Period = 3.0f;
    static constexpr float k_Shield_Box_Scale = 0.6f;
    static constexpr float k_Shield_Scale = 1.2f;

    Boss_Krollmox2(Game* game, Engine* engine);
    ~Boss_Krollmox2() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    // Shots may leave a shielded boss at no hit points until its next update gives them back; it
    // stays a living enemy meanwhile, so the level is never won while it flies.
    bool IsDead() const override;
    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;
    void OnHpBelow30(Engine* engine, Game* game) override;

    float turret_delay = k_Turret_Hold;
    float turret_drop_countdown = 0;
    float ring_timer = k_Ring_Period;
    std::array<std::unique_ptr<Animation>, 2> shield_layers;
    std::array<float, 2> shield_angles{};
    bool shield_up = false;
    float shield_up_time = 0, shield_up_countdown = 0;
    float shield_down_time = 0, shield_down_countdown = 0;
    float held_hit_points = 0;
    std::array<Ship_Mount, 2> extra_trail_mounts{};  // trails 5 and 6, beside engine mounts 3 and 4

protected:
    void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) override;
    void RunTrails(float dt) override;

private:
    void UpdateShield(float dt, Engine* engine, Game* game);
};
