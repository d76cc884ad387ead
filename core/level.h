#pragma once
// The running level: the world list, the timed waves, the unit and weapon records, the level's
// sprites, and the clock, energy refill, wave sequence and the win and loss countdowns.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/frame.h"
#include "core/game_data.h"
#include "core/object_grid.h"
#include "core/object_list.h"
#include "core/wave.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/particle_system.h"

class Animation;
class Game;
struct Level_Section;
class Resource_Manager;
class Sprite;
class World_Object;

constexpr const char* k_Level_Script = "TResources/Resource_Scripts/level.txt";
constexpr const char* k_Level_Sprite_Script = "TResources/Resource_Scripts/sprites.txt";
constexpr int k_Survival_Level_Id = 1000;

// A pending unit record to load: one per distinct key of the level's spawn lines. Only the first two
// texts are used.
struct Ship_Type_Record {
    Ship_Type_Record(const std::string& type_name, const std::string& key, const std::string& text3 = "",
                     const std::string& text4 = "", const std::string& text5 = "",
                     const std::string& text6 = "", int value1 = 0, int value2 = 0, int value3 = 0);

    std::string type_name;
    std::string key;
    std::string text3, text4, text5, text6;
    int value1, value2, value3;
};

// The level's graphics, fetched by name from the level's sprite script. A name the script does not
// declare leaves a null entry (logged at load).
class Level_Sprites {
public:
    static constexpr size_t k_Sprite_Count = 175;
    static constexpr size_t k_Texture_Count = 8;
    static const char* const k_Sprite_Names[k_Sprite_Count];
    static const char* const k_Texture_Names[k_Texture_Count];
    static constexpr const char* k_Animation_Name = "energy_beam_anim";

    // A null engine fetches without a log line for the names the script does not declare.
    void Fetch(Resource_Manager* manager, Engine* engine);
    // Decodes ahead the sheets a level whose waves bring these kinds (by their registered names) can
    // show: all but the own art of the kinds not brought (see Spawn_Table::RegisterOwnArt).
    void Prepare(const std::set<std::string>& brought, Engine* engine) const;

    // By name: null (or 0) for a name that is not one of the level's.
    Sprite* GetSprite(const std::string& name) const;
    HTEXTURE GetTexture(const std::string& name) const;

    Sprite* sprites[k_Sprite_Count] = {};
    HTEXTURE textures[k_Texture_Count] = {};
    Animation* energy_beam_animation = nullptr;
};

class Level {
public:
    // The number is not used: the id comes from the level script.
    Level(int number, Game* game, Engine* engine);
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Reads a section of the level script ("level_1".."level_25", "survival"). False when the section
    // is missing; a malformed one is read as far as it goes, with a log line for each fault.
    bool Load(const std::string& section, Game* game, Engine* engine);
    // One frame of the running level; it stands still while it is paused, arranged or not running.
    void Update(const Frame& frame);

    // The level owns the object from now on. Objects added during Update are updated in the same walk.
    void AddObject(std::unique_ptr<World_Object> object);
    // Calls visit(object) on each world object that may overlap `box`, in list order, until visit
    // returns false; objects added by the visits are offered too. During a walk of the world only
    // the objects shots can meet are offered, and only those filed near the box; outside a walk,
    // every object. The visit makes the exact test.
    template <class Visit>
    void ForEachCandidate(const Rect& box, Visit&& visit);
    // The base fell: the level's part of the loss, in its order. The fail countdown starts.
    void LoseLevel(Engine* engine, Game* game);
    // A unit that dies calls this, so every object that aims at it drops that target.
    void DropTargetsOn(const World_Object* gone, Engine* engine, Game* game);
    // Destroys every world object, front to back, each unlinked before it goes; for the teardown.
    void DestroyAllObjects();
    // For a level that is over but kept (the lost-level screen keeps it until the player picks a way
    // on): with the world gone nothing draws its art any more, so the sheets go back now rather than
    // with the level, and the screen shown in its place does not add its pictures on top of them.
    // The level's sprites read null from here on, and the music it held for its start goes too.
    void ReleaseArt();
    // Objects of the Enemy kind that are neither dead nor disabled.
    int CountLivingEnemies();
    // Has the tracks a level may start checked behind the menus (see Engine::Stream_Prepare), so a
    // run's first level start finds them checked; `music` is a manager of the music script.
    static void PrepareTracks(const Resource_Manager& music, Engine* engine);
    // Once the waves' own music plays, the tracks held for the start of the level that did not
    // come go (see PrepareForPlay).
    void ReleaseSpareTracks(const Game* game);
    void StartNextWave(const Frame& frame);
    // Runs the current wave and takes its clock; once it is over and no enemy is left, the pause
    // before the next wave or the win.
    void CheckWaveProgress(const Frame& frame);
    bool IsShipTypePending(const std::string& key) const;

    void LoadNpcData(const std::string& type_name, const std::string& key, Game* game);
    void LoadWeapons(Game* game);

    // The lookups of the units and weapons: the first record, in list order, of one of the class's
    // type names with exactly that key; null when there is none.
    const Npc_Data* FindNpcData(std::initializer_list<const char*> type_names, const std::string& key) const;
    const Weapon_Data* FindWeaponData(const std::string& key) const;

    std::unique_ptr<Resource_Manager> level_script_manager;
    std::unique_ptr<Resource_Manager> sprite_manager;
    Object_List<World_Object> world;  // updated in list order, drawn by layer
    std::vector<std::unique_ptr<Wave>> waves;
    std::vector<std::unique_ptr<Npc_Data>> npc_data;
    std::vector<std::unique_ptr<Weapon_Data>> weapon_data;
    std::vector<std::unique_ptr<Ship_Type_Record>> pending_ship_types;
    int id = 0;
    int base_upgrade_slots = 0;
    bool won = false;
    bool failed = false;
    // CompleteLevel or FailLevel has been called: the level keeps running until the result screen
    // stops it, and must not open a second one meanwhile.
    bool result_opened = false;
    int wave_count = 0;
    int current_wave = 1;
    bool between_waves = false;
    bool hacking_device = false;
    float current_wave_duration = 0.0f;
    float current_wave_elapsed = 0.0f;
    float progress_total = 0.0f;
    float progress_elapsed = 0.0f;
    int living_enemies = 0;
    Level_Sprites level_sprites;
    // Once the level is won: the level complete screen's pictures, decoded during the countdown to it.
    std::shared_ptr<void> result_pictures;
    // The particle presets the level's objects have used, each read from the packs once.
    Particle_Presets particle_presets;

private:
    friend class Game;
    // The world objects, back layer to front. Only Game::RenderWorld calls it, so the hints they
    // queue are drawn and cleared in the same drawing.
    void Render(const Frame& frame);

    // The steps of Update, in its order. The world's walk counts the living enemies as it goes.
    void UpdateWorld(const Frame& frame);
    void AdvanceClock(const Frame& frame);
    // The progress bar moves only while the wave's clock runs.
    void AdvanceProgress(const Frame& frame);
    void UpdateAccuracy(const Frame& frame);
    void RefillEnergy(const Frame& frame);
    // The loss, then the win: each opens its result screen once its countdown has run out.
    void CountDownToResult(const Frame& frame);
    // Between two waves: once the pause is over, the next wave starts and is announced.
    void CountDownWavePause(const Frame& frame);

    // Neither won nor lost, and no pause between waves: the current wave is under way.
    bool WaveUnderWay() const;
    // Runs a win or loss countdown by dt; true once, when it has run out and no result is open yet.
    bool ResultDue(float* countdown, float dt);
    // What the level can show or play is made ready behind the screens that lead to it, so that no
    // frame of play waits for it: the sheets of its graphics are decoded (but the own art of the
    // kinds its waves do not bring, such as another level's bosses), and the music tracks it may
    // start are read and held, so that the music player finds them. (The Game decodes the sound
    // effects behind its first screens.)
    void PrepareForPlay(Engine* engine);
    void HoldTracks(bool boss);
    // A "<Message>" popup at the top centre in the big font.
    void ShowMessage(const std::string& text, float seconds, int red, int green, int blue, Engine* engine,
                     Game* game);
    void WinLevel(Engine* engine, Game* game);
    // Steps a win and a loss share, each taken where the result's own order puts it.
    void EndPlacement(Engine* engine, Game* game);
    void ClosePlayPanels(Game* game);
    void EndMusic(HEFFECT result_sound, Engine* engine, Game* game);

    Engine* engine_;                                   // for the record loaders, which are not handed one
    std::unique_ptr<Resource_Manager> track_manager_;  // the tracks held, see PrepareForPlay
    bool spare_tracks_held_ = false;
    Object_Grid grid_;
    // One list of entries for each search in progress: a visit may start another search.
    std::deque<std::vector<uint32_t>> near_lists_;
    size_t searches_ = 0;
};

// The registered kinds the waves of a level section bring (see Spawn_Kind_Brought).
std::set<std::string> Kinds_Brought(const Level_Section& section);

// A particle system of the preset with the sprite: the running level reads each preset once; with
// no level running it is read from the packs.
std::unique_ptr<Particle_System> MakeParticleSystem(const Game* game, const char* preset_file,
                                                    Sprite* sprite);

template <class Visit>
void Level::ForEachCandidate(const Rect& box, Visit&& visit) {
    if (!world.Walking()) {
        // end() is read again on every step, so objects appended by the visit are reached too.
        for (auto it = world.begin(); it != world.end(); ++it) {
            if (!visit(**it)) {
                return;
            }
        }
        return;
    }
    if (const World_Object* stepping = world.Stepping()) {
        grid_.Refile(*stepping);
    }
    if (searches_ == near_lists_.size()) {
        near_lists_.emplace_back();
    }
    std::vector<uint32_t>& near = near_lists_[searches_++];
    struct Search_Scope {
        size_t* searches;
        ~Search_Scope() { --*searches; }
    } scope{&searches_};
    // Objects the visits add are filed behind every entry there was, as they stand behind them in
    // the list: they are offered after the others, each by itself.
    const size_t first_added = grid_.Count();
    grid_.Near(box, &near);
    for (const uint32_t index : near) {
        if (World_Object* object = grid_.At(index); object != nullptr && !visit(*object)) {
            return;
        }
    }
    for (size_t index = first_added; index < grid_.Count(); ++index) {
        if (World_Object* object = grid_.At(index); object != nullptr && !visit(*object)) {
            return;
        }
    }
}
