#pragma once
// The light ship of a wave: it enters already aimed at one of the player's units, flies one straight
// strafing run at constant speed with both guns firing, and flies on off the screen.

#include <memory>
#include <string>

#include "core/object_ref.h"
#include "enemies/enemy_ship.h"
#include "enemies/ship_gun.h"

class Fighter : public Enemy_Ship {
public:
    static constexpr float k_Jam_Resistance = 2.0f;
    static constexpr int k_Run_End_Distance = 10;  // the run ends closer than this
    static constexpr float k_Inner_Border = 100.0f;

    Fighter(int variant, const std::string& key, Game* game, Engine* engine);
    ~Fighter() override;

    void OnHpBelow50(Engine* engine, Game* game) override;
    void DropTarget(const World_Object* gone, Engine* engine, Game* game) override;
    void ClearTargets(Engine* engine, Game* game) override { ClearTarget(engine, game); }

    // Ends the run and lets go of the target, the guns' too.
    void ClearTarget(Engine* engine, Game* game);
    void ChooseTarget(Engine* engine, Game* game);

    Object_Ref<World_Object> target;
    bool run = false;  // firing while set
    int distance_to_target = 0;
    std::unique_ptr<Ship_Gun> guns[2];

protected:
    void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game) override;
    void Act(const Frame& frame) override;
    void ForgetTarget(Engine* engine, Game* game) override;
    void OnDisabled(Engine* engine, Game* game) override;

private:
    void EnterFromScreenEdge(Engine* engine, Game* game);
    void Fire(const Frame& frame);
};
