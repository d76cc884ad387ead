#pragma once
// The player's base at the screen centre. The level is lost when it falls. Its hit points are held
// as energy cells and repaired by clicks; it carries the upgrades bought for it: a weapon turret,
// drone and mine launchers and the shipyards that deliver friendly ships as new unit buttons.

#include <array>
#include <memory>
#include <vector>

#include "core/object_ref.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "interface/control_panel.h"
#include "player/unit_protocols.h"

class Generator;

// The ships that let go of every target when the base falls, in list order whatever their tag.
inline constexpr std::array k_Base_Fall_Ship_Tags = {k_Tag_Fighter,  k_Tag_Cruiser,    k_Tag_Bomber,
                                                     k_Tag_Absorber, k_Tag_Battleship, k_Tag_Friendly_Ship};

// A launcher of drones or mines: idle until installed, ready when full, releasing after its icon
// was clicked until the charge is spent, then recharging.
struct Base_Launcher {
    bool releasing = false;
    bool ready = false;
    float release_countdown = 0;
    float capacity = 0;
    float divisor = 0;  // seconds of recharge per unit of charge
    float charge = 0;
};

class Player_Base : public World_Object, public Marker_Holder {
public:
    Player_Base(float x, float y, int upgrade_slots, Game* game, Engine* engine);
    ~Player_Base() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }

    // Deletes the first installed upgrade of the item; nothing when there is none.
    void RemoveUpgrade(const std::string& item_tag, Engine* engine, Game* game);

    bool shield = false;              // a shield bubble protects the base: enemy shots leave it alone
    Object_Ref<Generator> generator;  // the one built last; it dies with the base
    std::vector<Installed_Upgrade> upgrades;
    std::vector<Placed_Marker*> InstalledMarkers() override { return PlacedMarkers(upgrades); }

    // The installed base weapon; one at a time.
    bool laser_gun = false, beam_laser = false, gauss_gun = false, missile_launcher = false;
    bool plasma_cannon = false, jammer_beam = false;
    std::unique_ptr<World_Object> base_turret;  // made by the weapon upgrade; not in the world list

    bool control_panel_hint = false;
    bool heal_hint = false;

    Base_Launcher drone_launcher;
    Base_Launcher mine_launcher;

    bool destroyer_order = false, cruiser_order = false, battleship_order = false;
    float shipyard_build_time = 0;
    float shipyard_countdown = 0;  // one for all three orders

    Arm_Pulse arms;

private:
    void UpdateTurret(const Frame& frame);
    void UpdateShipyard(const Frame& frame);
    void UpdateLauncher(Base_Launcher* launcher, const char* kind, float spread, const Frame& frame);
    // The ordered ship's button joins the unit bar; without a bar it is lost.
    void DeliverShipButton(const char* unit_tag, Engine* engine, Game* game);
    // A drone or mine launched at a random spot around the base.
    void Launch(const char* kind, float spread, const Frame& frame);
    void Die(const Frame& frame);
    void RenderArms(const Frame& frame);
    void RenderHints(const Frame& frame);

    Sprite* arm_sprites_[2] = {};
    Sprite* glow_sprite_ = nullptr;
};
