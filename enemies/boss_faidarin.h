#pragma once
// The boss that fights in legs and stands: it flies to a far free cell dropping hackable turrets,
// then stands there while its turrets fire and it launches a drone and a magnet mine every second.

#include "enemies/boss_base.h"

class Boss_Faidarin : public Boss_Base {
public:
    static constexpr int k_Reach = 700;  // whole pixels, strictly farther
    static constexpr float k_First_Stand = 10.0f;
    static constexpr float k_Turret_Drop_Interval = 7.0f;
    static constexpr float k_Launch_Interval = 1.0f;  // drones and mines while standing
    static constexpr int k_Turret_Drop_Chance = 80;

    Boss_Faidarin(Game* game, Engine* engine);
    ~Boss_Faidarin() override;

    bool Update(const Frame& frame) override;
    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;
    void OnHpBelow30(Engine* engine, Game* game) override;

    float stand_timer = k_First_Stand;
    float turret_drop_timer = 0;
    float mine_timer = k_Launch_Interval;
    float drone_timer = k_Launch_Interval;

private:
    void DropTurret(Engine* engine, Game* game);
    void Stand(const Frame& frame);
    void BeginDeath(Engine* engine, Game* game);
};
