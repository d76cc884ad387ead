// Resident memory of a level in play. Every level is played in a fresh process, headless at
// 1024 x 768 from the run folder with the pack, as a player gets there: the main menu, "continue"
// (or "survival"), the briefing, the arrange phase with the units placed, the start, then the waves
// for some seconds with the pointer sweeping round the base and the fire button held: waves spawn,
// ships fly and fire, the music and the sounds play. Last, still in play, every boss of the level's
// waves is brought in at once and every other sprite and animation sheet the level may show is drawn
// once, so a boss or an effect the first seconds did not bring counts too.
//
// The peak resident memory (VmHWM) is reset when the waves start, so the figures are the level's
// own: the peak during the waves, and the peak once everything was shown, the level's figure. The
// largest level is named last.
//
//   memory_bench [--seconds=S] [--levels=level_1,survival,...] [--in-process] [--pictures]
//
// 30 s of waves and every level unless told; --in-process plays in this process, one level, for a
// profiler that follows one process; --pictures lists the pictures the engine holds decoded at the end.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/level.h"
#include "core/place_point.h"
#include "core/spawn_table.h"
#include "core/tags.h"
#include "core/wave.h"
#include "core/world_object.h"
#include "data_format/data_words.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/sprite.h"
#include "harness/harness_game.h"
#include "harness/harness_settings.h"
#include "interface/new_item_info.h"
#include "interface/text_button.h"
#include "interface/unit_bar.h"
#include "platform/sdl_engine.h"

namespace {

constexpr int k_Width = 1024, k_Height = 768;
constexpr int k_Levels = 25;
constexpr int k_Fps = 60;
constexpr int k_Max_Arrival_Frames = k_Fps * 90;  // menus, briefing and arrange phase
constexpr int k_Click_Pause = 20;                 // frames between two clicks, so each press runs its course
constexpr int k_After_Showing_Frames = k_Fps;

bool g_in_process = false;     // --in-process: no child, for a profiler that follows one process
bool g_list_pictures = false;  // --pictures: every picture held decoded at the end, largest first

double Status_Mib(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::atof(line.c_str() + prefix.size()) / 1024.0;
    return 0;
}

// The peak so far is forgotten: from here on VmHWM is the peak of what follows.
void Reset_Peak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The bosses' hulls and turrets, and the boss shield: they come with the level's own bosses, which
// the bench brings in, so the sheet of a boss the level never has is not counted.
bool Is_Boss_Art(const std::string& name) {
    for (const char* boss : {"karanwar", "krollmox", "faidarin"})
        if (name.find(boss) != std::string::npos) return true;
    return name.rfind("boss", 0) == 0;
}

// Every boss the level's waves bring, at once, as its wave would spawn it.
int Bring_Bosses(Game* game, Engine* engine) {
    int brought = 0;
    for (const std::unique_ptr<Wave>& wave : game->level->waves) {
        for (const std::unique_ptr<Spawn_Group_Entry>& line : wave->spawn_lines) {
            if (line->type_name != "Boss" && line->type_name != "Boss_Last") continue;
            Spawn_Request request;
            request.name = line->type_name == "Boss" ? line->key : data_words::k_Final_Boss_Key;
            request.key = request.name;
            if (std::unique_ptr<World_Object> boss = Spawn_Kinds().Spawn(request, game, engine)) {
                game->level->AddObject(std::move(boss));
                ++brought;
            }
        }
    }
    return brought;
}

// One scene that shows everything else the level may show, each once, so the engine decodes it.
void Show_Everything(Engine* engine, const Level_Sprites& sprites) {
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(0xFF000000);
    for (size_t i = 0; i < Level_Sprites::k_Sprite_Count; ++i)
        if (sprites.sprites[i] && !Is_Boss_Art(Level_Sprites::k_Sprite_Names[i]))
            sprites.sprites[i]->RenderTransformed(100, 100, 0, 1);
    for (size_t i = 0; i < Level_Sprites::k_Texture_Count; ++i) {
        if (!sprites.textures[i] || Is_Boss_Art(Level_Sprites::k_Texture_Names[i])) continue;
        Sprite frame(Sprite_Texture::Picture(sprites.textures[i]), 0, 0, 64, 64);
        frame.RenderTransformed(200, 200, 0, 1);
    }
    engine->Gfx_EndScene();
}

// Clicks what the screens offer, one thing at a time, and plays the waves.
class Player {
public:
    Player(Harness_Game* run, bool survival, int wave_frames)
        : run_(run), survival_(survival), wave_frames_(wave_frames) {}

    enum class Step { Menu, Briefing, Arrange, Waves, Shown, Done };

    // One frame's look at the game; true once the level has been played.
    bool Watch() {
        Game* game = run_->game();
        switch (step) {
            case Step::Menu:
                if (Press(survival_ ? "survivAl" : "continue")) step = Step::Briefing;
                break;
            case Step::Briefing:
                if (Press("next")) step = Step::Arrange;
                break;
            case Step::Arrange:
                if (game->HasElement(k_Tag_New_Item_Info)) {
                    Press("next");
                } else if (!Place_Unit()) {
                    if (Press("stArt gAme")) step = Step::Waves;
                }
                break;
            case Step::Waves:
                if (game->arrange_phase || !game->level) break;
                if (wave_frame_ == 0) {
                    Add_Input(Harness_Input::Kind::Key_Down, KEY_LBUTTON);
                    at_start_mib = Status_Mib("VmRSS");
                    Reset_Peak();
                }
                most_objects = std::max(most_objects, static_cast<int>(game->level->world.size()));
                Sweep_Pointer();
                if (++wave_frame_ >= wave_frames_) {
                    in_waves_mib = Status_Mib("VmHWM");
                    bosses = Bring_Bosses(game, run_->engine());
                    Show_Everything(run_->engine(), game->level->level_sprites);
                    step = Step::Shown;
                }
                break;
            case Step::Shown:
                Sweep_Pointer();
                if (++wave_frame_ >= wave_frames_ + k_After_Showing_Frames) step = Step::Done;
                break;
            case Step::Done:
                break;
        }
        return step == Step::Done;
    }

    Step step = Step::Menu;
    std::string section;
    double at_start_mib = 0, in_waves_mib = 0;
    int most_objects = 0, bosses = 0;

private:
    bool Busy() const { return run_->Frame() < next_click_; }

    void Click(const Window& element) {
        run_->Click_Element(element);
        next_click_ = run_->Frame() + k_Click_Pause;
    }

    void Add_Input(Harness_Input::Kind kind, int key = 0, float x = 0, float y = 0) {
        Harness_Input input;
        input.frame = run_->Frame() + 1;
        input.kind = kind;
        input.key = key;
        input.x = x;
        input.y = y;
        Sdl_Engine::Harness_Add_Input(input);
    }

    // Clicks the idle button with that caption; false while there is none or a click is pending.
    bool Press(const std::string& caption) {
        if (Busy()) return false;
        for (const std::unique_ptr<Window>& element : run_->game()->elements) {
            auto* button = dynamic_cast<Text_Button*>(element.get());
            if (button && button->caption == caption && !button->appearing && !button->closing &&
                button->mouse_rect.x2 > button->mouse_rect.x1) {
                Click(*button);
                return true;
            }
        }
        return false;
    }

    // Places the next unit of the bar on a free cell; false once the bar is empty.
    bool Place_Unit() {
        Game* game = run_->game();
        Unit_Bar* bar = game->unit_bar.Get();
        if (!bar || bar->buttons.empty()) return false;
        if (Busy() || game->modal_window_open) return true;
        if (!game->placement_mode) {
            Unit_Button* button = bar->buttons.front().get();
            if (!button->appearing && !button->closing && button->mouse_rect.x2 > button->mouse_rect.x1)
                Click(*button);
            return true;
        }
        for (const std::unique_ptr<Place_Point>& cell : game->placement_grid) {
            if (!cell->taken && cell->shown && cell->mouse_rect.x2 > cell->mouse_rect.x1) {
                Click(*cell);
                return true;
            }
        }
        return false;  // no free cell: start with what is placed
    }

    // A slow ellipse round the base, so the turrets turn and fire at every side.
    void Sweep_Pointer() {
        const float t = static_cast<float>(wave_frame_) / k_Fps;
        Add_Input(Harness_Input::Kind::Pointer, 0, k_Width / 2 + 380 * std::cos(t * 0.9f),
                  k_Height / 2 + 280 * std::sin(t * 0.9f));
    }

    Harness_Game* run_;
    bool survival_;
    int wave_frames_;
    int next_click_ = 0;
    int wave_frame_ = 0;
};

struct Figure {
    bool played = false;
    double at_start = 0, in_waves = 0, peak = 0;
    int most_objects = 0, bosses = 0;
    double pictures = 0, cpu_copies = 0;  // MiB of the pictures held decoded at the end, of their CPU copies
    int picture_count = 0;
};

// The process's resident memory by mapping (a file, or [heap], [stack] and the anonymous rest), largest
// first: what the pictures leave of the figure.
void List_Mappings() {
    std::ifstream in("/proc/self/smaps");
    std::string line, name;
    std::map<std::string, long> resident_kib;
    while (std::getline(in, line)) {
        if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields, name);
            name.erase(0, name.find_first_not_of(' '));
            if (name.empty()) name = "(anonymous)";
        } else if (line.rfind("Rss:", 0) == 0) {
            resident_kib[name] += std::atol(line.c_str() + 4);
        }
    }
    const struct mallinfo2 heap = mallinfo2();
    std::printf(
        "    heap: %.1f MiB in use, %.1f MiB free in the main heap and arenas, %.1f MiB mapped apart\n",
        static_cast<double>(heap.uordblks) / 1048576.0, static_cast<double>(heap.fordblks) / 1048576.0,
        static_cast<double>(heap.hblkhd) / 1048576.0);
    std::vector<std::pair<long, std::string>> by_size;
    for (const auto& [mapping, kib] : resident_kib) by_size.push_back({kib, mapping});
    std::sort(by_size.rbegin(), by_size.rend());
    for (size_t i = 0; i < std::min<size_t>(by_size.size(), 12); ++i)
        std::printf("    %6.1f MiB resident: %s\n", static_cast<double>(by_size[i].first) / 1024.0,
                    by_size[i].second.c_str());
}

// What the engine holds decoded, summed into the figure and listed with --pictures.
void Count_Pictures(const Sdl_Engine& engine, Figure* figure) {
    std::vector<Sdl_Engine::Harness_Picture> pictures = engine.Harness_Decoded_Pictures();
    std::sort(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
        return a.bytes + a.cpu_copy_bytes > b.bytes + b.cpu_copy_bytes;
    });
    for (const Sdl_Engine::Harness_Picture& picture : pictures) {
        figure->pictures += static_cast<double>(picture.bytes) / (1024.0 * 1024.0);
        figure->cpu_copies += static_cast<double>(picture.cpu_copy_bytes) / (1024.0 * 1024.0);
        if (g_list_pictures)
            std::printf("    %6.2f MiB%s %s\n", static_cast<double>(picture.bytes) / (1024.0 * 1024.0),
                        picture.cpu_copy_bytes > 0 ? " (and a CPU copy)" : "", picture.name.c_str());
    }
    figure->picture_count = static_cast<int>(pictures.size());
    if (g_list_pictures) List_Mappings();
}

Figure Play_Level(const std::string& section, double seconds) {
    Figure figure;
    Harness_Game run;
    Settings settings = Harness_Settings();
    settings.screen_width = k_Width;
    settings.screen_height = k_Height;
    settings.windowed = true;
    const bool survival = section == "survival";
    settings.campaign_completed = survival;
    settings.current_level = survival ? 1 : std::atoi(section.c_str() + std::string("level_").size());
    if (!run.Start(settings)) {
        std::fprintf(stderr, "memory_bench: %s\n", run.Error().c_str());
        return figure;
    }
    Player player(&run, survival, static_cast<int>(seconds * k_Fps));
    player.section = section;
    run.Run(k_Max_Arrival_Frames + static_cast<int>(seconds * k_Fps) + k_After_Showing_Frames,
            [&](Harness_Game&) { return player.Watch(); });
    const Level* level = run.game()->level.get();
    if (player.step != Player::Step::Done || !level) {
        std::fprintf(stderr, "memory_bench: %s stopped at step %d\n", section.c_str(),
                     static_cast<int>(player.step));
        return figure;
    }
    figure.played = true;
    figure.at_start = player.at_start_mib;
    figure.in_waves = player.in_waves_mib;
    figure.most_objects = player.most_objects;
    figure.bosses = player.bosses;
    figure.peak = Status_Mib("VmHWM");
    if (const auto* engine = dynamic_cast<const Sdl_Engine*>(run.engine())) Count_Pictures(*engine, &figure);
    return figure;
}

// In a child, so every level starts from a process that never drew; the figure comes back by pipe.
bool Play_In_Child(const std::string& section, double seconds, Figure* figure) {
    if (g_in_process) {
        *figure = Play_Level(section, seconds);
        return figure->played;
    }
    int ends[2];
    if (pipe(ends) != 0) return false;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(ends[0]);
        const Figure played = Play_Level(section, seconds);
        std::fflush(stdout);
        const bool sent = write(ends[1], &played, sizeof played) == sizeof played;
        _exit(sent && played.played ? 0 : 1);
    }
    close(ends[1]);
    const bool got = read(ends[0], figure, sizeof *figure) == sizeof *figure;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got && figure->played;
}

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 30;
    std::vector<std::string> sections;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--seconds=", 0) == 0) {
            seconds = std::atof(arg.c_str() + 10);
        } else if (arg.rfind("--levels=", 0) == 0) {
            sections = Split(arg.substr(9));
        } else if (arg == "--in-process") {
            g_in_process = true;
        } else if (arg == "--pictures") {
            g_list_pictures = true;
        } else {
            std::fprintf(stderr,
                         "usage: memory_bench [--seconds=S] [--levels=level_1,survival,...] [--in-process] "
                         "[--pictures]\n");
            return 2;
        }
    }
    if (!(seconds > 0 && seconds <= 600)) {
        std::fprintf(stderr, "memory_bench: --seconds takes 0 < S <= 600\n");
        return 2;
    }
    if (sections.empty()) {
        for (int n = 1; n <= k_Levels; ++n) sections.push_back("level_" + std::to_string(n));
        sections.push_back("survival");
    }

    std::printf("peak resident of a level in play, %d x %d, a fresh process per level, %.0f s of waves\n",
                k_Width, k_Height, seconds);
    int status = 0;
    std::string largest;
    double largest_mib = 0;
    for (const std::string& section : sections) {
        Figure figure;
        if (!Play_In_Child(section, seconds, &figure)) {
            std::printf("%-10s did not play to its waves\n", section.c_str());
            status = 1;
            continue;
        }
        std::printf(
            "%-10s%s %6.1f MiB at the first wave, peak %6.1f MiB in %.0f s of waves (up to %d objects), "
            "peak %6.1f MiB with its bosses in and every sheet of the level shown; %d pictures held, %.1f "
            "MiB "
            "(CPU copies %.1f MiB)\n",
            section.c_str(), figure.bosses > 0 ? " (boss)" : "       ", figure.at_start, figure.in_waves,
            seconds, figure.most_objects, figure.peak, figure.picture_count, figure.pictures,
            figure.cpu_copies);
        std::fflush(stdout);
        if (figure.peak > largest_mib) {
            largest_mib = figure.peak;
            largest = section;
        }
    }
    if (!largest.empty())
        std::printf("largest: %s, peak resident %.1f MiB in play\n", largest.c_str(), largest_mib);
    return status;
}
