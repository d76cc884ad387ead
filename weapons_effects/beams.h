#pragma once
// The two beams of the player's turrets. A beam stays fixed to its turret, acts on everything it
// overlaps in every frame and is never spent; it ends when its life runs out, or at once when its
// turret is gone. A held trigger keeps several beams of one turret alive, each acting on its own.

#include <cstdint>

#include "core/object_ref.h"
#include "core/world_object.h"

class Sprite;

class Beam : public World_Object {
public:
    // What tells the two beams apart besides what they do to what they touch.
    struct Style {
        float alpha_rate;             // both layers' alpha pulse, per second
        float outer_max, outer_rate;  // the outer layer's width pulse
        float inner_max, inner_rate;  // the inner layer's width pulse
        float origin;                 // pixels ahead of the owner's centre
        uint32_t body_rgb;            // the body's colour without alpha
        float flash_scale;
    };

    Beam(const Style& style, float x, float y, float angle, float life, World_Object* owner, Engine* engine,
         Game* game);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return NeverDead(); }
    // Every walk passes over the beams' "<Laser>".
    bool IsMetByShots() const override { return false; }

    // Moves `value` by `step` in its direction, turning at the ends of [low, high].
    static void Pulse(float* value, bool* rising, float step, float low, float high);

    Object_Ref<> owner;
    float life;
    float outer_width = 3.0f, outer_alpha = 255.0f;
    bool outer_growing = false, outer_alpha_rising = false;
    float inner_width = 0.1f, inner_alpha = 0.0f;
    bool inner_growing = true, inner_alpha_rising = true;
    float flash_angle_1 = 0, flash_angle_2 = 0;
    bool flash_phase = true;  // only the flash shows until both its alphas reach 255
    float flash_alpha_1 = 0, flash_alpha_2 = 0;

protected:
    // What the beam does to one overlapping object this frame.
    virtual void Act(World_Object& object, World_Object& owner_now, const Frame& frame) = 0;

private:
    void Shimmer(float dt);
    void Anchor(const World_Object& owner_now, float dt);
    void DrawBody(Sprite* body, float hscale, float layer_alpha) const;

    Style style_;
};

// Burns every enemy it overlaps, damage per second.
class Laser_Beam : public Beam {
public:
    Laser_Beam(float x, float y, float damage, float life, float angle, World_Object* owner, Engine* engine,
               Game* game);

    float damage;  // per second

protected:
    void Act(World_Object& object, World_Object& owner_now, const Frame& frame) override;
};

// Jams every jammable ship it overlaps; never damages anything.
class Jammer_Beam : public Beam {
public:
    Jammer_Beam(float x, float y, float angle, World_Object* owner, Engine* engine, Game* game);

protected:
    void Act(World_Object& object, World_Object& owner_now, const Frame& frame) override;
};
