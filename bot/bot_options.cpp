/*
 * Walks the arguments once from left to right and writes each accepted value straight into the
 * options, so a repeated option overrides the earlier one and a failure leaves the values read
 * before it in place. Level ranges go through the bounded integer reader, which in turn rests on
 * the plain digit reader, so the numeric options share one idea of a well-formed number.
 */
#include "bot/bot_options.h"

#include <charconv>

namespace {

constexpr int k_Last_Campaign_Level = 25;
constexpr int k_Most_Tries = 100;
constexpr int k_Most_Upgrade_Points = 1000000;

}  // namespace

// For an unsigned type from_chars takes no sign and no leading space, and reports overflow through
// its error code. The check on stop refuses "12x", though *out already holds 12 by then.
bool ReadNumber(const std::string& text, uint64_t* out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [stop, code] = std::from_chars(text.data(), end, *out);
    return code == std::errc() && stop == end;
}

// Both bounds must be 0 or more, because they are compared as unsigned. The comparison runs in 64
// bits before narrowing: 4294967297 is refused instead of wrapping to 1. On failure *out keeps its
// value.
bool ReadInt(const std::string& text, int low, int high, int* out) {
    uint64_t value = 0;
    if (!ReadNumber(text, &value) || value < static_cast<uint64_t>(low) ||
        value > static_cast<uint64_t>(high)) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

// "7" gives 7 and 7, "3-9" gives 3 and 9. Text is split at the first dash, so "3-" fails on an
// empty second half and "1-2-3" on "2-3". For "9-3" both outputs are written before the order
// check refuses it.
bool ReadLevelRange(const std::string& text, int* first, int* last) {
    const size_t dash = text.find('-');
    if (dash == std::string::npos) {
        if (!ReadInt(text, 1, k_Last_Campaign_Level, first)) return false;
        *last = *first;
        return true;
    }
    return ReadInt(text.substr(0, dash), 1, k_Last_Campaign_Level, first) &&
           ReadInt(text.substr(dash + 1), 1, k_Last_Campaign_Level, last) && *first <= *last;
}

bool ParseBotOptions(const std::vector<std::string>& args, Bot_Options* options, std::string* error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after this, so a bad argument further along still returns false.
            options->help = true;
        } else if (arg == "--survival") {
            options->survival = true;
        } else if (arg == "--levels" || arg == "--seed" || arg == "--shots" || arg == "--tries" ||
                   arg == "--upgrade-points" || arg == "--progress") {
            if (!has_value) {
                *error = arg + " needs a value";
                return false;
            }
            // Advancing i consumes the value, whatever it looks like: "--shots --survival" stores
            // "--survival" as the directory.
            const std::string& value = args[++i];
            bool good = true;
            if (arg == "--levels") {
                good = ReadLevelRange(value, &options->first_level, &options->last_level);
            } else if (arg == "--seed") {
                good = ReadNumber(value, &options->seed);
            } else if (arg == "--tries") {
                good = ReadInt(value, 1, k_Most_Tries, &options->tries);
            } else if (arg == "--upgrade-points") {
                // 0 is a real limit of no points at all; the unlimited -1 comes only from leaving
                // the option out.
                good = ReadInt(value, 0, k_Most_Upgrade_Points, &options->upgrade_points);
            } else {
                good = !value.empty();
                (arg == "--shots" ? options->shots_dir : options->progress_file) = value;
            }
            if (!good) {
                *error = "bad value for " + arg + ": \"" + value + "\"";
                return false;
            }
        } else {
            *error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    return true;
}

// The bounds and defaults here are plain text, so they must be kept in step with the constants
// above and the initial values in Bot_Options.
std::string BotUsage() {
    return "usage: starvault_bot [--levels A-B] [--survival] [--seed N] [--shots DIR] [--tries N]\n"
           "                     [--upgrade-points N] [--progress FILE]\n"
           "  --levels A-B  campaign levels to play, 1 to 25 (default 1-5); a range that starts past 1\n"
           "                is reached through \"continue\"\n"
           "  --survival    play the survival level instead\n"
           "  --seed N      the game's random seed (default 1); the same seed plays the same game\n"
           "  --shots DIR   save a few frames of every level as PNG files in DIR\n"
           "  --tries N     plays of a lost level before the run stops (default 1)\n"
           "  --upgrade-points N\n"
           "                spend at most N upgrade points over the whole run (default: all there are)\n"
           "  --progress FILE\n"
           "                start from this progress file (upgrade points and unlocks) if it exists, as\n"
           "                \"continue\" reads it, and write back what the game saved in it (the run goes\n"
           "                on from the range's last level won through \"next Level\", which saves)\n"
           "One line per level; the exit status is 1 when a level was lost on its last try, 2 on a usage or "
           "start error.\n";
}
