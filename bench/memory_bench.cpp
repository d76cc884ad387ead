// Resident memory of the game on its data set: a Game started headless on the real engine in a copy
// of the run folder, then every level section loaded in turn. For each level two figures: after the
// load, and in play, once every sprite and animation sheet the level may show has been drawn (boss
// art on boss levels only), which is the most the level can hold. The largest is printed last.
//
//   memory_bench [run folder]      the build's run folder when not given
//
// Every level is measured twice: all in one process, as a player goes from level to level, and
// each in a fresh process.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/settings.h"
#include "core/level.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/sprite.h"
#include "platform/sdl_engine.h"

namespace fs = std::filesystem;

namespace {

constexpr int k_Width = 1024, k_Height = 768;
constexpr int k_Levels = 25;

double Resident_Mib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Peak_Mib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

bool Copy_Run_Folder(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::copy(from / "TResources", to / "TResources", fs::copy_options::recursive, error);
    if (error) return false;
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.path().extension() == ".px" && entry.path().filename() != "data.px" &&
            entry.path().filename() != "setup.px")
            fs::copy_file(entry.path(), to / entry.path().filename(), error);
    return !error;
}

bool Is_Boss_Level(const std::string& section) {
    std::ifstream in("TResources/Levels/" + section + ".txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str().find("Boss (") != std::string::npos;
}

bool Is_Boss_Art(const std::string& name) {
    return name.rfind("boss", 0) == 0;
}

// One scene that shows everything the level may show, each once, so the engine decodes it.
void Show_Everything(Engine* engine, const Level_Sprites& sprites, bool boss_level) {
    engine->Gfx_BeginScene();
    engine->Gfx_Clear(0xFF000000);
    for (size_t i = 0; i < Level_Sprites::k_Sprite_Count; ++i)
        if (sprites.sprites[i] && (boss_level || !Is_Boss_Art(Level_Sprites::k_Sprite_Names[i])))
            sprites.sprites[i]->RenderTransformed(100, 100, 0, 1);
    for (size_t i = 0; i < Level_Sprites::k_Texture_Count; ++i) {
        if (!sprites.textures[i] || (!boss_level && Is_Boss_Art(Level_Sprites::k_Texture_Names[i]))) continue;
        Sprite frame(sprites.textures[i], 0, 0, 64, 64);
        frame.RenderTransformed(200, 200, 0, 1);
    }
    engine->Gfx_EndScene();
}

struct Figure {
    std::string section;
    double loaded = 0, in_play = 0;
};

// Starts the engine and a Game, then loads the sections in turn in this process.
int Measure(const std::vector<std::string>& sections) {
    Harness_Options options;
    options.frame_time = 1.0f / 60.0f;
    options.frame_limit = 1;
    Sdl_Engine::Harness_Install(options);
    Engine* engine = Engine_Create(k_Engine_Version);
    engine->System_SetStateInt(ENGINE_SCREENWIDTH, k_Width);
    engine->System_SetStateInt(ENGINE_SCREENHEIGHT, k_Height);
    engine->System_SetStateBool(ENGINE_WINDOWED, true);
    int status = 0;
    if (!engine->System_Initiate()) {
        std::fprintf(stderr, "memory_bench: %s\n", engine->System_GetErrorMessage());
        status = 1;
    } else {
        std::printf("resident with the engine started: %.1f MiB\n", Resident_Mib());
        Settings settings = Default_Settings();
        settings.screen_width = k_Width;
        settings.screen_height = k_Height;
        settings.windowed = true;
        settings.english_flag = true;
        Game game(engine, settings);
        game.BuildPlacementGrid(engine);
        std::printf("resident with the Game made:     %.1f MiB\n", Resident_Mib());

        std::vector<Figure> figures;
        for (const std::string& section : sections) {
            Figure figure;
            figure.section = section;
            Level level(1, &game, engine);
            if (!level.Load(section, &game, engine)) {
                std::fprintf(stderr, "memory_bench: %s does not load\n", section.c_str());
                status = 1;
                continue;
            }
            figure.loaded = Resident_Mib();
            const bool boss_level = Is_Boss_Level(section);
            Show_Everything(engine, level.level_sprites, boss_level);
            figure.in_play = Resident_Mib();
            std::printf("%-10s%s loaded %6.1f MiB, everything shown %6.1f MiB\n", section.c_str(),
                        boss_level ? " (boss)" : "       ", figure.loaded, figure.in_play);
            figures.push_back(figure);
        }
        const Figure* largest = nullptr;
        for (const Figure& figure : figures)
            if (!largest || figure.in_play > largest->in_play) largest = &figure;
        if (largest)
            std::printf("largest: %s, %.1f MiB in play (%.1f MiB loaded); peak resident %.1f MiB\n",
                        largest->section.c_str(), largest->in_play, largest->loaded, Peak_Mib());
    }
    engine->System_Shutdown();
    engine->Release();
    return status;
}

// The engine is started in a child, so each run begins from a process that never drew.
int Measure_In_Child(const std::vector<std::string>& sections) {
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        const int status = Measure(sections);
        std::fflush(stdout);
        _exit(status);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path run_dir = fs::absolute(argc > 1 ? argv[1] : STARVAULT_RUN_DIR);
    char dir[] = "/tmp/starvault-memory-XXXXXX";
    if (!mkdtemp(dir)) return 1;
    if (!Copy_Run_Folder(run_dir, dir) || chdir(dir) != 0) {
        std::fprintf(stderr, "memory_bench: can't copy %s (is the data set built?)\n", run_dir.c_str());
        fs::remove_all(dir);
        return 1;
    }

    std::vector<std::string> sections;
    for (int n = 1; n <= k_Levels; ++n) sections.push_back("level_" + std::to_string(n));
    sections.push_back("survival");
    // One process for all, as a player going from level to level, then each level in a fresh one.
    std::printf("-- every level in one process\n");
    std::fflush(stdout);
    int status = Measure_In_Child(sections);
    for (const std::string& section : sections) {
        std::printf("-- %s in a fresh process\n", section.c_str());
        std::fflush(stdout);
        status |= Measure_In_Child({section});
    }
    if (chdir("/") == 0) fs::remove_all(dir);
    return status;
}
