#pragma once
// The column of running timed bonuses at the right edge during the waves. Each indicator switches
// its effect on once it has faded in, counts down, and switches the effect off when it closes.

#include <memory>
#include <string>
#include <vector>

#include "core/window.h"

class Sprite;

class Bonus_Indicator : public Window {
public:
    Bonus_Indicator(float x, float y, const std::string& kind, float appear_delay, float close_delay,
                    const std::string& tag, Game* game, Engine* engine);

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    // Reverts the effect, applied or not, and starts the fade-out.
    void Close(Game* game) override;

    // The kind's duration in seconds; 0 for the hacking device, which never runs out.
    static float DurationOf(const std::string& kind, const Game& game);

    float x = 0, y = 0;
    std::string kind;
    Sprite* icon = nullptr;  // not owned
    float time_left = 0;
    float duration = 0;

private:
    void ApplyEffect(Engine* engine, Game* game);
    void RevertEffect(Game* game);
};

class Bonus_Bar : public Window {
public:
    static constexpr float k_Slot_Height = 70.0f;

    Bonus_Bar(float x, float y, float appear_delay, float close_delay, const std::string& tag, Game* game);
    ~Bonus_Bar() override;

    // Starts, refreshes or refuses a timed bonus of the kind.
    void AddBonus(const std::string& kind, Game* game, Engine* engine);
    // Closes every indicator of exactly that kind, closing ones too.
    void ExpireKind(const std::string& kind, Game* game, Engine* engine);
    void Close(Game* game) override;
    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    float x = 0, y = 0;
    std::vector<std::unique_ptr<Bonus_Indicator>> indicators;
};
