#pragma once
// The plainest ship that flies between place points: it claims a free cell far from where it is,
// flies there, brakes, and stays for a while shooting at one of the player's turrets, then moves on.

#include <array>
#include <memory>
#include <string>

#include "core/tags.h"
#include "enemies/raider_ship.h"
#include "enemies/ship_gun.h"

// The absorber hunts the turrets alone.
inline constexpr std::array k_Absorber_Target_Tags = {k_Tag_Player_Turret};

class Absorber : public Raider_Ship {
public:
    static constexpr float k_Jam_Resistance = 8.0f;
    static constexpr int k_Aim_Window = 5;  // whole degrees either side

    Absorber(int variant, const std::string& key, Game* game, Engine* engine);
    ~Absorber() override;

    void OnHpBelow50(Engine* engine, Game* game) override;
    // A unit it aims at died: it picks another and faces it.
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;

    std::unique_ptr<Ship_Gun> gun;

protected:
    void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) override;
    void AimGuns(World_Object* aimed) override;
    void FireGuns(const Frame& frame) override;
};
