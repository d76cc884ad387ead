#pragma once
// The gunship of a wave: it crosses the screen in a straight line at constant speed and never turns
// or fires itself; its two turrets pick their own targets once the attack delay has run out.

#include <string>

#include "enemies/turret_hull.h"

class Cruiser : public Turret_Hull {
public:
    static constexpr float k_Jam_Resistance = 5.0f;

    Cruiser(int variant, const std::string& key, Game* game, Engine* engine);
    ~Cruiser() override;

    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;

    float attack_delay = 0;  // the turrets hold still until it has run out

protected:
    void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) override;
    // Turret work does not pause for a won or failed level, so it lives here, not in Act.
    void Steer(const Frame& frame) override;
    void ForgetTarget(Engine* engine, Game* game) override;
    void OnDisabled(Engine* engine, Game* game) override;
};
