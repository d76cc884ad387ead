#pragma once
// The heavy raider between place points: it claims a free cell far from where it is, flies there,
// brakes, and stays for a while bombarding the player's base, a turret or the generator with two
// guns, then moves on.

#include <memory>
#include <string>

#include "enemies/raider_ship.h"
#include "enemies/ship_gun.h"

class Bomber : public Raider_Ship {
public:
    static constexpr float k_Jam_Resistance = 3.0f;
    static constexpr int k_Aim_Window = 30;  // whole degrees either side

    Bomber(int variant, const std::string& key, Game* game, Engine* engine);
    ~Bomber() override;

    void OnHpBelow50(Engine* engine, Game* game) override;
    // A unit it aims at died: it picks another and faces it.
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    std::unique_ptr<Ship_Gun> guns[2];  // one shared target

protected:
    void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) override;
    void AimGuns(World_Object* aimed) override;
    void FireGuns(const Frame& frame) override;
};
