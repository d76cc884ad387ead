#pragma once
// The progress file "p9.px": the upgrade points and which upgrade items are unlocked, kept between
// runs. One line: "<Unlocks>", the points, then one flag (1 unlocked) per tag of the unlock order.
// The level-complete screen writes it; "continue" and the level-failed screen read it back. Each
// reading and synchronous save first waits for the saves the Game writes behind the frame.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "core/tags.h"

class Engine;
class Game;

// What the player reads when the progress could not be saved.
constexpr const char* k_Progress_Not_Saved = "progress could not be saved";
constexpr int k_Progress_Flag_Count = 17;
// A whole file is some 60 bytes; anything this big is no progress file.
constexpr size_t k_Max_Progress_Bytes = 4096;

// The order of the unlock flags in the file.
constexpr std::array<const char*, k_Progress_Flag_Count> k_Progress_Unlock_Order = {
    k_Tag_HP_Upgrade,
    k_Tag_HP_Upgrade_2,
    k_Tag_HP_Upgrade_3,
    k_Tag_Base_Drones_Upgrade,
    k_Tag_Base_Drones_Upgrade_2,
    k_Tag_Turret_Agility_Upgrade,
    k_Tag_Laser_Turret_Upgrade,
    k_Tag_Gauss_Turret_Upgrade,
    k_Tag_Beam_Turret_Upgrade,
    k_Tag_Plasma_Turret_Upgrade,
    k_Tag_Missile_Turret_Upgrade,
    k_Tag_Base_Magnet_Mines_Upgrade,
    k_Tag_Base_Magnet_Mines_Upgrade_2,
    k_Tag_Destroyer_Shipyard_Upgrade,
    k_Tag_Cruiser_Shipyard_Upgrade,
    k_Tag_Battleship_Shipyard_Upgrade,
    k_Tag_Base_Jammer_Beam_Upgrade,
};

// What a progress file holds. Values the file does not have leave the points unchanged and the
// flags at 0.
struct Progress_Record {
    bool has_points = false;
    int upgrade_points = 0;
    std::array<int, k_Progress_Flag_Count> flags{};
    int numbers = 0;    // values after the first word, at most 18, read or not
    bool whole = true;  // every word of the file was read; else a save keeps a copy first
};

// Reads the text of a progress file: one word (not compared), then up to 18 integers. A word that
// is no 32-bit integer takes its value's default alone (the points unchanged, a flag 0) and the
// reading goes on, with a complaint; so do words past the 18th. False when the text is no progress
// file at all (bytes that are not text, or words without a number); an empty text, or the first
// word alone, is an empty record. Needs no disk: the fuzz target calls it.
bool Parse_Progress(std::string_view text, Progress_Record* record, std::vector<std::string>* complaints);

// What the log line of a progress save that failed starts with.
std::string Progress_Save_Failure(const std::string& path = k_Progress_File);

// The line for the Game's points and unlocks: a flag is 1 when any item with its tag is unlocked.
std::string Format_Progress(const Game& game);

// Applies a record in the order of the file: the points when present, then each flag of 1 unlocks
// its item, a higher tier first hiding the lower tiers of its chain. Never locks an item.
void Apply_Progress(const Progress_Record& record, Game* game);
// The first item with the tag loses its locked and hidden flags; its new flag stays.
void Unlock_Upgrade_Item(Game* game, const std::string& tag);
// The first item with the tag is hidden.
void Hide_Upgrade_Item(Game* game, const std::string& tag);

// The one reading rule of "continue" and the level-failed screen. A missing file reads as empty;
// an unreadable one is moved aside to "<path>.bad" (see Move_Aside_Unreadable), so the next save
// cannot write over it. What was read is applied. False when the file is missing or unreadable;
// the log says why.
bool Load_Progress(Engine* engine, Game* game, const std::string& path = k_Progress_File);
// The settings record and the progress line, saved so that no kill, crash or full disk leaves one
// file of the pair newer than the other (Write_Files_Together): now, or behind the frame. When
// either file may not be written over, neither is saved; a failure is reported
// (Game::ReportSaveFailure) and the next save tries both again.
// True when the pair was saved, or queued to be.
enum class Save_When { Now, Behind_The_Frame };
bool Save_Settings_And_Progress(Engine* engine, Game* game, Save_When when);

// The look a save takes at the old file before it writes the line with the settings: waits for
// this file's queued saves, sets a damaged file aside, keeps a copy of one that read in part. False,
// with a log line, when the old file may not be written over.
bool Progress_May_Be_Saved(Engine* engine, Game* game, const std::string& path = k_Progress_File);
