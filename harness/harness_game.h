#pragma once
// Plays the real game headless on the generated data set: a fresh working directory that links the
// run folder's data, the real SDL engine at a fixed frame time and seed, an input script of pointer
// moves, keys and buttons going down or up per frame, PNG snapshots of any frame, and a look at the
// Game after every frame's update, from which the caller may add input for the frames to come.
//
//   Harness_Game run;
//   ASSERT_TRUE(run.Start(settings));
//   run.Run(600, [](Harness_Game& h) { ...inspect h.game(), h.Click_Element(...)...; return done; });

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/settings.h"
#include "harness/harness_temp_dir.h"
#include "harness/harness_texts.h"
#include "platform/sdl_engine.h"

class Engine;
class Game;
class Window;

class Harness_Game {
public:
    static constexpr float k_Frame_Time = 1.0f / 60.0f;

    Harness_Game();
    ~Harness_Game();
    Harness_Game(const Harness_Game&) = delete;
    Harness_Game& operator=(const Harness_Game&) = delete;

    // The working directory, with the data set linked in; empty when either could not be made.
    const std::string& Dir() const { return dir_.Path(); }

    // Writes `settings` as the settings file, then starts as the program does. False, with the
    // reason in Error(), when the data set or the engine is missing.
    bool Start(const Settings& settings, uint64_t seed = 1);
    // Starts on the settings file already in the working directory (a restart).
    bool Start_From_File(uint64_t seed = 1);
    // Tears the Game and the engine down, as the program's end does; the directory stays.
    void Stop();
    const std::string& Error() const { return error_; }

    // ---- the input script of the next Run; frames count from 0 in every Run ----
    void Pointer(int frame, float x, float y);
    void Key_Down(int frame, int key);
    void Key_Up(int frame, int key);
    // Pointer and left button down in `frame`, the button up in the next one.
    void Click(int frame, float x, float y);
    // As the player closing the window.
    void Close_Window(int frame);
    // Saves that frame as a PNG once it is drawn.
    void Snapshot(int frame, const std::string& path);
    // The software renderer is most of a run's time, so the game is drawn only every n-th frame,
    // and in every frame that is saved or ends the run; 1 draws every frame. Every frame updates.
    // Draws every n-th frame, counted from `origin` (a frame of this run, before it or after).
    void Draw_Every(int frames, int origin = 0) {
        draw_every_ = frames;
        draw_origin_ = origin;
    }

    // Plays up to max_frames frames. After each frame's update `watch` (if any) sees the game;
    // true ends the run once that frame is drawn. The run also ends when the game ends itself or
    // the window is closed. Returns the frames played.
    using Watch = std::function<bool(Harness_Game&)>;
    int Run(int max_frames, const Watch& watch = {});

    // ---- for watchers, during a Run ----
    int Frame() const;  // the frame being played
    Game* game() const { return game_.get(); }
    Engine* engine() const { return engine_; }
    Settings& settings() { return settings_; }
    bool Game_Ended() const { return game_ended_; }
    // A click in the next frame on the middle of the element's mouse box.
    void Click_Element(const Window& element);
    // A click in the next frame at that point of the screen.
    void Click_Point(float x, float y);
    // Saves the frame being played once it is drawn.
    void Save_Frame(const std::string& path);
    // Draws the frame being played, whatever Draw_Every says: for a frame whose drawing matters
    // to the game (the units open their upgrade panels while they are drawn).
    void Draw_Frame() { draw_pending_ = true; }

    // What frames cost, for benchmarks that play the game: the update of the frame being played
    // (seen from a watcher), and the drawing of the last frame drawn. A watcher that finds
    // `drawings` grown knows the frame before was drawn. Wall-clock time, and CPU time, which a
    // busy machine inflates less: the update's of the game's thread, the drawing's of the whole
    // process (the software rasteriser's threads too).
    struct Frame_Cost {
        double update_seconds = 0, update_cpu_seconds = 0;
        uint64_t update_sleeps = 0, update_preemptions = 0;  // the update's thread off its core
        uint64_t drawings = 0;                               // frames drawn since the start
        double draw_seconds = 0, draw_cpu_seconds = 0;
        uint64_t quads = 0;  // handed to the renderer in that drawing
    };
    const Frame_Cost& Cost() const { return cost_; }

    // "<build>/shots/<name>", the folder made when needed.
    static std::string Shot_Path(const std::string& name);

private:
    friend struct Harness_Game_Callbacks;
    // `notes`: what reading the settings found, logged as the program logs it.
    bool Start_Engine(uint64_t seed, const std::vector<std::string>& notes = {});
    bool On_Frame();
    bool On_Render();
    void Add_Input(Harness_Input::Kind kind, int frame, int key = 0, float x = 0, float y = 0);

    Harness_Temp_Dir dir_;
    std::string error_;
    Settings settings_;
    Engine* engine_ = nullptr;
    std::unique_ptr<Game> game_;
    std::vector<Harness_Input> script_;
    std::vector<Harness_Snapshot> snapshots_;
    Watch watch_;
    bool stop_after_render_ = false;
    int draw_every_ = 4;
    int draw_origin_ = 0;
    std::set<int> shot_frames_;  // the frames of this run's snapshots
    bool save_pending_ = false;  // a watcher asked for the frame being played
    bool draw_pending_ = false;  // drawn without being saved
    bool game_ended_ = false;
    Frame_Cost cost_;
};
