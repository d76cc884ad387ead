#pragma once
// The patrolling boss that holds fire for its first half minute and then fires from anywhere,
// dropping a hackable turret every few seconds while it travels well inside the screen.

#include "enemies/boss_base.h"

class Boss_Krollmox : public Boss_Base {
public:
    static constexpr float k_Turret_Hold = 30.0f;  // seconds of running level before the turrets act
    static constexpr float k_Turret_Drop_Interval = 5.0f;
    static constexpr float k_Acceleration = 5.0f;

    Boss_Krollmox(Game* game, Engine* engine);
    ~Boss_Krollmox() override;

    bool Update(const Frame& frame) override;
    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;
    void OnHpBelow30(Engine* engine, Game* game) override;

    float turret_start_timer = k_Turret_Hold;
    float turret_drop_timer = 0;

protected:
    void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) override;
};
