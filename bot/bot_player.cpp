#include "bot/bot_player.h"

Bot_Player::Bot_Player(const Bot_Plan& plan) : plan_(plan) {}

Screen_Wish Bot_Player::Wish() const {
    Screen_Wish wish;
    wish.survival = plan_.survival;
    wish.continue_on = plan_.first_level > 1;
    wish.next_level = leaving_ || (!records_.empty() && records_.back().won && !ending_);
    wish.retry = !records_.empty() && !records_.back().won && !ending_;
    return wish;
}

void Bot_Player::TrackLevel(const Screen_View& view) {
    if (!view.level_running) return;
    current_.level = view.level_id;
    current_.attempt = attempt_;
    current_.time = view.level_time;
    current_.score = view.score;
    current_.kills = view.kills;
    current_.shots = view.shots;
    current_.hits = view.hits;
    if (const Seen_Object* base = view.Base()) {
        current_.base_hit_points = base->hit_points;
        current_.base_max_hit_points = base->max_hit_points;
    } else if (!view.arrange_phase) {
        current_.base_hit_points = 0;
    }
}

void Bot_Player::FinishLevel(const Screen_View& view, bool won) {
    // The result screen shows the level's final figures; the field is gone by now.
    current_.won = won;
    current_.time = view.level_time;
    current_.score = view.score;
    current_.kills = view.kills;
    current_.shots = view.shots;
    current_.hits = view.hits;
    if (!won) current_.base_hit_points = 0;
    records_.push_back(current_);
    level_open_ = false;
    arrange_.reset();
    battle_.reset();
    if (won) {
        attempt_ = 1;
        const bool last = plan_.survival || current_.level >= plan_.last_level;
        if (last) {
            // After the campaign's last level the screen leads on to its end ("next", not "next Level").
            leaving_ = !plan_.survival;
            ending_ = plan_.survival;
        }
    } else {
        ++attempt_;
        ending_ = attempt_ > plan_.tries;
    }
}

Hand_Intent Bot_Player::OnScreens(const Screen_View& view, int frame) {
    Hand_Intent rest;
    rest.x = rest_x_;
    rest.y = rest_y_;
    if (leaving_) {
        if (view.game_complete_screen) {
            // The campaign's end is up once its menu has faded in.
            if (view.Button("mAin menu") != nullptr) done_ = true;
            return rest;
        }
        if (view.complete_screen && view.Button("next Level") != nullptr) {
            // Not the campaign's last level after all: the range ends here.
            done_ = true;
            return rest;
        }
    }
    if (ending_) {
        // Over once the result screen is all up, so that it can be seen.
        if (!view.buttons.empty() && (view.complete_screen || view.fail_screen)) done_ = true;
        return rest;
    }
    if (done_ || frame - last_click_ < k_Screen_Click_Gap) return rest;
    const std::string caption = screens_.Choose(view, Wish());
    const Seen_Button* button = caption.empty() ? nullptr : view.Button(caption);
    if (button == nullptr) return rest;
    last_click_ = frame;
    Hand_Intent click;
    click.x = button->box.CentreX();
    click.y = button->box.CentreY();
    click.left = Hand_Intent::Left::Press;
    rest_x_ = click.x;
    rest_y_ = click.y;
    return click;
}

Hand_Intent Bot_Player::Step(const Screen_View& view, int frame) {
    if (level_open_ && (view.complete_screen || view.fail_screen)) {
        FinishLevel(view, view.complete_screen);
    }
    if (view.arrange_phase) {
        if (!arrange_) {
            arrange_ = std::make_unique<Arrange_Pilot>();
            battle_ = std::make_unique<Battle_Planner>();
            current_ = Level_Record{};
            level_open_ = true;
        }
        phase_ = Phase::Arrange;
        TrackLevel(view);
        return arrange_->Decide(view, frame);
    }
    if (view.level_running && level_open_ && battle_) {
        phase_ = Phase::Waves;
        TrackLevel(view);
        if (!view.waves_running) {
            // Won or lost: the countdown to the result screen runs; the hand lets go.
            Hand_Intent rest;
            rest.x = static_cast<float>(view.screen_width / 2);
            rest.y = static_cast<float>(view.screen_height - 10);
            return rest;
        }
        return battle_->Decide(view, frame);
    }
    phase_ = Phase::Screens;
    return OnScreens(view, frame);
}
