#pragma once
// The interface's one way of starting a sound on a kept channel: only once that channel is idle,
// so clicks and hovers never stack on themselves.

#include "core/game.h"
#include "engine_toolkit/engine.h"

// Starts the effect at the sound volume on *channel when the channel is idle. With `regardless`
// false it also waits for sound to be on. True when it started.
inline bool PlayOnIdleChannel(Engine* engine, Game* game, HEFFECT effect, HCHANNEL* channel,
                              bool regardless = false, int volume = -1) {
    if (!regardless && !game->settings.sound_on) {
        return false;
    }
    if (engine->Channel_IsPlaying(*channel)) {
        return false;
    }
    *channel = engine->Effect_PlayEx(effect, volume < 0 ? game->settings.sound_volume : volume);
    return true;
}
