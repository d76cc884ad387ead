#include "core/settings.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "data_format/data_text.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/player_file.h"

namespace {

constexpr int k_Default_Width = 1024;
constexpr int k_Default_Height = 768;
constexpr int k_Min_Screen_Side = 320;
constexpr int k_Max_Screen_Side = 16384;
// The fourteen settings fill some 300 bytes. What a file holds beyond these bounds is no setting
// of ours, and reading stops there instead of refusing the settings that came before it.
constexpr size_t k_Max_Settings_Bytes = 64 * 1024;
constexpr size_t k_Max_Settings_Line = 1024;
constexpr size_t k_Max_Settings_Scanned = 16 * 1024 * 1024;
// Lines the log names one by one; past these, a file of junk only adds to a count.
constexpr size_t k_Named_Lines = 8;
// Some editors save a UTF-8 file with this mark; it belongs to no line.
constexpr std::string_view k_Byte_Order_Mark = "\xEF\xBB\xBF";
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
constexpr size_t k_Field_Count = static_cast<size_t>(Field::Total_Enemies_Killed) + 1;

size_t Index(Field field) {
    return static_cast<size_t>(field);
}

struct Field_Info {
    const char* key;  // as the game writes it
    Shape shape;
    const char* what;  // for the complaints
    // The two words a word setting may hold, as the game writes them: the first sets it.
    const char* set_word = nullptr;
    const char* clear_word = nullptr;
};

Field_Info Info(Field field) {
    switch (field) {
        case Field::First_Launch:
            return {"<First_Launch>", Shape::Int, "the first-launch value"};
        case Field::Language:
            return {"<Language>", Shape::Word, "the language", "<English>", "<None>"};
        case Field::Resolution:
            return {"<Resolution>", Shape::Two_Ints, "the screen size"};
        case Field::Window_Mode:
            return {"<Mode>", Shape::Word, "the window mode", "<Windowed>", "<Fullscreen>"};
        case Field::Difficulty:
            return {"<Difficulty>", Shape::Word, "the difficulty", "<Hard>", "<Easy>"};
        case Field::Sound:
            return {"<Sound>", Shape::Word, "the sound switch", "<On>", "<Off>"};
        case Field::Sound_Volume:
            return {"<Sound_Volume>", Shape::Int, "the sound volume"};
        case Field::Music:
            return {"<Music>", Shape::Word, "the music switch", "<On>", "<Off>"};
        case Field::Music_Volume:
            return {"<Music_Volume>", Shape::Int, "the music volume"};
        case Field::Current_Level:
            return {"<Current_Level>", Shape::Int, "the level reached"};
        case Field::Progress:
            return {"<Mode>", Shape::Int, "the campaign progress"};
        case Field::Total_Score:
            return {"<Total_Score>", Shape::Int, "the total score"};
        case Field::Total_Game_Time:
            return {"<Total_Game_Time>", Shape::Number, "the total game time"};
        case Field::Total_Enemies_Killed:
            return {"<Total_Enemies_Killed>", Shape::Int, "the total of enemies killed"};
    }
    return {"", Shape::Word, "a setting"};
}

struct Line {
    size_t number = 0;  // in the file, from 1
    std::string text;   // the start of it, for complaints
    std::vector<std::string> tokens;
    bool binary = false;  // holds a control byte: no line of the format
};

Line Split_Line(const std::string& text, size_t begin, size_t end, size_t number) {
    Line line;
    line.number = number;
    // The data files' word rule; the file is bounded, so its words are too.
    line.tokens = SplitWords(text.substr(begin, end - begin));
    if (line.tokens.size() > k_Max_Tokens) {
        line.tokens.resize(k_Max_Tokens);
    }
    line.binary = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(begin),
                              text.begin() + static_cast<std::ptrdiff_t>(end), IsControlByte);
    for (size_t i = begin; i < end && line.text.size() < k_Shown_Chars; ++i) {
        line.text += IsControlByte(text[i]) ? '?' : text[i];
    }
    return line;
}

// The lines that hold anything; blank lines are skipped. The text is bounded, so the lines are too.
std::vector<Line> Split_Lines(const std::string& text) {
    std::vector<Line> lines;
    size_t begin = text.starts_with(k_Byte_Order_Mark) ? k_Byte_Order_Mark.size() : 0;
    size_t number = 1;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        Line line = Split_Line(text, begin, end, number);
        if (!line.tokens.empty()) lines.push_back(std::move(line));
        begin = end + 1;
        ++number;
    }
    return lines;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The options screen writes "<lAnguage>", and a hand edit "<ON>": keys and value words are read
// without regard to case.
bool Same_Word(const std::string& word, std::string_view written) {
    return word.size() == written.size() && std::equal(word.begin(), word.end(), written.begin(),
                                                       [](char a, char b) { return Lower(a) == Lower(b); });
}

// The first field of that key: "<Mode>" gives the window mode, which the value may turn into the
// progress.
std::optional<Field> Named_Field(const std::string& key) {
    for (size_t i = 0; i < k_Field_Count; ++i) {
        const auto field = static_cast<Field>(i);
        if (Same_Word(key, Info(field).key)) return field;
    }
    return std::nullopt;
}

// The value(s) a shape asks for, after the key word.
bool Has_Value(const Line& line, Shape shape) {
    if (line.binary || line.tokens.size() < 2) return false;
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

// True for a setting's own words, and for every value of a setting that is no word.
bool Known_Value(Field field, const std::string& value) {
    const Field_Info info = Info(field);
    return !info.set_word || Same_Word(value, info.set_word) || Same_Word(value, info.clear_word);
}

// The window opens at any size whose sides are within these bounds, not only the options' sizes.
bool Usable_Screen_Size(int width, int height) {
    return width >= k_Min_Screen_Side && width <= k_Max_Screen_Side && height >= k_Min_Screen_Side &&
           height <= k_Max_Screen_Side;
}

// False for a value that reads but that the game can't use: it is replaced as a damaged one is.
bool Usable_Value(Field field, const Line& line) {
    if (field != Field::Resolution) return true;
    int width = 0, height = 0;
    return ReadInt(line.tokens[1], &width) && ReadInt(line.tokens[2], &height) &&
           Usable_Screen_Size(width, height);
}

// What one line of the file gives.
struct Reading {
    // A word the setting does not know, or a value it can't use, is as damaged as a value that
    // can't be read.
    enum class Kind { No_Setting, Value, Damaged, Unknown_Word, Unusable };
    Kind kind = Kind::No_Setting;
    Field field = Field::First_Launch;
    // A "<Mode>" line whose value is neither a word nor a whole number tells neither which it was.
    bool either_mode = false;
};

Reading Read_Line(const Line& line) {
    const std::optional<Field> named = Named_Field(line.tokens[0]);
    if (!named) return {};
    Field field = *named;
    if (field == Field::Window_Mode && !Has_Value(line, Shape::Word)) {
        if (!Has_Value(line, Shape::Int)) return {Reading::Kind::Damaged, Field::Window_Mode, true};
        field = Field::Progress;
    }
    if (!Has_Value(line, Info(field).shape)) return {Reading::Kind::Damaged, field};
    if (!Known_Value(field, line.tokens[1])) return {Reading::Kind::Unknown_Word, field};
    if (!Usable_Value(field, line)) return {Reading::Kind::Unusable, field};
    return {Reading::Kind::Value, field};
}

// The line each setting is read from last (0: none); reading in order, that one wins.
using Read_From = std::array<size_t, k_Field_Count>;

// A damaged "<Mode>" line stands for the window mode while no line gives that, as the writers write it
// first; else for the progress.
void Blame_Damaged_Modes(const Read_From& read_from, std::vector<Reading>* readings) {
    bool window_mode_open = read_from[Index(Field::Window_Mode)] == 0;
    for (Reading& reading : *readings) {
        if (!reading.either_mode) continue;
        reading.field = window_mode_open ? Field::Window_Mode : Field::Progress;
        window_mode_open = false;
    }
}

std::string Quoted(const Line& line) {
    return "line " + std::to_string(line.number) + " \"" + line.text + "\"";
}

// What a damaged line's setting gets instead.
std::string Fallback(Field field, const Read_From& read_from) {
    const size_t from = read_from[Index(field)];
    return std::string(Info(field).what) +
           (from ? " is read from line " + std::to_string(from) : std::string(" takes its default"));
}

const char* Refusal(Reading::Kind kind) {
    switch (kind) {
        case Reading::Kind::Unknown_Word:
            return " is no known value; ";
        case Reading::Kind::Unusable:
            return " can't be used; ";
        default:
            return " can't be read; ";
    }
}

// The complaints of single lines: the first few in full, the rest counted.
struct Line_Complaints {
    size_t named = 0;
    size_t more_skipped = 0;  // past those named: lines that name no setting
    size_t more_damaged = 0;  // and lines whose value can't be read
};

void Complain_Of_Line(std::string complaint, bool skipped, Line_Complaints* log,
                      std::vector<std::string>* complaints) {
    if (log->named < k_Named_Lines) {
        ++log->named;
        complaints->push_back(std::move(complaint));
    } else {
        ++(skipped ? log->more_skipped : log->more_damaged);
    }
}

std::string More_Lines(size_t count, const char* one, const char* many) {
    return std::to_string(count) + (count == 1 ? " more line " : " more lines ") + (count == 1 ? one : many);
}

void Complain_Of_Lines_Not_Named(const Line_Complaints& log, std::vector<std::string>* complaints) {
    std::string counted;
    if (log.more_skipped) counted = More_Lines(log.more_skipped, "names no setting", "name no setting");
    if (log.more_skipped && log.more_damaged) counted += " and ";
    if (log.more_damaged) counted += More_Lines(log.more_damaged, "can't be read", "can't be read");
    if (!counted.empty()) complaints->push_back("... and " + counted + "; skipped");
}

// One complaint for the settings no line gives. Older writers leave the language line out without a
// language and the difficulty line without a difficulty, so those two go unmentioned.
void Complain_Of_Missing(const Read_From& read_from, const std::array<bool, k_Field_Count>& complained,
                         std::vector<std::string>* complaints) {
    std::vector<std::string> missing;
    for (size_t i = 0; i < k_Field_Count; ++i) {
        const auto field = static_cast<Field>(i);
        if (field == Field::Language || field == Field::Difficulty) continue;
        if (read_from[i] == 0 && !complained[i]) missing.push_back(Info(field).what);
    }
    if (missing.empty()) return;
    std::string list = missing[0];
    for (size_t i = 1; i < missing.size(); ++i) {
        list += (i + 1 == missing.size() ? " and " : ", ") + missing[i];
    }
    complaints->push_back("no line holds " + list +
                          (missing.size() == 1 ? "; it takes its default" : "; they take their defaults"));
}

// Takes the value of a line that matched its field's shape, a known word for a word setting.
void Apply(Field field, const Line& line, Settings* s) {
    const std::string& value = line.tokens[1];
    const bool set = Info(field).set_word && Same_Word(value, Info(field).set_word);
    switch (field) {
        case Field::First_Launch: {
            int first = 0;
            ReadInt(value, &first);
            s->first_launch = first != 0;
            break;
        }
        case Field::Language:
            s->english_flag = set;
            break;
        case Field::Resolution:
            ReadInt(value, &s->screen_width);
            ReadInt(line.tokens[2], &s->screen_height);
            break;
        case Field::Window_Mode:
            s->windowed = set;
            break;
        case Field::Difficulty:
            s->hard = set;
            s->easy = !set;
            break;
        case Field::Sound:
            s->sound_on = set;
            break;
        case Field::Music:
            s->music_on = set;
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

// A screen size the game can't use never gets here: its line is refused with a complaint.
void Validate(Settings* s) {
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
    std::vector<Reading> readings;
    readings.reserve(lines.size());
    for (const Line& line : lines) readings.push_back(Read_Line(line));

    *settings = Default_Settings();
    // A value the game can't use still shows the file for a settings file.
    if (std::none_of(readings.begin(), readings.end(), [](const Reading& reading) {
            return reading.kind == Reading::Kind::Value || reading.kind == Reading::Kind::Unusable;
        })) {
        const bool binary =
            std::any_of(lines.begin(), lines.end(), [](const Line& line) { return line.binary; });
        complaints->push_back(binary ? "binary bytes, no settings file"
                                     : "not one line of the settings format");
        return false;
    }

    Read_From read_from{};
    for (size_t i = 0; i < lines.size(); ++i) {
        if (readings[i].kind == Reading::Kind::Value) read_from[Index(readings[i].field)] = lines[i].number;
    }
    Blame_Damaged_Modes(read_from, &readings);

    // A file that holds settings is no first launch, even when its first line is damaged: the
    // desktop's size would override the player's.
    settings->first_launch = false;
    std::array<bool, k_Field_Count> complained{};
    Line_Complaints log;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Reading& reading = readings[i];
        switch (reading.kind) {
            case Reading::Kind::No_Setting:
                Complain_Of_Line(Quoted(lines[i]) + " names no setting; skipped", true, &log, complaints);
                break;
            case Reading::Kind::Value:
                // In order: a later line of a key wins, and two difficulty lines apply one after the other.
                Apply(reading.field, lines[i], settings);
                break;
            case Reading::Kind::Damaged:
            case Reading::Kind::Unknown_Word:
            case Reading::Kind::Unusable:
                Complain_Of_Line(
                    Quoted(lines[i]) + Refusal(reading.kind) + Fallback(reading.field, read_from), false,
                    &log, complaints);
                complained[Index(reading.field)] = true;
                break;
        }
    }
    Complain_Of_Lines_Not_Named(log, complaints);
    Complain_Of_Missing(read_from, complained, complaints);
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
    Lines_Left_Out left_out;
    switch (Read_Player_Lines(path, k_Max_Settings_Line, k_Max_Settings_Bytes, k_Max_Settings_Scanned, &text,
                              &left_out, &error)) {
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
    // What was left out costs only itself: the values that read are kept.
    for (const size_t number : left_out.long_lines) {
        complaints.push_back("line " + std::to_string(number) + " is longer than " +
                             std::to_string(k_Max_Settings_Line) + " bytes; it is skipped");
    }
    if (left_out.cut) {
        complaints.push_back("is longer than any settings file; the rest, past its first " +
                             std::to_string(text.size()) + " bytes of lines, is not read");
    }
    result.unreadable = !read;
    for (const std::string& complaint : complaints) {
        result.complaints.push_back(path + ": " + complaint);
    }
    return read;
}

Settings Load_Settings_At_Start(const std::string& path, std::vector<std::string>* notes) {
    std::string read_from, error;
    Settings settings;
    if (!Player_File_To_Read(path, &read_from, notes, &error)) {
        // The plain file may be the older of the pair: it stays as it is, and no save writes over it.
        settings = Default_Settings();
        settings.first_launch = false;
        settings.keep_unreadable_file = true;
        notes->push_back(error + "; starting with the default settings");
        return settings;
    }
    Settings_Report report;
    ReadSettings(read_from, &settings, &report);
    notes->insert(notes->end(), report.complaints.begin(), report.complaints.end());
    if (report.unreadable) {
        std::string note;
        if (!Move_Aside_Unreadable(read_from, &note)) {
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

Journal_Set Player_Files(const std::string& folder) {
    const auto in_folder = [&folder](const char* name) {
        return folder == "." ? std::string(name) : folder + "/" + name;
    };
    return Journal_Set{in_folder(k_Save_Journal), {in_folder(k_Settings_File), in_folder(k_Progress_File)}};
}

bool Player_File_To_Read(const std::string& path, std::string* read_from, std::vector<std::string>* notes,
                         std::string* error) {
    const Journal_Set set = Player_Files(Folder_Of(path));
    std::string failure;
    if (!Path_To_Read(set, path, read_from, &failure)) {
        *error = failure + ": " + path + " is not read, as " + set.journal + " may name a newer one";
        return false;
    }
    if (*read_from != path) {
        notes->push_back("reading " + path + " from " + *read_from +
                         ", the last save's, until its journal is finished");
    }
    return true;
}

bool WriteSettings(const std::string& path, const Settings& settings, std::string* error,
                   std::vector<std::string>* notes) {
    std::string bytes, line;
    if (Settings_Save_Bytes(path, settings, &bytes, &line)) {
        std::string reason;
        if (Write_File_Of_Set(Player_Files(Folder_Of(path)), File_Save{path, std::move(bytes)}, &reason,
                              notes)) {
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
