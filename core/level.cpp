/*
 * Runs one level from its script section to its result. Load reads the section, places asteroids,
 * builds the waves with their spawn entries, copies the unit and weapon records out of the game
 * data, and then has art and music made ready. From then on Update drives the play frame by frame:
 * the world's objects move first, then the clocks, then the current wave is checked, which leads
 * to a pause, the next wave or a win. The flags won, failed and between_waves, together with the
 * countdowns in the game's stats, carry the state from one frame to the next. The level owns its
 * objects, waves, records and resource managers, and lets the objects go before the art they draw
 * with.
 */
#include "core/level.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/game.h"
#include "core/music_player.h"
#include "core/place_point.h"
#include "core/screen_hooks.h"
#include "core/spawn_table.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "data_format/data_words.h"
#include "data_format/level_format.h"
#include "engine_toolkit/animation.h"
#include "engine_toolkit/resource_manager.h"
#include "engine_toolkit/sprite.h"

namespace {

// The test behind both the running count and the end of a wave. An enemy that is disabled or idle
// for good does not count, so it cannot hold a wave open although it is still in the world.
bool IsLivingEnemy(const World_Object& object) {
    return object.kind == Object_Kind::Enemy && !object.IsDead() && !object.disabled &&
           !object.IsIdleForGood();
}

constexpr const char* k_Survival_Section = "survival";
constexpr int k_Survival_Backgrounds = 20;
constexpr float k_Background_Appear_Delay = 1.3f;
constexpr float k_Background_Close_Delay = 1.0f;
constexpr float k_Message_Y = 70.0f;
constexpr float k_Fail_Message_Y = 100.0f;

// The music a level may start: the arrange phase's, each of the waves' themes (the arrange phase
// picks one, by chance in some levels), the boss's, and the silence of the level's end. The screens
// after the level load their own.
constexpr const char* k_Boss_Track = "boss_theme";
// Compared as a prefix in ReleaseSpareTracks, so ingame_theme1 to ingame_theme4 all match it while
// boss_theme does not.
constexpr const char* k_Theme_Prefix = "ingame_theme";
constexpr const char* k_Level_Tracks[] = {
    "place_units_ambience", "ingame_theme1", "ingame_theme2", "ingame_theme3",
    "ingame_theme4",        k_Boss_Track,    "silence"};
// Those that can no longer come once the waves' theme plays.
constexpr const char* k_Spare_Tracks[] = {"place_units_ambience", "ingame_theme1", "ingame_theme2",
                                          "ingame_theme3", "ingame_theme4"};

// Walks the whole grid each time and keeps no running total, so the answer is right even after a
// spawn has just taken a cell.
int CountFreeCells(const Game* game) {
    int free_cells = 0;
    for (const auto& cell : game->placement_grid) {
        if (!cell->taken) {
            ++free_cells;
        }
    }
    return free_cells;
}

}  // namespace

// The position of a name is the index of its sprite in the sprites array, since Fetch fills both
// by the same index. The list must have exactly k_Sprite_Count names: with fewer, the rest would
// be null pointers, which the loops below compare with strings.
const char* const Level_Sprites::k_Sprite_Names[k_Sprite_Count] = {
    "laser_green_sprite",
    "laser_red_sprite",
    "missile_sprite",
    "enemy_missile_sprite",
    "emp_ball_sprite",
    "plasma_ball_sprite",
    "gauss_bullet_sprite",
    "mine_sprite",
    "magnet_mine_sprite",
    "enemy_magnet_mine_sprite",
    "asteroid_sprite",
    "asteroid_sprite2",
    "asteroid_sprite3",
    "asteroid_sprite4",
    "asteroid_sprite5",
    "asteroid_sprite6",
    "asteroid_sprite7",
    "asteroid_sprite8",
    "asteroid_sprite9",
    "asteroid_sprite10",
    "asteroid_sprite11",
    "asteroid_sprite12",
    "asteroid_sprite13",
    "asteroid_sprite14",
    "asteroid_sprite15",
    "asteroid_sprite16",
    "asteroid_sprite17",
    "asteroid_sprite18",
    "asteroid_sprite19",
    "asteroid_sprite20",
    "wall_a_sprite",
    "wall_a_ld_sprite",
    "wall_a_md_sprite",
    "wall_b_sprite",
    "wall_b_ld_sprite",
    "wall_b_md_sprite",
    "fighter_sprite",
    "fighter_ld_sprite",
    "fighter2_sprite",
    "fighter2_ld_sprite",
    "bomber_sprite",
    "bomber_ld_sprite",
    "bomber2_sprite",
    "bomber2_ld_sprite",
    "absorber_sprite",
    "absorber_ld_sprite",
    "absorber2_sprite",
    "absorber2_ld_sprite",
    "friendly_cruiser_sprite",
    "friendly_cruiser_ld_sprite",
    "friendly_cruiser_md_sprite",
    "friendly_destroyer_sprite",
    "friendly_destroyer_ld_sprite",
    "friendly_destroyer_md_sprite",
    "friendly_battleship_sprite",
    "friendly_battleship_ld_sprite",
    "friendly_battleship_md_sprite",
    "cruiser_sprite",
    "cruiser_ld_sprite",
    "cruiser_md_sprite",
    "cruiser2_sprite",
    "cruiser2_ld_sprite",
    "cruiser2_md_sprite",
    "battleship_sprite",
    "battleship_ld_sprite",
    "battleship_md_sprite",
    "battleship_cd_sprite",
    "battleship2_sprite",
    "battleship2_ld_sprite",
    "battleship2_md_sprite",
    "battleship2_cd_sprite",
    "mine_carrier_sprite",
    "mine_carrier_ld_sprite",
    "mine_carrier_md_sprite",
    "mine_carrier2_sprite",
    "mine_carrier2_ld_sprite",
    "mine_carrier2_md_sprite",
    "carrier_sprite",
    "carrier_ld_sprite",
    "carrier_md_sprite",
    "carrier_cd_sprite",
    "carrier2_sprite",
    "carrier2_ld_sprite",
    "carrier2_md_sprite",
    "carrier2_cd_sprite",
    "base_drone_sprite",
    "drone_sprite",
    "drone2_sprite",
    "boss1_sprite",
    "boss1_ld_sprite",
    "boss1_md_sprite",
    "boss1_cd_sprite",
    "boss2_sprite",
    "boss2_ld_sprite",
    "boss2_md_sprite",
    "boss2_cd_sprite",
    "boss3_sprite",
    "boss3_ld_sprite",
    "boss3_md_sprite",
    "boss3_cd_sprite",
    "boss4_sprite",
    "boss4_ld_sprite",
    "boss4_md_sprite",
    "boss4_cd_sprite",
    "boss5_sprite",
    "boss5_ld_sprite",
    "boss5_md_sprite",
    "boss5_cd_sprite",
    "player_base_sprite",
    "player_base_mouseover_sprite",
    "generator_sprite",
    "generator_mouseover_sprite",
    "gauss_beam_sprite",
    "beam_red_sprite",
    "beam_flash_sprite",
    "enemy_ship_turret_sprite",
    "enemy_ship_turret2_sprite",
    "karanwar_turret_sprite",
    "karanwar2_turret_sprite",
    "faidarin_turret_sprite",
    "krollmox_turret_sprite",
    "krollmox2_turret_sprite",
    "player_ship_turret_sprite",
    "player_turret_platform_sprite",
    "player_turret_platform_mouseover_sprite",
    "player_turret_platform2_sprite",
    "player_turret_sprite",
    "player_turret_double_sprite",
    "player_turret_gauss_sprite",
    "player_turret_missile_sprite",
    "player_turret_beam_sprite",
    "player_turret_plasma_sprite",
    "player_turret_double_plasma_sprite",
    "player_turret_jammer_sprite",
    "extra_turret_sprite",
    "extra_turret_platform_sprite",
    "enemy_turret_sprite",
    "enemy_turret_platform_sprite",
    "enemy_turret_platform2_sprite",
    "bonus_rof_sprite",
    "bonus_df_sprite",
    "bonus_mine_sprite",
    "bonus_shield_sprite",
    "bonus_repair_sprite",
    "bonus_battery_sprite",
    "bonus_asteroid_sprite",
    "bonus_beam_sprite",
    "bonus_emp_strike_sprite",
    "bonus_extra_turret_sprite",
    "bonus_magnet_mine_sprite",
    "bonus_missile_sprite",
    "bonus_plasma_sprite",
    "bonus_gauss_gun_sprite",
    "bonus_superbomb_sprite",
    "bonus_superweapon_sprite",
    "bonus_unknown_sprite",
    "bonus_unit_repair_sprite",
    "bonus_mine_field_sprite",
    "bonus_wall_sprite",
    "bonus_hacking_device_sprite",
    "bonus_reflect_shield_sprite",
    "bonus_10_upgrade_points_sprite",
    "bonus_50_upgrade_points_sprite",
    "bonus_100_upgrade_points_sprite",
    "bonus_upgrade_item_unlock_sprite",
    "bonus_destroyer_sprite",
    "bonus_cruiser_sprite",
    "bonus_battleship_sprite",
    "shield_sprite",
    "shield_reflect_sprite",
    "ring_wave_sprite",
    "emp_wave_sprite",
    "particle_sprite",
    "particle2_sprite",
    "particle3_sprite",
};

// Tied to the textures array by index, in the same way as the sprite names, and must hold
// k_Texture_Count names.
const char* const Level_Sprites::k_Texture_Names[k_Texture_Count] = {
    "bonus_shine_ani_texture", "explosion_bg_texture",
    "explosion_bg2_texture",   "explosion_bg3_texture",
    "explosion_bg4_texture",   "boss_shield_ani_texture",
    "base_shield_ani_texture", "base_reflect_shield_ani_texture",
};

// A name that the manager does not know is logged and loading goes on. Its sprite slot stays null,
// so users of the table have to expect null sprites.
void Level_Sprites::Fetch(Resource_Manager* manager, Engine* engine) {
    auto report = [engine](const char* kind, const char* name) {
        if (engine != nullptr) {
            engine->System_Log("Level: %s %s is not declared in %s.", kind, name, k_Level_Sprite_Script);
        }
    };
    for (size_t i = 0; i < k_Sprite_Count; ++i) {
        sprites[i] = manager->GetSprite(k_Sprite_Names[i]);
        if (sprites[i] == nullptr) {
            report("sprite", k_Sprite_Names[i]);
        }
    }
    for (size_t i = 0; i < k_Texture_Count; ++i) {
        // An undeclared texture would be looked for as a file of that bare name.
        if (manager->FindEntry(RES_TEXTURE, k_Texture_Names[i]) == nullptr) {
            report("texture", k_Texture_Names[i]);
        }
        textures[i] = manager->GetTexture(k_Texture_Names[i]);
    }
    energy_beam_animation = manager->GetAnimation(k_Animation_Name);
    if (energy_beam_animation == nullptr) {
        report("animation", k_Animation_Name);
    }
}

// Asks the engine to prepare the sheets this level can show. The kinds brought by the spawn lines
// only serve to leave art out: a name that ArtNotBrought does not list is prepared. The engine
// must not be null here; PrepareForPlay returns early when it is.
void Level_Sprites::Prepare(const std::set<std::string>& brought, Engine* engine) const {
    const std::set<std::string> not_shown = Spawn_Kinds().ArtNotBrought(brought);
    // Sprites share sheets: each sheet is asked for once however many of them draw from it.
    std::set<HTEXTURE> sheets;
    for (size_t i = 0; i < k_Sprite_Count; ++i) {
        if (sprites[i] != nullptr && not_shown.count(k_Sprite_Names[i]) == 0) {
            sheets.insert(sprites[i]->GetTexture());
        }
    }
    for (size_t i = 0; i < k_Texture_Count; ++i) {
        if (not_shown.count(k_Texture_Names[i]) == 0) {
            sheets.insert(textures[i]);
        }
    }
    // The beam's animation is not checked against the names left out, so its sheet is asked for in
    // any level that has it.
    if (energy_beam_animation != nullptr) {
        sheets.insert(energy_beam_animation->GetTexture());
    }
    // Handle 0 means no texture. Empty slots may have put it into the set, and as a set holds a
    // value once, a single erase is enough.
    sheets.erase(0);
    for (const HTEXTURE sheet : sheets) {
        engine->Texture_Prepare(sheet);
    }
}

// A linear search by exact name. Null means either an unknown name or a known one whose sprite was
// not declared; the caller cannot tell the two apart.
Sprite* Level_Sprites::GetSprite(const std::string& name) const {
    for (size_t i = 0; i < k_Sprite_Count; ++i) {
        if (name == k_Sprite_Names[i]) {
            return sprites[i];
        }
    }
    return nullptr;
}

HTEXTURE Level_Sprites::GetTexture(const std::string& name) const {
    for (size_t i = 0; i < k_Texture_Count; ++i) {
        if (name == k_Texture_Names[i]) {
            return textures[i];
        }
    }
    return 0;
}

// Texts longer than k_Name_Length are cut to that length, and shorter ones are kept whole, as
// substr from position 0 accepts any string, the empty one included.
Ship_Type_Record::Ship_Type_Record(const std::string& type_name_in, const std::string& key_in,
                                   const std::string& text3_in, const std::string& text4_in,
                                   const std::string& text5_in, const std::string& text6_in, int value1_in,
                                   int value2_in, int value3_in)
    : type_name(type_name_in.substr(0, k_Name_Length)),
      key(key_in.substr(0, k_Name_Length)),
      text3(text3_in.substr(0, k_Name_Length)),
      text4(text4_in.substr(0, k_Name_Length)),
      text5(text5_in.substr(0, k_Name_Length)),
      text6(text6_in.substr(0, k_Name_Length)),
      value1(value1_in),
      value2(value2_in),
      value3(value3_in) {}

Level::Level(int number, Game* game, Engine* engine)
    : level_script_manager(std::make_unique<Resource_Manager>(k_Level_Script)),
      sprite_manager(std::make_unique<Resource_Manager>(k_Level_Sprite_Script)),
      engine_(engine) {
    (void)number;
    (void)game;
    // The grid is tied to the world before any object is added, so the two start out empty
    // together.
    world.Watch(&grid_);
    level_sprites.Fetch(sprite_manager.get(), engine);
}

Level::~Level() {
    // World objects first: they may still use the sprites of the managers released last.
    DestroyAllObjects();
    // The order is spelled out here so that it does not depend on the order in which the members
    // are declared.
    waves.clear();
    npc_data.clear();
    weapon_data.clear();
    pending_ship_types.clear();
    sprite_manager.reset();
    level_script_manager.reset();
}

// Frees what the level shows and plays but keeps its waves and its unit and weapon records. The
// sprite table is emptied before the purge, so no lookup can hand out a pointer to a sprite that
// is gone.
void Level::ReleaseArt() {
    DestroyAllObjects();  // the objects may hold the sprites released here
    level_sprites = Level_Sprites{};
    sprite_manager->Purge();
    track_manager_.reset();
    // Has to fall together with the manager: ReleaseSpareTracks uses track_manager_ without a null
    // check whenever this flag is set.
    spare_tracks_held_ = false;
}

namespace {

// Log lines of the level reader go to the engine log as they are.
Data_Log EngineLog(Engine* engine) {
    return [engine](const Data_Message& message) {
        if (engine != nullptr) {
            // The text goes through "%s" because it may quote script lines, and a percent sign in
            // one would otherwise be read as a format.
            engine->System_Log("%s", message.text.c_str());
        }
    };
}

void PlaceAsteroids(const Level_Section& read, const std::string& section, Level* level, Game* game,
                    Engine* engine) {
    for (const Asteroid_Line& line : read.asteroids) {
        if (line.type != data_words::k_Asteroid_Type) {
            continue;
        }
        // Each asteroid claims a free cell, so there can be no more of them than free cells.
        int count = line.count;
        // Counted again for each line of the script, since the asteroids of the lines before have
        // taken cells by now.
        const int free_cells = CountFreeCells(game);
        if (count < 0 || count > free_cells) {
            // With 12 free cells, a line asking for 30 places 12, and one asking for -3 places
            // none; both are logged. A line asking for 12 or fewer, down to 0, passes unchanged.
            const int placed = count < 0 ? 0 : free_cells;
            if (engine != nullptr) {
                engine->System_Log("Level script %s: %d asteroids asked for, %d free cells; %d placed.",
                                   section.c_str(), count, free_cells, placed);
            }
            count = placed;
        }
        for (int i = 0; i < count; ++i) {
            Spawn_Request request;
            request.name = k_Spawn_Asteroid;
            // A spawn may come back empty, in which case nothing is added and the loop goes on
            // with the next asteroid.
            if (std::unique_ptr<World_Object> asteroid = Spawn_Kinds().Spawn(request, game, engine)) {
                level->AddObject(std::move(asteroid));
            }
        }
    }
}

// The waves and their spawn entries, and one pending unit record per distinct key.
void BuildWaves(const Level_Section& read, Level* level, Game* game, Engine* engine) {
    // The waves keep the script's order, but they are later found by their number, so the order
    // carries no meaning for play.
    for (const Level_Wave& read_wave : read.waves) {
        auto wave = std::make_unique<Wave>(read_wave.number, read_wave.duration, engine, game);
        for (const Spawn_Line& line : read_wave.spawns) {
            wave->spawn_lines.push_back(std::make_unique<Spawn_Group_Entry>(
                line.type, line.key, line.start, line.end, line.min_interval, line.max_interval, engine));
            // Only the key is compared. When two lines share a key but differ in type, the first
            // line's type is the one recorded, and the second line adds no record of its own.
            if (!level->IsShipTypePending(line.key)) {
                level->pending_ship_types.push_back(std::make_unique<Ship_Type_Record>(line.type, line.key));
            }
        }
        // The sum of the waves' durations is the full length of the progress: waves of 40, 60 and
        // 50 seconds give 150. The pauses between waves are not part of it.
        level->progress_total += read_wave.duration;
        level->waves.push_back(std::move(wave));
    }
    // Taken from the section as read, not from the size of the waves list. CheckWaveProgress
    // compares the current wave with it to tell a pause from a win.
    level->wave_count = read.wave_count;
}

}  // namespace

// Returns false only when the section is missing, and then nothing of the level or the game has
// been changed. A header that does not read does not stop the load: asteroids, waves and records
// are still built from what was read.
bool Level::Load(const std::string& section, Game* game, Engine* engine) {
    uint32_t size = 0;
    const char* raw = level_script_manager->GetRawData(section.c_str(), &size);
    if (raw == nullptr) {
        if (engine != nullptr) {
            engine->System_Log("Level script: section %s is missing.", section.c_str());
        }
        return false;
    }
    // The string is built from pointer and size, so the raw data needs no terminating zero.
    const Level_Section read =
        ReadLevelSection(SplitDataLines(std::string(raw, size)), section, EngineLog(engine));
    game->survival_level = section == k_Survival_Section;

    // Header: id, title, wave count, background, base upgrade slots; all 0 when it does not read.
    int background = 0;
    if (read.header.read) {
        id = read.header.id;
        background = read.header.background;
        base_upgrade_slots = read.header.base_upgrade_slots;
    }
    // The survival level draws its background by chance, whatever its header says.
    if (id == k_Survival_Level_Id) {
        background = engine->Random_Int(1, k_Survival_Backgrounds);
    }
    Open_Static_Background(game, engine, background, k_Background_Appear_Delay, k_Background_Close_Delay,
                           k_Tag_Game);

    PlaceAsteroids(read, section, this, game, engine);
    BuildWaves(read, this, game, engine);

    // Must come after BuildWaves, which fills the pending list. The list is only a worklist and is
    // emptied once the records are loaded.
    for (const auto& pending : pending_ship_types) {
        LoadNpcData(pending->type_name, pending->key, game);
    }
    // These records are loaded in every level, whether or not a spawn line names them. If one
    // repeats a record loaded above, FindNpcData returns the earlier one, because it searches in
    // load order.
    for (const auto& [type_name, key] : data_words::k_Fixed_Npc_Records) {
        LoadNpcData(type_name, key, game);
    }
    pending_ship_types.clear();
    LoadWeapons(game);
    // Comes last because it walks the finished waves to learn which kinds of unit and whether a
    // boss will appear.
    PrepareForPlay(engine);
    return true;
}

// Without an engine nothing is prepared and no tracks are held, yet the level is loaded and Load
// still succeeds.
void Level::PrepareForPlay(Engine* engine) {
    if (engine == nullptr) {
        return;
    }
    std::set<std::string> brought;
    bool boss = false;
    for (const auto& wave : waves) {
        for (const auto& line : wave->spawn_lines) {
            brought.insert(line->BroughtKind());
            boss = boss || line->BringsBoss();
        }
    }
    // Mostly decoded already: the briefing asked for the same sheets from its section's lines.
    level_sprites.Prepare(brought, engine);
    HoldTracks(boss);
}

// Needs no Level and takes no stream itself: it only hands the engine the file names of the
// declared tracks, the boss's included. Undeclared tracks are skipped. The cast holds because the
// entry was looked up as RES_STREAM.
void Level::PrepareTracks(const Resource_Manager& music, Engine* engine) {
    for (const char* track : k_Level_Tracks) {
        if (const auto* entry = static_cast<const Stream_Entry*>(music.FindEntry(RES_STREAM, track))) {
            engine->Stream_Prepare(entry->settings.file.c_str());
        }
    }
}

// Loads the tracks through a manager that belongs to the level, so they stay loaded until they are
// freed one by one or the manager goes. The boss's theme is left out when no spawn line brings a
// boss.
void Level::HoldTracks(bool boss) {
    track_manager_ = std::make_unique<Resource_Manager>(k_Music_Script);
    for (const char* track : k_Level_Tracks) {
        if (boss || std::string(track) != k_Boss_Track) {
            // GetStream has to stand on the left of the "or". The other way round, the first track
            // that loads would set the flag and the remaining ones would never be asked for.
            spare_tracks_held_ = track_manager_->GetStream(track) != 0 || spare_tracks_held_;
        }
    }
}

// Called in each running frame, but does its work once: it waits until one of the waves' themes is
// the current track, frees the spare ones and clears the flag.
void Level::ReleaseSpareTracks(const Game* game) {
    if (!spare_tracks_held_) {
        return;
    }
    const Music_Player* music = game->music_player.Get();
    // rfind from position 0 can only match at the start of the name, which makes this a "starts
    // with" test.
    if (music == nullptr || music->track.rfind(k_Theme_Prefix, 0) != 0) {
        return;
    }
    for (const char* track : k_Spare_Tracks) {
        // The theme now playing must keep its stream. With ingame_theme2 playing, the ambience and
        // themes 1, 3 and 4 are freed; the boss's theme and the silence are not in the list and
        // stay.
        if (music->track != track) {
            if (Resource_Entry* entry = track_manager_->FindEntry(RES_STREAM, track)) {
                entry->Free();
            }
        }
    }
    spare_tracks_held_ = false;
}

// One frame of the level. The order matters: the world moves first, so the wave check at the end
// sees the enemies as they stand after this frame's moves and hits.
void Level::Update(const Frame& frame) {
    // Set to 0 before the early return, so the count reads 0 while the game is paused or in the
    // arrange phase, even with enemies in the world.
    living_enemies = 0;
    const Game* game = frame.game;
    if (!game->level_running || game->paused || game->arrange_phase) {
        return;
    }
    ReleaseSpareTracks(game);
    UpdateWorld(frame);
    AdvanceClock(frame);
    if (WaveUnderWay()) {
        AdvanceProgress(frame);
    }
    UpdateAccuracy(frame);
    RefillEnergy(frame);
    CountDownToResult(frame);
    if (between_waves) {
        CountDownWavePause(frame);
    }
    // Asked again: the steps above may have decided the level or ended the pause.
    if (WaveUnderWay()) {
        CheckWaveProgress(frame);
    }
}

bool Level::WaveUnderWay() const {
    return !won && !failed && !between_waves;
}

void Level::UpdateWorld(const Frame& frame) {
    // Objects appended during the walk are reached by it, once each.
    world.Walk([&](World_Object& object) {
        // Counted before the object's own update, so an enemy that dies during this walk may still
        // be in the count. Decisions about the wave therefore use CountLivingEnemies, which counts
        // afresh.
        if (IsLivingEnemy(object)) {
            ++living_enemies;
        }
        return object.Update(frame);
    });
}

void Level::AdvanceClock(const Frame& frame) {
    // Runs on through the pauses between waves and after the level is decided; only the conditions
    // at the top of Update stop it.
    frame.game->level_time += frame.dt;
}

void Level::AdvanceProgress(const Frame& frame) {
    // Progress stands still once the wave's time is up, however long the last enemies live. A
    // 40-second wave cleared after 55 seconds adds about 40, which keeps the sum in step with
    // progress_total. The limit below takes off what the last frame overshoots.
    if (current_wave_elapsed < current_wave_duration) {
        progress_elapsed += frame.dt;
    }
    if (progress_elapsed >= progress_total) {
        progress_elapsed = progress_total;
    }
}

void Level::UpdateAccuracy(const Frame& frame) {
    Game* game = frame.game;
    // Without a shot the accuracy keeps its value, and the division by zero is avoided. 30 hits
    // from 40 shots give 75; 50 hits from 40 shots would give 125 and are shown as 100.
    if (game->shots > 0.0f) {
        // Piercing and burning shots count a hit per enemy or per frame, so the hits may outnumber
        // the shots: what the player is shown stays within 0..100 %.
        game->accuracy = std::clamp(game->hits / game->shots * 100.0f, 0.0f, 100.0f);
    }
}

void Level::RefillEnergy(const Frame& frame) {
    Stats_Table& stats = frame.game->stats;
    // With full cells the countdown stands still, and it goes on from where it stopped once a cell
    // is used.
    if (stats.energy_cells >= stats.max_energy_cells) {
        return;
    }
    stats.energy_refill_countdown -= frame.dt;
    // At most one cell comes back in a frame, and the time past zero is dropped, because the
    // countdown starts again from the whole period.
    if (stats.energy_refill_countdown < 0.0f) {
        stats.energy_refill_countdown = stats.energy_refill_period;
        ++stats.energy_cells;
    }
}

// Failure is asked first. Both questions go through the one result_opened flag in ResultDue, so a
// level opens a single result at most.
void Level::CountDownToResult(const Frame& frame) {
    Game* game = frame.game;
    Stats_Table& stats = game->stats;
    if (failed && ResultDue(&stats.fail_countdown, frame.dt)) {
        game->FailLevel(frame.engine);
    }
    if (won && ResultDue(&stats.win_countdown, frame.dt)) {
        game->CompleteLevel(frame.engine);
    }
}

void Level::CountDownWavePause(const Frame& frame) {
    Game* game = frame.game;
    Stats_Table& stats = game->stats;
    stats.wave_pause_countdown -= frame.dt;
    if (stats.wave_pause_countdown <= 0.0f) {
        stats.wave_pause_countdown = 0.0f;
        // Must come before the message, which shows the wave number raised there. It also sets the
        // countdown back to the full pause, so the 0 written above does not last.
        StartNextWave(frame);
        if (game->settings.english_flag) {
            // Large enough for any int: 5 characters of text, at most 11 for the number and the
            // closing zero make 17.
            char text[32];
            std::snprintf(text, sizeof text, "wAve %d", current_wave);
            ShowMessage(text, 4.0f, 255, 255, 255, frame.engine, game);
        }
        // Cleared last, so the check at the end of Update already runs the new wave in this same
        // frame.
        between_waves = false;
    }
}

void Level::Render(const Frame& frame) {
    if (!frame.game->level_running) {
        return;
    }
    // The back layer has the highest number, so counting down paints the front layers over it.
    // Each layer takes a pass of its own over the world; within a layer, objects are drawn in the
    // world's order. Pausing does not stop the drawing.
    for (Draw_Layer layer = k_World_Layer_Back; layer >= k_World_Layer_Front; --layer) {
        for (const auto& object : world) {
            if (object->draw_layer == layer) {
                object->Render(frame);
            }
        }
    }
}

// Counts down and answers true exactly once in the level's life. With 0.02 left and frames of
// 0.016, the first call leaves 0.004 and returns false, the second goes below zero, sets 0 and
// returns true. A countdown that is already 0 is due at once.
bool Level::ResultDue(float* countdown, float dt) {
    if (result_opened) {
        return false;
    }
    if (*countdown > 0.0f) {
        *countdown -= dt;
    }
    if (*countdown > 0.0f) {
        return false;
    }
    *countdown = 0.0f;
    result_opened = true;
    return true;
}

void Level::DestroyAllObjects() {
    world.Clear();
    // A Clear asked for during a walk waits for its end; the grid's entries then read null.
    if (!world.Walking()) {
        grid_.Clear();
    }
}

// The world takes ownership, and the grid is only told of an object that the world accepted.
void Level::AddObject(std::unique_ptr<World_Object> object) {
    if (World_Object* added = world.Add(std::move(object))) {
        grid_.Add(*added);
    }
}

// The object itself is skipped. Its pointer is only compared and passed on here, not followed.
void Level::DropTargetsOn(const World_Object* gone, Engine* engine, Game* game) {
    for (const auto& object : world) {
        if (object.get() != gone) {
            object->DropTarget(gone, engine, game);
        }
    }
}

// Works from the section as read, so the kinds can be known without building a Level. The set
// folds repeated lines into one entry.
std::set<std::string> Kinds_Brought(const Level_Section& section) {
    std::set<std::string> brought;
    for (const Level_Wave& wave : section.waves) {
        for (const Spawn_Line& line : wave.spawns) {
            brought.insert(Spawn_Kind_Brought(line.type, line.key));
        }
    }
    return brought;
}

// With a level at hand the preset comes from the level's particle_presets under the same file
// name. Without a game or a level the system is built from the file name directly, so effects can
// also be made outside play.
std::unique_ptr<Particle_System> MakeParticleSystem(const Game* game, const char* preset_file,
                                                    Sprite* sprite) {
    if (game == nullptr || game->level == nullptr) {
        return std::make_unique<Particle_System>(preset_file, sprite);
    }
    return std::make_unique<Particle_System>(game->level->particle_presets.Get(preset_file), sprite);
}

// Walks the world again and overwrites the count that UpdateWorld took before the objects had
// moved.
int Level::CountLivingEnemies() {
    living_enemies = 0;
    for (const auto& object : world) {
        if (IsLivingEnemy(*object)) {
            ++living_enemies;
        }
    }
    return living_enemies;
}

void Level::StartNextWave(const Frame& frame) {
    Game* game = frame.game;
    game->stats.wave_pause_countdown = game->stats.wave_pause;
    // The wave is looked up by number, not by position. If no wave has the number, current_wave
    // has still been raised, but nothing starts to spawn and the old duration stays.
    ++current_wave;
    for (const auto& wave : waves) {
        if (wave->number == current_wave) {
            wave->spawning = true;
            current_wave_duration = wave->duration;
            return;
        }
    }
}

void Level::CheckWaveProgress(const Frame& frame) {
    Engine* engine = frame.engine;
    Game* game = frame.game;
    // A script without waves has nothing to wait for: it is won once no enemy is left.
    if (waves.empty()) {
        if (CountLivingEnemies() == 0) {
            WinLevel(engine, game);
        }
        return;
    }
    for (size_t i = 0; i < waves.size(); ++i) {
        Wave* wave = waves[i].get();
        if (wave->number != current_wave) {
            continue;
        }
        if (wave->spawning) {
            // The clock feeds AdvanceProgress in the next frame. When the wave returns none, the
            // last duration and elapsed time stay as they are.
            if (const std::optional<Wave_Clock> clock = wave->Update(frame)) {
                current_wave_duration = clock->duration;
                current_wave_elapsed = clock->elapsed;
            }
        } else if (current_wave < wave_count && CountLivingEnemies() == 0) {
            between_waves = true;
            if (game->settings.english_flag && !game->HasElement(k_Tag_Message)) {
                ShowMessage("wAve completed!", 4.0f, 255, 255, 255, engine, game);
            }
        } else if (current_wave == wave_count && CountLivingEnemies() == 0) {
            WinLevel(engine, game);
        }
    }
}

// Decides the level but does not leave it: the results come when win_countdown, started here, runs
// out in CountDownToResult. Setting won makes WaveUnderWay false, so the wave check cannot win the
// level a second time.
void Level::WinLevel(Engine* engine, Game* game) {
    game->stats.win_countdown = game->stats.win_delay;
    if (game->settings.english_flag && !game->HasElement(k_Tag_Message)) {
        ShowMessage("level completed!", 5.0f, 55, 255, 55, engine, game);
    }
    ClosePlayPanels(game);
    EndPlacement(engine, game);
    EndMusic(game->sounds.win_short, engine, game);
    won = true;
    hacking_device = false;
    // Asked for now and kept in result_pictures, so they are at hand when the win delay ends.
    result_pictures = Prepare_Level_Complete_Pictures(game, engine);
}

void Level::LoseLevel(Engine* engine, Game* game) {
    // A loss overrides a win whose countdown is still running, so the player gets the failure.
    // After a result has opened, ResultDue lets no other through.
    won = false;
    EndPlacement(engine, game);
    failed = true;
    game->stats.fail_countdown = game->stats.fail_delay;
    if (game->settings.english_flag) {
        Open_Popup_Message(game, engine, static_cast<float>(game->screen_width / 2), k_Fail_Message_Y,
                           "level fAiled!", "font_big", 5.0f, 255, 55, 55, 0.0f, 0.0f, k_Tag_Message);
    }
    ClosePlayPanels(game);
    EndMusic(game->sounds.lose_short, engine, game);
}

// A unit being placed is not built; the next placement offers the whole grid again.
void Level::EndPlacement(Engine* engine, Game* game) {
    if (game->placement_mode) {
        game->LeavePlacementMode();
        game->ShowPlacePoints(engine);
    }
}

void Level::ClosePlayPanels(Game* game) {
    for (const char* tag : k_Head_Up_Tags) {
        game->CloseByTag(tag);
    }
}

// The music falls silent and the result's short tune plays on the interface channel.
void Level::EndMusic(HEFFECT result_sound, Engine* engine, Game* game) {
    // The result's tune plays even when there is no music player to silence.
    if (Music_Player* music = game->music_player.Get()) {
        music->Play("silence", game, engine);
    }
    game->audio.Play(engine, result_sound, &game->channels[k_Channel_Interface]);
}

// Centred across the screen at a fixed height. The tag matters: HasElement finds the message by
// it, which is how the wave and win messages avoid covering one that is still up.
void Level::ShowMessage(const std::string& text, float seconds, int red, int green, int blue, Engine* engine,
                        Game* game) {
    Open_Popup_Message(game, engine, static_cast<float>(game->screen_width / 2), k_Message_Y, text,
                       "font_big", seconds, red, green, blue, 0.0f, 0.0f, k_Tag_Message);
}

bool Level::IsShipTypePending(const std::string& key) const {
    for (const auto& pending : pending_ship_types) {
        if (pending->key == key) {
            return true;
        }
    }
    return false;
}

void Level::LoadNpcData(const std::string& type_name, const std::string& key, Game* game) {
    // HasNpcSection logs a missing section itself, so nothing more is logged here.
    if (game == nullptr || !game->game_data.HasNpcSection(engine_)) {
        return;
    }
    if (std::unique_ptr<Npc_Data> record = game->game_data.FindNpc(type_name, key, engine_)) {
        // The record is the level's own copy, so it stays valid whatever the store does later.
        npc_data.push_back(std::move(record));
        return;
    }
    // Bonus and turret lines carry no unit record: their keys are looked up in vain.
    const bool needs_record =
        type_name != k_Spawn_Bonus && type_name != k_Spawn_Enemy_Turret && type_name != k_Spawn_Enemy_Turret2;
    if (needs_record && engine_ != nullptr) {
        engine_->System_Log("Game data: npc has no block %s (for %s).", key.c_str(), type_name.c_str());
    }
}

void Level::LoadWeapons(Game* game) {
    if (game == nullptr) {
        return;
    }
    if (const auto* records = game->game_data.Weapons(engine_)) {
        for (const auto& record : *records) {
            // Copies each record, so the store keeps its own for the next level.
            weapon_data.push_back(std::make_unique<Weapon_Data>(*record));
        }
    }
}

// The key must match, and the type name must be one of those given. The order of the records
// decides, not that of the names: the first record that fits is returned. The pointer stays valid
// as the list grows, because the records are held by pointer, and ends with the level's records.
const Npc_Data* Level::FindNpcData(std::initializer_list<const char*> type_names,
                                   const std::string& key) const {
    for (const auto& record : npc_data) {
        if (record->key != key) {
            continue;
        }
        for (const char* type_name : type_names) {
            if (record->type_name == type_name) {
                return record.get();
            }
        }
    }
    return nullptr;
}

// If two blocks carry the same key, the first one read is used. Null means that no weapon has the
// key, so callers must check.
const Weapon_Data* Level::FindWeaponData(const std::string& key) const {
    for (const auto& record : weapon_data) {
        if (record->key == key) {
            return record.get();
        }
    }
    return nullptr;
}
