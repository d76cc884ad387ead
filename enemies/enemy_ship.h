#pragma once
// The frame every enemy ship flies on: edge placement, its unit record, straight movement along the
// heading, engine trails, the jam glow and the permanent disable, the death with its explosion,
// score, kill and bonus roll, and the removal of ships that have flown off the screen. A class
// gives its values in a Ship_Look and its own work through the hooks below.

#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/tags.h"
#include "core/world_object.h"

struct Npc_Data;
class Particle_System;

// Puts the object 150 px outside a random screen edge, at a random place along it.
void PlaceAtRandomScreenEdge(World_Object* ship, Engine* engine, Game* game);

// One point fixed to a hull: a px behind the centre, b px across the heading.
struct Ship_Mount {
    float a = 0, b = 0;
};

// The particle sizes and the longest particle life of one engine trail.
struct Trail_Look {
    float size_start, size_end, life_max;
};

// The explosion sounds a ship draws one of.
enum class Explosion_Family { Small, Medium, Large };

// The values a class gives the frame.
struct Ship_Look {
    float jam_resistance = 0;
    Explosion_Family death_family = Explosion_Family::Small;
    bool death_flash = true;  // the death explosion's flash
    float death_size = 0;     // the death explosion's particles; 0 keeps the preset's value
    float death_life = 0;
    int death_volume_drop = 0;  // drones sound quieter than ships
    bool drops_bonus = true;
    bool removed_off_screen = true;  // crossing ships leave; ships with destinations never do
    bool box_before_move = false;    // the fighter takes its box before it moves
    int trails_fired_standing = 0;   // the first n trails burn while the ship stands
    int trails_stopped = 4;          // StopTrails reaches the first n trails only
};

class Enemy_Ship : public World_Object {
public:
    static constexpr float k_Box_Scale = 0.8f;
    static constexpr float k_Off_Screen_Margin = 200.0f;
    static constexpr float k_Edge_Distance = 150.0f;
    static constexpr float k_Death_Delay = 0.1f;
    static constexpr float k_Acceleration = 30.0f;
    static constexpr float k_Disabled_Drag = 10.0f;  // px/s² while drifting
    static constexpr float k_Spin_Turn_Time = 2.0f;  // the disabled hull's spin
    static constexpr float k_Trail_Emission = 1500.0f;
    static constexpr float k_Brake_Time = 1.2f;
    static constexpr int k_Far_Cell = 500;  // a ship's next place point lies strictly farther than this
    static constexpr uint32_t k_Disabled_Colour = 0xFF969696;
    static constexpr uint32_t k_Glow_Colour = 0x0037FFFF;

    Enemy_Ship(std::string ship_tag, int ship_variant, const Ship_Look& ship_look, Game* game,
               Draw_Layer layer = k_World_Layer_Front);
    ~Enemy_Ship() override;

    // The frame's order: trails, move, box, drift or steer, own work, death trigger, death delay.
    bool Update(const Frame& frame) override;
    // Trails, hull, jam glow; also moves the glow alpha and clears the jammed-now flag.
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }
    // While the resistance lasts it drains by the frame time; the call that finds it used up
    // disables the ship for good.
    void Jam(Engine* engine, Game* game) override;

    // Where a mount lies with the ship at (x, y) and its current angle.
    void MountPoint(const Ship_Mount& mount, float* px, float* py) const;
    // The trails' upkeep at their engine mounts; StopTrails lets their particles live out.
    void UpdateTrails(float dt);
    void StopTrails();

    // True once a unit record of the ship's names and key was applied. A ship without one is
    // never put into the world.
    bool has_record = false;
    int variant = 1;
    std::string bonus_kind;
    int drop_chance = 0;
    bool in_flight = false;  // the off-screen test runs while set
    float cruise_speed = 0;
    float speed = 0;
    float acceleration = 0;
    float turn_time = 0;
    float spin_angle = 0;  // the drawn angle once disabled
    float destination_x = 0, destination_y = 0;
    bool accelerating = false, braking = false;  // the flight's phases
    int destination_distance = 0;                // whole pixels, while flying to the destination
    std::array<Ship_Mount, 4> engine_mounts{};
    std::array<Ship_Mount, 4> gun_mounts{};
    std::vector<std::unique_ptr<Particle_System>> trails;
    const Ship_Look look;
    // Ships that fly between place points: the stay at a cell and the trip to the next.
    bool stationed = false;
    bool travelling = false;
    float point_delay = 0;
    float cruise_cap = 0;

    // Claims the k-th free cell farther than k_Far_Cell px and sets off there at cruise speed. With
    // none, the ship keeps its destination and tries again when its next stay is over.
    void ChooseDestination(Engine* engine, Game* game);

protected:
    // Applies every record of the names with the key, in list order, so the last one stands; then
    // makes the trails and sets the hull by variant. `Apply` adds the class's own fields of a match.
    void LoadRecord(std::initializer_list<const char*> type_names, const std::string& key, Game* game,
                    Engine* engine, const char* trail_preset, std::initializer_list<Trail_Look> trail_looks,
                    const char* hull_sprite_1, const char* hull_sprite_2);
    virtual void ApplyRecord(const Npc_Data& record, Engine* engine, Game* game);
    // The crossing entry: edge placement, then straight through a random inner point at cruise speed.
    void EnterCrossing(Engine* engine, Game* game);
    // The entry of a ship that flies between place points: edge placement, then a far free cell, or
    // the middle of the field until one turns up.
    void EnterTowardFarCell(Engine* engine, Game* game);

    // Not disabled: the class's flight rules beyond the straight move (turning, braking, arrival).
    virtual void Steer(const Frame& frame);
    // The class's own work, while the level is neither won nor failed and the ship not disabled.
    virtual void Act(const Frame& frame);
    // At the death trigger and on leaving the screen: what the class lets go of.
    virtual void ForgetTarget(Engine* engine, Game* game);
    // When disabled: what the class drops beside its trails.
    virtual void OnDisabled(Engine* engine, Game* game);

    // The destination becomes the object's position, and the target angle points there.
    void HeadFor(const World_Object& aimed);
    // Turns the heading toward the destination by the turn time.
    void TurnToDestination(float dt);
    // One frame of the flight to the destination: up to the top speed by the acceleration, then
    // braking over the last stretch so the distance closes by distance / 1.2 per second. True in
    // the frame the ship arrives (whole-pixel distance 0 or 1), which leaves it standing.
    bool FlyToDestination(float dt, float top_speed);
    // The flight's speed step once the distance is measured and the class has set `accelerating`:
    // up to the top speed, the braking over the last stretch, and the arrival as above.
    bool CloseOnDestination(float dt, float top_speed);
    // Turns toward the destination and, while travelling, flies there at the cruise cap. True in the
    // frame the ship arrives, which ends the trip.
    bool TravelToCell(float dt);
    // Counts the stay at a cell down; in the frame it runs out the cell is given back and true returned.
    bool StayOver(float dt);

    // A damage stage's explosions, smoke and sprite; plays one small explosion.
    struct Stage_Blast {
        Ship_Mount mount;
        float size;
    };
    void RunStage(std::initializer_list<Stage_Blast> blasts, Ship_Mount smoke_mount, float smoke_size,
                  const char* sprite_1, const char* sprite_2, Engine* engine, Game* game);
    // One sound of the family at the sound volume less `volume_drop`, while sound is on.
    void PlayExplosion(Explosion_Family family, int volume_drop, Engine* engine, Game* game);
    // The trails and the hull, drawn spun and grey once disabled.
    void RenderHull();
    // The jam glow; also moves its alpha and clears the jammed-now flag.
    void RenderJamGlow(float dt);

    // The k-th live object of the tags in world order, k drawn from 1 to their count; null, and no
    // draw, when none lives. `passed_over` is never picked: a unit that tells the world it is gone
    // may not count itself dead yet.
    static World_Object* PickLive(std::span<const char* const> tags, Engine* engine, Game* game,
                                  const World_Object* passed_over = nullptr);

private:
    bool LeftScreen(const Game* game) const;
    void Disable(Engine* engine, Game* game);
    void StartDying(Engine* engine, Game* game);
    void DeathEffects(Engine* engine, Game* game);
};

// The tags of the player's units that the fighters and drones attack.
inline constexpr std::array k_Attack_Tags = {k_Tag_Player_Base, k_Tag_Friendly_Ship, k_Tag_Player_Turret,
                                             k_Tag_Generator};
