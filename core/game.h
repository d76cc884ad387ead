#pragma once
// The application object: the settings it shares with the entry point, the balance values, the
// shared resource tables, the element list, the placement grid, the current level and the phase
// flags. Every element and world object reads and writes it directly.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_audio.h"
#include "core/game_data.h"
#include "core/object_list.h"
#include "core/object_ref.h"
#include "core/place_point.h"
#include "core/settings.h"
#include "core/upgrade_item.h"
#include "core/window.h"
#include "core/world_hints.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/save_writer.h"

class Bitmap_Font;
class Bonus_Bar;
class Cursor;
class Level;
class Music_Player;
class Resource_Manager;
class Sprite;
class Unit_Bar;
class Unit_Button;
class World_Object;

constexpr const char* k_Interface_Script = "TResources/Resource_Scripts/interface.txt";
constexpr const char* k_Sound_Script = "TResources/Resource_Scripts/sound.txt";
constexpr const char* k_Resource_Pack = "data.px";

// Slots of the kept sound channels. A sound kept in a slot starts again only once the engine
// reports its channel idle.
constexpr int k_Channel_Enemy_Laser = 0;
constexpr int k_Channel_Spare_1 = 1;
constexpr int k_Channel_Enemy_Missile = 2;
constexpr int k_Channel_Spare_3 = 3;
constexpr int k_Channel_Player_Hit = 4;
constexpr int k_Channel_Enemy_Hit = 5;
constexpr int k_Channel_Energize = 6;
constexpr int k_Channel_Spare_7 = 7;
constexpr int k_Channel_Player_Fire = 8;
constexpr int k_Channel_Bonus_Arrival = 9;
constexpr int k_Channel_Interface = 10;
constexpr int k_Sound_Channel_Count = 11;

// The effects of "sound.txt", each under its resource name; numbered families are arrays, so
// small_explosion[2] is "small_explosion3". A sound that cannot be loaded stays 0.
struct Game_Sounds {
    HEFFECT small_explosion[11] = {};
    HEFFECT medium_explosion[6] = {};
    HEFFECT large_explosion[7] = {};
    HEFFECT laser = 0, enemy_missile = 0, player_laser = 0, player_plasma = 0, player_missile = 0;
    HEFFECT bonus_wall = 0, bonus_rof = 0, bonus_double_fire = 0, gauss_gun_fire = 0, gauss_gun_load = 0;
    HEFFECT wall_place = 0, bonus_map_arrive = 0, shield = 0, shield2 = 0, hack_device = 0;
    HEFFECT hacking = 0, hacked = 0, energy = 0, unit_energy = 0, repair = 0;
    HEFFECT superweapon = 0, plasma_load = 0, missile_load = 0;
    HEFFECT emp_hit[3] = {};
    HEFFECT emp_strike = 0, sparkles = 0, sparkles2 = 0, menu_mouseover = 0, menu_click = 0;
    HEFFECT superexplosion = 0, mine = 0, bonus_lost = 0, generator = 0, unit_place = 0;
    HEFFECT asteroid_place = 0, volume_sample = 0, bonus_time_out = 0, unit_button_mouseover = 0, arrow = 0;
    HEFFECT menu_item = 0, beam = 0, jammer = 0;
    HEFFECT hit[4] = {};
    HEFFECT enemy_hit[4] = {};
    HEFFECT mine_carrier_mine_place = 0, unit_energize = 0, message = 0, message2 = 0, message3 = 0;
    HEFFECT boss_arrive = 0, win_short = 0, lose_short = 0, logo_sound = 0, unlock_collect = 0;
    HEFFECT upgrade_points_collect = 0, install = 0, remove = 0;
};
constexpr int k_Game_Sound_Count = 89;

// The fonts of "interface.txt"; null for a font the script does not declare (drawing through a
// null font draws nothing).
struct Game_Fonts {
    Bitmap_Font* font_big = nullptr;
    Bitmap_Font* font_normal = nullptr;
    Bitmap_Font* font_small = nullptr;
    Bitmap_Font* font_small2 = nullptr;
    Bitmap_Font* font_score_big = nullptr;
    Bitmap_Font* font_score_normal = nullptr;

    // By resource name, for the elements that are told a font name; null for any other name.
    Bitmap_Font* Find(const std::string& name) const;
};

// The interface sprites of "interface.txt", each under its resource name; null when undeclared.
struct Interface_Sprites {
    Sprite* pulse_effect_sprite = nullptr;
    Sprite* arrow_sprite = nullptr;
    Sprite* u_arrow_sprite = nullptr;
    Sprite* place_point_sprite = nullptr;
    Sprite* place_point_mouseover_sprite = nullptr;
    Sprite* unit_place_effect_sprite = nullptr;
    Sprite* energy_cell_sprite = nullptr;
    Sprite* energy_cell_empty_sprite = nullptr;
    Sprite* energy_cell_template_sprite = nullptr;
    Sprite* base_beam_turret_upgrade_sprite = nullptr;
    Sprite* base_drones_upgrade_sprite = nullptr;
    Sprite* base_gauss_turret_upgrade_sprite = nullptr;
    Sprite* base_jammer_beam_upgrade_sprite = nullptr;
    Sprite* base_laser_turret_upgrade_sprite = nullptr;
    Sprite* base_magnet_mines_module_upgrade_sprite = nullptr;
    Sprite* base_missile_turret_upgrade_sprite = nullptr;
    Sprite* base_plasma_gun_turret_upgrade_sprite = nullptr;
    Sprite* destroyer_shipyard_upgrade_sprite = nullptr;
    Sprite* cruiser_shipyard_upgrade_sprite = nullptr;
    Sprite* battleship_shipyard_upgrade_sprite = nullptr;
    Sprite* base_stasis_beams_upgrade_sprite = nullptr;
    Sprite* turret_agility_upgrade_sprite = nullptr;
    Sprite* hp_upgrade_sprite = nullptr;
    Sprite* generator_power_upgrade_sprite = nullptr;
    Sprite* full_unit_repair_upgrade_sprite = nullptr;
    Sprite* upgrade_item_box_locked_sprite = nullptr;
    Sprite* upgrade_item_box_sprite = nullptr;
    Sprite* upgrade_item_box_mouseover_sprite = nullptr;
    Sprite* upgrade_item_box_installed_sprite = nullptr;
    Sprite* upgrade_slot_box_sprite = nullptr;
    Sprite* upgrade_slot_box_mouseover_sprite = nullptr;
    Sprite* small_progress_bar_sprite = nullptr;
    Sprite* small_progress_line_sprite = nullptr;
    Sprite* slot_progress_bar_sprite = nullptr;
    HTEXTURE text_ani_texture = 0;
};
constexpr int k_Interface_Sprite_Count = 34;

class Game {
public:
    // The settings outlive the Game; it reads and changes them in place.
    Game(Engine* engine, Settings& settings);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One frame of game logic; true ends the engine loop (quit requested and every element gone).
    bool Update(Engine* engine, float dt);
    // The element layers back to front with the world among them (see RenderWorld), the modal
    // window's group over them, then the front layer and the offered place points.
    void Render(Engine* engine, float dt);
    // Every drawing of the world goes through here: the running level's objects, then `between`
    // (the level-progress panel's layer in the game's drawing; nothing in a drawing of the world
    // alone), then the units' cells bars and over them the hints the world queued in this drawing.
    // The queue is empty after, whoever draws.
    void RenderWorld(const Frame& frame, const std::function<void()>& between = {});
    // What this frame's Update and Render calls of the elements, cells and world objects are handed.
    Frame MakeFrame(Engine* engine, float dt);

    // The game owns the element from now on; it is updated in this frame's walk if one is running.
    // Returns the element.
    Window* AddElement(std::unique_ptr<Window> element);
    // Hands the object to the running level's world; without a level it is dropped, and a null
    // object adds nothing.
    void AddToWorld(std::unique_ptr<World_Object> object);
    // Every element with exactly this tag is unfrozen and closed, closing ones again.
    void CloseByTag(const std::string& tag);
    bool HasElement(const std::string& tag) const;
    // The first element with exactly this tag, or null.
    Window* FindElement(const std::string& tag) const;

    // Writes the settings file from the settings record, once the queued saves are written. A
    // failure is logged and shown (ReportSaveFailure).
    bool SaveSettings(Engine* engine);
    // The settings file's bytes for a save behind the frame, taken now. False, with the failure
    // reported, when no save may write over the file.
    bool SettingsSaveBytes(Engine* engine, std::string* bytes);
    // The level-complete screen's save of the settings record: the bytes are taken now and written
    // behind the frame. False, with the failure reported, when no save may write over the file.
    bool QueueSettingsSave(Engine* engine);
    // A save of one of the player's files written behind the frame, by the keeper of the pair
    // beside it (Write_File_Of_Set); saves are written in the order queued. A save that
    // fails is reported at the next Update: `failure_prefix` and the reason in the log, `notice` on
    // the screen.
    void QueueSave(std::string path, std::string bytes, std::string failure_prefix, std::string notice);
    // Files saved behind the frame that land together: after a kill at any step the next start
    // finds all of them as before or all as after (see Write_Files_Together).
    void QueueSavesTogether(std::vector<File_Save> files, std::string failure_prefix, std::string notice);
    // A save that failed: the line goes to the log, and the player reads `notice` (while texts are
    // on), once for each failed save.
    void ReportSaveFailure(Engine* engine, const std::string& line, const std::string& notice);
    // Returns once every queued save is written. Every synchronous save or read of the player's
    // files calls it first, so none reads an older file or lands before a queued one.
    void FinishSaves();
    // The same for the saves of one file only.
    void FinishSaves(const std::string& path);
    // Has every sound effect decoded ahead of its first play (see Engine::Effect_Prepare).
    void PrepareSounds(Engine* engine);

    // The balance values, once at start. Bad lines read as 0 and are logged.
    void LoadStats(Engine* engine);
    // Appends the catalogue of the game data to the upgrade items; it never empties the list.
    void LoadUpgradeItems(Engine* engine);

    // Level end, placement grid and unlocks.
    // Fills the grid for a new level. False, with a log line and no cells, when the cell size of
    // the stats cannot make a grid.
    bool BuildPlacementGrid(Engine* engine);
    // Offers every cell again; taken cells stay taken.
    void ShowPlacePoints(Engine* engine);
    // The unit being placed is forgotten and placement mode ends. The grid is not offered again:
    // a cancel or a level's end calls ShowPlacePoints after it, a build does not.
    void LeavePlacementMode();
    // The win countdown ran out: advance the campaign, fade, close the level's elements and open
    // the level-complete screen.
    void CompleteLevel(Engine* engine);
    // The fail countdown ran out: fade, close the level's elements and open the level-failed screen.
    void FailLevel(Engine* engine);
    bool HasUnlockedUpgradeItem() const;
    // For survival: everything unlocked, and of each tiered chain only the top tier offered.
    void UnlockAllUpgradeItems(Engine* engine);
    // The survival flag or the running level's id marks the survival level.
    bool IsSurvivalLevel() const;
    // The statistics of the running level back to 0: score, time, kills, accuracy, shots and hits.
    void ClearLevelStats();

    // The player's settings, the lifetime totals and the level reached; the record's screen size is
    // the one saved for the next start.
    Settings& settings;
    // The size this run plays at, for layout and clipping; fixed at start.
    int screen_width;
    int screen_height;

    int upgrade_points = 0;
    // The progress file could not be read through a journal that may name a newer one: until it
    // is read, no save writes over it, or the points this run plays with would replace the saved.
    bool progress_not_read = false;
    // Statistics of the running level.
    int level_score = 0;
    float level_time = 0;
    int level_kills = 0;
    float accuracy = 0;  // hits / shots x 100
    float shots = 0;
    float hits = 0;

    std::array<HCHANNEL, k_Sound_Channel_Count> channels{};
    Game_Sounds sounds;
    Game_Audio audio{settings};  // every game sound starts here
    Game_Fonts fonts;
    Interface_Sprites interface_sprites;
    World_Hints world_hints;  // queued by the world objects as they draw, drawn in the same frame

    std::unique_ptr<Level> level;  // the running level; null between levels
    std::vector<std::unique_ptr<Upgrade_Item>> upgrade_items;
    Object_List<Window> elements;  // updated in list order, drawn by layer
    std::vector<std::unique_ptr<Place_Point>> placement_grid;
    std::vector<std::unique_ptr<Window>> new_item_pages;
    std::unique_ptr<Resource_Manager> interface_manager;
    std::unique_ptr<Resource_Manager> sound_manager;

    // Set during the frame, cleared at the start of every Update.
    bool pointer_over_element = false;
    bool pointer_over_own_unit = false;         // the base or a generator
    bool pointer_over_hackable_turret = false;  // an enemy turret that can be hacked
    // This frame's left click has built a unit: nothing else acts on it.
    bool left_click_used = false;

    float fire_hold_off = 0;  // seconds before the turrets may fire once the waves start

    // Phase flags.
    bool level_running = false;
    bool upgrade_phase = false;
    bool paused = false;
    bool quit_requested = false;
    bool placement_mode = false;
    bool modal_window_open = false;
    bool arrange_phase = false;
    bool survival_level = false;  // the survival section was loaded for the running level

    // Elements the Game keeps across frames; the screens set and clear them, and each reads null
    // once its element is gone.
    Object_Ref<Unit_Button> unit_button_being_placed;
    Object_Ref<Cursor> cursor;
    Object_Ref<Music_Player> music_player;
    Object_Ref<Unit_Bar> unit_bar;
    Object_Ref<Bonus_Bar> bonus_bar;

    Stats_Table stats;
    Game_Data_Store game_data;  // read once at start; the stats above and each level copy from it

private:
    // With a pack there, attached or not, and the game's first file nowhere to be found: one line
    // when it attached (one that did not has said why), and the game's own lines are left out.
    void ReportForeignPack(Engine* engine, bool attached);
    // A font, sprite, texture or sound of the scripts that did not load; not told one by one when
    // the pack was found to hold none of the game's files or did not attach and they are nowhere
    // else (the engine counts the files missing).
    void ReportMissing(Engine* engine, const char* script, const char* kind, const char* name);
    void LoadInterface(Engine* engine);
    // Holds the pictures every level's interface shows for the whole run, and decodes them ahead.
    void PrepareInterface(Engine* engine);
    void LoadSounds(Engine* engine);
    void UpdateElements(const Frame& frame);
    void UpdatePlacePoints(const Frame& frame);
    void UpdateLevel(const Frame& frame);
    void HandleKeys(Engine* engine);
    // The elements of layers `back` down to `front`, each layer in list order, the ground rings'
    // left out while paused; with a modal window open, only those that are (modal_group) or are
    // not of its group, the elements that share its tag. World marks are left to RenderWorld.
    void RenderLayers(const Frame& frame, Draw_Layer back, Draw_Layer front, const Window* modal,
                      bool modal_group);
    // In placement mode, the cells still on offer.
    void RenderPlacePoints(const Frame& frame);
    // The first modal window of the element list, or null.
    const Window* ModalWindow() const;
    // What the save writer could not write goes to the log from the game thread; to standard error
    // without an engine.
    // Reports the failures the save writer left; without an engine (the Game going without one)
    // they go to standard error.
    void ReportSaveFailures(Engine* engine);

    Save_Writer save_writer_;
    bool foreign_pack_ = false;
};
