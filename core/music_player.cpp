#include "core/music_player.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "core/game.h"
#include "core/level.h"
#include "engine_toolkit/resource_manager.h"

namespace {

constexpr const char* k_Stop = "stop";
constexpr const char* k_Rewound_Track = "main_menu_theme";

constexpr std::array<const char*, 12> k_Tracks = {
    "silence",       "ingame_theme1",   "ingame_theme2",        "ingame_theme3",
    "ingame_theme4", "main_menu_theme", "briefing_ambience",    "options_ambience",
    "level_fail",    "level_win",       "place_units_ambience", "boss_theme",
};

}  // namespace

Music_Player::Music_Player(std::string player_tag, float appear_delay, float close_delay, Game*,
                           Engine* engine)
    : Window(std::move(player_tag), appear_delay, close_delay, k_Element_Layer_Frames) {
    resource_manager = std::make_unique<Resource_Manager>(k_Music_Script);
    // Where the main menu first shows: its frames check the level's tracks ahead.
    if (engine != nullptr) {
        Level::PrepareTracks(*resource_manager, engine);
    }
}

// The manager owns every stream it handed out and frees each one once when the Window drops it.
Music_Player::~Music_Player() = default;

bool Music_Player::IsTrack(const std::string& name) {
    return std::find(k_Tracks.begin(), k_Tracks.end(), name) != k_Tracks.end();
}

void Music_Player::StopTrack() {
    if (!track.empty()) {
        if (Resource_Entry* entry = resource_manager->FindEntry(RES_STREAM, track.c_str())) {
            entry->Free();
        }
    }
    track.clear();
    stream = 0;
    channel = 0;
}

void Music_Player::StartTrack(const std::string& name, Engine* engine) {
    volume = 0;
    if (!IsTrack(name)) {
        return;
    }
    stream = resource_manager->GetStream(name.c_str());
    if (stream == 0) {
        return;
    }
    track = name;
    channel = engine->Stream_Play(stream, true, 0);
    if (name == k_Rewound_Track) {
        engine->Channel_SetPos(channel, 0);
    }
}

void Music_Player::FollowMusicSwitch(Engine* engine, Game* game) {
    if (!game->settings.music_on) {
        engine->Channel_Pause(channel);
    } else {
        engine->Channel_Resume(channel);
    }
}

void Music_Player::Play(const std::string& name, Game* game, Engine* engine) {
    if (engine->Channel_IsPlaying(channel)) {
        pending = name;
        switching = true;
    } else {
        // The old channel may still be held paused (music off); it must not come back when the music
        // is switched on again, so a switch to a track or to "stop" ends it first.
        if (IsTrack(name) || name == k_Stop) {
            StopTrack();
        }
        StartTrack(name, engine);
    }
    FollowMusicSwitch(engine, game);
}

bool Music_Player::Update(const Frame& frame) {
    const float dt = frame.dt;
    Engine* engine = frame.engine;
    if (appearing) {
        appear_countdown = std::max(appear_countdown - dt, 0.0f);
        if (appear_countdown > 0) {
            return true;
        }
        // Nothing to fade in: the player draws nothing.
        appearing = false;
        may_fade_in = false;
    }
    if (closing) {
        close_countdown = std::max(close_countdown - dt, 0.0f);
        if (close_countdown > 0) {
            return true;
        }
        volume -= k_Music_Fade_Out_Rate * dt;
        engine->Channel_SetVolume(channel, static_cast<int>(std::max(volume, 0.0f)));
        if (volume > 0) {
            return true;
        }
        volume = 0;
        closing = false;
        StopTrack();
        return false;
    }
    if (switching) {
        volume -= k_Music_Fade_Out_Rate * dt;
        engine->Channel_SetVolume(channel, static_cast<int>(std::max(volume, 0.0f)));
        if (volume <= 0) {
            volume = 0;
            switching = false;
            if (IsTrack(pending) || pending == k_Stop) {
                StopTrack();
            }
            StartTrack(pending, engine);
            // The switch may have been turned off during the fade; the new track must not play then.
            FollowMusicSwitch(engine, frame.game);
        }
        return true;
    }
    volume =
        std::min(volume + k_Music_Fade_In_Rate * dt, static_cast<float>(frame.game->settings.music_volume));
    engine->Channel_SetVolume(channel, static_cast<int>(volume));
    return true;
}
