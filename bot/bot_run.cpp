#include "bot/bot_run.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "core/game.h"
#include "core/level.h"
#include "core/settings.h"
#include "engine_toolkit/engine.h"
#include "engine_toolkit/file_io.h"
#include "engine_toolkit/split_mix.h"
#include "harness/harness_game.h"
#include "interface/progress_file.h"
#include "platform/sdl_engine.h"

namespace {

constexpr int k_Screen_Width = 1024;
constexpr int k_Screen_Height = 768;

Bot_Plan PlanOf(const Bot_Options& options) {
    Bot_Plan plan;
    plan.first_level = options.first_level;
    plan.last_level = options.last_level;
    plan.survival = options.survival;
    plan.tries = options.tries;
    plan.upgrade_points = options.upgrade_points;
    return plan;
}

// A first start: the logo, then the language choice.
Settings FirstStart(const Bot_Options& options) {
    Settings settings = Default_Settings();
    settings.screen_width = k_Screen_Width;
    settings.screen_height = k_Screen_Height;
    settings.windowed = true;
    settings.english_flag = false;
    // Whether a hit sound starts depends on whether the last one has finished playing, which the
    // mixer decides in real time; so does the random number drawn for it. Silent, the game repeats.
    settings.sound_on = false;
    settings.music_on = false;
    if (options.survival) {
        settings.campaign_completed = true;
    } else {
        settings.current_level = options.first_level;
    }
    return settings;
}

// Everything in play, shots and effects too: the battle picture wants the busiest frame. Read off
// the game rather than the screen's copy, which holds only units, enemies and bonuses; it decides
// nothing of the play, only which frame is drawn.
int WorldObjects(const Game& game) {
    return game.level ? static_cast<int>(game.level->world.size()) : 0;
}

std::string LevelName(int level) {
    if (level == 1000) return "survival";
    char name[16];
    std::snprintf(name, sizeof name, "level_%02d", level);
    return name;
}

// Copies a progress file whole, read with the game's own bound: false, with a line on `err`, when
// it cannot be read or written. A missing source is a fresh game's progress and copies nothing.
bool CopyProgress(const std::string& from, const std::string& to, std::ostream& err) {
    std::error_code code;
    if (!std::filesystem::exists(from, code)) return true;
    std::string bytes, error;
    if (!Read_File_Bounded(from, k_Max_Progress_Bytes, &bytes, &error) ||
        !Write_File_Atomically(to, bytes, &error)) {
        err << "starvault_bot: cannot copy " << from << " to " << to << ": " << error << "\n";
        return false;
    }
    return true;
}

void AddToScript(Harness_Game& run, const Harness_Input& input) {
    switch (input.kind) {
        case Harness_Input::Kind::Pointer:
            run.Pointer(input.frame, input.x, input.y);
            break;
        case Harness_Input::Kind::Key_Down:
            run.Key_Down(input.frame, input.key);
            break;
        case Harness_Input::Kind::Key_Up:
            run.Key_Up(input.frame, input.key);
            break;
        case Harness_Input::Kind::Close_Window:
            run.Close_Window(input.frame);
            break;
    }
}

// The seed of a try of a level, drawn from the run's seed.
uint64_t TrySeed(uint64_t run_seed, int level, int attempt) {
    Split_Mix mix(run_seed);
    const uint64_t base = mix.Next();
    mix.Seed(base ^ (static_cast<uint64_t>(level) << 16) ^ static_cast<uint64_t>(attempt));
    return mix.Next();
}

}  // namespace

bool Battle_Picture_Moment::Due(float level_time, int objects) {
    if (level_time < k_First_Time || objects <= 0) return false;
    if (pictured_ > 0 && objects < pictured_ + k_Margin) return false;
    pictured_ = objects;
    return true;
}

Bot_Run::Bot_Run(const Bot_Options& options) : options_(options), player_(PlanOf(options)) {
    // The game runs in a working directory of its own: the pictures' folder is taken from here.
    if (!options_.shots_dir.empty()) {
        std::error_code code;
        const std::filesystem::path absolute = std::filesystem::absolute(options_.shots_dir, code);
        if (!code) options_.shots_dir = absolute.string();
    }
}

std::string Bot_Run::Picture(const std::string& name) const {
    return (std::filesystem::path(options_.shots_dir) / name).string();
}

void Bot_Run::PictureMoments(Harness_Game& run, const Screen_View& view) {
    // A few moments of every level are drawn, with or without pictures: some drawing draws random
    // numbers, so a frame drawn only for a picture would change the game that follows.
    if (view.level_running && view.level_id != pictured_level_) {
        pictured_level_ = view.level_id;
        arranged_shot_ = result_shot_ = false;
        battle_moment_.Reset();
    }
    std::string name = LevelName(pictured_level_);
    bool moment = false;
    if (view.arrange_phase && pressed_ && player_.Arranged() && !arranged_shot_) {
        // The press on "stArt gAme", drawn as every press of the arrange phase is.
        name += "_arranged.png";
        arranged_shot_ = moment = true;
    } else if (view.waves_running && battle_moment_.Due(view.level_time, WorldObjects(*run.game()))) {
        // Drawn again over the last one as the battle grows.
        name += "_battle.png";
        moment = true;
    } else if ((view.complete_screen || view.fail_screen) && !result_shot_ && !player_.Records().empty() &&
               (view.Button("next Level") || view.Button("next") || view.Button("Try AgAin") ||
                view.Button("MAin Menu") || view.Button("main Menu"))) {
        const int attempt = player_.Records().back().attempt;
        name += view.complete_screen ? "_won" : "_lost";
        if (attempt > 1) name += "_try" + std::to_string(attempt);
        name += ".png";
        result_shot_ = moment = true;
    } else if (view.game_complete_screen && view.Button("mAin menu") && !end_shot_) {
        name = "game_complete.png";
        end_shot_ = moment = true;
    }
    if (!moment) return;
    run.Draw_Frame();
    if (!options_.shots_dir.empty()) run.Save_Frame(Picture(name));
}

void Bot_Run::SeedTheTry(const Screen_View& view, long long frame) {
    const Bot_Player::Phase phase = player_.CurrentPhase();
    if (phase == Bot_Player::Phase::Arrange && last_phase_ != phase && view.level_id != 0) {
        seeded_try_ = view.level_id == seeded_level_ ? seeded_try_ + 1 : 1;
        seeded_level_ = view.level_id;
        Sdl_Engine::Harness_Reseed(TrySeed(options_.seed, seeded_level_, seeded_try_));
        try_start_ = frame;
    }
    last_phase_ = phase;
}

bool Bot_Run::Watch(Harness_Game& run, long long chunk_start) {
    const long long frame = chunk_start + run.Frame();
    const Screen_View view = ReadScreen(*run.game());
    const Hand_Intent intent = player_.Step(view, static_cast<int>(frame));
    SeedTheTry(view, frame);
    int draw_every = k_Screens_Draw_Every;
    switch (player_.CurrentPhase()) {
        case Bot_Player::Phase::Screens:
            draw_every = k_Screens_Draw_Every;
            break;
        case Bot_Player::Phase::Arrange:
            draw_every = k_Arrange_Draw_Every;
            break;
        case Bot_Player::Phase::Waves:
            draw_every = k_Waves_Draw_Every;
            break;
    }
    // Counted from the try's start, as the random stream is: drawing draws random numbers.
    run.Draw_Every(draw_every_ > 0 ? draw_every_ : draw_every, static_cast<int>(try_start_ - chunk_start));
    if (pressed_ && player_.CurrentPhase() == Bot_Player::Phase::Arrange) {
        run.Draw_Frame();
    }
    PictureMoments(run, view);
    if (observer_) observer_->SeeFrame(run, view);
    const int next = run.Frame() + 1;
    pressed_ = false;
    for (Harness_Input& input : hand_.Apply(intent, next)) {
        pressed_ |= input.kind == Harness_Input::Kind::Key_Down && input.key == KEY_LBUTTON;
        if (next >= k_Chunk_Frames) {
            input.frame = 0;
            carried_.push_back(input);
        } else {
            Sdl_Engine::Harness_Add_Input(input);
        }
    }
    for (; printed_ < player_.Records().size(); ++printed_) {
        *out_ << FormatLevelRecord(player_.Records()[printed_]) << std::endl;
        last_progress_ = frame;
    }
    // A survival run, whose last wave grows until the base falls, may last as long as three campaign levels.
    const long long patience = static_cast<long long>(k_Frames_Per_Level) * (options_.survival ? 3 : 1);
    if (frame - last_progress_ > patience) {
        stuck_ = true;
        if (!options_.shots_dir.empty()) run.Save_Frame(Picture("stuck.png"));
        return true;
    }
    return player_.Done();
}

int Bot_Run::Play(std::ostream& out, std::ostream& err) {
    out_ = &out;
    // The game runs in a folder of its own, so the paths given are taken from where the bot started.
    std::error_code where;
    if (!options_.progress_file.empty())
        options_.progress_file = std::filesystem::absolute(options_.progress_file, where).string();
    if (!options_.shots_dir.empty())
        options_.shots_dir = std::filesystem::absolute(options_.shots_dir, where).string();
    if (where) {
        err << "starvault_bot: cannot tell where the bot runs: " << where.message() << "\n";
        return 2;
    }
    if (!options_.shots_dir.empty()) {
        std::error_code code;
        std::filesystem::create_directories(options_.shots_dir, code);
        if (code) {
            err << "starvault_bot: cannot make " << options_.shots_dir << ": " << code.message() << "\n";
            return 2;
        }
    }
    Harness_Game run;
    // The progress file given goes where "continue" reads it; what the game saved comes back at
    // the end, and a run that saved nothing leaves the file as it was.
    const std::string game_progress = (std::filesystem::path(run.Dir()) / k_Progress_File).string();
    if (!options_.progress_file.empty() && !CopyProgress(options_.progress_file, game_progress, err))
        return 2;
    if (!run.Start(FirstStart(options_), options_.seed)) {
        err << "starvault_bot: the game did not start: " << run.Error() << "\n";
        return 2;
    }
    long long played = 0;
    bool stuck = false;
    while (!player_.Done() && !stuck_) {
        for (const Harness_Input& input : hand_.Restart(0)) AddToScript(run, input);
        for (const Harness_Input& input : carried_) AddToScript(run, input);
        carried_.clear();
        const long long chunk_start = played;
        played +=
            run.Run(k_Chunk_Frames, [this, chunk_start](Harness_Game& h) { return Watch(h, chunk_start); });
        if (run.Game_Ended()) {
            err << "starvault_bot: the game ended on its own\n";
            stuck = true;
            break;
        }
    }
    if (stuck_) {
        err << "starvault_bot: stuck: nothing ended for " << (played - last_progress_) / 60
            << " s of game time" << (options_.shots_dir.empty() ? "" : " (see stuck.png)") << "\n";
        stuck = true;
    }
    run.Stop();
    if (!options_.progress_file.empty() && !CopyProgress(game_progress, options_.progress_file, err))
        return 2;
    bool lost = stuck || player_.LostForGood();
    if (!stuck && !options_.survival && !player_.Records().empty() &&
        player_.Records().back().level < options_.last_level) {
        lost = true;  // the range was not played to its end
    }
    return lost ? 1 : 0;
}
