#pragma once
// The bot program's command line.

#include <cstdint>
#include <string>
#include <vector>

struct Bot_Options {
    int first_level = 1, last_level = 5;
    bool survival = false;
    uint64_t seed = 1;
    std::string shots_dir;  // empty: no pictures
    // The progress file (upgrade points and unlocks) the run starts from when it exists, and gets
    // back at its end what the game saved in it: the game saves on going on from a won level, so
    // that is the progress up to the last level the run went on from. Empty: a fresh game's
    // progress, kept nowhere.
    std::string progress_file;
    int tries = 1;            // plays of a level before a loss ends the run
    int upgrade_points = -1;  // the most upgrade points to spend over the run; below 0 no limit
    bool help = false;
};

// Reads the arguments after the program's name. False, with the reason in *error, for an unknown
// option, a missing or malformed value or a range outside 1 to 25.
bool ParseBotOptions(const std::vector<std::string>& args, Bot_Options* options, std::string* error);

// The numbers of the command lines (the bot's and the scene benchmark's): decimal digits and nothing
// else, within the bounds given.
bool ReadNumber(const std::string& text, uint64_t* out);
bool ReadInt(const std::string& text, int low, int high, int* out);
// A campaign level range "A-B" or a single level "A", both 1 to 25, A <= B.
bool ReadLevelRange(const std::string& text, int* first, int* last);

// The text of --help.
std::string BotUsage();
