#include "core/game.h"

#include "core/settings.h"

Game::Game(Engine* engine, int screen_width_in, int screen_height_in, bool* window_toggle_pending_in,
           bool* windowed_in, bool* easy_in, bool* hard_in, bool* campaign_completed_in,
           bool* campaign_completed_twice_in, bool* sound_on_in, int* sound_volume_in, bool* music_on_in,
           int* music_volume_in, int total_score_in, float total_game_time_in, int total_enemies_killed_in,
           bool* english_flag_in, int current_level)
    : screen_width(screen_width_in),
      screen_height(screen_height_in),
      saved_width(screen_width_in),
      saved_height(screen_height_in),
      window_toggle_pending(window_toggle_pending_in),
      windowed(windowed_in),
      easy(easy_in),
      hard(hard_in),
      campaign_completed(campaign_completed_in),
      campaign_completed_twice(campaign_completed_twice_in),
      sound_on(sound_on_in),
      sound_volume(sound_volume_in),
      music_on(music_on_in),
      music_volume(music_volume_in),
      total_score(total_score_in),
      total_game_time(total_game_time_in),
      total_enemies_killed(total_enemies_killed_in),
      english_flag(english_flag_in),
      current_level_number(current_level) {
    (void)engine;
}

Game::~Game() = default;

bool Game::Update(Engine* engine, float dt) {
    (void)engine;
    (void)dt;
    return quit_requested;
}

void Game::Render(Engine* engine, float dt) {
    (void)engine;
    (void)dt;
}

bool Game::SaveSettings() const {
    Settings s;
    s.screen_width = saved_width;
    s.screen_height = saved_height;
    s.windowed = *windowed;
    s.easy = *easy;
    s.hard = *hard;
    s.campaign_completed = *campaign_completed;
    s.campaign_completed_twice = *campaign_completed_twice;
    s.sound_on = *sound_on;
    s.sound_volume = *sound_volume;
    s.music_on = *music_on;
    s.music_volume = *music_volume;
    s.english_flag = *english_flag;
    s.total_score = total_score;
    s.total_game_time = total_game_time;
    s.total_enemies_killed = total_enemies_killed;
    s.current_level = current_level_number;
    return WriteSettings(k_Settings_File, s);
}
