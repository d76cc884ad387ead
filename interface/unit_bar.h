#pragma once
// The head-up row of unit buttons: the units the player may still place. A left click on a button
// starts placement of its unit; the place point that builds it closes the button.

#include <memory>
#include <string>
#include <vector>

#include "core/window.h"

class Unit_Button : public Window {
public:
    Unit_Button(float x, float y, const std::string& unit_tag, float appear_delay, float close_delay,
                std::string tag, Game* game, Engine* engine);
    ~Unit_Button() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    // Flashes fully lit, then fades out after the close delay.
    void Close(Game* game) override;

    // The script of one of the ten unit tags a button is made for; null for any other tag.
    static const char* ScriptFor(const std::string& unit_tag);

    float x = 0, y = 0;    // written by the bar every frame
    std::string unit_tag;  // what the place point builds
    Engine* engine = nullptr;

private:
    void UpdateMouseRect();
    void ArriveOnBar(const Frame& frame);
    void UpdatePlacementCancel(const Frame& frame);
    void UpdatePointer(const Frame& frame);
};

class Unit_Bar : public Window {
public:
    // Level 1 to 25 or 1000 (survival): the buttons of that section's unit list.
    Unit_Bar(int level_number, float x, float y, float appear_delay, float close_delay, std::string tag,
             Game* game, Engine* engine);
    ~Unit_Bar() override;

    // Appends a button for each known unit tag of the level's unit list, 0.3 s apart in list order.
    void LoadUnitList(int level_number, Game* game, Engine* engine);
    // Shipyards and unit bonuses add here; the limit of seven is theirs to keep.
    Unit_Button* AppendButton(std::unique_ptr<Unit_Button> button);
    int Count() const { return static_cast<int>(buttons.size()); }

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    // Closes every button too; the bar goes once they have faded out.
    void Close(Game* game) override;

    static constexpr float k_Button_Spacing = 56.0f;
    static constexpr int k_Button_Limit = 7;

    float x = 0, y = 0;
    std::vector<std::unique_ptr<Unit_Button>> buttons;

private:
    void UpdateButtons(const Frame& frame);
};
