#include "bot/bot_player.h"

#include <algorithm>

namespace {

// The units whose loss weakens the defence; walls, mines and ships are there to be spent.
bool CountsAsLoss(const Seen_Object& object) {
    return object.kind == Seen_Kind::Own_Unit &&
           (object.tag == "<Player_Turret>" || object.tag == "<Generator>");
}

}  // namespace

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
    const Seen_Object* base = view.Base();
    if (base != nullptr) {
        current_.base_hit_points = base->hit_points;
        current_.base_max_hit_points = base->max_hit_points;
    } else if (!view.arrange_phase) {
        current_.base_hit_points = 0;
    }
    if (!view.waves_running) return;
    const float shown = base != nullptr ? base->hit_points : 0.0f;
    if (!waves_seen_ || shown < current_.base_lowest_hit_points) current_.base_lowest_hit_points = shown;
    waves_seen_ = true;
    if (base == nullptr || base->hit_points <= 0) return;  // a fallen base takes every unit with it
    for (const Seen_Object& object : view.objects) {
        if (CountsAsLoss(object) && !object.alive && object.hit_points <= 0) lost_units_.insert(object.id);
    }
    current_.units_lost = static_cast<int>(lost_units_.size());
}

void Bot_Player::TrackPoints(const Screen_View& view) {
    if (points_seen_ >= 0 && view.upgrade_points < points_seen_) {
        points_spent_ += points_seen_ - view.upgrade_points;
        current_.points_spent += points_seen_ - view.upgrade_points;
    }
    points_seen_ = view.upgrade_points;
    arrange_->SetBudget(plan_.upgrade_points < 0 ? -1 : std::max(plan_.upgrade_points - points_spent_, 0));
}

void Bot_Player::FinishLevel(const Screen_View& view, bool won) {
    // The result screen shows the level's final figures; the field is gone by now.
    current_.won = won;
    current_.time = view.level_time;
    current_.score = view.score;
    current_.kills = view.kills;
    current_.shots = view.shots;
    current_.hits = view.hits;
    if (!won) {
        current_.base_hit_points = 0;
        current_.base_lowest_hit_points = 0;
    } else if (!waves_seen_) {
        current_.base_lowest_hit_points = current_.base_hit_points;
    }
    records_.push_back(current_);
    level_open_ = false;
    arrange_.reset();
    battle_.reset();
    if (won) {
        attempt_ = 1;
        const bool last = plan_.survival || current_.level >= plan_.last_level;
        if (last) {
            // After the campaign's last level the screen leads on to its end ("next", not "next Level");
            // after any other the game saves the progress on "next Level", so the run goes that far.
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
        if (left_ && !view.complete_screen) {
            // The next level's briefing: the progress is saved and the range ends here.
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
    left_ = left_ || (leaving_ && caption == "next Level");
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
            waves_seen_ = false;
            lost_units_.clear();
            points_seen_ = -1;
        }
        phase_ = Phase::Arrange;
        TrackLevel(view);
        TrackPoints(view);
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
