#pragma once
// A small homing mine laid by mine carriers and a boss. After a short pop it picks one of the
// player's base, turrets or generator, faces it at once and speeds toward it; on contact it drains
// the unit's last energy cell (a wall's hit points) and blows up. A reflecting bubble turns it into
// one of the player's own magnet mines. Shot down or blown up, it is worth 10 points and no kill.

#include "core/object_ref.h"
#include "core/world_object.h"

class Enemy_Magnet_Mine : public World_Object {
public:
    static constexpr float k_Hit_Points = 3.0f;
    static constexpr int k_Score = 10;
    static constexpr float k_Coast_Drag = 20.0f;  // px/s lost every second once it has lost its target
    static constexpr float k_Off_Screen_Margin = 200.0f;
    static constexpr float k_Fade_In = 400.0f;  // alpha per second while popping
    static constexpr float k_Pop_Rate = 1.0f, k_Pop_Peak = 1.2f;

    Enemy_Magnet_Mine(float x, float y, Game* game, Engine* engine);
    ~Enemy_Magnet_Mine() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }

    void ChooseTarget(Engine* engine, Game* game);

    bool growing = true, shrinking = false;
    float scale = 1.0f;
    float damage = 0;
    Object_Ref<World_Object> target;
    float max_speed = 0;
    float speed = 0;
    bool homing = true;

private:
    void Home(float dt, Game* game);
    // The first unit of its kinds it touches; false when it touched none.
    bool Strike(Engine* engine, Game* game);
    void Pop(float dt);
    void BlowUp(Engine* engine, Game* game);
};
