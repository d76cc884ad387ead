#pragma once
// The options screen of the main menu: difficulty, resolution, window mode, sound and music with
// their volumes. Window mode, sound and music act at once; difficulty and resolution are saved for
// the next start. "bAck & sAve" writes the settings file and returns to the main menu.

#include <array>
#include <string>

#include "core/object_ref.h"
#include "core/window.h"
#include "interface/menu_item.h"

struct Settings;

// The resolutions the options offer, in cycle order.
struct Resolution_Row {
    int width, height;
    const char* text;
    bool by_width_alone;  // chosen for a saved size of this width, whatever its height
};
constexpr int k_Resolution_Rows = 16;
extern const std::array<Resolution_Row, k_Resolution_Rows> k_Resolution_Table;
// The row the saved size stands for, or -1 when it is none of them.
int Find_Resolution_Row(int width, int height);

class Options_Window : public Window {
public:
    Options_Window(float x, float y, float appear_delay, float close_delay, std::string tag, Game* game);
    ~Options_Window() override;

    void Render(const Frame& frame) override;
    bool Update(const Frame& frame) override;
    void Close(Game* game) override;

    // The panel's choices over the settings record, as the options writer saves them.
    void ApplyChoices(Settings* settings) const;

    float x = 0, y = 0;
    Object_Ref<Menu_Item> difficulty_item;  // in the game's element list
    Object_Ref<Menu_Item> resolution_item;
    Object_Ref<Menu_Item> window_mode_item;
    Object_Ref<Menu_Item> sound_item;
    Object_Ref<Menu_Item> sound_volume_item;
    Object_Ref<Menu_Item> music_item;
    Object_Ref<Menu_Item> music_volume_item;
    bool easy = false, hard = false;  // the chosen difficulty
    float chosen_width = 0, chosen_height = 0;
    int resolution_row = -1;  // the set entry of the table, -1 for none
    bool windowed = false, sound_on = false, music_on = false;
    int sound_volume = 0, music_volume = 0;
    bool resolution_changed = false;

private:
    void AddTexts(Game* game);
    void PressDifficulty(const Frame& frame);
    // True when a switch acted; the volumes may both act in one frame.
    bool UpdateSwitches(const Frame& frame);
    void UpdateVolumes(const Frame& frame);
};

class Options : public Window {
public:
    Options(std::string tag, float appear_delay, float close_delay, Game* game, Engine* engine);
    ~Options() override;

    bool Update(const Frame& frame) override;

    // The settings file from the panel's choices, through the game's one settings writer.
    bool WriteSettings(Game* game, Engine* engine);

    Object_Ref<Menu_Item> back_item;  // in the game's element list
    Object_Ref<Options_Window> panel;
};
