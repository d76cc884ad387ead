#pragma once
// The settings file "setup.px": one setting per line, a key word and its value(s), read by position.

#include <string>

class Engine;
class Game;

// Campaign progress codes of the settings file's second "<Mode>" line.
constexpr int k_Campaign_Code_Once = 3;
constexpr int k_Campaign_Code_Twice = 7;

constexpr const char* k_Settings_File = "setup.px";

struct Settings {
    Game* game = nullptr;
    Engine* engine = nullptr;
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
};

// What a missing or damaged file stands for: a first launch in a 1024x768 window.
Settings Default_Settings();

// Reads the file over `settings`. A missing or damaged file leaves the defaults and returns false;
// values out of range are brought back into range.
bool ReadSettings(const std::string& path, Settings* settings);

// The fourteen lines, in reading order. The language line is always there ("<None>" without a
// language) and so is exactly one difficulty line, so every reader finds every value in its place.
std::string Format_Settings(const Settings& settings);

// Writes the whole file to a temporary file and renames it over the old one.
bool WriteSettings(const std::string& path, const Settings& settings);

// The first launch picks the screen size from the desktop's.
void Pick_First_Launch_Resolution(int desktop_width, int desktop_height, int* width, int* height);
