#pragma once
// What the bot sees: a plain copy of what one frame shows, taken from the Game after its update.
// Only what is drawn goes in (buttons and their captions, the free cells of the grid, the units,
// enemies and bonuses with their hit points, the energy row, the upgrade boxes and the statistics
// of the result screens); nothing a player cannot see, such as the waves to come. The planners
// decide on this copy alone, so a test can hand them a scripted one.

#include <cstdint>
#include <string>
#include <vector>

class Game;

struct Seen_Box {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    float CentreX() const { return (x1 + x2) / 2; }
    float CentreY() const { return (y1 + y2) / 2; }
    bool Empty() const { return x2 <= x1 || y2 <= y1; }
    bool Contains(float x, float y) const { return x > x1 && x < x2 && y > y1 && y < y2; }
};

// A text button that takes a click now: faded in, not closing, with a mouse box.
struct Seen_Button {
    std::string caption;
    Seen_Box box;
};

// A button of the unit bar that takes a click now.
struct Seen_Unit_Button {
    std::string unit_tag;
    Seen_Box box;
};

// A free cell the placement offers.
struct Seen_Cell {
    float x = 0, y = 0;
    Seen_Box box;
};

enum class Seen_Kind { Enemy, Own_Unit, Bonus, Other };

// A unit, enemy or bonus on the field. Shots and effects are left out.
struct Seen_Object {
    uint64_t id = 0;  // stays the same while the object lives
    Seen_Kind kind = Seen_Kind::Other;
    std::string tag;
    float x = 0, y = 0;
    float hit_points = 0, max_hit_points = 0;
    Seen_Box box;
    bool alive = true;           // neither dead, dying, appearing nor leaving
    bool hackable = false;       // an enemy turret while the hacking device runs
    bool disabled = false;       // an own turret stunned by an EMP
    bool shielded = false;       // a boss behind its shield bubble: bolts do it no harm
    float last_cell_charge = 1;  // an own unit's last energy cell: 1 full, 0 drained
    int upgrades = 0;            // installed upgrades (own base, turrets, generator)
    int upgrade_slots = 0;
};

// A square of the open upgrade panel.
struct Seen_Upgrade_Box {
    std::string item_tag;
    Seen_Box box;
    int cost = 0;
    bool locked = false;
    bool installed = false;
    bool available = false;  // installed, or a free slot and the points to pay
};

struct Screen_View {
    int screen_width = 0, screen_height = 0;

    // The phases as the screens show them.
    bool level_running = false;  // a level's field is up (arrange phase or waves)
    bool arrange_phase = false;
    bool waves_running = false;  // the waves run: neither arranging, won, failed nor paused
    bool level_won = false, level_failed = false;
    bool placement_mode = false;
    std::string placing_unit_tag;  // the unit of the glowing bar button while placing
    bool modal_open = false;
    bool upgrades_on_offer = false;  // the arrange phase's "upgrade" glow over the units
    int level_id = 0;                // the title of the running level; 0 between levels
    bool complete_screen = false, fail_screen = false, game_complete_screen = false;
    bool briefing = false, new_item_pages = false, main_menu = false;

    std::vector<Seen_Button> buttons;
    std::vector<Seen_Unit_Button> unit_buttons;  // left to right
    int unit_buttons_left = 0;                   // buttons on the bar, arriving ones too
    std::vector<Seen_Cell> free_cells;           // only while placing
    // The head-up panels and buttons: over them the pointer is taken for the interface, and the
    // turrets hold fire.
    std::vector<Seen_Box> interface_boxes;
    std::vector<Seen_Object> objects;

    // The open upgrade panel, if any, and the unit it is open for.
    bool upgrade_panel_open = false;
    uint64_t upgrade_panel_unit = 0;
    std::vector<Seen_Upgrade_Box> upgrade_boxes;
    bool unit_panel_closing = false;  // a panel still fading out

    int energy_cells = 0, max_energy_cells = 0;
    int upgrade_points = 0;
    bool hacking_device = false;
    float laser_speed = 0;  // how fast the turrets' bolts fly, pixels per second

    // The statistics the score panel and the result screens show.
    int score = 0, kills = 0;
    float level_time = 0;
    float shots = 0, hits = 0;

    const Seen_Button* Button(const std::string& caption) const;
    const Seen_Object* Base() const;
    const Seen_Object* Find(uint64_t id) const;
};

// The copy of what the game shows right now.
Screen_View ReadScreen(const Game& game);
