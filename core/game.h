#pragma once
// The application object: the settings it shares with the entry point, the element list, the
// current level and the phase flags. Every element and world object reads it directly.

class Engine;

class Game {
public:
    Game(Engine* engine, int screen_width, int screen_height, bool* window_toggle_pending, bool* windowed,
         bool* easy, bool* hard, bool* campaign_completed, bool* campaign_completed_twice, bool* sound_on,
         int* sound_volume, bool* music_on, int* music_volume, int total_score, float total_game_time,
         int total_enemies_killed, bool* english_flag, int current_level);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // One frame of game logic; true ends the engine loop.
    bool Update(Engine* engine, float dt);
    void Render(Engine* engine, float dt);
    // Writes the settings file from this game's copies and the shared flags.
    bool SaveSettings() const;

    int screen_width;
    int screen_height;
    int saved_width;
    int saved_height;
    bool* window_toggle_pending;
    bool* windowed;
    bool* easy;
    bool* hard;
    bool* campaign_completed;
    bool* campaign_completed_twice;
    bool* sound_on;
    int* sound_volume;
    bool* music_on;
    int* music_volume;
    int total_score;
    float total_game_time;
    int total_enemies_killed;
    bool* english_flag;
    int current_level_number;
    bool quit_requested = false;
};
