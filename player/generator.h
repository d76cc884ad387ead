#pragma once
// A generator placed near the base: while it stands the energy stock holds five more cells, refills
// faster and was filled up when it was built. It draws its energy beam to the base, holds its hit
// points as energy cells and is repaired by clicks like the base.

#include <vector>

#include "core/world_object.h"
#include "interface/control_panel.h"
#include "player/unit_protocols.h"

class Animation;

class Generator : public World_Object, public Marker_Holder {
public:
    Generator(float x, float y, Game* game, Engine* engine);
    // A generator still standing when the level is torn down gives the shorter refill period back,
    // so the next level starts from the game data's value.
    ~Generator() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }

    // Every base of the world takes this generator as the one it kills when it falls.
    void LinkToBases(Game* game);
    void RemoveUpgrade(const std::string& item_tag, Engine* engine, Game* game);

    std::vector<Installed_Upgrade> upgrades;
    std::vector<Placed_Marker*> InstalledMarkers() override { return PlacedMarkers(upgrades); }
    Arm_Pulse beam_pulse;

private:
    void Die(const Frame& frame);
    // The stock's maximum and the refill period, raised (+1) or given back (-1).
    void ChangeEnergy(int direction, Engine* engine, Game* game);
    void RenderBeams(const Frame& frame);
    void RenderArms(const Frame& frame);

    Game* game_;  // the game outlives every world object
    bool refill_bonus_held_ = false;
    Sprite* beam_sprites_[2] = {};
    Sprite* glow_sprite_ = nullptr;
    Animation* energy_beam_ = nullptr;  // the level's, shared
};
