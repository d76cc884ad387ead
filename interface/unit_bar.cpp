/*
 * Builds the row of unit buttons for a level and runs each from fade-in to removal. The bar reads
 * the level's unit list, makes a button for each line whose tag has a script, and owns them; its
 * Render gives them their places and its Update drives them. A click on a button puts the Game
 * into placement mode and names that button as the one being placed; a right click leaves the
 * mode. Both sides share this state through the Game, so all buttons change behaviour together.
 */
#include "interface/unit_bar.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/game.h"
#include "core/level.h"
#include "core/tags.h"
#include "data_format/level_format.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"
#include "interface/hud_common.h"
#include "interface/text_button.h"
#include "weapons_effects/rings.h"

namespace {

constexpr float k_Button_Fade_Rate = 500.0f;  // alpha per second, in and out
constexpr float k_Highlight_Rate = 1500.0f;   // hover glow, alpha per second
constexpr float k_Unit_Line_Stagger = 0.3f;   // seconds between the buttons of the unit list
constexpr float k_Full_Alpha = 255.0f;
constexpr int k_Last_Campaign_Section = 25;
constexpr const char* k_Script_Folder = "TResources/Resource_Scripts/";

struct Unit_Script {
    const char* unit_tag;
    const char* script;
};

// A unit gets a button only if its tag is listed here; LoadUnitList skips the others.
constexpr Unit_Script k_Unit_Scripts[] = {
    {k_Tag_Player_Turret, "turret_button.txt"},
    {k_Tag_Player_Mine, "mine_button.txt"},
    {k_Tag_Asteroid, "asteroid_button.txt"},
    {k_Tag_Extra_Turret, "extra_turret_button.txt"},
    {k_Tag_Generator, "generator_button.txt"},
    {k_Tag_Friendly_Destroyer, "friendly_destroyer_button.txt"},
    {k_Tag_Friendly_Cruiser, "friendly_cruiser_button.txt"},
    {k_Tag_Friendly_Battleship, "friendly_battleship_button.txt"},
    {k_Tag_Wall_A, "wall_a_button.txt"},
    {k_Tag_Wall_B, "wall_b_button.txt"},
};

uint32_t WhiteWithAlpha(float alpha) {
    // Clamped before the shift, so an alpha outside 0 to 255 cannot wrap: 300 gives 0xFFFFFFFF and
    // -5 gives 0x00FFFFFF.
    return (static_cast<uint32_t>(std::clamp(static_cast<int>(alpha), 0, 255)) << 24) | 0xFFFFFFu;
}

// The section of the level script that holds a level's unit list; empty for a number that names none.
std::string SectionOf(int level_number) {
    // Tested before the campaign range, so the survival id wins whatever its number is.
    if (level_number == k_Survival_Level_Id) {
        return "survival";
    }
    if (level_number >= 1 && level_number <= k_Last_Campaign_Section) {
        return "level_" + std::to_string(level_number);
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Unit_Button

Unit_Button::Unit_Button(float button_x, float button_y, const std::string& unit, float appear, float close,
                         std::string button_tag, Game*, Engine* button_engine)
    : Window(std::move(button_tag), appear, close, k_Element_Layer_Interface),
      x(button_x),
      y(button_y),
      unit_tag(unit.substr(0, 50)),
      engine(button_engine) {
    // An unknown tag leaves the sprites and the resource manager null; Render, UpdateMouseRect and
    // the destructor each check for that.
    if (const char* script = ScriptFor(unit_tag)) {
        const std::string path = std::string(k_Script_Folder) + script;
        resource_manager = std::make_unique<Resource_Manager>(path.c_str());
        sprite = resource_manager->GetSprite("object_sprite");
        second_sprite = resource_manager->GetSprite("object_mouseover_sprite");
    }
    UpdateMouseRect();
}

Unit_Button::~Unit_Button() {
    if (resource_manager) {
        resource_manager->Purge();
    }
}

// Compares the whole tag and returns null when none matches. The constructor uses the result to
// load, LoadUnitList only to test whether a button can be made.
const char* Unit_Button::ScriptFor(const std::string& unit) {
    for (const Unit_Script& entry : k_Unit_Scripts) {
        if (unit == entry.unit_tag) {
            return entry.script;
        }
    }
    return nullptr;
}

void Unit_Button::UpdateMouseRect() {
    if (sprite != nullptr) {
        // Without a sprite the rect keeps its previous value.
        sprite->GetTransformedBounds(x, y, 0.0f, 1.0f, 1.0f, &mouse_rect);
    }
}

void Unit_Button::Render(const Frame&) {
    if (sprite != nullptr) {
        sprite->SetColor(WhiteWithAlpha(alpha));
        sprite->RenderTransformed(x, y, 0.0f, 1.0f);
    }
    // The mouse-over picture lies on top of the normal one, with highlight as its own alpha, so
    // the glow is a cross-fade over the button.
    if (second_sprite != nullptr) {
        second_sprite->SetColor(WhiteWithAlpha(highlight));
        second_sprite->RenderTransformed(x, y, 0.0f, 1.0f);
    }
}

void Unit_Button::ArriveOnBar(const Frame& frame) {
    Game* game = frame.game;
    game->AddElement(std::make_unique<Click_Effect>(x, y + 50.0f, 255, 255, 255, true, k_Tag_Click_Effect,
                                                    game, frame.engine));
    game->audio.PlayOnIdle(frame.engine, game->sounds.arrow, channel);
}

// The order matters: fades first, then hide and show, then the glow, and the mouse only for a
// button that is not busy. False tells the bar to erase the button.
bool Unit_Button::Update(const Frame& frame) {
    Game* game = frame.game;
    const float dt = frame.dt;
    if (CountDownDelay(Delay_Phase::Appear, dt) && may_fade_in) {
        alpha += k_Button_Fade_Rate * dt;
        // From 0 the fade-in takes 255 / 500 = 0.51 s. Clearing may_fade_in keeps ArriveOnBar,
        // with its effect and sound, to once per fade-in.
        if (alpha >= k_Full_Alpha) {
            ArriveOnBar(frame);
            alpha = k_Full_Alpha;
            appearing = false;
            may_fade_in = false;
        }
    }
    if (CountDownDelay(Delay_Phase::Close, dt) && may_fade_out) {
        alpha = std::max(alpha - k_Button_Fade_Rate * dt, 0.0f);
        highlight = std::max(highlight - k_Button_Fade_Rate * dt, 0.0f);
        // Both pictures must be gone, since Close sets the highlight to full even on a button that
        // was not hovered.
        if (alpha <= 0 && highlight <= 0) {
            closing = false;
            may_fade_out = false;
            return false;
        }
    }
    Update_Hide_Show(*this, dt);
    // While placing, the clicked button keeps its full glow.
    if (!game->placement_mode) {
        if (hovered) {
            highlight = std::min(highlight + k_Highlight_Rate * dt, k_Full_Alpha);
        } else {
            highlight = std::max(highlight - k_Highlight_Rate * dt, 0.0f);
        }
    }
    // A busy button takes no input, so it can neither start nor cancel a placement.
    if (Is_Busy(*this)) {
        return true;
    }
    UpdateMouseRect();
    // One or the other: while placing, a left click on a button does not pick another unit.
    if (game->placement_mode) {
        UpdatePlacementCancel(frame);
    } else {
        UpdatePointer(frame);
    }
    return true;
}

void Unit_Button::UpdatePlacementCancel(const Frame& frame) {
    // Every button sees the same right click; cancelling twice changes nothing.
    if (frame.engine->Input_KeyDown(KEY_RBUTTON)) {
        Game* game = frame.game;
        game->LeavePlacementMode();
        // Called after the mode has changed, just as UpdatePointer sets the mode before its own
        // call.
        game->ShowPlacePoints(frame.engine);
    }
}

void Unit_Button::UpdatePointer(const Frame& frame) {
    Game* game = frame.game;
    Engine* input = frame.engine;
    // A modal window counts as the mouse being elsewhere, so the glow fades while it is open.
    if (!IsMouseOver(input) || game->modal_window_open) {
        hovered = false;
        // The flag is reset only while audio is on; the next entry then plays the hover sound
        // again.
        if (game->audio.On(input)) {
            hover_sound_played = false;
        }
        return;
    }
    *frame.pointer_over_ui = true;
    if (!hover_sound_played && game->audio.On(input)) {
        game->audio.PlayOnIdle(input, game->sounds.unit_button_mouseover, channel);
        hover_sound_played = true;
    }
    hovered = true;
    if (input->Input_KeyDown(KEY_LBUTTON)) {
        for (const char* panel : k_Upgrade_Panel_Tags) {
            game->CloseByTag(panel);
        }
        // The Game holds a plain pointer to this button. Erasing other buttons does not disturb
        // it, because the bar's vector moves the unique_ptrs and not the buttons.
        game->unit_button_being_placed = this;
        game->placement_mode = true;
        game->ShowPlacePoints(input);
        // Set to full at once because Update stops changing the glow in placement mode; otherwise
        // it would stick at a half-risen value.
        highlight = k_Full_Alpha;
        game->audio.PlayOnIdle(input, game->sounds.menu_click, channel);
    }
}

// Leaves alpha as it is, so a button closed halfway through its fade-in fades out from there.
// Calling it again restarts the close delay.
void Unit_Button::Close(Game*) {
    may_fade_in = false;
    may_fade_out = true;
    hovered = false;
    not_hovered = false;
    appearing = false;
    closing = true;
    highlight = k_Full_Alpha;
    close_countdown = close_delay;
}

// ---------------------------------------------------------------------------------------------------
// Unit_Bar

Unit_Bar::Unit_Bar(int level_number, float bar_x, float bar_y, float appear, float close, std::string bar_tag,
                   Game* game, Engine* engine)
    : Window(std::move(bar_tag), appear, close, k_Element_Layer_Interface), x(bar_x), y(bar_y) {
    LoadUnitList(level_number, game, engine);
}

Unit_Bar::~Unit_Bar() = default;

void Unit_Bar::LoadUnitList(int level_number, Game* game, Engine* engine) {
    const std::string section = SectionOf(level_number);
    // The bar still exists in this case, just without buttons.
    if (section.empty()) {
        engine->System_Log("Unit bar: level %d has no section in the level script; no unit buttons.",
                           level_number);
        return;
    }
    Resource_Manager script(k_Level_Script);
    uint32_t size = 0;
    const char* raw = script.GetRawData(section.c_str(), &size);
    if (raw == nullptr) {
        return;
    }
    // The level reported the section's faults when it loaded; reading it again stays quiet.
    const Data_Log quiet = [](const Data_Message&) {};
    const std::vector<std::string> lines = SplitDataLines(std::string(raw, size));
    const Level_Section read = ReadLevelSection(lines, section, quiet);
    // A negative count becomes 0 before the cast; cast directly, -1 would turn into a huge size_t.
    // A list without a count also gives 0.
    const size_t count = read.unit_list.counted ? static_cast<size_t>(std::max(read.unit_list.count, 0)) : 0;
    float appear = 0.0f;
    std::vector<std::string> values;
    // The smaller number wins: a count of 5 over 3 lines reads 3, and a count of 2 over 3 lines
    // reads 2.
    for (size_t i = 0; i < std::min(count, read.unit_list.lines.size()); ++i) {
        // The left side has to come first: values[0] may be read only once a value was found.
        if (ReadBracketValues(lines[read.unit_list.lines[i]], 1, &values) &&
            Unit_Button::ScriptFor(values[0])) {
            // All buttons start at the bar's own position; Render spreads them out by index.
            AppendButton(std::make_unique<Unit_Button>(x, y, values[0], appear, 0.0f, "", game, engine));
        }
        // Also added for a skipped line: if the second of three lines makes no button, the third
        // still appears at 0.6 s.
        appear += k_Unit_Line_Stagger;
    }
    // The lines are copies of the raw data and the buttons have their own resources, so nothing
    // built above depends on the script.
    script.Purge();
}

// The bar keeps ownership; the returned pointer is good until the button is erased or the bar
// goes.
Unit_Button* Unit_Bar::AppendButton(std::unique_ptr<Unit_Button> button) {
    buttons.push_back(std::move(button));
    return buttons.back().get();
}

void Unit_Bar::Render(const Frame& frame) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The place follows from the index, so when a button is erased those behind it move up by
        // one spacing. The next Update takes its mouse rect from the position set here.
        buttons[i]->x = x + k_Button_Spacing * static_cast<float>(i);
        buttons[i]->y = y;
        buttons[i]->Render(frame);
    }
}

void Unit_Bar::UpdateButtons(const Frame& frame) {
    // A button's update may append to the bar (never in practice, but by index stays valid).
    for (size_t i = 0; i < buttons.size();) {
        if (buttons[i]->Update(frame)) {
            ++i;
        } else {
            // The index stays put, because the next button has moved into this slot; advancing
            // would skip its update for a frame.
            buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

bool Unit_Bar::Update(const Frame& frame) {
    const float dt = frame.dt;
    if (CountDownDelay(Delay_Phase::Appear, dt)) {
        appearing = false;
    }
    if (CountDownDelay(Delay_Phase::Close, dt)) {
        UpdateButtons(frame);
        // The bar outlasts its buttons: it goes once the last one has faded and been erased, or
        // right after the delay if it had none.
        if (buttons.empty()) {
            closing = false;
            return false;
        }
    }
    Update_Hide_Show(*this, dt);
    if (Is_Busy(*this)) {
        return true;
    }
    UpdateButtons(frame);
    return true;
}

void Unit_Bar::Close(Game* game) {
    appearing = false;
    closing = true;
    highlight = 0;
    close_countdown = close_delay;
    // The bar owns the buttons, so it has to pass the close on; a button that is not closing would
    // never leave the vector, and the bar would never end.
    for (const std::unique_ptr<Unit_Button>& button : buttons) {
        button->Close(game);
    }
}
