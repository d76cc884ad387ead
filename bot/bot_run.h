#pragma once
// One run of the bot on the real game, headless: the game started on fresh settings in a working
// directory of its own, played frame by frame through the harness's input script, drawn only now
// and then (drawing is most of a frame's cost; every frame still updates at 1/60 s), with a line
// printed for every level as it ends and a few frames saved as pictures.

#include <iosfwd>
#include <string>

#include "bot/bot_options.h"
#include "bot/bot_player.h"

class Harness_Game;

// Sees every frame of a run after its update, with what the screen shows: for a benchmark that
// measures the game as the bot plays it, without a loop of its own.
class Bot_Frame_Observer {
public:
    virtual ~Bot_Frame_Observer() = default;
    virtual void SeeFrame(Harness_Game& run, const Screen_View& view) = 0;
};

// When a level's battle picture is drawn: at its densest moment by the world objects in play.
// After a first minute of the level, a frame is drawn whenever the count passes that of the last
// one drawn by a margin, so the level's last battle picture holds within the margin of its most.
// The frames drawn are the same with or without pictures saved: drawing draws random numbers.
class Battle_Picture_Moment {
public:
    static constexpr float k_First_Time = 60.0f;
    static constexpr int k_Margin = 20;

    void Reset() { pictured_ = 0; }
    // Whether the frame with this time and count is drawn; it then becomes the one to pass.
    bool Due(float level_time, int objects);

private:
    int pictured_ = 0;  // the objects of the last battle picture; 0 before the first
};

class Bot_Run {
public:
    // Frames the engine plays per run of the harness; its input script starts afresh with each.
    static constexpr int k_Chunk_Frames = 3600;
    // How often a frame is drawn, by phase. Every frame with a fresh press is drawn as well: the
    // units open their upgrade panels while they are drawn.
    static constexpr int k_Screens_Draw_Every = 30;
    static constexpr int k_Arrange_Draw_Every = 30;
    static constexpr int k_Waves_Draw_Every = 120;
    // A run in which no level ends for this many frames has stuck somewhere.
    static constexpr int k_Frames_Per_Level = 60 * 60 * 20;

    explicit Bot_Run(const Bot_Options& options);

    // Plays the run, printing a line per level to `out` and complaints to `err`. The exit status:
    // 0 every level won, 1 a level lost or the run stuck, 2 the game would not start.
    int Play(std::ostream& out, std::ostream& err);

    // Hands every frame to `observer` (which must outlive the run). A `draw_every` above 0 draws
    // every n-th frame in every phase instead of the bot's own pace.
    void Observe(Bot_Frame_Observer* observer, int draw_every = 0) {
        observer_ = observer;
        draw_every_ = draw_every;
    }

private:
    bool Watch(Harness_Game& run, long long chunk_start);
    // Draws the moments worth a picture (the units placed, the densest battle, the result screen,
    // the campaign's end) and saves them when pictures are wanted.
    void PictureMoments(Harness_Game& run, const Screen_View& view);
    // Each try of a level plays from a random stream of its own, drawn from the run's seed, the
    // level and the try, once its arrange phase opens, and the frames drawn are counted from then
    // on: what came before leaves the try's play as it was, so the levels can be tuned one at a time.
    void SeedTheTry(const Screen_View& view, long long frame);
    std::string Picture(const std::string& name) const;

    Bot_Options options_;
    Bot_Player player_;
    Bot_Hand hand_;
    std::vector<Harness_Input> carried_;  // events for the first frame of the next chunk
    bool pressed_ = false;                // the frame being played has a fresh press
    size_t printed_ = 0;
    long long last_progress_ = 0;  // the frame the last level ended in
    bool stuck_ = false;
    Bot_Player::Phase last_phase_ = Bot_Player::Phase::Screens;
    int seeded_level_ = 0, seeded_try_ = 0;
    long long try_start_ = 0;  // the frame the try's arrange phase opened in, over the whole run
    std::ostream* out_ = nullptr;
    // The pictures of the level being played.
    int pictured_level_ = -1;
    bool arranged_shot_ = false, result_shot_ = false, end_shot_ = false;
    Battle_Picture_Moment battle_moment_;
    Bot_Frame_Observer* observer_ = nullptr;
    int draw_every_ = 0;
};
