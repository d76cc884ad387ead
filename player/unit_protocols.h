#pragma once
// What the base, the generator and the player turrets share: their installed upgrades, the
// repair click, opening their control and upgrade panels, and the pulsing arms drawn toward an open
// panel.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/frame.h"

class Engine;
class Game;
class Placed_Marker;
class Sprite;
class Window;
class World_Object;

// One installed upgrade: its icon, owned by the unit, and the tag of the item it stands for.
struct Installed_Upgrade {
    std::unique_ptr<Window> marker;
    std::string item_tag;
};

// The icons of the installed upgrades, in order, as the control panel places them.
std::vector<Placed_Marker*> PlacedMarkers(const std::vector<Installed_Upgrade>& upgrades);

// Deletes the first installed upgrade of the item; false when the unit has none.
bool RemoveInstalledUpgrade(std::vector<Installed_Upgrade>* upgrades, const std::string& item_tag);

// The panels belong to the interface and the upgrades, which fill this at start-up. An empty hook
// opens nothing.
struct Unit_Panel_Hooks {
    std::function<std::unique_ptr<Window>(World_Object* unit, const std::string& tag, Game* game,
                                          Engine* engine)>
        control_panel;
    std::function<std::unique_ptr<Window>(World_Object* unit, float x, float y, const std::string& tag,
                                          Game* game, Engine* engine)>
        upgrade_panel;
    // The unit a control or upgrade panel was opened for, so that only its unit reaches for it.
    std::function<const World_Object*(const Window& panel)> unit_of_panel;
};

// The program's one table. Assigning Unit_Panel_Hooks{} empties it again.
Unit_Panel_Hooks& Unit_Panel_Table();

// The fade-in of a unit after it is made: alpha up at 1000 per second, then it counts as alive.
void UpdateFadeIn(World_Object* unit, float dt);
// The unit's mouse box: its main sprite at its place, unturned, at the scale given.
void SetMouseBox(World_Object* unit, float scale);
// While dying: false once the death delay has run out and the level may delete the unit.
bool StillDying(World_Object* unit, float dt);
// The end of a turret or generator: an explosion, one of the small explosion sounds, and whatever
// aims at the unit lets go of it.
void ExplodeSmallUnit(World_Object* unit, float particle_size_start, float particle_life_max,
                      const Frame& frame);

// The hover glow under a unit: white in the unit's alpha, turned with it.
void DrawGlow(Sprite* glow, const World_Object& unit);

// Whether the first element with this tag is a panel opened for the unit.
bool PanelBelongsTo(const World_Object* unit, const std::string& panel_tag, const Game* game);

// A click that went down this frame on a damaged unit spends one cell of the stock, as long as one
// stays: a drained last cell is filled up, or else the unit gains a hit point with a flash.
void RepairClick(World_Object* unit, const Frame& frame);

// A right click on a unit with an upgrade opens its control panel, once. True when one opened.
bool ControlPanelClick(World_Object* unit, size_t upgrade_count, const std::string& panel_tag,
                       const Frame& frame);

// How a unit offers its upgrade panel in the upgrade phase.
struct Upgrade_Panel_Row {
    const char* panel_tag;
    float box_scale;
    float hint_offset;
    float hint_scale;
    bool blocked_by_every_panel;  // else only by its own kind of panel
};
extern const Upgrade_Panel_Row k_Base_Panel_Row;
extern const Upgrade_Panel_Row k_Generator_Panel_Row;
extern const Upgrade_Panel_Row k_Turret_Panel_Row;

// In the unit's Render during the upgrade phase: the hint, the hover glow in the unit's alpha, and
// the click that opens the panel. `look` gives the mouse box.
void UpgradePanelProtocol(World_Object* unit, const Sprite* look, const Upgrade_Panel_Row& row,
                          const Frame& frame);

// Whether the upgrade glow and panel are on offer: the upgrade phase, no modal window, and an
// unlocked item to buy.
bool UpgradesOnOffer(const Game* game);

// A hint over a unit in the normal font, centred, at the scale given. It is queued and drawn by the
// Game over every unit and cells bar, so a neighbour's bar never hides it; `text` is a literal.
void DrawUnitHint(Game* game, const char* text, float x, float y, float scale, uint32_t color);

// The beams from a unit toward its open panel: two widths and alphas that swing independently.
struct Arm_Pulse {
    explicit Arm_Pulse(Engine* engine);
    // Alphas run between 0 and 255 at 500 per second, widths between 0.5 and a maximum that is
    // drawn anew at each top.
    void Advance(float dt, Engine* engine);

    float width_a = 3.0f;
    bool width_a_rising = false;
    float alpha_a = 255.0f;
    bool alpha_a_rising = false;
    float width_b = 0.1f;
    bool width_b_rising = true;
    float alpha_b = 0.0f;
    bool alpha_b_rising = true;
    float max_width_a = 0, max_width_b = 0;
};

// One arm of `length` at `angle` from (x, y): the pulsing layer, two solid cores, two more pulses.
void DrawArm(Sprite* arm, float x, float y, float angle, float length, const Arm_Pulse& pulse, int red,
             int green, int blue);
