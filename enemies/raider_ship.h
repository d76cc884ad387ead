#pragma once
// A ship that flies between place points with guns of its own: it claims a far free cell, flies
// there, brakes, and stays for a while shooting at one of the player's units of its target tags,
// then moves on. The class gives its guns, its tags and its aim window.

#include <span>
#include <string>

#include "core/object_ref.h"
#include "enemies/enemy_ship.h"

// How a raider behaves at its cell.
struct Raider_Rules {
    std::span<const char* const> target_tags;
    int aim_window = 0;  // whole degrees either side
    // When the aimed unit dies it stops counting down the stay and holds its cell until a new
    // target turns up.
    bool holds_cell_on_loss = false;
};

class Raider_Ship : public Enemy_Ship {
public:
    Raider_Ship(std::string ship_tag, int ship_variant, const Ship_Look& ship_look, const Raider_Rules& rules,
                Game* game);
    ~Raider_Ship() override;

    // Also ends the stay.
    void ClearTarget(Engine* engine, Game* game);
    void ClearTargets(Engine* engine, Game* game) override { ClearTarget(engine, game); }
    void ChooseTarget(Engine* engine, Game* game, const World_Object* passed_over = nullptr);
    void ChooseTargetAndFace(Engine* engine, Game* game, const World_Object* passed_over = nullptr);
    // Arrived and found nothing of its target tags: it holds its cell, never fires, never moves on
    // and picks no target again until it is disabled or destroyed.
    bool IsIdleForGood() const override;

    Object_Ref<World_Object> target;
    const Raider_Rules raider_rules;

protected:
    void Steer(const Frame& frame) override;
    void Act(const Frame& frame) override;
    void ForgetTarget(Engine* engine, Game* game) override;
    void OnDisabled(Engine* engine, Game* game) override;

    // The class's guns take the target (null lets go).
    virtual void AimGuns(World_Object* aimed) = 0;
    // The guns' shots in a frame the target lies inside the aim window.
    virtual void FireGuns(const Frame& frame) = 0;

private:
    void FaceTarget();
};
