#pragma once
// The drone carrier: it crosses the screen in a straight line and, while inside the screen,
// launches a drone at regular intervals. It has no guns of its own.

#include <string>

#include "enemies/enemy_ship.h"

class Carrier : public Enemy_Ship {
public:
    static constexpr float k_Jam_Resistance = 9.0f;
    static constexpr float k_Launch_Spread = 20.0f;  // drones appear within this of the centre

    Carrier(int variant, const std::string& key, Game* game, Engine* engine);
    ~Carrier() override;

    void OnHpBelow80(Engine* engine, Game* game) override;
    void OnHpBelow50(Engine* engine, Game* game) override;
    void OnHpBelow30(Engine* engine, Game* game) override;

    float launch_countdown = 0;

protected:
    void Act(const Frame& frame) override;

private:
    void Launch(Engine* engine, Game* game);
};
