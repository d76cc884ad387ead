#include "core/settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data_format/data_text.h"
#include "engine_toolkit/file_io.h"

namespace {

constexpr int k_Default_Width = 1024;
constexpr int k_Default_Height = 768;
constexpr int k_Min_Screen_Side = 320;
constexpr int k_Max_Screen_Side = 16384;
// A settings file is some 300 bytes; anything near this is no settings file.
constexpr size_t k_Max_Settings_Bytes = 64 * 1024;
// The longest layout: language line and two difficulty lines. Lines after it are never looked at.
constexpr size_t k_Max_Lines = 15;
// A key word and at most two values; further words on a line are ignored.
constexpr size_t k_Max_Tokens = 3;
// How much of a damaged line a complaint shows.
constexpr size_t k_Shown_Chars = 40;

enum class Shape { Int, Two_Ints, Number, Word };

enum class Field {
    First_Launch,
    Language,
    Resolution,
    Window_Mode,
    Difficulty,
    Sound,
    Sound_Volume,
    Music,
    Music_Volume,
    Current_Level,
    Progress,
    Total_Score,
    Total_Game_Time,
    Total_Enemies_Killed,
};

struct Field_Info {
    Shape shape;
    const char* what;  // for the complaints
};

Field_Info Info(Field field) {
    switch (field) {
        case Field::First_Launch:
            return {Shape::Int, "the first-launch value"};
        case Field::Language:
            return {Shape::Word, "the language"};
        case Field::Resolution:
            return {Shape::Two_Ints, "the screen size"};
        case Field::Window_Mode:
            return {Shape::Word, "the window mode"};
        case Field::Difficulty:
            return {Shape::Word, "the difficulty"};
        case Field::Sound:
            return {Shape::Word, "the sound switch"};
        case Field::Sound_Volume:
            return {Shape::Int, "the sound volume"};
        case Field::Music:
            return {Shape::Word, "the music switch"};
        case Field::Music_Volume:
            return {Shape::Int, "the music volume"};
        case Field::Current_Level:
            return {Shape::Int, "the level reached"};
        case Field::Progress:
            return {Shape::Int, "the campaign progress"};
        case Field::Total_Score:
            return {Shape::Int, "the total score"};
        case Field::Total_Game_Time:
            return {Shape::Number, "the total game time"};
        case Field::Total_Enemies_Killed:
            return {Shape::Int, "the total of enemies killed"};
    }
    return {Shape::Word, "a setting"};
}

// The writers differ in two places: older ones leave the language line out without a language, and
// write one difficulty line per set flag (none, one or both). The current writer comes first, so it
// wins a tie.
struct Layout {
    bool language;
    int difficulty_lines;
};
constexpr Layout k_Layouts[] = {{true, 1}, {false, 1}, {true, 0}, {false, 0}, {true, 2}, {false, 2}};

struct Fields {
    std::array<Field, k_Max_Lines> at{};
    size_t count = 0;
};

Fields Fields_Of(const Layout& layout) {
    Fields fields;
    auto add = [&fields](Field field) { fields.at[fields.count++] = field; };
    add(Field::First_Launch);
    if (layout.language) add(Field::Language);
    add(Field::Resolution);
    add(Field::Window_Mode);
    for (int i = 0; i < layout.difficulty_lines; ++i) add(Field::Difficulty);
    for (Field field :
         {Field::Sound, Field::Sound_Volume, Field::Music, Field::Music_Volume, Field::Current_Level,
          Field::Progress, Field::Total_Score, Field::Total_Game_Time, Field::Total_Enemies_Killed}) {
        add(field);
    }
    return fields;
}

struct Line {
    size_t number = 0;  // in the file, from 1
    std::string text;   // the start of it, for complaints
    std::vector<std::string> tokens;
    bool binary = false;  // holds a control byte: no line of the format
};

bool Is_Space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool Is_Control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && !Is_Space(c)) || byte == 0x7F;
}

Line Split_Line(const std::string& text, size_t begin, size_t end, size_t number) {
    Line line;
    line.number = number;
    // The data files' word rule; the file is bounded, so its words are too.
    line.tokens = SplitWords(text.substr(begin, end - begin));
    if (line.tokens.size() > k_Max_Tokens) {
        line.tokens.resize(k_Max_Tokens);
    }
    line.binary = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(begin),
                              text.begin() + static_cast<std::ptrdiff_t>(end), Is_Control);
    for (size_t i = begin; i < end && line.text.size() < k_Shown_Chars; ++i) {
        line.text += Is_Control(text[i]) ? '?' : text[i];
    }
    return line;
}

// The first lines that hold anything; blank lines are skipped as the token reader skips them.
std::vector<Line> Split_Lines(const std::string& text) {
    std::vector<Line> lines;
    size_t begin = 0;
    size_t number = 1;
    while (begin < text.size() && lines.size() < k_Max_Lines) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        Line line = Split_Line(text, begin, end, number);
        if (!line.tokens.empty()) lines.push_back(std::move(line));
        begin = end + 1;
        ++number;
    }
    return lines;
}

// A line of the format: a key word in angle brackets, then the value(s) its place expects. The key
// word itself is never compared: the writers spell some of them differently.
bool Matches(const Line& line, Shape shape) {
    if (line.binary || line.tokens.size() < 2) return false;
    const std::string& key = line.tokens[0];
    if (key.size() < 2 || key.front() != '<' || key.back() != '>') return false;
    int i = 0;
    float f = 0.0f;
    switch (shape) {
        case Shape::Int:
            return ReadInt(line.tokens[1], &i);
        case Shape::Two_Ints:
            return line.tokens.size() == 3 && ReadInt(line.tokens[1], &i) && ReadInt(line.tokens[2], &i);
        case Shape::Number:
            return ReadFloat(line.tokens[1], &f);
        case Shape::Word:
            return !ReadFloat(line.tokens[1], &f);
    }
    return false;
}

size_t Score(const Fields& fields, const std::vector<Line>& lines) {
    size_t score = 0;
    for (size_t i = 0; i < fields.count && i < lines.size(); ++i) {
        score += Matches(lines[i], Info(fields.at[i]).shape);
    }
    return score;
}

bool Switch_Word(const std::string& word) {
    return word == "<On>";
}

// Takes the value of a line that matched its field's shape.
void Apply(Field field, const Line& line, Settings* s) {
    const std::string& value = line.tokens[1];
    switch (field) {
        case Field::First_Launch: {
            int first = 0;
            ReadInt(value, &first);
            s->first_launch = first != 0;
            break;
        }
        case Field::Language:
            s->english_flag = value == "<English>";
            break;
        case Field::Resolution:
            ReadInt(value, &s->screen_width);
            ReadInt(line.tokens[2], &s->screen_height);
            break;
        case Field::Window_Mode:
            s->windowed = value == "<Windowed>";
            break;
        case Field::Difficulty:
            // Any other word changes neither flag.
            if (value == "<Easy>" || value == "<Hard>") {
                s->easy = value == "<Easy>";
                s->hard = value == "<Hard>";
            }
            break;
        // Any other word leaves the switch off, as at a cold start.
        case Field::Sound:
            s->sound_on = Switch_Word(value);
            break;
        case Field::Music:
            s->music_on = Switch_Word(value);
            break;
        case Field::Sound_Volume:
            ReadInt(value, &s->sound_volume);
            break;
        case Field::Music_Volume:
            ReadInt(value, &s->music_volume);
            break;
        case Field::Current_Level:
            ReadInt(value, &s->current_level);
            break;
        case Field::Progress: {
            int progress = 0;
            ReadInt(value, &progress);
            s->campaign_completed = progress == k_Campaign_Code_Once || progress == k_Campaign_Code_Twice;
            s->campaign_completed_twice = progress == k_Campaign_Code_Twice;
            break;
        }
        case Field::Total_Score:
            ReadInt(value, &s->total_score);
            break;
        case Field::Total_Game_Time:
            ReadFloat(value, &s->total_game_time);
            break;
        case Field::Total_Enemies_Killed:
            ReadInt(value, &s->total_enemies_killed);
            break;
    }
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

bool Parse_Settings(const std::string& text, Settings* settings, std::vector<std::string>* complaints) {
    const std::vector<Line> lines = Split_Lines(text);
    Fields fields = Fields_Of(k_Layouts[0]);
    size_t best = Score(fields, lines);
    for (const Layout& layout : k_Layouts) {
        const Fields candidate = Fields_Of(layout);
        const size_t score = Score(candidate, lines);
        if (score > best) {
            best = score;
            fields = candidate;
        }
    }
    *settings = Default_Settings();
    if (best == 0) {
        const bool binary =
            std::any_of(lines.begin(), lines.end(), [](const Line& line) { return line.binary; });
        complaints->push_back(binary ? "binary bytes, no settings file"
                                     : "not one line of the settings format");
        return false;
    }

    // A file that holds settings is no first launch, even when its first line is damaged: the
    // desktop's size would override the player's.
    settings->first_launch = false;
    for (size_t i = 0; i < fields.count && i < lines.size(); ++i) {
        const Field field = fields.at[i];
        if (Matches(lines[i], Info(field).shape)) {
            Apply(field, lines[i], settings);
        } else {
            complaints->push_back("line " + std::to_string(lines[i].number) + " \"" + lines[i].text +
                                  "\" can't be read; " + Info(field).what + " takes its default");
        }
    }
    if (lines.size() < fields.count) {
        complaints->push_back("ends before " + std::string(Info(fields.at[lines.size()]).what) +
                              "; the settings from there on take their defaults");
    }
    Validate(settings);
    return true;
}

bool ReadSettings(const std::string& path, Settings* settings, Settings_Report* report) {
    Settings_Report local;
    Settings_Report& result = report ? *report : local;
    result = Settings_Report{};
    *settings = Default_Settings();

    std::string text, error;
    std::vector<std::string> complaints;
    bool read = false;
    switch (Read_Player_File(path, k_Max_Settings_Bytes, &text, &error)) {
        case Player_File_Read::Missing:
            result.missing = true;
            return false;
        case Player_File_Read::Failed:
            // The bounded read names the file itself.
            result.complaints.push_back(error);
            break;
        case Player_File_Read::Read:
            read = Parse_Settings(text, settings, &complaints);
            break;
    }
    result.unreadable = !read;
    for (const std::string& complaint : complaints) {
        result.complaints.push_back(path + ": " + complaint);
    }
    return read;
}

Settings Load_Settings_At_Start(const std::string& path, std::vector<std::string>* notes) {
    Settings settings;
    Settings_Report report;
    ReadSettings(path, &settings, &report);
    notes->insert(notes->end(), report.complaints.begin(), report.complaints.end());
    if (report.unreadable) {
        std::string note;
        if (!Move_Aside_Unreadable(path, &note)) {
            // Never written over while it is still there.
            settings.first_launch = false;
            settings.keep_unreadable_file = true;
        }
        notes->push_back(note + "; starting with the default settings");
    }
    return settings;
}

std::string Format_Settings(const Settings& s) {
    int progress = 0;
    if (s.campaign_completed && s.campaign_completed_twice) {
        progress = k_Campaign_Code_Twice;
    } else if (s.campaign_completed) {
        progress = k_Campaign_Code_Once;
    }
    const bool hard = s.difficulty_chosen ? s.chosen_hard : s.hard && !s.easy;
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
                  s.windowed ? "<Windowed>" : "<Fullscreen>", hard ? "<Hard>" : "<Easy>",
                  s.sound_on ? "<On>" : "<Off>", s.sound_volume, s.music_on ? "<On>" : "<Off>",
                  s.music_volume, s.current_level, progress, s.total_score,
                  static_cast<double>(s.total_game_time), s.total_enemies_killed);
    return buffer;
}

bool Settings_Save_Bytes(const std::string& path, const Settings& settings, std::string* bytes,
                         std::string* error) {
    if (settings.keep_unreadable_file) {
        *error = k_Settings_Save_Failure + path + " could not be read at start and stays as it is";
        return false;
    }
    *bytes = Format_Settings(settings);
    return true;
}

bool WriteSettings(const std::string& path, const Settings& settings, std::string* error) {
    std::string bytes, line;
    if (Settings_Save_Bytes(path, settings, &bytes, &line)) {
        std::string reason;
        if (Write_File_Atomically(path, bytes, &reason)) {
            return true;
        }
        line = k_Settings_Save_Failure + reason;
    }
    if (error) {
        *error = line;
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    return false;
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
