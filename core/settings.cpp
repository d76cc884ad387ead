#include "core/settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr int k_Default_Width = 1024;
constexpr int k_Default_Height = 768;
constexpr int k_Min_Screen_Side = 320;
constexpr int k_Max_Screen_Side = 16384;
// Lines after the difficulty line(s): sound, its volume, music, its volume, level, progress,
// score, time and kills.
constexpr size_t k_Tail_Lines = 9;

struct Line {
    std::string key;
    std::vector<std::string> values;
};

bool Parse_Int(const std::string& text, int* out) {
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || value < -2147483647L || value > 2147483647L) {
        return false;
    }
    *out = static_cast<int>(value);
    return true;
}

bool Parse_Float(const std::string& text, float* out) {
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) {
        return false;
    }
    *out = value;
    return true;
}

std::vector<Line> Split_Lines(std::istream& in) {
    std::vector<Line> lines;
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        Line line;
        if (!(words >> line.key)) {
            continue;
        }
        std::string value;
        while (words >> value) {
            line.values.push_back(value);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool One_Int(const Line& line, int* out) { return line.values.size() == 1 && Parse_Int(line.values[0], out); }

const std::string& Word(const Line& line) {
    static const std::string k_None;
    return line.values.empty() ? k_None : line.values[0];
}

void Apply_Switch(const Line& line, bool* flag) {
    if (Word(line) == "<On>") {
        *flag = true;
    } else if (Word(line) == "<Off>") {
        *flag = false;
    }
}

void Apply_Difficulty(const Line& line, Settings* s) {
    if (Word(line) == "<Easy>") {
        s->easy = true;
        s->hard = false;
    } else if (Word(line) == "<Hard>") {
        s->easy = false;
        s->hard = true;
    }
}

// A resolution line holds two numbers; the language line one word. Writers that leave the
// language line out are told apart by that.
bool Is_Resolution(const Line& line) {
    int w = 0, h = 0;
    return line.values.size() == 2 && Parse_Int(line.values[0], &w) && Parse_Int(line.values[1], &h);
}

bool Parse_Lines(const std::vector<Line>& lines, Settings* s) {
    size_t at = 0;
    auto next = [&]() -> const Line* { return at < lines.size() ? &lines[at++] : nullptr; };

    int first = 0;
    const Line* line = next();
    if (!line || !One_Int(*line, &first)) return false;
    s->first_launch = first != 0;

    line = next();
    if (!line) return false;
    if (!Is_Resolution(*line)) {
        if (Word(*line) == "<English>") s->english_flag = true;
        line = next();
        if (!line || !Is_Resolution(*line)) return false;
    }
    Parse_Int(line->values[0], &s->screen_width);
    Parse_Int(line->values[1], &s->screen_height);

    line = next();
    if (!line) return false;
    s->windowed = Word(*line) == "<Windowed>";

    // Zero, one or two difficulty lines, depending on which writer wrote the file.
    if (lines.size() < at + k_Tail_Lines) return false;
    size_t difficulty_lines = lines.size() - at - k_Tail_Lines;
    if (difficulty_lines > 2) return false;
    for (size_t i = 0; i < difficulty_lines; ++i) Apply_Difficulty(*next(), s);

    Apply_Switch(*next(), &s->sound_on);
    if (!One_Int(*next(), &s->sound_volume)) return false;
    Apply_Switch(*next(), &s->music_on);
    if (!One_Int(*next(), &s->music_volume)) return false;
    if (!One_Int(*next(), &s->current_level)) return false;
    int progress = 0;
    if (!One_Int(*next(), &progress)) return false;
    s->campaign_completed = progress == k_Campaign_Code_Once || progress == k_Campaign_Code_Twice;
    s->campaign_completed_twice = progress == k_Campaign_Code_Twice;
    if (!One_Int(*next(), &s->total_score)) return false;
    line = next();
    if (line->values.size() != 1 || !Parse_Float(line->values[0], &s->total_game_time)) return false;
    if (!One_Int(*next(), &s->total_enemies_killed)) return false;
    return true;
}

void Validate(Settings* s) {
    if (s->screen_width < k_Min_Screen_Side || s->screen_width > k_Max_Screen_Side ||
        s->screen_height < k_Min_Screen_Side || s->screen_height > k_Max_Screen_Side) {
        s->screen_width = k_Default_Width;
        s->screen_height = k_Default_Height;
    }
    s->sound_volume = std::clamp(s->sound_volume, 0, 100);
    s->music_volume = std::clamp(s->music_volume, 0, 100);
    if (s->current_level < 1) s->current_level = 1;
    // With neither difficulty chosen the game plays easy.
    if (!s->easy && !s->hard) s->easy = true;
    if (s->total_game_time < 0.0f) s->total_game_time = 0.0f;
}

}  // namespace

Settings Default_Settings() {
    Settings s;
    s.first_launch = true;
    s.english_flag = false;
    s.screen_width = k_Default_Width;
    s.screen_height = k_Default_Height;
    s.windowed = true;
    s.easy = true;
    s.sound_on = true;
    s.music_on = true;
    s.sound_volume = 100;
    s.music_volume = 50;
    s.current_level = 1;
    return s;
}

bool ReadSettings(const std::string& path, Settings* settings) {
    Settings defaults = Default_Settings();
    defaults.game = settings->game;
    defaults.engine = settings->engine;
    std::ifstream in(path);
    if (!in) {
        *settings = defaults;
        return false;
    }
    // Flags that the file does not mention stay clear, as at a cold start.
    Settings read = defaults;
    read.first_launch = false;
    read.english_flag = false;
    read.easy = read.hard = false;
    read.sound_on = read.music_on = false;
    read.windowed = false;
    if (!Parse_Lines(Split_Lines(in), &read)) {
        std::fprintf(stderr, "%s is damaged; using the default settings\n", path.c_str());
        *settings = defaults;
        return false;
    }
    Validate(&read);
    *settings = read;
    return true;
}

std::string Format_Settings(const Settings& s) {
    int progress = 0;
    if (s.campaign_completed && s.campaign_completed_twice) {
        progress = k_Campaign_Code_Twice;
    } else if (s.campaign_completed) {
        progress = k_Campaign_Code_Once;
    }
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer,
                  "<First_Launch> 0\n"
                  "<Language> %s\n"
                  "<Resolution> %d %d\n"
                  "<Mode> %s\n"
                  "<Difficulty> %s\n"
                  "<Sound> %s\n"
                  "<Sound_Volume> %d\n"
                  "<Music> %s\n"
                  "<Music_Volume> %d\n"
                  "<Current_Level> %d\n"
                  "<Mode> %d\n"
                  "<Total_Score> %d\n"
                  "<Total_Game_Time> %.f\n"
                  "<Total_Enemies_Killed> %d\n",
                  s.english_flag ? "<English>" : "<None>", s.screen_width, s.screen_height,
                  s.windowed ? "<Windowed>" : "<Fullscreen>", s.hard && !s.easy ? "<Hard>" : "<Easy>",
                  s.sound_on ? "<On>" : "<Off>", s.sound_volume, s.music_on ? "<On>" : "<Off>", s.music_volume,
                  s.current_level, progress, s.total_score, static_cast<double>(s.total_game_time),
                  s.total_enemies_killed);
    return buffer;
}

bool WriteSettings(const std::string& path, const Settings& settings) {
    const std::string temporary = path + ".tmp";
    const std::string text = Format_Settings(settings);
    std::FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", temporary.c_str());
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = (std::fclose(file) == 0) && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

void Pick_First_Launch_Resolution(int desktop_width, int desktop_height, int* width, int* height) {
    static const int k_Modes[][2] = {{1152, 864},  {1280, 720},  {1280, 768},  {1280, 800},  {1280, 960},
                                     {1280, 1024}, {1360, 768},  {1366, 768},  {1400, 1050}, {1440, 900},
                                     {1600, 900},  {1600, 1024}, {1600, 1200}, {1680, 1050}, {1920, 1080}};
    if (desktop_width > 1920 || desktop_height > 1080) {
        *width = k_Default_Width;
        *height = k_Default_Height;
        return;
    }
    for (const auto& mode : k_Modes) {
        if (mode[0] == desktop_width && mode[1] == desktop_height) {
            *width = desktop_width;
            *height = desktop_height;
            return;
        }
    }
}
