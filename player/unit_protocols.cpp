/*
 * Holds the behaviour that the player's units share, as free functions working on the unit passed
 * in: fading in, repair, dying, opening panels, and drawing glows, hints and arms. The unit keeps
 * the state, such as alpha, hit points and the mouse box, so the functions have none of their own.
 * Panels are made through the hooks of one shared table, and a hook that is not set simply means
 * no panel opens. The click functions read left_click_used but do not set it.
 */
#include "player/unit_protocols.h"

#include <algorithm>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "core/window.h"
#include "core/world_object.h"
#include "engine_toolkit/sprite.h"
#include "interface/control_panel.h"
#include "interface/energy_cell.h"
#include "weapons_effects/explosion.h"
#include "weapons_effects/particle_effects.h"

namespace {

constexpr float k_Glow_Rate = 1000.0f;
constexpr float k_Arm_Alpha_Rate = 500.0f;
constexpr float k_Arm_Width_Rate = 5.0f;
constexpr float k_Arm_Min_Width = 0.5f;
constexpr float k_Full_Alpha = 255.0f;
constexpr float k_Arm_Strip_Width = 15.0f;
constexpr uint32_t k_Upgrade_Hint_Color = 0x9BFFFFFFu;
constexpr const char* k_Upgrade_Hint = "left click\nto upgrAde";

// Clamping comes before the cast, since converting a negative float to an unsigned type is
// undefined.
uint32_t AlphaByte(float alpha) {
    return static_cast<uint32_t>(std::clamp(alpha, 0.0f, k_Full_Alpha));
}

// Moves alpha up and down between 0 and 255 and turns at either end; at 500 per second one way
// takes about half a second.
void SwingAlpha(float dt, float* alpha, bool* rising) {
    *alpha += (*rising ? k_Arm_Alpha_Rate : -k_Arm_Alpha_Rate) * dt;
    if (*alpha > k_Full_Alpha) {
        *alpha = k_Full_Alpha;
        *rising = false;
    } else if (*alpha < 0.0f) {
        *alpha = 0.0f;
        *rising = true;
    }
}

// Works like the alpha swing, but each time the peak is reached a new one between 3 and 5 is drawn
// for the next rise, so successive pulses differ. The lower end stays at 0.5.
void SwingWidth(float dt, Engine* engine, float* width, bool* rising, float* maximum) {
    *width += (*rising ? k_Arm_Width_Rate : -k_Arm_Width_Rate) * dt;
    if (*width > *maximum) {
        *width = *maximum;
        *maximum = engine->Random_Float(3.0f, 5.0f);
        *rising = false;
    } else if (*width < k_Arm_Min_Width) {
        *width = k_Arm_Min_Width;
        *rising = true;
    }
}

bool AnyUpgradePanel(const Game* game) {
    for (const char* tag : k_Upgrade_Panel_Tags) {
        if (game->HasElement(tag)) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The last value decides what blocks a click: the base is held back only by its own panel, the
// generator and the turret by any open upgrade panel.
const Upgrade_Panel_Row k_Base_Panel_Row = {k_Tag_Base_Upgrade_Panel, 0.8f, 145.0f, 0.7f, false};
const Upgrade_Panel_Row k_Generator_Panel_Row = {k_Tag_Generator_Upgrade_Panel, 1.0f, 85.0f, 0.55f, true};
const Upgrade_Panel_Row k_Turret_Panel_Row = {k_Tag_Turret_Upgrade_Panel, 1.0f, 85.0f, 0.55f, true};

// The pointers are borrowed from the upgrades and end with them. An upgrade with no marker, or
// with one of another type, is left out.
std::vector<Placed_Marker*> PlacedMarkers(const std::vector<Installed_Upgrade>& upgrades) {
    std::vector<Placed_Marker*> markers;
    for (const Installed_Upgrade& upgrade : upgrades) {
        if (auto* marker = dynamic_cast<Placed_Marker*>(upgrade.marker.get())) markers.push_back(marker);
    }
    return markers;
}

// Removes the first match only, so a second upgrade with the same tag stays. Returning right after
// the erase matters, because the iterator is no longer valid.
bool RemoveInstalledUpgrade(std::vector<Installed_Upgrade>* upgrades, const std::string& item_tag) {
    for (auto it = upgrades->begin(); it != upgrades->end(); ++it) {
        if (it->item_tag == item_tag) {
            upgrades->erase(it);
            return true;
        }
    }
    return false;
}

Unit_Panel_Hooks& Unit_Panel_Table() {
    // Built on first use, so code in other files can fill the table whatever the start-up order.
    static Unit_Panel_Hooks table;
    return table;
}

// Spends one energy cell per accepted click. A partly drained last cell is filled first, and only
// a later click adds a hit point. With 3 cells in stock and a drained last cell, the first click
// fills it and leaves 2, the second adds a point and leaves 1, and a third is refused.
void RepairClick(World_Object* unit, const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    Stats_Table& stats = game->stats;
    // One cell always stays in the stock.
    if (!engine->Input_KeyDown(KEY_LBUTTON) || game->left_click_used ||
        unit->hit_points >= unit->max_hit_points || stats.energy_cells <= 1) {
        return;
    }
    // Filling the cell leaves hit_points alone and returns before the flash and the sound.
    if (Energy_Cell* last = unit->last_cell.Get(); last != nullptr && last->energy < stats.full_cell_charge) {
        last->energy = stats.full_cell_charge;
        --stats.energy_cells;
        return;
    }
    if (game->level) {
        game->level->AddObject(std::make_unique<Energy_Flash>(unit->x, unit->y, true, game));
    }
    unit->hit_points += 1.0f;
    --stats.energy_cells;
    game->audio.PlayOnIdle(engine, game->sounds.unit_energize, game->channels[k_Channel_Energize]);
}

void UpdateFadeIn(World_Object* unit, float dt) {
    if (!unit->appearing) {
        return;
    }
    unit->alpha += k_Glow_Rate * dt;
    if (unit->alpha >= k_Full_Alpha) {
        unit->alpha = k_Full_Alpha;
        unit->appearing = false;
    }
}

// Uses angle 0, so the box does not turn with the unit. Without a first sprite the old box stays.
void SetMouseBox(World_Object* unit, float scale) {
    if (const Sprite* look = unit->sprites[0]) {
        look->GetTransformedBounds(unit->x, unit->y, 0.0f, scale, scale, &unit->bounding_box);
    }
}

// Counts the delay down and returns false once it has run out, so a unit can use the result to
// tell when it is finished.
bool StillDying(World_Object* unit, float dt) {
    unit->death_delay -= dt;
    if (unit->death_delay <= 0) {
        unit->dying = false;
        return false;
    }
    return true;
}

// Needs a level, which is used without a test. Targets on the unit are dropped while its pointer
// is still valid.
void ExplodeSmallUnit(World_Object* unit, float particle_size_start, float particle_life_max,
                      const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    game->level->AddObject(std::make_unique<Explosion>(unit->x, unit->y, true, particle_size_start,
                                                       particle_life_max, game, engine));
    game->audio.PlayOneOf(engine, game->sounds.small_explosion, &unit->channel);
    game->level->DropTargetsOn(unit, engine, game);
}

void DrawGlow(Sprite* glow, const World_Object& unit) {
    if (glow != nullptr) {
        glow->SetColor((AlphaByte(unit.alpha) << 24) + 0xFFFFFFu);
        glow->RenderTransformed(unit.x, unit.y, unit.angle, 1.0f);
    }
}

// Units of one kind share a panel tag, so an open panel proves nothing by itself; the hook tells
// which unit it was opened for. No panel or no hook gives false.
bool PanelBelongsTo(const World_Object* unit, const std::string& panel_tag, const Game* game) {
    const Window* panel = game->FindElement(panel_tag);
    const Unit_Panel_Hooks& hooks = Unit_Panel_Table();
    return panel != nullptr && hooks.unit_of_panel && hooks.unit_of_panel(*panel) == unit;
}

// Opens the panel on a right click and returns true only if one was really added. A unit without
// upgrades has nothing to show, and a second panel with the same tag is refused.
bool ControlPanelClick(World_Object* unit, size_t upgrade_count, const std::string& panel_tag,
                       const Frame& frame) {
    Game* game = frame.game;
    if (!frame.engine->Input_KeyDown(KEY_RBUTTON) || upgrade_count == 0 || game->HasElement(panel_tag)) {
        return false;
    }
    const Unit_Panel_Hooks& hooks = Unit_Panel_Table();
    if (!hooks.control_panel) {
        return false;
    }
    // The hook may answer with null, which counts as no click; otherwise the game takes ownership
    // of the panel.
    std::unique_ptr<Window> panel = hooks.control_panel(unit, panel_tag, game, frame.engine);
    if (!panel) {
        return false;
    }
    game->AddElement(std::move(panel));
    return true;
}

bool UpgradesOnOffer(const Game* game) {
    return game->upgrade_phase && !game->modal_window_open && game->HasUnlockedUpgradeItem();
}

void DrawUnitHint(Game* game, const char* text, float x, float y, float scale, uint32_t color) {
    game->world_hints.Add(game->fonts.font_normal, text, x, y, scale, color);
}

// Does one frame of the upgrade offer: hint, mouse box, hover glow, then the click. The caller
// runs it every frame, since the glow moves by the frame time. When nothing is on offer it returns
// first and leaves alpha and the box as they were.
void UpgradePanelProtocol(World_Object* unit, const Sprite* look, const Upgrade_Panel_Row& row,
                          const Frame& frame) {
    Game* game = frame.game;
    Engine* engine = frame.engine;
    if (!UpgradesOnOffer(game)) {
        return;
    }
    // Taken once, for both the hint and the blocking test below.
    const bool any_panel = AnyUpgradePanel(game);
    if (!any_panel && !game->placement_mode) {
        DrawUnitHint(game, k_Upgrade_Hint, unit->x, unit->y - row.hint_offset, row.hint_scale,
                     k_Upgrade_Hint_Color);
    }
    if (look != nullptr) {
        look->GetTransformedBounds(unit->x, unit->y, 0.0f, row.box_scale, row.box_scale, &unit->bounding_box);
    }
    const bool over = unit->IsMouseOver(engine);
    // Here alpha is the hover glow: it climbs to 255 in about a quarter of a second under the
    // pointer and sinks as fast when the pointer leaves.
    unit->alpha =
        std::clamp(unit->alpha + (over ? k_Glow_Rate : -k_Glow_Rate) * frame.dt, 0.0f, k_Full_Alpha);
    if (!over || !engine->Input_KeyDown(KEY_LBUTTON) || game->placement_mode || game->left_click_used) {
        return;
    }
    const bool blocked = row.blocked_by_every_panel ? any_panel : game->HasElement(row.panel_tag);
    const Unit_Panel_Hooks& hooks = Unit_Panel_Table();
    if (blocked || !hooks.upgrade_panel) {
        return;
    }
    if (std::unique_ptr<Window> panel =
            hooks.upgrade_panel(unit, unit->x, unit->y, row.panel_tag, game, engine)) {
        game->AddElement(std::move(panel));
    }
}

// The two widths draw separate first peaks between 4 and 6, so they need not swing in step.
Arm_Pulse::Arm_Pulse(Engine* engine)
    : max_width_a(engine->Random_Float(4.0f, 6.0f)), max_width_b(engine->Random_Float(4.0f, 6.0f)) {}

void Arm_Pulse::Advance(float dt, Engine* engine) {
    SwingAlpha(dt, &alpha_a, &alpha_a_rising);
    SwingAlpha(dt, &alpha_b, &alpha_b_rising);
    SwingWidth(dt, engine, &width_a, &width_a_rising, &max_width_a);
    SwingWidth(dt, engine, &width_b, &width_b_rising, &max_width_b);
}

// Draws the arm as five overlaid passes of one colour: a pulsing one, two solid ones of fixed
// width, then the second pulse twice. The widths are horizontal scales only, so the length stays
// as given.
void DrawArm(Sprite* arm, float x, float y, float angle, float length, const Arm_Pulse& pulse, int red,
             int green, int blue) {
    if (arm == nullptr) {
        return;
    }
    // Each part must lie within 0 to 255, since a larger one would carry into its neighbour: 255,
    // 128, 0 gives 0xFF8000.
    const uint32_t rgb = (static_cast<uint32_t>(red) << 16) + (static_cast<uint32_t>(green) << 8) +
                         static_cast<uint32_t>(blue);
    // The length is set by cutting the texture strip, not by stretching it, so the pattern keeps
    // its scale on long and short arms.
    arm->SetTextureRegion(0.0f, 0.0f, k_Arm_Strip_Width, length, true);
    arm->SetColor((AlphaByte(pulse.alpha_a) << 24) + rgb);
    arm->RenderTransformed(x, y, angle, pulse.width_a, 1.0f);
    arm->SetColor(0xFF000000u + rgb);
    arm->RenderTransformed(x, y, angle, 3.0f, 1.0f);
    arm->RenderTransformed(x, y, angle, 2.0f, 1.0f);
    arm->SetColor((AlphaByte(pulse.alpha_b) << 24) + rgb);
    arm->RenderTransformed(x, y, angle, pulse.width_b, 1.0f);
    arm->RenderTransformed(x, y, angle, pulse.width_b, 1.0f);
}
