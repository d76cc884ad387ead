#pragma once
// The mine layer: it crosses the screen in a straight line and, while well inside it, drops a
// homing magnet mine at its own position at regular intervals. It has no guns.

#include <string>

#include "enemies/enemy_ship.h"

class Mine_Carrier : public Enemy_Ship {
public:
    static constexpr float k_Jam_Resistance = 7.0f;
    static constexpr float k_Inner_Margin = 50.0f;  // mines are laid only this far inside every edge

    Mine_Carrier(int variant, const std::string& key, Game* game, Engine* engine);
    ~Mine_Carrier() override;

    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;

    float lay_countdown = 0;

protected:
    void Act(const Frame& frame) override;
};
