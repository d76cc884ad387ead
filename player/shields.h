#pragma once
// The bubbles the shield bonuses put around the base for a while: a Shield absorbs enemy shots, a
// Reflect_Shield turns them back. They take no damage and end when their time runs out.

#include <memory>

#include "core/world_object.h"

class Animation;

// What the two bubbles share; each class gives its look.
class Shield_Bubble : public World_Object {
public:
    struct Look {
        const char* tag;
        const char* texture;
        int layers;  // 1 or 2 animations; the second turns and plays the other way
        float box_scale;
        int rings;  // sent every few seconds
    };

    Shield_Bubble(const Look& look, float x, float y, Game* game, Engine* engine);
    ~Shield_Bubble() override;

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    // Fading in or out a bubble stops nothing.
    bool IsDead() const override { return IsDeadOrInactive(); }

    float life = 0;  // seconds left; a repeated bonus sets it back
    float pulse_countdown = 3.0f;
    float second_angle = 0;

private:
    Look look_;
    std::unique_ptr<Animation> animations_[2];
};

class Shield : public Shield_Bubble {
public:
    Shield(float x, float y, Game* game, Engine* engine);
};

class Reflect_Shield : public Shield_Bubble {
public:
    Reflect_Shield(float x, float y, Game* game, Engine* engine);
};
