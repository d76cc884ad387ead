#pragma once
// The settings file "setup.px": one setting per line, a key word and its value(s), read by key.

#include <string>
#include <vector>

#include "engine_toolkit/save_journal.h"

// Campaign progress codes of the settings file's second "<Mode>" line.
constexpr int k_Campaign_Code_Once = 3;
constexpr int k_Campaign_Code_Twice = 7;

constexpr const char* k_Settings_File = "setup.px";
// The progress file, saved with the settings at a level's end (interface/progress_file.h).
constexpr const char* k_Progress_File = "p9.px";
// Names the files of a save that writes several together while it lands (Write_Files_Together).
constexpr const char* k_Save_Journal = "save.journal";

// The player's pair, settings first, and their journal in `folder`: every save of either file and
// the start's repair go through its keeper (engine_toolkit/save_journal.h).
Journal_Set Player_Files(const std::string& folder = ".");
// Where `path`, a file of the pair, is read (`read_from`): through a journal that could not be
// finished, so the pair read is one whole (with a line for `notes` then), else the file itself.
// False, with the line for the log in `error`, where the journal or a file it governs can't be
// looked at: then nothing is read, and the file is kept as one that could not be read is.
bool Player_File_To_Read(const std::string& path, std::string* read_from, std::vector<std::string>* notes,
                         std::string* error);
// What the player reads when the settings could not be saved.
constexpr const char* k_Settings_Not_Saved = "settings could not be saved";

// The player's settings, held by the entry point for the whole run; the Game reads and changes them
// in place, so a change on the options or pause screen reaches every reader at once. The screen
// size here is the one saved for the next start; the running size is the Game's own.
struct Settings {
    int screen_width = 0;
    int screen_height = 0;
    int sound_volume = 0;
    int music_volume = 0;
    bool sound_on = false;
    bool music_on = false;
    bool windowed = false;
    bool window_toggle_pending = false;
    bool easy = false;
    bool hard = false;
    bool campaign_completed = false;
    bool campaign_completed_twice = false;
    bool english_flag = false;
    bool first_launch = false;
    int total_score = 0;
    float total_game_time = 0.0f;
    int total_enemies_killed = 0;
    int current_level = 0;
    // The difficulty chosen on the options screen: it takes effect at the next start, and every save
    // writes it, so no save before then undoes the choice.
    bool difficulty_chosen = false;
    bool chosen_hard = false;
    // The file at start was no settings file and could not be moved aside: no save writes over it.
    bool keep_unreadable_file = false;
};

// What a missing or unreadable file stands for: a first launch in a 1024x768 window.
Settings Default_Settings();

// Reads the text of a settings file over `settings`. Every line is read by its key word, key and
// value words without regard to case, after a byte-order mark if there is one; the two "<Mode>"
// lines are told apart by their value: a word is the window mode, a whole number the campaign
// progress. Lines are read in order, so a later line of a key wins. A line that names no setting is
// skipped, and a value that cannot be read (a word the setting does not know too), that the game
// can't use (a screen size out of bounds) or that no line holds keeps its default, each with a line
// in `complaints`; past the first few such lines they are only counted. False, with the defaults,
// when the text is no settings file at all (binary bytes, or not one line holds a setting's value).
// Other values out of range are brought back into range. Needs no disk: the fuzz target calls it.
bool Parse_Settings(const std::string& text, Settings* settings, std::vector<std::string>* complaints);

// What reading the settings file found, beyond the values.
struct Settings_Report {
    bool missing = false;     // no file: a first launch
    bool unreadable = false;  // there, but no settings file: a first launch, the file to be moved aside
    std::vector<std::string> complaints;  // each names the file
};

// Reads the file over `settings`. False, with the defaults, when it is missing or unreadable.
bool ReadSettings(const std::string& path, Settings* settings, Settings_Report* report = nullptr);

// The start's reading, once the saves a kill cut short are finished or dropped
// (Finish_Interrupted_Saves): reads the file and moves an unreadable one aside to "<path>.bad" (see
// Move_Aside_Unreadable) before anything writes the defaults over it; one that cannot be moved is
// kept, and no save writes over it. `notes` gets the reader's complaints and what was done, for the
// log once the engine runs.
Settings Load_Settings_At_Start(const std::string& path, std::vector<std::string>* notes);

// The fourteen lines, in reading order. The language line is always there ("<None>" without a
// language) and so is exactly one difficulty line, so a reader that goes by position, as older
// builds did, finds every value in its place too.
std::string Format_Settings(const Settings& settings);

// Every line of a settings save that failed starts with this.
constexpr const char* k_Settings_Save_Failure = "can't save the settings: ";

// What a save writes over the file at `path`. False, with the line for the log in `error`, when no
// save may write over it (a file kept at start).
bool Settings_Save_Bytes(const std::string& path, const Settings& settings, std::string* bytes,
                         std::string* error);

// Writes the whole file through the keeper of the pair beside it (Write_File_Of_Set): a temporary
// file, flushed to the disk, renamed over the old one, once a standing journal is finished. False on
// any failure, for a file kept at start and while the journal stands, the old file untouched; the
// reason goes to `error` when given, else to standard error. `notes` gets what the keeper did.
bool WriteSettings(const std::string& path, const Settings& settings, std::string* error = nullptr,
                   std::vector<std::string>* notes = nullptr);

// The first launch picks the screen size from the desktop's.
void Pick_First_Launch_Resolution(int desktop_width, int desktop_height, int* width, int* height);
