#pragma once
// The turret the player builds on a free cell and aims with the mouse: every turret turns toward
// the pointer and fires while the left button is held. Two guns, the second only under double fire;
// the weapon bonuses switch both. Its hit points are energy cells, repaired by clicks; an enemy EMP
// puts it out of action for a while.

#include <memory>
#include <vector>

#include "core/world_object.h"
#include "interface/control_panel.h"
#include "player/unit_protocols.h"

class Turret_Weapon;

class Player_Turret : public World_Object, public Marker_Holder {
public:
    static constexpr float k_Muzzle_Ahead = 35.0f;

    Player_Turret(float x, float y, Game* game, Engine* engine);
    ~Player_Turret() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }

    // Places the muzzles and pulls the triggers of the ready guns.
    void Fire(float dt, Engine* engine, Game* game);
    // Both guns are replaced by new ones of the weapon.
    void SetLaser(Game* game);
    void SetPlasmaCannon(Game* game);
    void SetMissileLauncher(Game* game);
    void SetBeamLaser(Game* game);
    void SetGaussGun(Game* game);
    // An EMP hit: out of action for the EMP time, restarted by every further hit.
    void Disable(Engine* engine, Game* game);
    void RemoveUpgrade(const std::string& item_tag, Engine* engine, Game* game);

    std::unique_ptr<Turret_Weapon> weapon_1, weapon_2;
    bool double_fire = false, rate_of_fire = false, superweapon = false;
    // The weapon kind; none set is the laser.
    bool missile_launcher = false, plasma_cannon = false, gauss_gun = false, beam_laser = false;
    bool agility = false;
    float laser_shot_speed = 0;  // the first laser gun's, as built
    std::vector<Installed_Upgrade> upgrades;
    std::vector<Placed_Marker*> InstalledMarkers() override { return PlacedMarkers(upgrades); }
    bool heal_hint = false;
    float disabled_countdown = 0;
    Arm_Pulse arms;

private:
    enum class Speed_Rule { Keep_Bonuses, End_Superweapon };
    void SwitchWeapons(const char* key, Speed_Rule rule, Game* game);
    void AimAndFire(const Frame& frame);
    void RenderArms(const Frame& frame);
    void RenderGuns(uint32_t color);

    Sprite* double_sprite_ = nullptr;
    Sprite* beam_sprite_ = nullptr;
    Sprite* missile_sprite_ = nullptr;
    Sprite* gauss_sprite_ = nullptr;
    Sprite* plasma_sprite_ = nullptr;
    Sprite* double_plasma_sprite_ = nullptr;
    Sprite* platform_sprite_ = nullptr;
    Sprite* platform2_sprite_ = nullptr;
    Sprite* arm_sprite_ = nullptr;
    Sprite* glow_sprite_ = nullptr;
};
