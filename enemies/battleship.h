#pragma once
// The heaviest regular ship: it carries no gun of its own but three turrets. It flies between far
// place points, turning on the spot before it gathers speed, and its turrets fight only while it
// stands at a point.

#include <string>

#include "enemies/turret_hull.h"

class Battleship : public Turret_Hull {
public:
    static constexpr float k_Jam_Resistance = 8.0f;
    // It gathers speed only below 20 or above 350 whole degrees off its destination.
    static constexpr int k_Align_Window = 20;
    static constexpr int k_Align_Window_Far = 350;

    Battleship(int variant, const std::string& key, Game* game, Engine* engine);
    ~Battleship() override;

    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;
    void OnHpBelow30(Engine* engine, Game* game) override;

    // Also ends the stay.
    void ClearTurretTargets(Engine* engine, Game* game) override;

protected:
    void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) override;
    void Steer(const Frame& frame) override;
    void Act(const Frame& frame) override;
    void ForgetTarget(Engine* engine, Game* game) override;
    void OnDisabled(Engine* engine, Game* game) override;

private:
    void Arrive(Engine* engine, Game* game);
};
