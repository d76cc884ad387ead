/*
 * Advances the clock of a wave and turns its due spawn lines into world objects. Update adds the
 * frame time and walks the lines: a line waits for its start, then spawns whenever its countdown
 * runs out, until its end passes. Bonus and turret lines act once at their start and are removed.
 * Whatever is to be spawned is described in a request, made by the spawn table and handed to the
 * game. Since removing a line ends the walk, the lines behind it get their turn, and their
 * countdown step, one frame later.
 */
#include "core/wave.h"

#include <cstddef>

#include "core/game.h"
#include "core/level.h"
#include "core/music_player.h"
#include "core/place_point.h"
#include "core/screen_hooks.h"
#include "core/spawn_table.h"
#include "core/tags.h"
#include "core/world_object.h"
#include "data_format/data_words.h"

namespace {

constexpr const char* k_Type_Boss = "Boss";
constexpr const char* k_Type_Boss_Last = "Boss_Last";

// Enemy turrets stand at least this far inside every screen edge.
constexpr int k_Turret_Margin = 200;

}  // namespace

std::string Spawn_Kind_Brought(const std::string& type_name, const std::string& key) {
    if (type_name == k_Type_Boss) {
        return key;
    }
    return type_name == k_Type_Boss_Last ? k_Spawn_Final_Boss : type_name;
}

bool Spawn_Group_Entry::BringsBoss() const {
    return type_name == k_Type_Boss || type_name == k_Type_Boss_Last;
}

// The countdown drawn here lasts only when max_interval is not above zero; otherwise RunSpawnLines
// replaces it with a new draw when the line starts.
Spawn_Group_Entry::Spawn_Group_Entry(const std::string& type_name_in, const std::string& key_in,
                                     float start_in, float end_in, float min_interval_in,
                                     float max_interval_in, Engine* engine)
    : type_name(type_name_in.substr(0, k_Name_Length)),
      key(key_in.substr(0, k_Name_Length)),
      start(start_in),
      end(end_in),
      min_interval(min_interval_in),
      max_interval(max_interval_in),
      countdown(engine->Random_Float(min_interval_in, max_interval_in)) {}

Wave::Wave(int number_in, float duration_in, Engine* engine, Game* game)
    : number(number_in), duration(duration_in) {
    (void)engine;
    (void)game;
}

std::optional<Wave_Clock> Wave::Update(const Frame& frame) {
    // The stop comes one call after the clock passes the duration. With a duration of 60 and
    // elapsed at 59.99, a step of 0.02 still runs the lines and returns 60.01; the next call sets
    // elapsed back to 60 and returns nothing.
    if (elapsed >= duration) {
        elapsed = duration;
        spawning = false;
    }
    // Without a level the clock stands still too, because elapsed only moves below this test.
    if (!spawning || frame.game->level == nullptr) {
        return std::nullopt;
    }
    elapsed += frame.dt;
    RunSpawnLines(frame);
    return Wave_Clock{duration, elapsed};
}

void Wave::RunSpawnLines(const Frame& frame) {
    const float dt = frame.dt;
    Engine* engine = frame.engine;
    Game* game = frame.game;
    // A walk that removes a line ends for this frame.
    for (size_t i = 0; i < spawn_lines.size(); ++i) {
        Spawn_Group_Entry& line = *spawn_lines[i];
        if (line.started) {
            // The end is tested before the countdown, so a spawn that falls due in the frame the
            // line ends is dropped.
            if (line.end > 0.0f && elapsed >= line.end) {
                spawn_lines.erase(spawn_lines.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
            if (line.countdown > 0.0f) {
                line.countdown -= dt;
            }
            // At most one spawn per line and frame. Time past zero is not carried over: a
            // countdown of 0.01 less a step of 0.05 spawns once, and the next interval is drawn in
            // full.
            if (line.countdown > 0.0f) {
                continue;
            }
            // SpawnByType holds a reference to an entry of this list, so it only reports what
            // should happen to the lines, and the erasing waits until it has returned.
            switch (SpawnByType(line, engine, game)) {
                case Spawn_Outcome::Keep_Line:
                    line.countdown = engine->Random_Float(line.min_interval, line.max_interval);
                    break;
                case Spawn_Outcome::Remove_Line:
                    spawn_lines.erase(spawn_lines.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                case Spawn_Outcome::Clear_Lines:
                    spawn_lines.clear();
                    return;
            }
        } else if (elapsed >= line.start) {
            // The line goes even when SpawnBonus found no free cell, so the bonus is not tried
            // again later.
            if (line.type_name == k_Spawn_Bonus) {
                SpawnBonus(line, engine, game);
                spawn_lines.erase(spawn_lines.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
            // Starting a line does not spawn a ship or boss yet. With a start of 10 and intervals
            // from 2 to 4, the first one comes at about 12 to 14 on the wave clock.
            line.started = true;
            if (line.max_interval > 0.0f) {
                line.countdown = engine->Random_Float(line.min_interval, line.max_interval);
            }
            if (line.type_name == k_Spawn_Enemy_Turret || line.type_name == k_Spawn_Enemy_Turret2) {
                PlaceEnemyTurret(line.type_name, engine, game);
                spawn_lines.erase(spawn_lines.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
}

Wave::Spawn_Outcome Wave::SpawnByType(const Spawn_Group_Entry& line, Engine* engine, Game* game) {
    if (line.type_name == k_Type_Boss) {
        SpawnBoss(line.key, false, engine, game);
        // A boss ends all other spawning of the wave, although its clock runs on. A "Boss_Last"
        // line removes only itself, and the remaining lines keep spawning.
        return Spawn_Outcome::Clear_Lines;
    }
    if (line.type_name == k_Type_Boss_Last) {
        SpawnBoss(k_Spawn_Final_Boss, true, engine, game);
        return Spawn_Outcome::Remove_Line;
    }
    // Ship types: the type name is also the name the ship class registers.
    if (data_words::IsShipSpawnType(line.type_name)) {
        Spawn_Request request;
        request.name = line.type_name;
        request.key = line.key;
        game->AddToWorld(Spawn_Kinds().Spawn(request, game, engine));
    }
    // Turrets and bonuses act at their start and never get here; other types spawn nothing.
    return Spawn_Outcome::Keep_Line;
}

void Wave::SpawnBoss(const std::string& boss_key, bool last_boss_line, Engine* engine, Game* game) {
    if (game->settings.english_flag) {
        Open_Popup_Message(game, engine, static_cast<float>(game->screen_width / 2), 70.0f, "boss round!",
                           "font_big", 4.0f, 255, 180, 180, 0.0f, 0.0f, k_Tag_Message);
    }
    const bool known = last_boss_line ? boss_key == data_words::k_Final_Boss_Key
                                      : IsOneOf(boss_key, data_words::k_Boss_Keys);
    // An unknown key costs only the boss itself: the popup before this and the sound and music
    // after it come all the same.
    if (known) {
        Spawn_Request request;
        request.name = boss_key;
        request.key = boss_key;
        game->AddToWorld(Spawn_Kinds().Spawn(request, game, engine));
    } else {
        engine->System_Log("Wave %d: '%s' is not a boss; no boss comes.", number, boss_key.c_str());
    }
    game->audio.Play(engine, game->sounds.boss_arrive, &game->channels[k_Channel_Interface]);
    // The music player can be absent; the boss then arrives without its theme.
    if (Music_Player* music = game->music_player.Get()) {
        music->Play("boss_theme", game, engine);
    }
}

void Wave::PlaceEnemyTurret(const std::string& type_name, Engine* engine, Game* game) {
    Spawn_Request request;
    request.name = type_name;
    // On a screen 800 wide, x is drawn from 200 to 600. The screen must measure at least 400 each
    // way, or the bounds would cross.
    request.x = static_cast<float>(engine->Random_Int(k_Turret_Margin, game->screen_width - k_Turret_Margin));
    request.y =
        static_cast<float>(engine->Random_Int(k_Turret_Margin, game->screen_height - k_Turret_Margin));
    request.angle = 0.0f;
    request.drop_kind = k_Tag_Bonus_Wall;
    request.drop_chance = 0;
    game->AddToWorld(Spawn_Kinds().Spawn(request, game, engine));
}

void Wave::SpawnBonus(const Spawn_Group_Entry& line, Engine* engine, Game* game) {
    int free_cells = 0;
    for (const auto& cell : game->placement_grid) {
        if (!cell->taken) {
            ++free_cells;
        }
    }
    // No free cell: nothing to draw from, nothing placed.
    if (free_cells == 0) {
        return;
    }
    // Counting first and drawing a position among the free cells lets one draw suffice. If the
    // cells are free, taken, free, free, then free_cells is 3, and a k of 2 picks the third cell.
    const int k = engine->Random_Int(1, free_cells);
    int seen = 0;
    for (const auto& cell : game->placement_grid) {
        // The order of the two tests matters: a taken cell must not raise seen, or k would no
        // longer count free cells alone.
        if (cell->taken || ++seen != k) {
            continue;
        }
        Spawn_Request bonus;
        bonus.name = k_Spawn_Bonus;
        bonus.key = line.key;
        bonus.x = cell->x;
        bonus.y = cell->y;
        game->AddToWorld(Spawn_Kinds().Spawn(bonus, game, engine));

        Spawn_Request ring;
        ring.name = k_Spawn_Place_Effect;
        ring.x = cell->x;
        ring.y = cell->y;
        ring.red = 200;
        ring.green = 200;
        ring.blue = 55;
        ring.tag = k_Tag_Click_Effect;
        // The ring is mere decoration: if no element is made, the bonus stays and the cell is
        // still marked as taken.
        if (std::unique_ptr<Window> effect = Spawn_Kinds().SpawnElement(ring, game, engine)) {
            game->AddElement(std::move(effect));
        }
        game->audio.Play(engine, game->sounds.bonus_map_arrive, &game->channels[k_Channel_Bonus_Arrival]);
        // The bonus does not hold the cell: it stays taken for the rest of the level.
        cell->taken = true;
        return;
    }
}
