#pragma once
// The pause: a dimmed screen over the frozen battle, the pause panel with the sound and music
// switches, and the two ways out, back to the battle or to the main menu.

#include <array>
#include <string>

#include "core/object_ref.h"
#include "core/window.h"
#include "interface/menu_item.h"

// "Min" at 10, "MAx" at 100, the tens from 11 to 99, and nothing for any other value.
std::string Volume_Text(int volume);
// One press of a volume item: ten more, and round to 10 past 100.
int Next_Volume(int volume);
// Opens the main menu the pause and the options screen go back to.
void Return_To_Main_Menu(Engine* engine, Game* game);

class InGame_Menu : public Window {
public:
    InGame_Menu(std::string tag, float appear_delay, float close_delay, Game* game, Engine* engine);
    ~InGame_Menu() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;

    static constexpr float k_Dim_Level = 200.0f;
    // The game's sound slots the pause holds: all but the eighth, the bonus arrivals and the interface.
    static constexpr std::array<int, 8> k_Paused_Slots = {0, 1, 2, 3, 4, 5, 6, 8};

    Object_Ref<Menu_Item> continue_item;  // in the game's element list
    Object_Ref<Menu_Item> main_menu_item;
    // The channels the pause holds, as they were when it began.
    std::array<HCHANNEL, k_Paused_Slots.size()> paused_channels{};

private:
    void BeginPause(const Frame& frame);
    // Back to the battle: the battle sounds go on, the music too if it is on.
    void Continue(const Frame& frame);
    // The level is abandoned, unsaved, and the main menu opens.
    void LeaveToMainMenu(const Frame& frame);
};

class InGame_Options : public Window {
public:
    InGame_Options(float x, float y, float appear_delay, float close_delay, std::string tag, Game* game);
    ~InGame_Options() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

    float x = 0, y = 0;
    Object_Ref<Menu_Item> sound_item;  // in the game's element list
    Object_Ref<Menu_Item> sound_volume_item;
    Object_Ref<Menu_Item> music_item;
    Object_Ref<Menu_Item> music_volume_item;
    bool sound_on = false, music_on = false;
    int sound_volume = 0, music_volume = 0;

private:
    void AddTexts(Game* game);
    void UpdateSwitches(const Frame& frame);
};
