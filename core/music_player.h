#pragma once
// All music plays through one Music_Player in the game's element list. It streams one track at a
// time from its own manager over "TResources/Resource_Scripts/music.txt" and switches tracks with a
// fade-out and a fade-in. The pseudo-track "stop" ends the music without starting another.

#include <string>

#include "core/window.h"

constexpr const char* k_Music_Script = "TResources/Resource_Scripts/music.txt";
constexpr float k_Music_Fade_Out_Rate = 50.0f;  // volume per second
constexpr float k_Music_Fade_In_Rate = 20.0f;

class Music_Player : public Window {
public:
    Music_Player(std::string tag, float appear_delay, float close_delay, Game* game, Engine* engine);
    ~Music_Player() override;

    // While a track plays the switch waits for its fade-out; otherwise the track starts at once at
    // volume 0. Either way the channel then follows the game's music switch. Unknown names start
    // nothing.
    void Play(const std::string& name, Game* game, Engine* engine);
    bool Update(const Frame& frame) override;

    // The Window's channel field holds the playing stream's channel; the options and pause screens
    // pause and resume it.
    float volume = 0;     // 0 up to the music volume setting
    std::string pending;  // the track the running fade-out switches to
    bool switching = false;
    HSTREAM stream = 0;
    std::string track;  // the name of the stream held, empty for none

private:
    static bool IsTrack(const std::string& name);
    // Stops the held stream through its manager entry: the entry keeps owning the handle, and a
    // freed stream ends every channel that plays it.
    void StopTrack();
    // Volume 0; a track name starts that track looping, anything else starts nothing.
    void StartTrack(const std::string& name, Engine* engine);
    void FollowMusicSwitch(Engine* engine, Game* game);
};
