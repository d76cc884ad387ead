#pragma once
// A pickup floating at a fixed point of the field: it pops up, pulses every few seconds, and is
// collected by shooting it, with a flash, a message and the effect of its kind. Left alone it fades
// away once its lifetime has run out.

#include <memory>
#include <string>

#include "core/world_object.h"

class Animation;

enum class Bonus_Family { Timed, Unit, Immediate, Random, Unlock };

// One kind of pickup: its tag, icon, family and the message shown when it is collected.
struct Bonus_Kind {
    const char* tag;
    const char* icon;
    Bonus_Family family;
    const char* message;
};

class Bonus : public World_Object {
public:
    static constexpr float k_Pop_Start_Scale = 0.5f;
    static constexpr float k_Pulse_Period = 3.0f;
    static constexpr float k_Unlock_Lifetime = 30.0f;
    static constexpr float k_Death_Delay = 0.1f;

    // A kind outside the table gets no icon, no box and no message; Create keeps such kinds out.
    Bonus(float x, float y, const std::string& kind, Game* game, Engine* engine);
    ~Bonus() override;

    // The bonus of a known kind, or null with a log line: a kind from the game data or the level
    // script that the game does not know is never put into the world.
    static std::unique_ptr<Bonus> Create(float x, float y, const std::string& kind, Game* game,
                                         Engine* engine);
    // The table entry of the kind tag, compared exactly; null for an unknown kind.
    static const Bonus_Kind* FindKind(const std::string& kind);

    bool Update(const Frame& frame) override;
    void Render(const Frame& frame) override;
    bool IsDead() const override { return IsDeadOrInactive(); }

    // The first catalogue item with exactly the tag: unlocked, shown and new; or only hidden.
    // A tag no item carries changes nothing.
    static void UnlockUpgradeItem(const std::string& item_tag, Engine* engine, Game* game);
    static void HideUpgradeItem(const std::string& item_tag, Engine* engine, Game* game);

    const Bonus_Kind* kind_entry;  // null for a kind outside the table
    std::string kind;
    bool growing = true;
    bool shrinking = false;
    float scale = k_Pop_Start_Scale;
    float pulse_countdown = k_Pulse_Period;
    float lifetime = 0;
    bool level_1_hint = false;
    bool unlock_hint = false;
    bool points_hint = false;
    std::unique_ptr<Animation> glow;

private:
    void UpdateNormal(const Frame& frame);
    void UpdateLeaving(float dt);
    void UpdatePop(const Frame& frame);
    void Pulse(Game* game);
    void PickUp(const Frame& frame);
    // What the kind does for the player once it is collected; every kind's effect is dispatched here.
    void TakeEffect(const Frame& frame);
};
