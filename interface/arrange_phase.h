#pragma once
// The arrange phase between the briefing and the first wave: the head-up panels, the player's base,
// the placement hints and the new-item pages come up; once every unit of the bar is placed a
// "stArt gAme" button starts the waves.

#include <string>

#include "core/object_ref.h"
#include "core/window.h"
#include "interface/pictures_ahead.h"
#include "interface/screen_controller.h"

class Menu_Item;
class Unit_Bar;

class Level_Start_Arrange : public Screen_Controller {
public:
    // level_number: 1 to 25 for the campaign, 1000 for survival.
    // With an engine, the pictures of the new-item pages the phase opens are decoded ahead while it
    // waits to appear.
    Level_Start_Arrange(int level_number, const std::string& tag, float appear_delay, float close_delay,
                        Game* game, Engine* engine = nullptr);

    // Fills the Game's new-item pages: the level's own, then every upgrade unlocked since the last
    // arrange phase.
    static void LoadNewItemPages(int level_number, Game* game);
    // The music of the waves: by campaign level, one of the four at random past level 20 and in
    // survival.
    static std::string LevelTheme(int level_number, int current_level, Engine* engine);

private:
    void Open(const Frame& frame) override;
    void Act(const Frame& frame) override;
    // The upgrade phase ends with the controller.
    void Leave(Game* game) override;
    // The top bar, the energy row, the score and the unit bar.
    void AddHeadUpPanels(const Frame& frame);
    // The player's base in the middle of the screen, with the level's upgrade slots.
    void PlaceBase(const Frame& frame, float x, float y);
    // True while the unit bar still offers a unit to place.
    bool UnitsLeftToPlace() const;
    void StartWaves(const Frame& frame);
    // The timed-bonus column and the level progress bar.
    void AddWavePanels(const Frame& frame);

    int level_number_;
    Pictures_Ahead new_item_pictures_;  // held until the pages open
    Object_Ref<Unit_Bar> unit_bar_;
    Object_Ref<Menu_Item> start_button_;
};
